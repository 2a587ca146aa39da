#pragma once
// The AOQL walk shared by single and double plans: the maximum of AOQ(D / N)
// over D = low … high without evaluating every D.
//
// Why lot qualities may be skipped. The OC L(D) of a plan does not increase
// with the count D of nonconforming items in the lot (with one more
// nonconforming item and the same draws, every sample count can only grow,
// and the accepted counts are closed downwards), and every outgoing share
// (D - x) / (N - x) is at most D / N. So for D in (Da, Db)
//     AOQ(D) ≤ L(D) · D / N ≤ L(Da) · (Db - 1) / N.
// A block whose bound lies below the best value found so far cannot hold
// the maximum and is skipped; every other D is evaluated with the very
// arithmetic of the plan's AOQ, so the result has the bits of the literal
// walk, and the lowest D with the maximum is the literal walk's.
//
// The rounding margin. The bound compares computed values: each probability
// passes through about one double rounding per item of the samples, and the
// sums over the acceptance numbers through a few more. The computed OC is
// therefore widened by the relative margin
//     1e-9 + 8 · (sample items + 4 · acceptance number + 64) · 2^-53
// and by an absolute 1e-290 for probabilities that fall into the subnormal
// range; `rounding_steps` is the sum in brackets (RoundingMargin in
// stats/bounds.h, which the enclosures and the double search use too).
//
// Enclosures. Where the plan offers a cheap enclosure of the AOQ that its
// arithmetic would compute at D, and an upper bound of the OC there, the
// walk uses the enclosure instead of the computation: the lower ends stand
// for "the best value found", the bound for the OC. At the end only the D
// whose enclosure reaches the best lower end are computed; every other D
// lies strictly below one of them, so the result keeps its bits and its D.
#include <cstdint>
#include <functional>

#include "stats/aoql.h"
#include "stats/workspace.h"

namespace stp::detail {

// AOQ and OC of the plan at the lot quality LotQuality(N, D), both from the
// same computation.
struct AoqAndOC {
    double aoq = 0.0;
    double oc = 0.0;
};
using AoqAtDefects = std::function<AoqAndOC(std::int64_t D)>;

// low ≤ the AOQ that AoqAtDefects would compute at D ≤ high, and an upper
// bound of the OC there; `enclosed` false where the plan offers none.
struct AoqEnclosure {
    bool enclosed = false;
    double aoq_low = 0.0, aoq_high = 0.0;
    long double oc_high = 0.0L;
};
using EncloseAtDefects = std::function<AoqEnclosure(std::int64_t D)>;

// The walk over D = low … high (low ≤ high) for a plan that makes the OC
// fall with D. It first evaluates `seeds` + 1 evenly spread D, then covers
// the gaps between them, those with the highest bound first. Checks for
// cancelling before each evaluation and reports the share of lot qualities
// evaluated or ruled out through `ws`. `enclose`, where given, is tried
// before each computation; `evaluations` counts the computations only.
// With `alike`, the D left for the end are not computed where every value
// between the best lower end and their highest upper end prints alike.
AoqlResult AoqlWalk(Workspace& ws, std::int32_t N, std::int64_t low, std::int64_t high, std::int64_t rounding_steps,
                    std::int64_t seeds, const AoqAtDefects& aoq_at, const EncloseAtDefects& enclose = {},
                    const PrintsAlike& alike = {});

// The literal walk: every D = low … high, keeping the strictly greater value.
AoqlResult AoqlLiteralWalk(Workspace& ws, std::int32_t N, std::int64_t low, std::int64_t high,
                           const std::function<double(std::int64_t D)>& aoq_at);

}  // namespace stp::detail
