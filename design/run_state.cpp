#include "design/run_state.h"

#include <stdexcept>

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
    if (line < 1 || line > kCount) throw std::out_of_range("summary line");
    lines_[static_cast<std::size_t>(line - 1)] = text.substr(0, Utf8Prefix(text, kMaxBytes));
}

const std::string& SummaryLines::Get(int line) const {
    if (line < 1 || line > kCount) throw std::out_of_range("summary line");
    return lines_[static_cast<std::size_t>(line - 1)];
}

void SummaryLines::Reset() {
    for (auto& l : lines_) l.assign(1, ' ');
}

PlanSnapshot PlanSnapshot::Single(std::int32_t N, std::int32_t n, std::int32_t c, double endwert) {
    PlanSnapshot s;
    s.valid = true;
    s.kind = 1;
    s.N = N;
    s.n = n;
    s.c = c;
    s.endwert = endwert;
    return s;
}

PlanSnapshot PlanSnapshot::Double(std::int32_t N, std::int32_t n1, std::int32_t n2, std::int32_t c1, std::int32_t c2,
                                  std::int32_t c3, double endwert) {
    PlanSnapshot s;
    s.valid = true;
    s.kind = 2;
    s.N = N;
    s.n1 = n1;
    s.n2 = n2;
    s.c1 = c1;
    s.c2 = c2;
    s.c3 = c3;
    s.endwert = endwert;
    return s;
}

PlanSnapshot PlanSnapshot::WithDesignPoints(double palpha_, double pbeta_, double alpha_, double beta_) const {
    PlanSnapshot s = *this;
    s.has_design_points = true;
    s.palpha = palpha_;
    s.pbeta = pbeta_;
    s.alpha = alpha_;
    s.beta = beta_;
    return s;
}

std::array<std::string, 10> CopySummaryLines(const SummaryLines& summary) {
    std::array<std::string, 10> out;
    for (int i = 1; i <= SummaryLines::kCount; ++i) out[static_cast<std::size_t>(i - 1)] = summary.Get(i);
    for (std::size_t i = 7; i < out.size(); ++i) out[i].assign(1, ' ');
    return out;
}

}  // namespace stp
