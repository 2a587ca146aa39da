#pragma once
// How a calculation run talks to the user: modal value prompts and message
// boxes. The window implements it with Qt dialogs; tests with scripted answers.
#include <cstdint>
#include <string>

namespace stp {

class UserDialog {
public:
    virtual ~UserDialog() = default;
    // Shows the current value; true and the value stored when confirmed,
    // false and the value unchanged when cancelled. The range is tested
    // exactly when lower < upper (both ends included).
    virtual bool PromptReal(const std::string& text, double& value, double lower = 0.0, double upper = 0.0) = 0;
    virtual bool PromptInteger(const std::string& text, std::int32_t& value, std::int32_t lower = 0,
                               std::int32_t upper = 0) = 0;
    // A modal message box with one text and an OK button.
    virtual void ShowMessage(const std::string& text) = 0;

    // What the user chose in the box of a diagnostic message that has
    // already appeared in this run.
    enum class RepeatChoice { Continue, Silence, CancelRun };
    // The box of a diagnostic message from its second appearance in a run:
    // the same text, and besides OK (go on) the offers to show this message
    // no more in the run and to cancel the run. A dialog without those
    // offers shows the plain box.
    virtual RepeatChoice ShowRepeatedMessage(const std::string& text) {
        ShowMessage(text);
        return RepeatChoice::Continue;
    }
};

}  // namespace stp
