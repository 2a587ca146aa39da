#pragma once
// A UserDialog that answers the prompts of a run from a script and records
// every prompt and message it saw, so that whole runs can be tested without
// a window.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "design/user_dialog.h"

namespace stp::testing {

struct Answer {
    enum class Kind { Value, Confirm, Cancel } kind = Kind::Confirm;
    double value = 0.0;  // the number typed, for reals and integers alike

    static Answer Of(double v) { return {Kind::Value, v}; }
    static Answer Ok() { return {Kind::Confirm, 0.0}; }  // confirm the shown default
    static Answer Cancel() { return {Kind::Cancel, 0.0}; }
};

struct PromptSeen {
    std::string text;
    std::string shown;  // the default as the prompt shows it
    double lower = 0.0, upper = 0.0;
};

class ScriptedDialog : public UserDialog {
public:
    ScriptedDialog() = default;
    explicit ScriptedDialog(std::vector<Answer> answers) : answers_(answers.begin(), answers.end()) {}

    void Add(Answer a) { answers_.push_back(a); }

    bool PromptReal(const std::string& text, double& value, double lower, double upper) override;
    bool PromptInteger(const std::string& text, std::int32_t& value, std::int32_t lower, std::int32_t upper) override;
    void ShowMessage(const std::string& text) override {
        messages.push_back(text);
        events.push_back({true, text});
        if (on_message) on_message(text);
    }
    // Called for every message, e.g. to press "Abbrechen" while one is shown.
    std::function<void(const std::string&)> on_message;

    // A box that offers to silence its message or cancel the run: recorded in
    // `messages` like every box, counted in `repeat_offers`, answered by
    // `on_repeat` (go on when unset).
    RepeatChoice ShowRepeatedMessage(const std::string& text) override {
        ShowMessage(text);
        ++repeat_offers;
        return on_repeat ? on_repeat(text) : RepeatChoice::Continue;
    }
    std::function<RepeatChoice(const std::string&)> on_repeat;
    std::size_t repeat_offers = 0;

    std::vector<PromptSeen> prompts;
    std::vector<std::string> messages;
    // Prompts (their texts) and messages in the order they came.
    struct Event {
        bool message;
        std::string text;
    };
    std::vector<Event> events;
    // Texts of the prompts only, in order.
    std::vector<std::string> PromptTexts() const;
    bool ScriptExhausted() const { return answers_.empty(); }

private:
    Answer Next(const std::string& text);
    std::deque<Answer> answers_;
};

}  // namespace stp::testing
