#pragma once
// Hand-overs between threads that Qt orders by itself: a queued call into
// the user-interface thread, a task started in a thread pool. Qt orders
// them with locks of its own, which
// ThreadSanitizer does not see. So the sending thread posts while it holds a
// HandOff, and the receiving code takes one before it reads anything that
// was posted: the order becomes visible, at the cost of an uncontended lock
// per hand-over. Posting never runs the receiver on the sending thread, so
// the two never nest.
#include <QRunnable>
#include <functional>
#include <mutex>
#include <utility>

namespace stp::ui {

class HandOff {
public:
    HandOff() : lock_(Mutex()) {}

private:
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    std::lock_guard<std::mutex> lock_;
};

// A task for a QThreadPool that takes over what it was given before its
// body runs; start it while holding a HandOff.
class HandedOverTask : public QRunnable {
public:
    explicit HandedOverTask(std::function<void()> body) : body_(std::move(body)) {}
    void run() override {
        { HandOff taken; }
        body_();
    }

private:
    std::function<void()> body_;
};

}  // namespace stp::ui
