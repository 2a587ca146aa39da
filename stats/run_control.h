#pragma once
// How a running calculation learns that the user pressed "Abbrechen", and
// how it tells the window how far it has come. The window polls the
// progress, or has it handed over by a listener on the calculating thread;
// the calculation only stores numbers and, at coarse points, a text.
// Calculation runs and chart computations use it alike.
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>

namespace stp {

// Thrown at a checkpoint after the user asked to stop; the run then ends like
// a cancelled prompt.
class RunCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "Rechnung abgebrochen."; }
};

class RunControl {
public:
    void RequestCancel() { cancel_.store(true, std::memory_order_relaxed); }
    bool CancelRequested() const { return cancel_.load(std::memory_order_relaxed); }
    void Checkpoint() const {
        if (CancelRequested()) throw RunCancelled();
    }

    // Progress of the whole run in 0 … 1; it never moves backwards.
    double Progress() const { return progress_.load(std::memory_order_relaxed); }
    // Reports the fraction `local` of the current span (see SetSpan).
    void Report(double local) {
        const double global = span_lo_ + (span_hi_ - span_lo_) * (local < 0 ? 0 : local > 1 ? 1 : local);
        double seen = progress_.load(std::memory_order_relaxed);
        while (global > seen && !progress_.compare_exchange_weak(seen, global, std::memory_order_relaxed)) {
        }
        if (listener_ && global > seen) listener_(global);
    }
    // Called on the calculating thread with the progress of the whole run
    // each time it grows; set before the calculation starts.
    void SetProgressListener(std::function<void(double)> listener) { listener_ = std::move(listener); }
    // Maps the fractions reported from now on into lo … hi of the whole run.
    void SetSpan(double lo, double hi) {
        span_lo_ = lo;
        span_hi_ = hi;
    }
    // Whether the current span allows an estimate of the remaining time.
    void SetEstimable(bool estimable) { estimable_.store(estimable, std::memory_order_relaxed); }
    bool Estimable() const { return estimable_.load(std::memory_order_relaxed); }

    void SetStatus(std::string text) {
        std::lock_guard<std::mutex> lock(mutex_);
        status_ = std::move(text);
    }
    std::string Status() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return status_;
    }

private:
    std::atomic<bool> cancel_{false};
    std::atomic<double> progress_{0.0};
    std::atomic<bool> estimable_{false};
    double span_lo_ = 0.0, span_hi_ = 1.0;  // touched by the calculating thread only
    std::function<void(double)> listener_;
    mutable std::mutex mutex_;
    std::string status_;
};

// The run control of the calculation on this thread. The long loops of the
// kernel and the measures (a product pass over a sample of 10^9 items, an
// effort recurrence, the zeroing below a support) receive no workspace, yet
// must stop within a fraction of a second when the user asks; they poll this
// every few thousand steps, which costs nothing next to their divisions.
namespace detail {
inline thread_local RunControl* active_control = nullptr;
}  // namespace detail

// Steps between two polls of the cancel flag in a long loop.
inline constexpr std::int64_t kCancelPollSteps = 4096;

// Ends the calculation with RunCancelled when the user asked to stop.
inline void PollCancel() {
    if (detail::active_control) detail::active_control->Checkpoint();
}
// Polls on every kCancelPollSteps-th value of a loop counter.
inline void PollCancelEvery(std::int64_t step) {
    if ((step & (kCancelPollSteps - 1)) == kCancelPollSteps - 1) PollCancel();
}

// Makes `control` the run control of this thread for the scope's lifetime.
class ActiveControlScope {
public:
    explicit ActiveControlScope(RunControl* control) : previous_(detail::active_control) {
        detail::active_control = control;
    }
    ~ActiveControlScope() { detail::active_control = previous_; }
    ActiveControlScope(const ActiveControlScope&) = delete;
    ActiveControlScope& operator=(const ActiveControlScope&) = delete;

private:
    RunControl* previous_;
};

}  // namespace stp
