#include "design/plan_notation.h"

#include <cstdint>

#include "design/number_texts.h"

namespace stp {

namespace {
// The rejection number one above an acceptance number, formed wide so that
// the largest 32-bit count does not wrap.
std::string Above(std::int32_t count) { return PlainInteger(static_cast<std::int64_t>(count) + 1); }
}  // namespace

std::string PlanNotation(const PlanSnapshot& plan) {
    if (plan.kind == 2)
        // after the first sample a count above c2 rejects at once; the second
        // sample decides at c3 on the counts of both samples together
        return "n1 = " + PlainInteger(plan.n1) + ", n2 = " + PlainInteger(plan.n2) + ", Ac1 = " +
               PlainInteger(plan.c1) + ", Re1 = " + Above(plan.c2) + ", Ac2 = " + PlainInteger(plan.c3) +
               ", Re2 = " + Above(plan.c3);
    return "n = " + PlainInteger(plan.n) + ", Ac = " + PlainInteger(plan.c) + ", Re = " + Above(plan.c);
}

}  // namespace stp
