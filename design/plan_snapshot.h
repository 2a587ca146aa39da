#pragma once
// A plan that a run found or evaluated, with the lot it was made for and the
// design points it was judged against: what the plan list, the charts and
// the reports show of a run. It holds one plan, single or double; whatever
// a caller does with it goes through the typed plan.
#include <cstdint>
#include <optional>
#include <variant>

#include "design/run_kinds.h"
#include "stats/plan.h"

namespace stp {

// The producer's point (palpha, alpha) and the consumer's point (pbeta, beta).
struct DesignPoints {
    double palpha = 0.0, pbeta = 0.0;
    double alpha = 0.0, beta = 0.0;
    bool operator==(const DesignPoints&) const = default;
};

struct PlanSnapshot {
    std::int32_t N = 0;
    std::variant<SinglePlan, DoublePlan> plan;
    // The design points of the run; none for a run that had none ("Funktionen").
    std::optional<DesignPoints> design;
    // The last lot quality of the run's function table; 0 for the other runs.
    double endwert = 0.0;

    static PlanSnapshot Single(std::int32_t N, const SinglePlan& plan, double endwert = 0.0);
    static PlanSnapshot Double(std::int32_t N, const DoublePlan& plan, double endwert = 0.0);
    // The same plan with the run's design points.
    PlanSnapshot WithDesignPoints(double palpha, double pbeta, double alpha, double beta) const;

    PlanKind Kind() const { return IsDouble() ? PlanKind::Double : PlanKind::Single; }
    bool IsDouble() const { return std::holds_alternative<DoublePlan>(plan); }
    bool HasDesignPoints() const { return design.has_value(); }
    // The plan of its kind; asking for the other kind is a programming error.
    const SinglePlan& AsSingle() const { return std::get<SinglePlan>(plan); }
    const DoublePlan& AsDouble() const { return std::get<DoublePlan>(plan); }

    // Same lot, plan, design points and Endwert: a second run of the same
    // plan adds nothing new to compare.
    bool operator==(const PlanSnapshot&) const = default;
};

}  // namespace stp
