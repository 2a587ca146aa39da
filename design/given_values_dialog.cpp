#include "design/given_values_dialog.h"

namespace stp {

GivenValuesDialog::GivenValuesDialog(std::map<std::string, std::string> given, std::string sep)
    : given_(std::move(given)), sep_(std::move(sep)) {}

const std::string* GivenValuesDialog::GivenFor(const std::string& prompt) const {
    const auto it = given_.find(prompt);
    return it == given_.end() ? nullptr : &it->second;
}

bool GivenValuesDialog::Refuse(const std::string& prompt, const std::string& text, std::string reason) {
    refusal_ = PromptRefusal{prompt, text, std::move(reason)};
    return false;
}

bool GivenValuesDialog::PromptReal(const std::string& text, double& value, double lower, double upper) {
    if (refusal_) return false;
    if (const std::string* given = GivenFor(text)) {
        if (auto reason = PromptInputRefusal(text, *given, ValueKind::Real, lower, upper, sep_))
            return Refuse(text, *given, std::move(*reason));
        value = *ParseRealText(*given, sep_);
    }
    answered_.push_back({text, ValueKind::Real, value});
    return true;
}

bool GivenValuesDialog::PromptInteger(const std::string& text, std::int32_t& value, std::int32_t lower,
                                      std::int32_t upper) {
    if (refusal_) return false;
    if (const std::string* given = GivenFor(text)) {
        if (auto reason = PromptInputRefusal(text, *given, ValueKind::Integer, lower, upper, sep_))
            return Refuse(text, *given, std::move(*reason));
        value = *ParseIntegerText(*given);
    }
    answered_.push_back({text, ValueKind::Integer, static_cast<double>(value)});
    return true;
}

void GivenValuesDialog::ShowMessage(const std::string& text) {
    messages_.push_back(text);
    if (on_message) on_message(text);
}

std::string RefusalText(const PromptRefusal& refusal) {
    return refusal.prompt + " " + EchoedValue(refusal.text) + ": " + refusal.reason;
}

std::string EchoedValue(const std::string& text) {
    constexpr std::size_t kShownCharacters = 40;
    std::string shown = "\"";
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (characters == kShownCharacters) return shown + "…\"";
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7f) {
            static const char* const kHex = "0123456789abcdef";
            if (byte == '\r') {
                shown += "\\r";
            } else if (byte == '\n') {
                shown += "\\n";
            } else if (byte == '\t') {
                shown += "\\t";
            } else {
                shown += "\\x";
                shown += kHex[byte >> 4];
                shown += kHex[byte & 15];
            }
            ++i;
        } else {
            // one character: a lead byte and the continuation bytes after it
            std::size_t end = i + 1;
            while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
            shown.append(text, i, end - i);
            i = end;
        }
        ++characters;
    }
    return shown + "\"";
}

}  // namespace stp
