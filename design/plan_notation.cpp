#include "design/plan_notation.h"

#include "design/number_texts.h"

namespace stp {

SingleNotation UsualNotation(const SinglePlan& plan) {
    return {plan.n, plan.c, static_cast<std::int64_t>(plan.c) + 1};
}

DoubleNotation UsualNotation(const DoublePlan& plan) {
    const auto [n1, n2, c1, c2, c3] = plan;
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
    return std::visit([](const auto& p) { return UsualNotationText(UsualNotation(p)); }, plan.plan);
}

}  // namespace stp
