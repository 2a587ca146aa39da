#pragma once
// How a running calculation learns that the user pressed "Abbrechen", and
// how it tells the window how far it has come. The window polls the
// progress, or has it handed over by a listener on the calculating thread;
// the calculation only stores numbers and, at coarse points, a text.
// Calculation runs and chart computations use it alike.
#include <atomic>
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

}  // namespace stp
