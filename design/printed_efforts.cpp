#include "design/printed_efforts.h"

#include "design/number_texts.h"
#include "stats/bounds.h"
#include "stats/single_plan.h"

namespace stp {

namespace {

// Whether every value of the enclosure prints the same.
bool PrintsAlike(const Enclosure& e) { return e.exact || SameOneDecimal(e.low, e.high); }

}  // namespace

PrintedEffort SingleCurtailedEffortToPrint(Workspace& ws, std::int32_t N, const SinglePlan& plan, double p) {
    const EffortEnclosure e = EncloseSingleCurtailedEffort(N, plan.n, plan.c, p);
    if (e.enclosed && PrintsAlike(e.value)) return {e.value.low, e.value.exact};
    return {SingleCurtailedEffort(ws, N, plan, p), true};
}

PrintedDoubleEfforts DoubleEffortsToPrint(Workspace& ws, std::int32_t N, const DoublePlan& plan, double p) {
    const DoubleEffortEnclosure e = EncloseDoubleEffort(ws, N, plan, p);
    if (e.enclosed && PrintsAlike(e.curtailed)) return {e.uncurtailed, {e.curtailed.low, e.curtailed.exact}};
    const DoubleEfforts computed = DoubleEffort(ws, N, plan, p);
    return {computed.uncurtailed, {computed.curtailed, true}};
}

}  // namespace stp
