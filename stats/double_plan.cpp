#include "stats/double_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "stats/double_plan_detail.h"
#include "stats/kernel.h"
#include "stats/aoql_walk.h"
#include "stats/bounds.h"
#include "stats/errors.h"
#include "stats/scaled.h"
#include "stats/single_plan.h"

namespace stp {

namespace {

using ld = long double;

// The second samples whose passes are built side by side at a time.
constexpr std::int64_t kBlock = 64;

// Second samples up to this size keep DoubleEffort's own passes for the
// enclosure of the curtailed effort: they cost less than its care.
constexpr std::int32_t kExactEffortSample = 1 << 16;

// Counts are signed 32-bit with overflow checking; only the effort, which
// takes plans without a validity test, can meet such arguments.
std::int32_t CheckedAdd(std::int32_t a, std::int32_t b) {
    std::int32_t r;
    if (__builtin_add_overflow(a, b, &r)) throw OverflowError(a, '+', b);
    return r;
}

std::int32_t CheckedSub(std::int32_t a, std::int32_t b) {
    std::int32_t r;
    if (__builtin_sub_overflow(a, b, &r)) throw OverflowError(a, '-', b);
    return r;
}

// The plan validity test of the OC and the AOQ. The sums are formed wide: a
// plan whose sample sizes add up past the 32-bit range is simply invalid.
bool PlanValid(std::int32_t N, const DoublePlan& plan) {
    const auto [n1, n2, c1, c2, c3] = plan;
    const std::int64_t both = static_cast<std::int64_t>(n1) + n2;
    return c1 >= 0 && c2 > c1 && c2 <= n1 && c3 >= c2 && both >= c3 && n1 > 0 && n2 > 0 && both < N;
}

bool QualityValid(double p) { return p >= 0.0 && p <= 1.0; }

// Probability of acceptance and average outgoing quality of a valid plan for
// a lot holding D nonconforming items, from one set of kernel calls. The OC
// adds the kernel's sums, the AOQ the table entries weighted by the share of
// nonconforming items left in the outgoing lot; both follow the same
// rounding steps whichever of them the caller wants, so the AOQL walk gets
// the OC of a lot quality at no extra cost and with DoubleOC's bits.
template <bool kWantOC, bool kWantAOQ>
void EvaluatePlan(Workspace& ws, DiagnosticSink& sink, std::int32_t N, std::int32_t D, const DoublePlan& plan,
                  double& oc, double& aoq) {
    const auto [n1, n2, c1, c2, c3] = plan;
    DistTable& first = ws.primary;
    DistTable& second = ws.secondary;

    const std::int32_t u1 = std::min(D, c1);
    double sum = 0.0;
    detail::HypergeometricDistributionShared(N, D, n1, 0, u1, first, sum, sink, ws.starts);
    double L = sum;  // accepted after the first sample
    double A = 0.0;
    if constexpr (kWantAOQ) {
        // The x nonconforming items found are taken out: D - x of the N - x
        // items left are nonconforming.
        for (std::int32_t x = 0; x <= u1; ++x) {
            A = static_cast<double>(A + (static_cast<ld>(D - x) * first.Get(x)) / static_cast<ld>(N - x));
            PollCancelEvery(x);
        }
    }
    if (D > c1) {
        const std::int32_t u2 = std::min(D, c2);
        detail::HypergeometricDistributionShared(N, D, n1, c1 + 1, u2, first, sum, sink, ws.starts);
        const std::int32_t rest = N - n1;
        std::vector<std::int64_t> lots;
        for (std::int32_t k = c1 + 1; k <= u2; ++k) {
            if (n2 >= detail::StartCache::kWorthKeeping && (k - c1 - 1) % kBlock == 0) {
                // the starts of the next second samples, built side by side
                lots.clear();
                const std::int64_t until = std::min<std::int64_t>(u2, static_cast<std::int64_t>(k) + kBlock - 1);
                for (std::int64_t j = k; j <= until; ++j)
                    if (kWantAOQ || !ws.sums.Find({rest, D - j, n2, 0})) lots.push_back(D - j);
                detail::KeepStartsAtZero(ws.starts, rest, n2, lots);
            }
            // The second sample comes from the N - n1 items left, D - k of
            // them nonconforming, and may add at most c3 - k.
            double S2 = 0.0;
            if constexpr (kWantAOQ) {
                detail::HypergeometricDistributionShared(rest, D - k, n2, 0, c3 - k, second, S2, sink, ws.starts);
            } else {
                // the OC needs the sum only
                S2 = detail::HypergeometricSumShared(rest, D - k, n2, c3 - k, second, sink, ws.starts, ws.sums);
            }
            PollCancelEvery(k);
            const double hk = first.Get(k);
            if constexpr (kWantOC) {
                L = static_cast<double>(L + static_cast<ld>(S2) * hk);
            }
            if constexpr (kWantAOQ) {
                double B = 0.0;
                for (std::int32_t y = 0; y <= c3 - k; ++y) {
                    const double hy = second.Get(y);
                    if (hy == 0.0) continue;
                    B = static_cast<double>(B + (static_cast<ld>(D - k - y) * hy) / static_cast<ld>(N - k - y));
                    PollCancelEvery(y);
                }
                A = static_cast<double>(A + static_cast<ld>(B) * hk);
            }
        }
    }
    if constexpr (kWantOC) oc = L;
    if constexpr (kWantAOQ) aoq = A;
}

// Curtailed effort of a sample whose acceptance number is not below its
// size: rejection never becomes certain before its last item, so the sample
// is always inspected in full. The single plan validity rule still applies;
// D is derived first, as every single measure does.
double FullSampleEffort(std::int32_t N, std::int32_t n, double p) {
    (void)DefectCount(N, p);
    return (n < N && QualityValid(p)) ? static_cast<double>(n) : -1.0;
}

// At the upper lot qualities of plans whose samples take most of the lot, a
// clean first sample leaves more nonconforming items than the second
// sample's lot holds, and the kernel reports "+++ q=" with the lower end of
// the support. The AOQL walk evaluates with a silent sink; the reports of
// every lot quality i / N, i = 0 … last, evaluated or skipped, come from
// here, in the literal walk's order: ascending quality, then ascending k.
// They depend on the counts alone, not on any probability.
void ReportSecondSamplesBeyondLot(Workspace& ws, std::int32_t N, const DoublePlan& plan, std::int32_t last) {
    const auto DefectsAt = [N](std::int64_t i) { return DefectCount(N, LotQuality(N, i)); };
    const std::int64_t rest = static_cast<std::int64_t>(N) - plan.n1;
    // The support of the second sample starts at n2 + (D - k) - rest; it
    // lies beyond that lot when D - k > 2 rest - n2 + 1, first for k = c1 + 1.
    const std::int64_t quiet_limit = 2 * rest - plan.n2 + 2 + plan.c1;
    std::int32_t lo = 0, hi = last + 1;  // first i with D(i) > quiet_limit, else last + 1
    while (lo < hi) {
        const std::int32_t mid = lo + (hi - lo) / 2;
        if (DefectsAt(mid) > quiet_limit) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    DiagnosticSink& sink = ws.Sink();
    for (std::int32_t i = lo; i <= last; ++i) {
        if ((i & 4095) == 0) ws.Checkpoint();
        const std::int32_t D = DefectsAt(i);
        for (std::int32_t k = plan.c1 + 1; k <= std::min(D, plan.c2); ++k) {
            const std::int64_t support_lo = static_cast<std::int64_t>(plan.n2) + (D - k) - rest;
            if (support_lo - 1 > rest) sink.SupportBeyondLot(static_cast<std::int32_t>(support_lo));
        }
    }
}

// Whether adding term · P, P the first sample's probability of count k, to
// the running sum `sum` of the curtailed effort leaves it as it is, for
// every term of magnitude up to 2·n2 + 1 (an effort of at most n2 items, or
// -1): the exact sum then lies within a quarter of the spacing below `sum`,
// and so does its rounding to 64 bits, whose rounding to double gives `sum`
// again.
bool LeavesSum(double sum, std::int32_t n2, const DistTable& first, std::int64_t k) {
    if (k < 0 || k > first.LastIndex()) return false;  // DoubleEffort's own read reports it
    const double P = first.Get(k);
    if (!(sum > 0.0) || !std::isfinite(sum) || !std::isfinite(P)) return false;
    const ld spacing = static_cast<ld>(sum) - static_cast<ld>(std::nextafter(sum, 0.0));
    return (4.0L * static_cast<ld>(n2) + 2.0L) * std::fabs(static_cast<ld>(P)) < spacing / 4.0L;
}

// SingleCurtailedEffort of the second sample after k = from, from + 1, … up
// to c2 nonconforming items in the first, at most kBlock of them, as
// DoubleEffort asks for it, built side by side; NaN for those whose terms
// leave the running sum `sum` as it is (DoubleEffort asks again where it
// needs one of them after all). None where the counts leave the ordinary
// ranges: DoubleEffort takes those one by one, with its checks.
std::vector<double> SecondSampleEfforts(Workspace& ws, std::int32_t D, std::int32_t rest, const DoublePlan& plan,
                                        std::int64_t from, double sum) {
    const auto [n1, n2, c1, c2, c3] = plan;
    if (rest <= 0 || c1 < 0 || c2 < c1) return {};
    std::vector<std::pair<std::int32_t, double>> plans;
    std::vector<std::size_t> at;  // the position of each plan built
    std::size_t count = 0;
    for (std::int64_t k = from; k <= std::min<std::int64_t>(c2, from + kBlock - 1); ++k, ++count) {
        const std::int64_t c = static_cast<std::int64_t>(c3) - k;
        if (c < 0) break;
        if (LeavesSum(sum, n2, ws.secondary, k)) continue;
        const double q = static_cast<double>(static_cast<ld>(D - k) / static_cast<ld>(rest));
        plans.emplace_back(static_cast<std::int32_t>(c), q);
        at.push_back(count);
    }
    std::vector<double> out(count, std::numeric_limits<double>::quiet_NaN());
    const std::vector<double> built = detail::CurtailedEfforts(ws, rest, n2, plans);
    for (std::size_t i = 0; i < built.size(); ++i) out[at[i]] = built[i];
    return out;
}

}  // namespace

double DoubleOC(Workspace& ws, std::int32_t N, const DoublePlan& plan, double p) {
    const std::int32_t D = DefectCount(N, p);
    if (D > N) ws.Sink().DefectsAboveLot(D, p);
    if (!PlanValid(N, plan) || !QualityValid(p)) return -1.0;
    double oc = 0.0, unused = 0.0;
    EvaluatePlan<true, false>(ws, ws.Sink(), N, D, plan, oc, unused);
    return oc;
}

DoubleEfforts DoubleEffort(Workspace& ws, std::int32_t N, const DoublePlan& plan, double p) {
    const auto [n1, n2, c1, c2, c3] = plan;
    DiagnosticSink& sink = ws.Sink();
    const std::int32_t D = DefectCount(N, p);
    const std::int32_t k_first = CheckedAdd(c1, 1);

    // The first-sample probabilities of the counts that lead to a second
    // sample stay in the secondary table: every single plan effort below
    // overwrites the primary one.
    double P2 = 0.0;
    HypergeometricDistribution(N, D, n1, k_first, c2, ws.secondary, P2, sink);
    DoubleEfforts efforts;
    efforts.uncurtailed = static_cast<double>(n1 + static_cast<ld>(n2) * P2);

    // The first sample stops at its (c2 + 1)-th nonconforming item.
    double curtailed = c2 >= n1 ? FullSampleEffort(N, n1, p) : SingleCurtailedEffort(ws, N, {n1, c2}, p);

    const std::int32_t rest = CheckedSub(N, n1);
    std::vector<double> second;
    std::int64_t second_from = k_first;  // the k of second[0]
    for (std::int64_t wide_k = k_first; wide_k <= c2; ++wide_k) {
        const auto k = static_cast<std::int32_t>(wide_k);
        PollCancelEvery(wide_k);
        if (rest == 0) throw DivisionByZeroError("N - n1");
        // Share of nonconforming items among those left after a first sample
        // with k of them; the second sample is a single plan on that lot.
        const double q = static_cast<double>(static_cast<ld>(CheckedSub(D, k)) / static_cast<ld>(rest));
        if (q >= 1.0) sink.RemainderAllNonconforming();
        const std::int32_t c = CheckedSub(c3, k);
        if ((wide_k - k_first) % kBlock == 0) {
            second = SecondSampleEfforts(ws, D, rest, plan, wide_k, curtailed);
            second_from = wide_k;
        }
        // A count too improbable to move the sum needs no term, where the
        // term is an ordinary one (no check it could fail).
        const bool ordinary = c >= n2 || (q >= 0.0 && q <= 1.0 && n2 < rest);
        if (ordinary && LeavesSum(curtailed, n2, ws.secondary, k)) continue;
        const auto built = static_cast<std::size_t>(wide_k - second_from);
        const bool was_built = built < second.size() && !std::isnan(second[built]);
        const double term = c >= n2     ? FullSampleEffort(rest, n2, q)
                            : was_built ? second[built]
                                        : SingleCurtailedEffort(ws, rest, {n2, c}, q);
        curtailed = static_cast<double>(curtailed + static_cast<ld>(term) * ws.secondary.Get(k));
    }
    efforts.curtailed = curtailed;
    return efforts;
}

DoubleEffortEnclosure EncloseDoubleEffort(Workspace& ws, std::int32_t N, const DoublePlan& plan, double p) {
    const auto [n1, n2, c1, c2, c3] = plan;
    DoubleEffortEnclosure out;
    // Plans whose computation is cheap or reports anything are left to DoubleEffort.
    if (!PlanValid(N, plan) || !QualityValid(p) || n2 <= kExactEffortSample) return out;
    const std::int32_t D = DefectCount(N, p);
    // A first sample whose support starts at 0 also leaves fewer
    // nonconforming items than items after any count from 1 on: no share of 1.
    if (D > N || static_cast<std::int64_t>(n1) + D > N) return out;
    const std::int32_t rest = N - n1;

    // The first sample's probabilities and the effort without curtailing, as DoubleEffort forms them.
    const std::int32_t k_first = c1 + 1;
    double P2 = 0.0;
    SilentSink none;  // the support starts at 0: nothing to report
    HypergeometricDistribution(N, D, n1, k_first, c2, ws.secondary, P2, none);
    out.uncurtailed = static_cast<double>(n1 + static_cast<ld>(n2) * P2);

    // The running sum of the curtailed effort, enclosed: the kernel's terms
    // where they are cheap, their enclosures where not.
    const auto exact = [](double v) { return Enclosure{v, v, true}; };
    // The first sample's term, at most one pass.
    const EffortEnclosure first = c2 < n1 ? EncloseSingleCurtailedEffort(N, n1, c2, p) : EffortEnclosure{};
    Enclosure sum = first.enclosed   ? first.value
                    : c2 >= n1       ? exact(FullSampleEffort(N, n1, p))
                                     : exact(SingleCurtailedEffort(ws, N, {n1, c2}, p));
    for (std::int64_t k = k_first; k <= c2; ++k) {
        PollCancelEvery(k);
        const double P = ws.secondary.Get(k);
        if (P == 0.0) continue;  // past the support: the term adds nothing
        const double q = static_cast<double>(static_cast<ld>(D - k) / static_cast<ld>(rest));
        const auto c = static_cast<std::int32_t>(c3 - k);
        // DoubleEffort leaves out a term that cannot move its sum; where that
        // depends on where in the enclosure the sum lies, both ways are taken.
        if (LeavesSum(sum.low, n2, ws.secondary, k)) continue;
        const bool may_leave = LeavesSum(sum.high, n2, ws.secondary, k);
        // A second sample's term from its enclosure, or where it needs no
        // pass (c ≥ n2, or c at or above the nonconforming items left);
        // passes are left to DoubleEffort, which takes them side by side.
        const EffortEnclosure e = c < n2 ? EncloseSingleCurtailedEffort(rest, n2, c, q) : EffortEnclosure{};
        if (!e.enclosed && c < n2 && c < D - k) return out;
        const Enclosure term = e.enclosed ? e.value
                               : c >= n2  ? exact(FullSampleEffort(rest, n2, q))
                                          : exact(SingleCurtailedEffort(ws, rest, {n2, c}, q));
        if (sum.exact && term.exact && !may_leave) {
            sum = exact(static_cast<double>(sum.low + static_cast<ld>(term.low) * P));
            continue;
        }
        // the product and the sum rounded to 64 bits, then to double
        const ld low = (sum.low + static_cast<ld>(term.low) * P) * (1.0L - 0x1p-62L);
        const ld high = (sum.high + static_cast<ld>(term.high) * P) * (1.0L + 0x1p-62L);
        const double new_low = std::nextafter(static_cast<double>(low), 0.0);
        sum = {may_leave ? sum.low : new_low, std::nextafter(static_cast<double>(high), HUGE_VAL), false};
    }
    out.curtailed = sum;
    out.enclosed = true;
    return out;
}

double DoubleAOQ(Workspace& ws, std::int32_t N, const DoublePlan& plan, double p) {
    const std::int32_t D = DefectCount(N, p);
    if (!PlanValid(N, plan) || !QualityValid(p)) return -1.0;
    double unused = 0.0, aoq = 0.0;
    EvaluatePlan<false, true>(ws, ws.Sink(), N, D, plan, unused, aoq);
    return aoq;
}

AoqlResult DoubleAOQLWalk(Workspace& ws, std::int32_t N, const DoublePlan& plan, const PrintsAlike& alike) {
    // An invalid plan makes every DoubleAOQ -1, which never beats the start
    // value 0.
    if (!PlanValid(N, plan)) return {};
    SilentSink quiet;
    const std::int32_t last = N / 2;
    const std::int64_t rounding_steps = static_cast<std::int64_t>(plan.n1) + plan.n2 + 4 * static_cast<std::int64_t>(plan.c3) + 64;
    // Lot qualities up to one half: a finer start finds the maximum early.
    constexpr std::int64_t kSeeds = 64;
    const auto DefectsAt = [N](std::int64_t i) { return DefectCount(N, LotQuality(N, i)); };
    const auto compute = [&](std::int64_t i) {
        detail::AoqAndOC at;
        EvaluatePlan<true, true>(ws, quiet, N, DefectsAt(i), plan, at.oc, at.aoq);
        return at;
    };
    std::optional<DoubleAOQEnclosures> enclosures;
    if (WorthEnclosing(plan)) enclosures.emplace(N, plan);
    const auto enclose = [&](std::int64_t i) {
        detail::AoqEnclosure out;
        if (!enclosures) return out;
        const AOQEnclosure e = enclosures->At(DefectsAt(i));
        out.enclosed = e.enclosed;
        out.aoq_low = e.aoq.low;
        out.aoq_high = e.aoq.high;
        out.oc_high = e.oc_high;
        return out;
    };
    const AoqlResult result = detail::AoqlWalk(ws, N, 0, last, rounding_steps, kSeeds, compute, enclose, alike);
    ReportSecondSamplesBeyondLot(ws, N, plan, last);
    return result;
}

double DoubleAOQL(Workspace& ws, std::int32_t N, const DoublePlan& plan) { return DoubleAOQLWalk(ws, N, plan).value; }

namespace detail {

AoqlResult DoubleAOQLReference(Workspace& ws, std::int32_t N, const DoublePlan& plan) {
    return AoqlLiteralWalk(ws, N, 0, N / 2, [&](std::int64_t i) { return DoubleAOQ(ws, N, plan, LotQuality(N, i)); });
}

}  // namespace detail

}  // namespace stp
