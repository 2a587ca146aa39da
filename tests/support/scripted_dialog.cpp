#include "support/scripted_dialog.h"

#include <gtest/gtest.h>

#include "design/number_texts.h"

namespace stp::testing {

Answer ScriptedDialog::Next(const std::string& text) {
    if (answers_.empty()) {
        ADD_FAILURE() << "no scripted answer left for prompt \"" << text << "\"";
        return Answer::Cancel();
    }
    Answer a = answers_.front();
    answers_.pop_front();
    return a;
}

bool ScriptedDialog::PromptReal(const std::string& text, double& value, double lower, double upper) {
    prompts.push_back({text, GeneralText(value, "."), lower, upper});
    events.push_back({false, text});
    const Answer a = Next(text);
    if (a.kind == Answer::Kind::Cancel) return false;
    const double v = a.kind == Answer::Kind::Value ? a.value : value;
    if (lower < upper && (v < lower || v > upper)) {
        ADD_FAILURE() << "prompt \"" << text << "\" would refuse " << v;
        return false;
    }
    value = v;
    return true;
}

bool ScriptedDialog::PromptInteger(const std::string& text, std::int32_t& value, std::int32_t lower,
                                   std::int32_t upper) {
    prompts.push_back({text, PlainInteger(value), static_cast<double>(lower), static_cast<double>(upper)});
    events.push_back({false, text});
    const Answer a = Next(text);
    if (a.kind == Answer::Kind::Cancel) return false;
    const std::int32_t v = a.kind == Answer::Kind::Value ? static_cast<std::int32_t>(a.value) : value;
    if (lower < upper && (v < lower || v > upper)) {
        ADD_FAILURE() << "prompt \"" << text << "\" would refuse " << v;
        return false;
    }
    value = v;
    return true;
}

std::vector<std::string> ScriptedDialog::PromptTexts() const {
    std::vector<std::string> out;
    for (const auto& p : prompts) out.push_back(p.text);
    return out;
}

}  // namespace stp::testing
