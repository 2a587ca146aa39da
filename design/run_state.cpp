#include "design/run_state.h"

namespace stp {

namespace {

// Length of the longest prefix of `text` that fits `limit` bytes without
// splitting a UTF-8 character.
std::size_t Utf8Prefix(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) return text.size();
    std::size_t cut = limit;
    // Step back over continuation bytes (10xxxxxx) to the start of the
    // character that the limit would split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

}  // namespace

void SummaryLines::Set(int line, const std::string& text) {
    if (line < 1 || line > kCount) return;
    lines_[static_cast<std::size_t>(line - 1)] = text.substr(0, Utf8Prefix(text, kMaxBytes));
}

const std::string& SummaryLines::Get(int line) const {
    static const std::string none;
    if (line < 1 || line > kCount) return none;
    return lines_[static_cast<std::size_t>(line - 1)];
}

void SummaryLines::Reset() {
    for (auto& l : lines_) l.assign(1, ' ');
}

std::array<std::string, 10> CopySummaryLines(const SummaryLines& summary) {
    std::array<std::string, 10> out;
    for (int i = 1; i <= SummaryLines::kCount; ++i) out[static_cast<std::size_t>(i - 1)] = summary.Get(i);
    for (std::size_t i = 7; i < out.size(); ++i) out[i].assign(1, ' ');
    return out;
}

}  // namespace stp
