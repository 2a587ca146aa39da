#include "stats/model_measures.h"

#include "stats/ati.h"
#include "stats/single_plan.h"

namespace stp {

namespace {

// L and 1 − L from the lot's OC, -1 values kept.
Acceptance FromOC(double L) {
    if (L < 0.0) return {L, L};
    return {L, static_cast<double>(1.0L - L)};
}

}  // namespace

Acceptance SingleAcceptance(Workspace& ws, Model model, std::int32_t N, const SinglePlan& plan, double p) {
    if (IsProcessModel(model)) return ProcessSingleAcceptance(model, N, plan, p);
    return FromOC(SingleOC(ws, N, plan, p));
}

double SingleOC(Workspace& ws, Model model, std::int32_t N, const SinglePlan& plan, double p) {
    if (IsProcessModel(model)) return ProcessSingleOC(model, N, plan, p);
    return SingleOC(ws, N, plan, p);
}

double SingleCurtailedEffort(Workspace& ws, Model model, std::int32_t N, const SinglePlan& plan, double p) {
    if (IsProcessModel(model)) return ProcessSingleCurtailedEffort(model, N, plan, p);
    return SingleCurtailedEffort(ws, N, plan, p);
}

double SingleAOQ(Workspace& ws, Model model, std::int32_t N, const SinglePlan& plan, double p) {
    if (IsProcessModel(model)) return ProcessSingleAOQ(model, N, plan, p);
    return SingleAOQ(ws, N, plan, p);
}

AoqlResult SingleAOQLWalk(Workspace& ws, Model model, std::int32_t N, const SinglePlan& plan) {
    if (IsProcessModel(model)) return ProcessSingleAOQL(model, N, plan);
    return SingleAOQLWalk(ws, N, plan);
}

double SingleATI(Workspace& ws, Model model, std::int32_t N, const SinglePlan& plan, double p) {
    if (IsProcessModel(model)) return ProcessSingleATI(model, N, plan, p);
    return SingleATI(ws, N, plan, p);
}

Acceptance DoubleAcceptance(Workspace& ws, Model model, std::int32_t N, const DoublePlan& plan, double p) {
    if (IsProcessModel(model)) return ProcessDoubleAcceptance(model, N, plan, p);
    return FromOC(DoubleOC(ws, N, plan, p));
}

double DoubleOC(Workspace& ws, Model model, std::int32_t N, const DoublePlan& plan, double p) {
    if (IsProcessModel(model)) return ProcessDoubleOC(model, N, plan, p);
    return DoubleOC(ws, N, plan, p);
}

DoubleEfforts DoubleEffort(Workspace& ws, Model model, std::int32_t N, const DoublePlan& plan, double p) {
    if (IsProcessModel(model)) return ProcessDoubleEffort(model, N, plan, p);
    return DoubleEffort(ws, N, plan, p);
}

double DoubleAOQ(Workspace& ws, Model model, std::int32_t N, const DoublePlan& plan, double p) {
    if (IsProcessModel(model)) return ProcessDoubleAOQ(model, N, plan, p);
    return DoubleAOQ(ws, N, plan, p);
}

AoqlResult DoubleAOQLWalk(Workspace& ws, Model model, std::int32_t N, const DoublePlan& plan) {
    if (IsProcessModel(model)) return ProcessDoubleAOQL(model, N, plan);
    return DoubleAOQLWalk(ws, N, plan);
}

double DoubleATI(Workspace& ws, Model model, std::int32_t N, const DoublePlan& plan, double p) {
    if (IsProcessModel(model)) return ProcessDoubleATI(model, N, plan, p);
    return DoubleATI(ws, N, plan, p);
}

}  // namespace stp
