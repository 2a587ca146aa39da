/*
 * Carries the dialog calls of a worker to the user-interface thread and blocks the worker until an
 * answer or an abandon arrives. Each dialog method wraps its call in a body, and Forward queues
 * that body and waits on a shared Call. The object's own mutex guards which call is waiting, while
 * the mutex in the Call guards its flags and answer; the two are never held together.
 */
#include "ui/ui_thread_dialog.h"

#include "ui/thread_handoff.h"

#include <QMetaObject>
#include <utility>

namespace stp::ui {

// The constructing thread is recorded as the user-interface thread, and Forward compares against
// it.
UiThreadDialog::UiThreadDialog(QObject* context, UserDialog& dialog, ModalHook hook)
    : context_(context), dialog_(dialog), hook_(std::move(hook)), ui_thread_(std::this_thread::get_id()) {}

void UiThreadDialog::RunBody(UserDialog& dialog, const ModalHook& hook, Call& call, const Body& body) {
    if (hook) hook(true);
    try {
        body(dialog, call);
    } catch (...) {
        // A prompt text that cannot be converted ends the run: the error
        // belongs to the worker, which rethrows it.
        call.error = std::current_exception();
    }
    // Reached after an exception too, so every hook(true) that returns is paired with a
    // hook(false).
    if (hook) hook(false);
}

bool UiThreadDialog::WorkerWaiting() {
    std::lock_guard<std::mutex> lock(mutex_);
    return waiting_ != nullptr;
}

bool UiThreadDialog::Forward(const std::shared_ptr<Call>& call, Body body) {
    if (abandoned_.load()) return false;
    if (std::this_thread::get_id() == ui_thread_) {
        // A run on the user-interface thread itself calls straight through.
        RunBody(dialog_, hook_, *call, body);
        if (call->error) std::rethrow_exception(call->error);
        return true;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Checked again under the lock that Abandon takes: either the flag is seen here, or
        // Abandon finds the call in waiting_ and releases it.
        if (abandoned_.load()) return false;
        waiting_ = call;
    }
    {
        HandOff posting;
        // The closure shares ownership of the Call, but holds the dialog by reference, so the
        // dialog must outlive even a queued call that was abandoned.
        QMetaObject::invokeMethod(
            context_,
            [call, body = std::move(body), &dialog = dialog_, hook = hook_] {
                { HandOff taken; }
                {
                    std::lock_guard<std::mutex> lock(call->mutex);
                    if (call->abandoned) return;  // the run has gone on without this dialog
                }
                // A local answer lets the dialog run without call->mutex held; otherwise an
                // Abandon during the modal loop would block on its own thread.
                Call answer;
                RunBody(dialog, hook, answer, body);
                std::lock_guard<std::mutex> lock(call->mutex);
                call->ok = answer.ok;
                call->real = answer.real;
                call->integer = answer.integer;
                call->error = answer.error;
                call->done = true;
                call->cv.notify_all();
            },
            Qt::QueuedConnection);
    }

    std::unique_lock<std::mutex> lock(call->mutex);
    // The predicate also covers an answer that came before the wait began.
    call->cv.wait(lock, [&] { return call->done || call->abandoned; });
    // An abandon wins over an answer that arrived as well.
    const bool done = call->done && !call->abandoned;
    lock.unlock();
    {
        std::lock_guard<std::mutex> own(mutex_);
        waiting_.reset();
    }
    if (!done) return false;
    if (call->error) std::rethrow_exception(call->error);
    return true;
}

void UiThreadDialog::Abandon() {
    std::shared_ptr<Call> waiting;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        abandoned_.store(true);
        waiting = waiting_;
    }
    if (!waiting) return;
    // Setting the flag under this lock keeps the worker from missing the wake-up between its test
    // and its sleep.
    std::lock_guard<std::mutex> lock(waiting->mutex);
    waiting->abandoned = true;
    waiting->cv.notify_all();
}

bool UiThreadDialog::PromptReal(const std::string& text, double& value, double lower, double upper) {
    auto call = std::make_shared<Call>();
    // The body gets a copy, so a cancelled prompt leaves the caller's value untouched.
    const double shown = value;
    const bool answered = Forward(call, [text, shown, lower, upper](UserDialog& dialog, Call& c) {
        c.real = shown;
        c.ok = dialog.PromptReal(text, c.real, lower, upper);
    });
    if (!answered || !call->ok) {
        prompt_cancelled_.store(true);
        return false;
    }
    value = call->real;
    return true;
}

bool UiThreadDialog::PromptInteger(const std::string& text, std::int32_t& value, std::int32_t lower,
                                   std::int32_t upper) {
    auto call = std::make_shared<Call>();
    const std::int32_t shown = value;
    const bool answered = Forward(call, [text, shown, lower, upper](UserDialog& dialog, Call& c) {
        c.integer = shown;
        c.ok = dialog.PromptInteger(text, c.integer, lower, upper);
    });
    if (!answered || !call->ok) {
        prompt_cancelled_.store(true);
        return false;
    }
    value = call->integer;
    return true;
}

void UiThreadDialog::ShowMessage(const std::string& text) {
    auto call = std::make_shared<Call>();
    Forward(call, [text](UserDialog& dialog, Call&) { dialog.ShowMessage(text); });
}

UserDialog::RepeatChoice UiThreadDialog::ShowRepeatedMessage(const std::string& text) {
    auto call = std::make_shared<Call>();
    const bool answered = Forward(call, [text](UserDialog& dialog, Call& c) {
        c.integer = static_cast<std::int32_t>(dialog.ShowRepeatedMessage(text));
    });
    // An abandoned call has no choice to report, so the run is told to continue.
    if (!answered) return RepeatChoice::Continue;
    return static_cast<RepeatChoice>(call->integer);
}

}  // namespace stp::ui
