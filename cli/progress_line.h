#pragma once
// While standard error is a terminal, a long run shows there what it
// computes and how far it has come, as the window's status bar, progress
// bar and time labels do: one line, rewritten in place, from half a second
// into the run ("Suche: c1 = 0, c2 = 41, c3 = 41 – 0:00:12,3"; for a table
// or an AOQL walk "Funktionen: Einfachplan n = 50, c = 1 – 37,4 % – 0:00:12,3
// – noch 0:00:20"). Messages of the run go to their own lines above it.
// Nothing is written when standard error is not a terminal.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

#include "stats/run_control.h"

namespace stp::cli {

class ProgressLine {
public:
    ProgressLine(std::ostream& err, bool terminal, const RunControl& control, std::string sep);
    // Stops and clears the line.
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Writes `text` as a line of its own; the progress line follows it.
    void Message(const std::string& text);
    // Clears the line for good; later messages are written as they come.
    void Stop();

private:
    void Show();  // the thread that rewrites the line
    std::string Text(std::chrono::steady_clock::duration elapsed) const;
    void Clear();

    std::ostream& err_;
    const RunControl& control_;
    std::string sep_;
    std::chrono::steady_clock::time_point start_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool shown_ = false;  // a progress line stands on the terminal now
    std::thread thread_;
};

// "1:02:03,4", the computing time as the window's label shows it.
std::string ElapsedText(std::chrono::steady_clock::duration elapsed, const std::string& sep);

}  // namespace stp::cli
