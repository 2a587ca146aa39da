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

void CheckDoublePlanFitsTables(std::int32_t N, std::int32_t c1, std::int32_t c2) {
    // The range c1 + 1 … c2 is taken in either order.
    if (c2 > N) CountAboveLot("c2", c2, N);
    if (static_cast<std::int64_t>(c1) + 1 > N) CountAboveLot("c1 + 1", static_cast<std::int64_t>(c1) + 1, N);
}

void CheckSinglePlanFitsTables(std::int32_t N, std::int32_t n, std::int32_t c) {
    if (n < N && c > N) CountAboveLot("c", c, N);
}

}  // namespace stp
