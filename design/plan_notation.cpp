#include "design/plan_notation.h"

#include "design/number_texts.h"

namespace stp {

SingleNotation UsualNotation(std::int32_t n, std::int32_t c) {
    return {n, c, static_cast<std::int64_t>(c) + 1};
}

DoubleNotation UsualNotation(std::int32_t n1, std::int32_t n2, std::int32_t c1, std::int32_t c2, std::int32_t c3) {
    return {n1, n2, c1, static_cast<std::int64_t>(c2) + 1, c3, static_cast<std::int64_t>(c3) + 1};
}

std::string UsualNotationText(const SingleNotation& plan) {
    return "n = " + PlainInteger(plan.n) + ", Ac = " + PlainInteger(plan.Ac) + ", Re = " + PlainInteger(plan.Re);
}

std::string UsualNotationText(const DoubleNotation& plan) {
    return "n1 = " + PlainInteger(plan.n1) + ", Ac1 = " + PlainInteger(plan.Ac1) + ", Re1 = " +
           PlainInteger(plan.Re1) + "; n2 = " + PlainInteger(plan.n2) + ", Ac2 = " + PlainInteger(plan.Ac2) +
           ", Re2 = " + PlainInteger(plan.Re2);
}

std::string UsualNotationText(const PlanSnapshot& plan) {
    if (!plan.valid) return {};
    if (plan.IsDouble()) return UsualNotationText(UsualNotation(plan.n1, plan.n2, plan.c1, plan.c2, plan.c3));
    return UsualNotationText(UsualNotation(plan.n, plan.c));
}

}  // namespace stp
