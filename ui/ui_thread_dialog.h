#pragma once
// The user dialog of a run that computes on a worker thread. Prompts and
// message boxes must open on the user-interface thread, modal as ever, so
// every call is handed to the window's own dialog there while the worker
// waits for the answer. The window can give up on the run (when it closes):
// a worker that waits then goes on at once, as if the user had cancelled.
#include <QObject>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "design/user_dialog.h"

namespace stp::ui {

class UiThreadDialog final : public UserDialog {
public:
    // Called on the user-interface thread with true right before a prompt or
    // message box opens and with false when it has closed.
    using ModalHook = std::function<void(bool open)>;

    // Made on the user-interface thread. `context` lives there and outlives
    // every call of a run; `dialog` is the window's dialog and is called on
    // that thread only.
    UiThreadDialog(QObject* context, UserDialog& dialog, ModalHook hook = {});

    bool PromptReal(const std::string& text, double& value, double lower, double upper) override;
    bool PromptInteger(const std::string& text, std::int32_t& value, std::int32_t lower,
                       std::int32_t upper) override;
    void ShowMessage(const std::string& text) override;

    // From the user-interface thread: no further dialog opens for this run;
    // prompts answer "cancelled" and messages are skipped, and a worker that
    // waits for a dialog now goes on without its answer.
    void Abandon();
    bool Abandoned() const { return abandoned_.load(); }
    // Whether a worker has handed a call over and waits for its answer; an
    // Abandon from now on releases that worker.
    bool WorkerWaiting();

    // Whether a prompt of the run was cancelled (also by Abandon): the run
    // then ended early. Read it after the run has returned.
    bool AnyPromptCancelled() const { return prompt_cancelled_.load(); }

private:
    // One call handed to the user-interface thread. The worker's variables
    // never cross over: the answer travels in here, and the worker copies it
    // back, so an abandoned call that is still open cannot write into a run
    // that has ended.
    struct Call {
        std::mutex mutex;
        std::condition_variable cv;
        bool done = false;
        bool abandoned = false;
        bool ok = false;
        double real = 0.0;
        std::int32_t integer = 0;
        std::exception_ptr error;
    };
    using Body = std::function<void(UserDialog&, Call&)>;

    // Runs `body` with the window's dialog on the user-interface thread and
    // waits for it. False when the call was abandoned before it finished.
    bool Forward(const std::shared_ptr<Call>& call, Body body);
    static void RunBody(UserDialog& dialog, const ModalHook& hook, Call& call, const Body& body);

    QObject* context_;
    UserDialog& dialog_;
    ModalHook hook_;
    std::thread::id ui_thread_;
    std::atomic<bool> abandoned_{false};
    std::atomic<bool> prompt_cancelled_{false};
    std::mutex mutex_;
    std::shared_ptr<Call> waiting_;  // the call a worker waits for, if any
};

}  // namespace stp::ui
