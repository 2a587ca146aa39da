#pragma once
// A UserDialog that answers the prompts of a run from values given in
// advance (command-line options, a row of a design table) instead of asking
// a person. A prompt without a given value confirms the default it shows,
// as "Ok" in the window would. A given value is tested exactly as the prompt
// dialog tests typed text; a value the dialog would refuse ends the run like
// a cancelled prompt and is kept as the refusal.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "design/prompt_text.h"
#include "design/user_dialog.h"

namespace stp {

// One prompt of a run and the value it was answered with.
struct AnsweredPrompt {
    std::string prompt;  // "Eingabe palpha="
    ValueKind kind = ValueKind::Real;
    double value = 0.0;  // integers are exact in a double
};

struct PromptRefusal {
    std::string prompt;
    std::string text;    // the value as given
    std::string reason;  // why the prompt dialog would not accept it
};

class GivenValuesDialog final : public UserDialog {
public:
    // `given` maps prompt texts ("Eingabe N=") to the text to type into them;
    // `sep` is the regional decimal separator the prompts accept besides a point.
    GivenValuesDialog(std::map<std::string, std::string> given, std::string sep);

    bool PromptReal(const std::string& text, double& value, double lower, double upper) override;
    bool PromptInteger(const std::string& text, std::int32_t& value, std::int32_t lower,
                       std::int32_t upper) override;
    void ShowMessage(const std::string& text) override;

    // Called for every message as it is shown; the messages are kept as well.
    std::function<void(const std::string&)> on_message;

    const std::vector<AnsweredPrompt>& Answered() const { return answered_; }
    const std::vector<std::string>& Messages() const { return messages_; }
    const std::optional<PromptRefusal>& Refusal() const { return refusal_; }

private:
    // The given text for `prompt`, or none when the default is confirmed.
    const std::string* GivenFor(const std::string& prompt) const;
    bool Refuse(const std::string& prompt, const std::string& text, std::string reason);

    std::map<std::string, std::string> given_;
    std::string sep_;
    std::vector<AnsweredPrompt> answered_;
    std::vector<std::string> messages_;
    std::optional<PromptRefusal> refusal_;
};

// `Eingabe alpha= "0.3": Wert muss zwischen 0 und 0.2 liegen`: the refusal
// as the command line reports it, naming the prompt, the value as given
// (EchoedValue) and the reason.
std::string RefusalText(const PromptRefusal& refusal);

// A value the user gave, as a message repeats it: in double quotes, so that
// blanks at its ends show; control characters written as \r, \n, \t or
// \xNN, so that none of them moves the cursor; and cut after 40 characters
// with "…", so that a value of kilobytes does not bury the message. A cut
// never splits a UTF-8 character.
std::string EchoedValue(const std::string& text);

}  // namespace stp
