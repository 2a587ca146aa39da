#pragma once
// Texts that several calculations share.
#include <string>

#include "design/run_state.h"

namespace stp {

// Texts of the result blocks and summaries that several calculations write.
inline constexpr const char* kOptimalPlanLine = "optimaler Plan:";
inline constexpr const char* kPlanFoundHead = "##### optimaler Plan:";
inline constexpr const char* kNoPlanFound = "##### Keinen optimalen Plan gefunden!";
inline constexpr const char* kNoPlanSummary = "Keinen optimalen Plan gefunden!";
inline constexpr const char* kUncurtailedEffort = "Prüfaufwand nicht abbrechende Kontrolle bei palpha-->";
inline constexpr const char* kCurtailedEffort = "Prüfaufwand abbrechende Kontrolle bei palpha-->";
inline constexpr const char* kAtPbeta = "  bei pbeta-->";
inline constexpr const char* kMaximumOutgoing = "maximaler Durchschlupf:";
// The refusal of an entered plan that cannot be evaluated.
inline constexpr const char* kWrongInput = "++++ falsche Eingabe";

// `label` + effort at palpha + "  bei pbeta-->" + effort at pbeta, both as
// one-decimal texts: an effort line of the summary.
std::string EffortSummaryLine(const char* label, double at_palpha, double at_pbeta, const std::string& sep);

// "N= 4000 palpha=0.010 pbeta=0.040 alpha=0.050" followed by `beta_label`
// and beta: the first summary line of the searches and the individual values
// (the single search writes "  beta=", the others " beta=").
std::string DesignPointsText(const DesignParameters& p, const std::string& sep, const char* beta_label);

// Records the plan of the last run for the charts. `design_points` says
// whether the run had palpha, pbeta, alpha and beta as its design.
void RememberPlan(RunState& state, const SinglePlan& plan, bool design_points, double endwert = 0.0);
void RememberPlan(RunState& state, const DoublePlan& plan, bool design_points, double endwert = 0.0);

}  // namespace stp
