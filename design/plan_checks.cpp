#include "design/plan_checks.h"

#include <string>

#include "design/number_texts.h"
#include "design/run_error.h"

namespace stp {

namespace {
[[noreturn]] void CountAboveLot(const char* name, std::int64_t value, std::int32_t N) {
    throw RunError(std::string("Bereichsfehler: ") + name + " = " + PlainInteger(value) + " größer als N = " +
                       PlainInteger(N),
                   RunError::Cause::RefusedInput);
}
}  // namespace

bool SinglePlanEvaluable(std::int32_t N, const SinglePlan& plan) { return 1 <= plan.n && plan.n < N && 0 <= plan.c; }

bool DoublePlanEvaluable(std::int32_t N, const DoublePlan& plan) {
    const auto [n1, n2, c1, c2, c3] = plan;
    // Formed wide: sample sizes that add up past the 32-bit range are simply
    // more than any lot.
    const std::int64_t both = static_cast<std::int64_t>(n1) + n2;
    return 0 <= c1 && c1 < c2 && c2 <= n1 && c2 <= c3 && c3 <= both && n1 >= 1 && n2 >= 1 && both < N;
}

void CheckSinglePlanFitsTables(std::int32_t N, const SinglePlan& plan) {
    if (plan.n < N && plan.c > N) CountAboveLot("c", plan.c, N);
}

}  // namespace stp
