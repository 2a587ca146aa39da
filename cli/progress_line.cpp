#include "cli/progress_line.h"

#include <algorithm>
#include <cmath>

#include "design/number_texts.h"

namespace stp::cli {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A run shorter than this shows no line at all.
constexpr milliseconds kFirstShown{500};
constexpr milliseconds kRewritten{250};
// The remaining time is estimated after this much estimable work, as in the window.
constexpr milliseconds kEstimateAfter{500};
// The line stays within an 80-column terminal, so that "\r" returns to its start.
constexpr std::size_t kWidth = 79;

constexpr const char* kClearLine = "\r\x1b[K";
constexpr const char* kDash = " – ";

std::string TimeText(long long ms, bool tenths, const std::string& sep) {
    if (ms < 0) ms = 0;
    const long long units = tenths ? ms / 100 : (ms + 999) / 1000;  // a remaining time rounds up
    const long long seconds = tenths ? units / 10 : units;
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, (seconds / 60) % 60, seconds % 60);
    std::string out = text;
    if (tenths) out += sep + std::to_string(units % 10);
    return out;
}

// The first `width` characters of a UTF-8 text.
std::string Cut(const std::string& text, std::size_t width) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (characters++ == width) return text.substr(0, i);
    }
    return text;
}

}  // namespace

std::string ElapsedText(Clock::duration elapsed, const std::string& sep) {
    return TimeText(std::chrono::duration_cast<milliseconds>(elapsed).count(), true, sep);
}

ProgressLine::ProgressLine(std::ostream& err, bool terminal, const RunControl& control, std::string sep)
    : err_(err), control_(control), sep_(std::move(sep)), start_(Clock::now()) {
    if (terminal) thread_ = std::thread([this] { Show(); });
}

ProgressLine::~ProgressLine() { Stop(); }

void ProgressLine::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
        Clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void ProgressLine::Clear() {
    if (!shown_) return;
    err_ << kClearLine << std::flush;
    shown_ = false;
}

void ProgressLine::Message(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    Clear();
    err_ << text << '\n' << std::flush;
}

std::string ProgressLine::Text(Clock::duration elapsed) const {
    std::string status = control_.Status();
    if (status.empty()) status = "Rechnung läuft";
    std::string text = status;
    const double progress = std::clamp(control_.Progress(), 0.0, 1.0);
    if (progress > 0.0) text += kDash + FixedText(std::floor(progress * 1000.0) / 10.0, 1, sep_) + " %";
    text += kDash + ElapsedText(elapsed, sep_);
    return text;
}

void ProgressLine::Show() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (wake_.wait_for(lock, kFirstShown, [this] { return stopping_; })) return;
    bool estimating = false;
    long long estimate_start_ms = 0;
    double estimate_start_progress = 0.0;
    do {
        const Clock::duration elapsed = Clock::now() - start_;
        const long long ms = std::chrono::duration_cast<milliseconds>(elapsed).count();
        std::string text = Text(elapsed);
        // The remaining time from the pace since the estimable part began.
        const double progress = std::clamp(control_.Progress(), 0.0, 1.0);
        if (control_.Estimable()) {
            if (!estimating) {
                estimating = true;
                estimate_start_ms = ms;
                estimate_start_progress = progress;
            } else if (ms - estimate_start_ms >= kEstimateAfter.count() && progress > estimate_start_progress &&
                       progress < 1.0) {
                const double rate = (progress - estimate_start_progress) / static_cast<double>(ms - estimate_start_ms);
                text += kDash + std::string("noch ") +
                        TimeText(static_cast<long long>((1.0 - progress) / rate), false, sep_);
            }
        } else {
            estimating = false;
        }
        err_ << '\r' << Cut(text, kWidth) << "\x1b[K" << std::flush;
        shown_ = true;
    } while (!wake_.wait_for(lock, kRewritten, [this] { return stopping_; }));
}

}  // namespace stp::cli
