#include "stats/single_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "stats/bounds.h"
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
        PollCancelEvery(x);
    }
    if (oc) *oc = valid ? sum.ToDouble() : -1.0;
    return A;
}

// The curtailed effort's running values: t, the probability that the
// (c + 1)-th nonconforming item is the j-th inspected times j/(c + 1), and
// S, their sum, for a lot of N items holding D nonconforming ones.
struct CurtailedRun {
    std::int64_t N = 0, D = 0, c = 0;
    Scaled t, S;

    // Both from j = c + 1, the first position the item can take.
    void Start() {
        const detail::ScaledPoint first = detail::HypergeometricProbabilityScaled(
            static_cast<std::int32_t>(N), static_cast<std::int32_t>(D), static_cast<std::int32_t>(c + 1),
            static_cast<std::int32_t>(c + 1));
        // for a large acceptance number t lies far below the double range
        // while later terms are large, so t and S carry their own exponents
        t = first.kind == detail::ScaledPoint::kValue ? first.value : Scaled::Of(first.ToDouble());
        S = t;
    }
    // Whether positions after c + 1 are summed, up to n.
    bool Steps(std::int64_t n) const { return c + 1 < n && c < D; }
    // t at position j, rounded once to double.
    double Next(std::int64_t j) const {
        const std::int64_t divisor = (j - c - 1) * (N - j + 1);
        return static_cast<double>(static_cast<LD>(N - D - j + c + 2) * t.m * static_cast<LD>(j) /
                                   static_cast<LD>(divisor));
    }
    // Whether t and S share their exponent and t lies in the band: the sum
    // is then a plain addition of the mantissas.
    bool Plain() const { return t.e == S.e && t.InBand(); }
    // S gains t, with t.m already moved to position j.
    void Sum() {
        if (Plain()) {
            // detail::Add of operands with the same exponent
            S.m = static_cast<double>(static_cast<LD>(t.m) + static_cast<LD>(S.m));
            S.Normalize();
            return;
        }
        if (!t.InBand()) t.Normalize();
        S = detail::Add(t, S);
    }
    void Step(std::int64_t j) {
        t.m = Next(j);
        Sum();
    }
};

// Runs side by side: eight at a time, and four for a group of four or
// fewer left over. On the efforts of a tight double plan, eight took about
// a fifth less time than four; a short group of eight would mostly repeat
// its last run.
constexpr std::size_t kWideLanes = 8;
constexpr std::size_t kNarrowLanes = 4;

// Position j of L runs side by side: all divisions first, then all sums,
// so that no run's step waits on another's rounding. Where all sums are
// plain, their additions are taken together before any is normalized; Sum
// lane by lane cost about an eighth more there (measured with four lanes).
template <std::size_t L>
void StepLanes(CurtailedRun (&lane)[L], std::int64_t j) {
    double t[L];
    for (std::size_t l = 0; l < L; ++l) t[l] = lane[l].Next(j);
    bool plain = true;
    for (std::size_t l = 0; l < L; ++l) {
        lane[l].t.m = t[l];
        plain = plain & lane[l].Plain();
    }
    if (!plain) {
        for (std::size_t l = 0; l < L; ++l) lane[l].Sum();
        return;
    }
    double s[L];
    for (std::size_t l = 0; l < L; ++l) s[l] = static_cast<double>(static_cast<LD>(t[l]) + static_cast<LD>(lane[l].S.m));
    for (std::size_t l = 0; l < L; ++l) {
        lane[l].S.m = s[l];
        lane[l].S.Normalize();
    }
}

// The runs runs[at[g]], runs[at[g + 1]], … (at most L of them) from their
// first steps up to position n, L side by side; each takes its own first
// steps alone up to the position where the last of them starts. A short
// group repeats its last run.
template <std::size_t L>
void StepGroup(std::vector<CurtailedRun>& runs, const std::vector<std::size_t>& at, std::size_t g, std::int64_t n) {
    const std::size_t count = std::min(L, at.size() - g);
    CurtailedRun lane[L];  // copies the steps can keep apart from each other
    std::int64_t from = 0;
    for (std::size_t l = 0; l < L; ++l) {
        lane[l] = runs[at[g + std::min(l, count - 1)]];
        from = std::max(from, lane[l].c + 2);
    }
    for (std::size_t l = 0; l < L; ++l)
        for (std::int64_t j = lane[l].c + 2; j < from && j <= n; ++j) {
            lane[l].Step(j);
            PollCancelEvery(j);
        }
    for (std::int64_t j = from; j <= n; ++j) {
        StepLanes(lane, j);
        PollCancelEvery(j);
    }
    for (std::size_t l = 0; l < count; ++l) runs[at[g + l]] = lane[l];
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
    CurtailedRun run{N, D, c, {}, {}};
    run.Start();
    if (run.Steps(n))
        for (std::int64_t j = static_cast<std::int64_t>(c) + 2; j <= n; ++j) {
            run.Step(j);
            PollCancelEvery(j);
        }
    const double oc = SingleOC(ws, N, plan, p);
    return static_cast<double>(static_cast<LD>(n) * oc + (static_cast<LD>(c) + 1) * run.S.ToLongDouble());
}

double SingleAOQ(Workspace& ws, std::int32_t N, const SinglePlan& plan, double p) {
    return AOQWithOC(ws, N, plan.n, plan.c, p, nullptr);
}

AoqlResult SingleAOQLWalk(Workspace& ws, std::int32_t N, const SinglePlan& plan, const PrintsAlike& alike) {
    const auto [n, c] = plan;
    const AOQLRange range = SearchRange(N, n, c);
    const bool ordinary_plan = N >= 1 && c >= 0 && c < n && n < N && range.low >= 0;
    if (!ordinary_plan) return detail::SingleAOQLReference(ws, N, plan);
    const std::int64_t rounding_steps = static_cast<std::int64_t>(n) + 4 * static_cast<std::int64_t>(c) + 64;
    // The search range is narrow around the maximum: a coarse start suffices.
    constexpr std::int64_t kSeeds = 32;
    const auto compute = [&](std::int64_t D) {
        detail::AoqAndOC at;
        at.aoq = AOQWithOC(ws, N, n, c, LotQuality(N, D), &at.oc);
        return at;
    };
    // The enclosure costs O(c) where the computation costs O(n + c).
    const auto enclose = [&](std::int64_t D) {
        const AOQEnclosure e = EncloseSingleAOQ(N, n, c, static_cast<std::int32_t>(D));
        detail::AoqEnclosure out;
        out.enclosed = e.enclosed && !e.aoq.exact;
        out.aoq_low = e.aoq.low;
        out.aoq_high = e.aoq.high;
        out.oc_high = e.oc_high;
        return out;
    };
    return detail::AoqlWalk(ws, N, range.low, range.high, rounding_steps, kSeeds, compute, enclose, alike);
}

double SingleAOQL(Workspace& ws, std::int32_t N, const SinglePlan& plan) { return SingleAOQLWalk(ws, N, plan).value; }

namespace detail {

std::vector<double> CurtailedEfforts(Workspace& ws, std::int32_t N, std::int32_t n,
                                     const std::vector<std::pair<std::int32_t, double>>& plans) {
    std::vector<double> out(plans.size(), -1.0);
    std::vector<CurtailedRun> runs(plans.size());
    std::vector<char> valid(plans.size(), 0);
    std::vector<std::size_t> stepping;  // the runs with positions after c + 1
    std::vector<std::int64_t> lots;     // whose OC starts with P(X = 0)
    for (std::size_t i = 0; i < plans.size(); ++i) {
        const auto [c, p] = plans[i];
        const std::int32_t D = DefectCount(N, p);
        if (!ValidSingle(N, n, p) || c >= n) continue;
        valid[i] = 1;
        runs[i] = {N, D, c, {}, {}};
        runs[i].Start();
        if (runs[i].Steps(n)) stepping.push_back(i);
        if (c < D) lots.push_back(D);
    }
    KeepStartsAtZero(ws.starts, N, n, lots);
    for (std::size_t g = 0; g < stepping.size();) {
        if (stepping.size() - g > kNarrowLanes) {
            StepGroup<kWideLanes>(runs, stepping, g, n);
            g += kWideLanes;
        } else {
            StepGroup<kNarrowLanes>(runs, stepping, g, n);
            g += kNarrowLanes;
        }
    }
    for (std::size_t i = 0; i < plans.size(); ++i) {
        const auto [c, p] = plans[i];
        if (!valid[i]) continue;
        // SingleOC, its start taken from those built above
        double oc = 1.0;
        if (c < runs[i].D)
            HypergeometricDistributionShared(N, static_cast<std::int32_t>(runs[i].D), n, 0, c, ws.primary, oc,
                                             ws.Sink(), ws.starts);
        out[i] = static_cast<double>(static_cast<LD>(n) * oc + (static_cast<LD>(c) + 1) * runs[i].S.ToLongDouble());
    }
    return out;
}

AoqlResult SingleAOQLReference(Workspace& ws, std::int32_t N, const SinglePlan& plan) {
    const AOQLRange range = SearchRange(N, plan.n, plan.c);
    return AoqlLiteralWalk(ws, N, range.low, range.high,
                           [&](std::int64_t D) { return SingleAOQ(ws, N, plan, LotQuality(N, D)); });
}

}  // namespace detail

}  // namespace stp
