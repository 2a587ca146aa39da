#pragma once
// Design points that no plan can meet, recognised before a search walks.
//
// Whatever a plan does with its samples, it sees at most N − 1 items of the
// lot, drawn without replacement; given how many of those are nonconforming,
// the order in which they were drawn is the same whatever the lot holds. So
// every plan, single or double, accepts with some probability t(x) that
// depends only on the count x among N − 1 items, and its OC is the mean of
// t(x) over x. A lot of D nonconforming items gives x = D (the item left out
// conforms) or x = D − 1. That bounds what any plan can do:
// - where palpha and pbeta stand for the same D, every plan has the same OC
//   at both points (the measures see only D), and no value is at least
//   1 − alpha ≥ 0.8 and at most beta ≤ 0.2 at once;
// - where pbeta stands for one item more (D + 1), the two lots share only
//   x = D: L(palpha) ≤ D/N + t(D)·(N − D)/N and L(pbeta) ≥ t(D)·(D + 1)/N,
//   so L(palpha) ≥ 1 − alpha needs L(pbeta) ≥ (D + 1)/(N − D)·(1 − alpha −
//   D/N);
// - a double plan must have L(pbeta) < beta, which no OC value reaches for
//   beta = 0.
// Two items or more apart, a whole-lot sample separates the points, so a
// plan may exist; nothing is refused then.
#include <cstdint>
#include <optional>
#include <string>

#include "design/plan_snapshot.h"
#include "design/run_kinds.h"

namespace stp {

// Why no plan of `kind` for a lot of N items can meet the points, in the
// words the run shows (numbers with the regional separator `sep`); nothing
// when one may. The bound of the third case is taken with a margin far above
// the rounding of the computed OC values, so a plan whose computed values
// meet both points is never refused. Needs 0 ≤ palpha < pbeta ≤ 1 and N ≥ 1.
std::optional<std::string> UnmeetablePoints(PlanKind kind, std::int32_t N, const DesignPoints& points,
                                            const std::string& sep);

}  // namespace stp
