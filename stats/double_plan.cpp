#include "stats/double_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "stats/double_plan_detail.h"
#include "stats/kernel.h"
#include "stats/run_error.h"
#include "stats/single_plan.h"

namespace stp {

namespace {

using ld = long double;

thread_local std::int64_t aoql_evaluations = 0;

// Counts are signed 32-bit with overflow checking; only the effort, which
// takes plans without a validity test, can meet such arguments.
std::int32_t CheckedAdd(std::int32_t a, std::int32_t b) {
    std::int32_t r;
    if (__builtin_add_overflow(a, b, &r)) throw RunError(kArithmeticOverflow);
    return r;
}

std::int32_t CheckedSub(std::int32_t a, std::int32_t b) {
    std::int32_t r;
    if (__builtin_sub_overflow(a, b, &r)) throw RunError(kArithmeticOverflow);
    return r;
}

// The plan validity test of the OC and the AOQ. The sums are formed wide: a
// plan whose sample sizes add up past the 32-bit range is simply invalid.
bool PlanValid(std::int32_t N, std::int32_t n1, std::int32_t n2, std::int32_t c1, std::int32_t c2,
               std::int32_t c3) {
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
void EvaluatePlan(Workspace& ws, DiagnosticSink& sink, std::int32_t N, std::int32_t D, std::int32_t n1,
                  std::int32_t n2, std::int32_t c1, std::int32_t c2, std::int32_t c3, double& oc, double& aoq) {
    DistTable& first = ws.primary;
    DistTable& second = ws.secondary;

    const std::int32_t u1 = std::min(D, c1);
    double sum = 0.0;
    HypergeometricDistribution(N, D, n1, 0, u1, first, sum, sink, ws.control);
    double L = sum;  // accepted after the first sample
    double A = 0.0;
    if constexpr (kWantAOQ) {
        // The x nonconforming items found are taken out: D - x of the N - x
        // items left are nonconforming.
        for (std::int32_t x = 0; x <= u1; ++x) {
            A = static_cast<double>(A + (static_cast<ld>(D - x) * first.Get(x)) / static_cast<ld>(N - x));
        }
    }
    if (D > c1) {
        const std::int32_t u2 = std::min(D, c2);
        HypergeometricDistribution(N, D, n1, c1 + 1, u2, first, sum, sink, ws.control);
        const std::int32_t rest = N - n1;
        for (std::int32_t k = c1 + 1; k <= u2; ++k) {
            // The second sample comes from the N - n1 items left, D - k of
            // them nonconforming, and may add at most c3 - k.
            double S2 = 0.0;
            HypergeometricDistribution(rest, D - k, n2, 0, c3 - k, second, S2, sink, ws.control);
            const double hk = first.Get(k);
            if constexpr (kWantOC) {
                L = static_cast<double>(L + static_cast<ld>(S2) * hk);
            }
            if constexpr (kWantAOQ) {
                double B = 0.0;
                for (std::int32_t y = 0; y <= c3 - k; ++y) {
                    PollCancel(ws.control, y + 1);
                    const double hy = second.Get(y);
                    if (hy == 0.0) continue;
                    B = static_cast<double>(B + (static_cast<ld>(D - k - y) * hy) / static_cast<ld>(N - k - y));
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

// The maximum of DoubleAOQ over the lot qualities i / N, i = 0 … N div 2,
// without evaluating every one of them.
//
// The OC of a double plan does not increase with D: with one more
// nonconforming item in the lot (same draws), x1 and x2 can only grow, and
// the set of accepted (x1, x2) is closed downwards. Every outgoing share
// (D - x) / (N - x) is at most D / N. So for the lot qualities with D in
// [Da, Db], AOQ(D) <= L(D) * D / N <= L(Da) * Db / N. A block whose bound
// does not exceed the maximum found so far cannot change it and is skipped;
// every other lot quality is evaluated with the very arithmetic of
// DoubleAOQ, so the result has the literal walk's bits. The one diagnostic
// the literal walk can raise depends on the counts alone, not on any
// probability, and is issued for every lot quality apart from the walk.
//
// The bound compares computed values, so it carries a margin for the
// rounding of the kernel: each probability passes through about n steps of
// one double rounding each (the sound kernel rescales only by powers of
// two), the sums through a few more. The relative margin below is that
// count times eight, plus 1e-9; the absolute one covers probabilities that
// underflow into the subnormal range.
class AoqlWalk {
public:
    AoqlWalk(Workspace& ws, std::int32_t N, std::int32_t n1, std::int32_t n2, std::int32_t c1, std::int32_t c2,
             std::int32_t c3)
        : ws_(ws), N_(N), n1_(n1), n2_(n2), c1_(c1), c2_(c2), c3_(c3) {
        const ld steps = static_cast<ld>(n1) + n2 + 2.0L * c3 + 64.0L;
        rel_margin_ = 1.0e-9L + 8.0L * steps * 0x1p-53L;
    }

    double Run() {
        const std::int32_t last = N_ / 2;
        total_ = static_cast<double>(last) + 1.0;
        WalkRange(last);
        ReportSecondSamplesBeyondLot(last);
        return max_;
    }

private:
    static constexpr std::int32_t kSeeds = 64;
    static constexpr std::int32_t kLeaf = 8;

    std::int32_t DefectsAt(std::int32_t i) const { return DefectCount(N_, detail::AoqlLotQuality(N_, i)); }

    // DoubleAOQ at i / N (the plan is valid and so is p); returns the OC.
    double Evaluate(std::int32_t i) {
        ws_.Checkpoint();
        Covered(1);
        const double p = detail::AoqlLotQuality(N_, i);
        const std::int32_t D = DefectCount(N_, p);
        double oc = 0.0, aoq = 0.0;
        EvaluatePlan<true, true>(ws_, quiet_, N_, D, n1_, n2_, c1_, c2_, c3_, oc, aoq);
        ++aoql_evaluations;
        if (aoq > max_) max_ = aoq;
        return oc;
    }

    // Upper bound of every AOQ at a lot quality after one whose OC is
    // oc_left, up to the quality with index right.
    bool MayExceed(double oc_left, std::int32_t right) const {
        const ld oc = static_cast<ld>(oc_left) * (1.0L + rel_margin_) + 1.0e-300L;
        const ld bound = oc * static_cast<ld>(DefectsAt(right)) / static_cast<ld>(N_) * (1.0L + 1.0e-15L);
        return !(bound <= static_cast<ld>(max_));  // a NaN OC never rules anything out
    }

    // At the upper lot qualities of plans whose samples take most of the lot,
    // a clean first sample leaves more nonconforming items than the second
    // sample's lot holds, and the kernel reports "+++ q=" with the lower end
    // of the support. The walk evaluates with a silent sink; the reports of
    // every lot quality, skipped or not, come here, in the literal walk's
    // order: ascending quality, then ascending k.
    void ReportSecondSamplesBeyondLot(std::int32_t last) {
        const std::int64_t rest = static_cast<std::int64_t>(N_) - n1_;
        // The support of the second sample starts at n2 + (D - k) - rest; it
        // lies beyond that lot when D - k > 2 rest - n2 + 1, first for
        // k = c1 + 1.
        const std::int64_t quiet_limit = 2 * rest - n2_ + 2 + c1_;
        std::int32_t lo = 0, hi = last + 1;  // first i with D(i) > quiet_limit, else last + 1
        while (lo < hi) {
            const std::int32_t mid = lo + (hi - lo) / 2;
            if (DefectsAt(mid) > quiet_limit) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
        DiagnosticSink& sink = ws_.Sink();
        for (std::int32_t i = lo; i <= last; ++i) {
            if ((i & 4095) == 0) ws_.Checkpoint();
            const std::int32_t D = DefectsAt(i);
            for (std::int32_t k = c1_ + 1; k <= std::min(D, c2_); ++k) {
                const std::int64_t support_lo = static_cast<std::int64_t>(n2_) + (D - k) - rest;
                if (support_lo - 1 > rest) sink.SupportBeyondLot(static_cast<std::int32_t>(support_lo));
            }
        }
    }

    // Lot qualities 0 … last.
    void WalkRange(std::int32_t last) {
        if (last < 0) return;
        const std::int32_t segments = std::min(last, kSeeds);
        std::vector<std::int32_t> seed(static_cast<std::size_t>(segments) + 1);
        std::vector<double> seed_oc(seed.size());
        for (std::int32_t j = 0; j <= segments; ++j) {
            seed[j] = segments == 0 ? 0
                                    : static_cast<std::int32_t>(static_cast<std::int64_t>(last) * j / segments);
            seed_oc[j] = Evaluate(seed[j]);
        }
        // Gaps in the order of their bounds, so that the maximum is found
        // early and most gaps fall away at once.
        std::vector<std::int32_t> order(static_cast<std::size_t>(segments));
        std::iota(order.begin(), order.end(), 0);
        std::vector<ld> bound(order.size());
        for (std::int32_t j = 0; j < segments; ++j) {
            bound[j] = static_cast<ld>(seed_oc[j]) * DefectsAt(std::max(seed[j], seed[j + 1] - 1));
            if (std::isnan(bound[j])) bound[j] = HUGE_VALL;  // keeps the order strict
        }
        std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
            return bound[a] > bound[b];
        });
        for (std::int32_t j : order) Walk(seed[j], seed_oc[j], seed[j + 1]);
    }

    // The lot qualities strictly between lo (evaluated, OC oc_lo) and hi.
    void Walk(std::int32_t lo, double oc_lo, std::int32_t hi) {
        if (hi - lo <= 1) return;
        if (!MayExceed(oc_lo, hi - 1)) {
            Covered(hi - lo - 1);
            return;
        }
        if (hi - lo - 1 <= kLeaf) {
            double oc = oc_lo;
            for (std::int32_t i = lo + 1; i < hi; ++i) {
                if (!MayExceed(oc, hi - 1)) {
                    Covered(hi - i);
                    return;
                }
                oc = Evaluate(i);
            }
            return;
        }
        const std::int32_t mid = lo + (hi - lo) / 2;
        const double oc_mid = Evaluate(mid);
        Walk(lo, oc_lo, mid);
        Walk(mid, oc_mid, hi);
    }

    // Progress: the lot qualities evaluated or ruled out so far.
    void Covered(std::int64_t count) {
        covered_ += static_cast<double>(count);
        ws_.Report(covered_ / total_);
    }

    Workspace& ws_;
    SilentSink quiet_;
    double covered_ = 0.0;
    double total_ = 1.0;
    const std::int32_t N_, n1_, n2_, c1_, c2_, c3_;
    ld rel_margin_;
    double max_ = 0.0;
};

}  // namespace

double DoubleOC(Workspace& ws, std::int32_t N, std::int32_t n1, std::int32_t n2, double p, std::int32_t c1,
                std::int32_t c2, std::int32_t c3) {
    const std::int32_t D = DefectCount(N, p);
    if (D > N) ws.Sink().DefectsAboveLot(D, p);
    if (!PlanValid(N, n1, n2, c1, c2, c3) || !QualityValid(p)) return -1.0;
    double oc = 0.0, unused = 0.0;
    EvaluatePlan<true, false>(ws, ws.Sink(), N, D, n1, n2, c1, c2, c3, oc, unused);
    return oc;
}

void DoubleEffort(Workspace& ws, std::int32_t N, std::int32_t n1, std::int32_t n2, double p, std::int32_t c1,
                  std::int32_t c2, std::int32_t c3, double& UncurtailedEffort, double& CurtailedEffort) {
    // No validity test: plans that fail it get what the kernel and the
    // single plan effort make of them (-1 values included).
    DiagnosticSink& sink = ws.Sink();
    const std::int32_t D = DefectCount(N, p);
    const std::int32_t k_first = CheckedAdd(c1, 1);

    // The first-sample probabilities of the counts that lead to a second
    // sample stay in the secondary table: every single plan effort below
    // overwrites the primary one.
    double P2 = 0.0;
    HypergeometricDistribution(N, D, n1, k_first, c2, ws.secondary, P2, sink, ws.control);
    const double uncurtailed = static_cast<double>(n1 + static_cast<ld>(n2) * P2);

    // The first sample stops at its (c2 + 1)-th nonconforming item.
    double curtailed = c2 >= n1 ? FullSampleEffort(N, n1, p) : SingleCurtailedEffort(ws, N, n1, c2, p);

    const std::int32_t rest = CheckedSub(N, n1);
    for (std::int64_t wide_k = k_first; wide_k <= c2; ++wide_k) {
        const auto k = static_cast<std::int32_t>(wide_k);
        if (rest == 0) throw RunError(kDivisionByZero);
        // Share of nonconforming items among those left after a first sample
        // with k of them; the second sample is a single plan on that lot.
        const double q = static_cast<double>(static_cast<ld>(CheckedSub(D, k)) / static_cast<ld>(rest));
        if (q >= 1.0) sink.RemainderAllNonconforming();
        const std::int32_t c = CheckedSub(c3, k);
        const double term = c >= n2 ? FullSampleEffort(rest, n2, q) : SingleCurtailedEffort(ws, rest, n2, c, q);
        curtailed = static_cast<double>(curtailed + static_cast<ld>(term) * ws.secondary.Get(k));
    }
    UncurtailedEffort = uncurtailed;
    CurtailedEffort = curtailed;
}

double DoubleAOQ(Workspace& ws, std::int32_t N, std::int32_t n1, std::int32_t n2, double p, std::int32_t c1,
                 std::int32_t c2, std::int32_t c3) {
    const std::int32_t D = DefectCount(N, p);
    if (!PlanValid(N, n1, n2, c1, c2, c3) || !QualityValid(p)) return -1.0;
    double unused = 0.0, aoq = 0.0;
    EvaluatePlan<false, true>(ws, ws.Sink(), N, D, n1, n2, c1, c2, c3, unused, aoq);
    return aoq;
}

double DoubleAOQL(Workspace& ws, std::int32_t N, std::int32_t n1, std::int32_t n2, std::int32_t c1,
                  std::int32_t c2, std::int32_t c3) {
    aoql_evaluations = 0;
    // An invalid plan makes every DoubleAOQ -1, which never beats the start
    // value 0.
    if (!PlanValid(N, n1, n2, c1, c2, c3)) return 0.0;
    return AoqlWalk(ws, N, n1, n2, c1, c2, c3).Run();
}

namespace detail {

double AoqlLotQuality(std::int32_t N, std::int32_t i) {
    return static_cast<double>(static_cast<ld>(i) / static_cast<ld>(N));
}

double DoubleAOQLReference(Workspace& ws, std::int32_t N, std::int32_t n1, std::int32_t n2, std::int32_t c1,
                           std::int32_t c2, std::int32_t c3) {
    double M = 0.0;
    for (std::int32_t i = 0; i <= N / 2; ++i) {
        const double v = DoubleAOQ(ws, N, n1, n2, AoqlLotQuality(N, i), c1, c2, c3);
        if (v > M) M = v;
    }
    return M;
}

std::int64_t LastAoqlEvaluations() { return aoql_evaluations; }

}  // namespace detail

}  // namespace stp
