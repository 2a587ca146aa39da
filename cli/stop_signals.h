#pragma once
// Ctrl+C (SIGINT) and SIGTERM end a command-line run the way "Abbrechen"
// ends one in the window: the runs under way stop at their next checkpoint,
// the result file is closed with the lines written so far, and the command
// says that it was stopped and ends with 128 + the signal's number (130,
// 143). A second signal ends the program at once, as it would without this.
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "stats/run_control.h"

namespace stp::cli {

class StopSignals {
public:
    // Catches SIGINT and SIGTERM from now on.
    StopSignals();
    // Gives both their earlier handling back.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that arrived; 0 while none has.
    int Received() const;

    // Cancels `control` when a signal arrives, at once if one has already;
    // for the lifetime of the Watch, which `control` must outlive.
    class Watch {
    public:
        Watch(StopSignals& signals, RunControl& control);
        ~Watch();
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;

    private:
        StopSignals& signals_;
        RunControl& control_;
    };

private:
    void Forward();  // the thread that passes a signal on to the watched runs

    std::mutex mutex_;
    std::vector<RunControl*> watched_;
    std::thread forwarder_;
};

// The exit status of a command stopped by `signal`.
int StoppedStatus(int signal);
// "Signal SIGINT (Strg+C)", "Signal SIGTERM".
std::string SignalText(int signal);

}  // namespace stp::cli
