#include "stats/single_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "stats/kernel.h"
#include "stats/run_error.h"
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
    detail::HypergeometricDistributionScaled(N, D, n, 0, c, ws.primary, sum, valid, ws.Sink(), ws.control);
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
        PollCancel(ws.control, x + 1);
        const std::int64_t left = static_cast<std::int64_t>(N) - x;
        if (left == 0) throw RunError(kDivisionByZero);
        A = static_cast<double>(static_cast<LD>(A) +
                                (static_cast<LD>(static_cast<std::int64_t>(D) - x) * ws.primary.Get(x)) /
                                    static_cast<LD>(left));
    }
    if (oc) *oc = valid ? sum.ToDouble() : -1.0;
    return A;
}

// p = D / N as the walk forms it: the quotient in extended precision, stored
// as a double. DefectCount(N, p) gives D back.
double LotQuality(std::int64_t D, std::int32_t N) {
    return static_cast<double>(static_cast<LD>(D) / static_cast<LD>(N));
}

// The search range of D for the AOQL.
struct AOQLRange {
    std::int64_t low;
    std::int64_t high;
};
AOQLRange SearchRange(std::int32_t N, std::int32_t n, std::int32_t c) {
    const std::int64_t span = static_cast<std::int64_t>(n) - c + 1;
    if (span == 0) throw RunError(kDivisionByZero);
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

// The AOQL walk with lot qualities skipped where a bound proves they cannot
// hold the maximum. For D in (Da, Db):
//   AOQ(D) = Σ P(x; D)(D - x)/(N - x) ≤ (D/N) · P(X ≤ c; D) ≤ ((Db - 1)/N) · L(Da),
// since (D - x)/(N - x) ≤ D/N for D ≤ N and L(D) = P(X ≤ c; D) falls as D
// grows. The computed values lie within a relative error of about
// (n + 3c)·2^-53 of the true ones (one rounding per step of the pass, the
// recurrence and the sums), plus an absolute error of a few 2^-1074 where
// entries fall below the normal range; the bound is widened well beyond
// both, so a skipped D has a computed AOQ strictly below the best already
// found and the maximum keeps its bits. The walk starts from a coarse grid,
// so that the best value is near the maximum before the gaps are covered.
class AOQLSearch {
public:
    AOQLSearch(Workspace& ws, std::int32_t N, std::int32_t n, std::int32_t c) : ws_(ws), N_(N), n_(n), c_(c) {
        widen_ = 1.0L + 1.0e-9L + (static_cast<LD>(n) + 8.0L * (static_cast<LD>(c) + 1) + 64.0L) * 0x1p-50L;
    }

    double Run(std::int64_t low, std::int64_t high) {
        total_ = static_cast<double>(high - low + 1);
        constexpr int kGrid = 32;
        std::int64_t points[kGrid + 1];
        double ocs[kGrid + 1];
        int count = 0;
        for (int i = 0; i <= kGrid; ++i) {
            const std::int64_t D = low + (high - low) * i / kGrid;
            if (count > 0 && points[count - 1] == D) continue;
            points[count] = D;
            ocs[count] = Evaluate(D);
            ++count;
        }
        for (int i = 0; i + 1 < count; ++i) Cover(points[i], ocs[i], points[i + 1]);
        return best_;
    }

private:
    // Evaluates one D as the literal walk does and returns L(D).
    double Evaluate(std::int64_t D) {
        ws_.Checkpoint();
        Covered(1);
        double oc = 0.0;
        const double a = AOQWithOC(ws_, N_, n_, c_, LotQuality(D, N_), &oc);
        if (a > best_) best_ = a;
        return oc;
    }

    // The lot qualities strictly between Da and Db, L(Da) known: skipped as a
    // whole where the bound lies below the best value found, else split at
    // the middle, down to single lot qualities.
    void Cover(std::int64_t Da, double La, std::int64_t Db) {
        while (Db - Da > 1) {
            const LD bound = static_cast<LD>(Db - 1) / static_cast<LD>(N_) * static_cast<LD>(La) * widen_ + 1.0e-290L;
            if (bound < static_cast<LD>(best_)) {
                Covered(Db - Da - 1);
                return;
            }
            const std::int64_t mid = Da + (Db - Da) / 2;
            const double Lmid = Evaluate(mid);
            Cover(Da, La, mid);
            Da = mid;
            La = Lmid;
        }
    }

    // Progress: the lot qualities evaluated or ruled out so far.
    void Covered(std::int64_t count) {
        covered_ += static_cast<double>(count);
        ws_.Report(covered_ / total_);
    }

    Workspace& ws_;
    std::int32_t N_, n_, c_;
    LD widen_;
    double best_ = 0.0;
    double covered_ = 0.0, total_ = 1.0;
};

}  // namespace

double SingleOC(Workspace& ws, std::int32_t N, std::int32_t n, std::int32_t c, double p) {
    const std::int32_t D = DefectCount(N, p);
    if (!ValidSingle(N, n, p)) return -1.0;
    if (c >= n || c >= D) return 1.0;
    double sum = 0.0;
    HypergeometricDistribution(N, D, n, 0, c, ws.primary, sum, ws.Sink(), ws.control);
    return sum;
}

double SingleCurtailedEffort(Workspace& ws, std::int32_t N, std::int32_t n, std::int32_t c, double p) {
    const std::int32_t D = DefectCount(N, p);
    if (!ValidSingle(N, n, p) || c >= n) return -1.0;
    // t is the probability that the first c + 1 items are all nonconforming;
    // for a large acceptance number it lies far below the double range while
    // later terms are large, so t and S carry their own exponents
    const detail::ScaledPoint first = detail::HypergeometricProbabilityScaled(N, D, c + 1, c + 1, ws.control);
    Scaled t = first.kind == detail::ScaledPoint::kValue ? first.value : Scaled::Of(first.ToDouble());
    Scaled S = t;
    if (static_cast<std::int64_t>(c) + 1 < n && c < D) {
        const std::int64_t NN = N, DD = D, cc = c;
        for (std::int64_t j = cc + 2; j <= n; ++j) {
            PollCancel(ws.control, j);
            // after this step t = j·q(j)/(c + 1), q(j) the probability that the
            // (c + 1)-th nonconforming item is the j-th inspected
            const std::int64_t divisor = (j - cc - 1) * (NN - j + 1);
            t.m = static_cast<double>(static_cast<LD>(NN - DD - j + cc + 2) * t.m * static_cast<LD>(j) /
                                      static_cast<LD>(divisor));
            if (!t.InBand()) t.Normalize();
            S = detail::Add(t, S);
        }
    }
    const double oc = SingleOC(ws, N, n, c, p);
    return static_cast<double>(static_cast<LD>(n) * oc + (static_cast<LD>(c) + 1) * S.ToLongDouble());
}

double SingleAOQ(Workspace& ws, std::int32_t N, std::int32_t n, std::int32_t c, double p) {
    return AOQWithOC(ws, N, n, c, p, nullptr);
}

double SingleAOQL(Workspace& ws, std::int32_t N, std::int32_t n, std::int32_t c) {
    const AOQLRange range = SearchRange(N, n, c);
    const bool ordinary_plan = N >= 1 && c >= 0 && c < n && n < N && range.low >= 0;
    if (ordinary_plan && range.high - range.low > 64) return AOQLSearch(ws, N, n, c).Run(range.low, range.high);
    double best = 0.0;
    for (std::int64_t D = range.low; D <= range.high; ++D) {
        ws.Checkpoint();
        ws.Report(static_cast<double>(D - range.low + 1) / static_cast<double>(range.high - range.low + 1));
        const double a = SingleAOQ(ws, N, n, c, LotQuality(D, N));
        if (a > best) best = a;
    }
    return best;
}

}  // namespace stp
