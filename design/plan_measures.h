#pragma once
// The measures that describe a plan at the two design points, computed with
// the same functions and arguments as the runs, so they are bit for bit the
// values a run shows: L(palpha), L(pbeta), the inspection efforts and the
// AOQL.
#include <optional>

#include "design/run_error.h"
#include "design/run_state.h"
#include "stats/workspace.h"

namespace stp {

struct PlanMeasures {
    double palpha = 0.0, pbeta = 0.0;      // where the measures are taken
    double L_palpha = 0.0, L_pbeta = 0.0;  // OC
    // Effort without curtailed inspection: double plans only (a single plan
    // always inspects its n items).
    std::optional<double> effort_palpha, effort_pbeta;
    double curtailed_effort_palpha = 0.0, curtailed_effort_pbeta = 0.0;
    double aoql = 0.0;
    // The lot quality D / N where the AOQL occurs (the lowest of several);
    // 0.0 when the AOQL is 0.0.
    double aoql_p = 0.0;
};

// Measures of `plan` (which must be valid) for its lot size at palpha and
// pbeta. The work tables of `ws` must hold plan.N + 1 entries. Errors of the
// measures leave as RunError, as in a run. `known`, the measures a run
// computed of this very plan, gives those it holds for the same palpha and
// pbeta: a run and its report take the long ones once.
PlanMeasures MeasurePlan(Workspace& ws, const PlanSnapshot& plan, double palpha, double pbeta,
                         const KnownMeasures* known = nullptr);

}  // namespace stp
