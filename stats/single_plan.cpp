#include "stats/single_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "stats/kernel.h"
#include "stats/aoql_walk.h"
#include "stats/errors.h"
#include "stats/scaled.h"

namespace stp {
namespace {

using detail::Scaled;
using LD = long double;

bool ValidSingle(std::int32_t N, std::int32_t n, double p) { return n < N && p >= 0.0 && p <= 1.0; }

// AOQ(p) and, through `oc`, the kernel's sum P(X ≤ c) of the same call
// (-1 when the kernel found the lot invalid). The AOQ is the value SingleAOQ
// delivers, bit for bit.
double AOQWithOC(Workspace& ws, std::int32_t N, std::int32_t n, std::int32_t c, double p, double* oc) {
    const std::int32_t D = DefectCount(N, p);
    if (!ValidSingle(N, n, p)) {
        if (oc) *oc = -1.0;
        return -1.0;
    }
    Scaled sum;
    bool valid = true;
    detail::HypergeometricDistributionScaled(N, D, n, 0, c, ws.primary, sum, valid, ws.Sink());
    // A sample of no items (n <= 0) passes the plan test but the kernel
    // writes no probabilities for it: the table holds whatever an earlier
    // measure left there, so there is no AOQ to form from it.
    if (!valid) {
        if (oc) *oc = -1.0;
        return -1.0;
    }
    // an accepted lot leaves inspection with the D - x nonconforming items
    // not found among the N - x items left; rejected lots leave with none
    double A = 0.0;
    for (std::int64_t x = 0; x <= c; ++x) {
        const std::int64_t left = static_cast<std::int64_t>(N) - x;
        if (left == 0) throw DivisionByZeroError("N - x");
        A = static_cast<double>(static_cast<LD>(A) +
                                (static_cast<LD>(static_cast<std::int64_t>(D) - x) * ws.primary.Get(x)) /
                                    static_cast<LD>(left));
    }
    if (oc) *oc = valid ? sum.ToDouble() : -1.0;
    return A;
}

// The search range of D for the AOQL.
struct AOQLRange {
    std::int64_t low;
    std::int64_t high;
};
AOQLRange SearchRange(std::int32_t N, std::int32_t n, std::int32_t c) {
    const std::int64_t span = static_cast<std::int64_t>(n) - c + 1;
    if (span == 0) throw DivisionByZeroError("n - c + 1");
    AOQLRange r;
    r.low = static_cast<std::int64_t>(std::floor(static_cast<LD>(N) / static_cast<LD>(span)));
    const std::int64_t room = static_cast<std::int64_t>(N) - 2 * static_cast<std::int64_t>(c);
    if (room <= 0) {
        // an acceptance number of half the lot or more: the upper end of the
        // formula is no bound there, so the search runs up to the whole lot
        r.high = N;
    } else {
        // both products as floating-point values: (c + 1)·N·N overflows 32
        // and even 64 bits for large lots
        const LD q = ceill((static_cast<LD>(c) + 1) * static_cast<LD>(N) * static_cast<LD>(N) /
                           (static_cast<LD>(room) * (static_cast<LD>(n) + 1)));
        r.high = q > static_cast<LD>(N) ? static_cast<std::int64_t>(N) : static_cast<std::int64_t>(q);
    }
    return r;
}

}  // namespace

double SingleOC(Workspace& ws, std::int32_t N, const SinglePlan& plan, double p) {
    const auto [n, c] = plan;
    const std::int32_t D = DefectCount(N, p);
    if (!ValidSingle(N, n, p)) return -1.0;
    if (c >= n || c >= D) return 1.0;
    double sum = 0.0;
    HypergeometricDistribution(N, D, n, 0, c, ws.primary, sum, ws.Sink());
    return sum;
}

double SingleCurtailedEffort(Workspace& ws, std::int32_t N, const SinglePlan& plan, double p) {
    const auto [n, c] = plan;
    const std::int32_t D = DefectCount(N, p);
    if (!ValidSingle(N, n, p) || c >= n) return -1.0;
    // t is the probability that the first c + 1 items are all nonconforming;
    // for a large acceptance number it lies far below the double range while
    // later terms are large, so t and S carry their own exponents
    const detail::ScaledPoint first = detail::HypergeometricProbabilityScaled(N, D, c + 1, c + 1);
    Scaled t = first.kind == detail::ScaledPoint::kValue ? first.value : Scaled::Of(first.ToDouble());
    Scaled S = t;
    if (static_cast<std::int64_t>(c) + 1 < n && c < D) {
        const std::int64_t NN = N, DD = D, cc = c;
        for (std::int64_t j = cc + 2; j <= n; ++j) {
            // after this step t = j·q(j)/(c + 1), q(j) the probability that the
            // (c + 1)-th nonconforming item is the j-th inspected
            const std::int64_t divisor = (j - cc - 1) * (NN - j + 1);
            t.m = static_cast<double>(static_cast<LD>(NN - DD - j + cc + 2) * t.m * static_cast<LD>(j) /
                                      static_cast<LD>(divisor));
            if (!t.InBand()) t.Normalize();
            S = detail::Add(t, S);
        }
    }
    const double oc = SingleOC(ws, N, plan, p);
    return static_cast<double>(static_cast<LD>(n) * oc + (static_cast<LD>(c) + 1) * S.ToLongDouble());
}

double SingleAOQ(Workspace& ws, std::int32_t N, const SinglePlan& plan, double p) {
    return AOQWithOC(ws, N, plan.n, plan.c, p, nullptr);
}

AoqlResult SingleAOQLWalk(Workspace& ws, std::int32_t N, const SinglePlan& plan) {
    const auto [n, c] = plan;
    const AOQLRange range = SearchRange(N, n, c);
    const bool ordinary_plan = N >= 1 && c >= 0 && c < n && n < N && range.low >= 0;
    if (!ordinary_plan) return detail::SingleAOQLReference(ws, N, plan);
    const std::int64_t rounding_steps = static_cast<std::int64_t>(n) + 4 * static_cast<std::int64_t>(c) + 64;
    // The search range is narrow around the maximum: a coarse start suffices.
    constexpr std::int64_t kSeeds = 32;
    return detail::AoqlWalk(ws, N, range.low, range.high, rounding_steps, kSeeds, [&](std::int64_t D) {
        detail::AoqAndOC at;
        at.aoq = AOQWithOC(ws, N, n, c, LotQuality(N, D), &at.oc);
        return at;
    });
}

double SingleAOQL(Workspace& ws, std::int32_t N, const SinglePlan& plan) { return SingleAOQLWalk(ws, N, plan).value; }

namespace detail {

AoqlResult SingleAOQLReference(Workspace& ws, std::int32_t N, const SinglePlan& plan) {
    const AOQLRange range = SearchRange(N, plan.n, plan.c);
    return AoqlLiteralWalk(ws, N, range.low, range.high,
                           [&](std::int64_t D) { return SingleAOQ(ws, N, plan, LotQuality(N, D)); });
}

}  // namespace detail

}  // namespace stp
