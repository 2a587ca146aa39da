#include "design/plan_snapshot.h"

namespace stp {

PlanSnapshot PlanSnapshot::Single(std::int32_t N, const SinglePlan& plan, double endwert) {
    return {N, plan, std::nullopt, endwert};
}

PlanSnapshot PlanSnapshot::Double(std::int32_t N, const DoublePlan& plan, double endwert) {
    return {N, plan, std::nullopt, endwert};
}

PlanSnapshot PlanSnapshot::WithDesignPoints(double palpha, double pbeta, double alpha, double beta) const {
    PlanSnapshot s = *this;
    s.design = DesignPoints{palpha, pbeta, alpha, beta};
    return s;
}

}  // namespace stp
