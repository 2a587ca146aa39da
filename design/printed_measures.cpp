#include "design/printed_measures.h"

#include "design/number_texts.h"
#include "stats/bounds.h"
#include "stats/single_plan.h"

namespace stp {

namespace {

// Whether every value of the enclosure prints the same.
bool EffortPrintsAlike(const Enclosure& e) { return e.exact || SameOneDecimal(e.low, e.high); }

// Whether every AOQL from low to high prints the same. The text's exponent
// grows with the value, so ends with the same text have the same exponent
// and the same rounding, and so has every value between them.
bool AoqlPrintsAlike(double low, double high) { return FormatReal(4, low, ".") == FormatReal(4, high, "."); }

}  // namespace

PrintedEffort SingleCurtailedEffortToPrint(Workspace& ws, std::int32_t N, const SinglePlan& plan, double p) {
    const EffortEnclosure e = EncloseSingleCurtailedEffort(N, plan.n, plan.c, p);
    if (e.enclosed && EffortPrintsAlike(e.value)) return {e.value.low, e.value.exact};
    return {SingleCurtailedEffort(ws, N, plan, p), true};
}

PrintedDoubleEfforts DoubleEffortsToPrint(Workspace& ws, std::int32_t N, const DoublePlan& plan, double p) {
    const DoubleEffortEnclosure e = EncloseDoubleEffort(ws, N, plan, p);
    if (e.enclosed && EffortPrintsAlike(e.curtailed)) return {e.uncurtailed, {e.curtailed.low, e.curtailed.exact}};
    const DoubleEfforts computed = DoubleEffort(ws, N, plan, p);
    return {computed.uncurtailed, {computed.curtailed, true}};
}

AoqlResult SingleAOQLToPrint(Workspace& ws, std::int32_t N, const SinglePlan& plan) {
    return SingleAOQLWalk(ws, N, plan, AoqlPrintsAlike);
}

AoqlResult DoubleAOQLToPrint(Workspace& ws, std::int32_t N, const DoublePlan& plan) {
    return DoubleAOQLWalk(ws, N, plan, AoqlPrintsAlike);
}

}  // namespace stp
