#include "stats/kernel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "stats/binomial.h"
#include "stats/errors.h"
#include "stats/scaled.h"

namespace stp {
namespace {

using detail::KeptStart;
using detail::Scaled;
using detail::StartCache;
using detail::StartKey;
using LD = long double;

// ---------------------------------------------------------------------------
// Log-space point probability for starts whose binomial coefficient lies
// beyond the double range (Loader's saddle-point form of the binomial
// density, evaluated in extended precision).

constexpr LD kLnSqrtTwoPi = 0.918938533204672741780329736405617639861L;
constexpr LD kLnTwoPi = 1.837877066409345483560659472811235279723L;
constexpr LD kLn2 = 0.693147180559945309417232121458176568076L;

// stirlerr(m) = ln m! - [ln sqrt(2π) + (m + 1/2) ln m - m], m ≥ 1.
LD StirlingError(std::int64_t m) {
    const LD x = static_cast<LD>(m);
    if (m <= 50) return LogGamma(x + 1) - (x + 0.5L) * logl(x) + x - kLnSqrtTwoPi;
    const LD xx = x * x;
    constexpr LD s0 = 1.0L / 12, s1 = 1.0L / 360, s2 = 1.0L / 1260, s3 = 1.0L / 1680, s4 = 1.0L / 1188;
    return (s0 - (s1 - (s2 - (s3 - s4 / xx) / xx) / xx) / xx) / x;
}

// bd0(x, np) = x ln(x / np) + np - x, with the series near x = np where the
// plain form cancels.
LD DevianceTerm(LD x, LD np) {
    if (fabsl(x - np) < 0.1L * (x + np)) {
        LD v = (x - np) / (x + np);
        LD s = (x - np) * v;
        LD ej = 2 * x * v;
        v = v * v;
        for (int j = 1; j < 1000; ++j) {
            ej *= v;
            const LD s1 = s + ej / (2 * j + 1);
            if (s1 == s) return s1;
            s = s1;
        }
        return s;
    }
    return x * logl(x / np) + np - x;
}

// ln of the binomial density b(x; m, p), 0 ≤ x ≤ m, m ≥ 1, q = 1 - p.
LD LogBinomialDensity(std::int64_t x, std::int64_t m, LD p, LD q) {
    const LD mm = static_cast<LD>(m);
    if (x == 0) return p < 0.1L ? -DevianceTerm(mm, mm * q) - mm * p : mm * logl(q);
    if (x == m) return q < 0.1L ? -DevianceTerm(mm, mm * p) - mm * q : mm * logl(p);
    const LD xx = static_cast<LD>(x);
    const LD lc = StirlingError(m) - StirlingError(x) - StirlingError(m - x) - DevianceTerm(xx, mm * p) -
                  DevianceTerm(mm - xx, mm * q);
    const LD lf = kLnTwoPi + logl(xx) + log1pl(-xx / mm);
    return lc - 0.5L * lf;
}

// P(X = x) from C(D, x) C(N - D, n - x) / C(N, n) written as a quotient of
// binomial densities with the sampling fraction as their p; the powers of p
// and q cancel exactly, so any p would do, and this one keeps every
// deviance term small where the probability is not negligible.
LD LogPoint(std::int64_t N, std::int64_t D, std::int64_t n, std::int64_t x) {
    const LD p = static_cast<LD>(n) / static_cast<LD>(N);
    const LD q = static_cast<LD>(N - n) / static_cast<LD>(N);
    return LogBinomialDensity(x, D, p, q) + LogBinomialDensity(n - x, N - D, p, q) - LogBinomialDensity(n, N, p, q);
}

Scaled LogSpacePoint(std::int64_t N, std::int64_t D, std::int64_t n, std::int64_t x) {
    const LD log_p = LogPoint(N, D, n, x);
    const LD k = nearbyintl(log_p / kLn2);
    const LD r = log_p - k * kLn2;
    Scaled v;
    v.m = static_cast<double>(expl(r));
    v.e = static_cast<std::int64_t>(k);
    v.Normalize();
    return v;
}

// ---------------------------------------------------------------------------
// Passes and recurrences on scaled running values

// The product over i = 0 … n - 1: (D - i)/(N - i) for i < x, then
// (N - D - n + 1 + i)/(N - i).
void HypergeometricPass(Scaled& v, std::int64_t N, std::int64_t D, std::int64_t n, std::int64_t x) {
    Scaled running = v;  // a local the steps can keep in registers
    for (std::int64_t i = 0; i < x; ++i) {
        detail::MulDiv(running, D - i, N - i);
        PollCancelEvery(i);
    }
    const std::int64_t good = N - D - n + 1;
    for (std::int64_t i = x; i < n; ++i) {
        detail::MulDiv(running, good + i, N - i);
        PollCancelEvery(i);
    }
    v = running;
}

// HypergeometricPass from x = 0 for lots of the same N and n that differ
// in D, side by side: each lane takes exactly the steps of its own pass,
// while the divisions of the lanes overlap instead of waiting one for the
// other. Eight lanes at a time, and four for a group of four or fewer left
// over: on the efforts of a tight double plan, eight took about a fifth
// less time than four.
constexpr std::size_t kWideLanes = 8;
constexpr std::size_t kNarrowLanes = 4;
template <std::size_t L>
void HypergeometricPassesAtZero(Scaled (&v)[L], std::int64_t N, const std::int64_t (&D)[L], std::int64_t n) {
    Scaled running[L];
    std::int64_t good[L];
    for (std::size_t l = 0; l < L; ++l) {
        running[l] = v[l];
        good[l] = N - D[l] - n + 1;
    }
    for (std::int64_t i = 0; i < n; ++i) {
        const LD divisor = static_cast<LD>(N - i);
        for (std::size_t l = 0; l < L; ++l)
            running[l].m = static_cast<double>((static_cast<LD>(good[l] + i) * running[l].m) / divisor);
        for (std::size_t l = 0; l < L; ++l)
            if (!running[l].InBand()) running[l].Normalize();
        PollCancelEvery(i);
    }
    for (std::size_t l = 0; l < L; ++l) v[l] = running[l];
}

// The start values of todo[i], todo[i + 1], … (at most L of them), built L
// side by side and kept; a short group repeats its last lot.
template <std::size_t L>
void KeepStartGroup(StartCache& starts, std::int64_t N, std::int64_t n, const std::vector<std::int64_t>& todo,
                    std::size_t i) {
    const double one = BinomialCoefficient(static_cast<std::int32_t>(n), 0);
    Scaled v[L];
    std::int64_t D[L];
    for (std::size_t l = 0; l < L; ++l) {
        D[l] = todo[std::min(i + l, todo.size() - 1)];
        v[l] = Scaled::Of(one);
    }
    HypergeometricPassesAtZero(v, N, D, n);
    for (std::size_t l = 0; l < L && i + l < todo.size(); ++l) starts.Keep({N, D[l], n, 0}, {v[l].m, v[l].e});
}

struct Support {
    std::int64_t lo;
    std::int64_t hi;
};
Support SupportOf(std::int64_t N, std::int64_t D, std::int64_t n) {
    return {std::max<std::int64_t>(0, n + D - N), std::min(n, D)};
}

bool ValidLot(std::int64_t N, std::int64_t D, std::int64_t n) { return n > 0 && N > n && N >= D && D >= 0; }

// Start value P(first) of a range: the pass started from C(n, first). A
// start of 21 or more counts from both ends of a sample above 30 takes the
// gamma path of the binomial coefficient; above 170 that quotient cannot be
// formed, and the probability is taken in log space instead.
Scaled RangeStart(std::int64_t N, std::int64_t D, std::int64_t n, std::int64_t first) {
    if (detail::RangeStartsInLogSpace(n, first)) return LogSpacePoint(N, D, n, first);
    Scaled v = Scaled::Of(BinomialCoefficient(static_cast<std::int32_t>(n), static_cast<std::int32_t>(first)));
    HypergeometricPass(v, N, D, n, first);
    return v;
}

// RangeStart, taken from `starts` where it was kept before, and kept there.
Scaled SharedStart(StartCache* starts, std::int64_t N, std::int64_t D, std::int64_t n, std::int64_t first) {
    if (!starts || n < StartCache::kWorthKeeping) return RangeStart(N, D, n, first);
    const StartKey key{N, D, n, first};
    if (const KeptStart* kept = starts->Find(key)) return Scaled{kept->m, kept->e};
    const Scaled v = RangeStart(N, D, n, first);
    starts->Keep(key, {v.m, v.e});
    return v;
}

}  // namespace

// ---------------------------------------------------------------------------

namespace detail {

long double LogPointProbability(std::int64_t N, std::int64_t D, std::int64_t n, std::int64_t x) {
    return LogPoint(N, D, n, x);
}

bool RangeStartsInLogSpace(std::int64_t n, std::int64_t first) { return n > 170 && std::min(first, n - first) >= 21; }

ScaledPoint HypergeometricProbabilityScaled(std::int32_t N, std::int32_t D, std::int32_t n, std::int32_t x) {
    const Support s = SupportOf(N, D, n);
    ScaledPoint out;
    if (x < s.lo || x > s.hi) {
        out.kind = ScaledPoint::kOutsideSupport;
        return out;
    }
    if (!ValidLot(N, D, n)) {
        out.kind = ScaledPoint::kInvalid;
        return out;
    }
    // For a sample above 30 the coefficient C(n, x) is built after the pass
    // from n · (n - 1)/2 · …, so it never needs the gamma path.
    const bool built_after = !(n <= 30 || x <= 1);
    Scaled v = Scaled::Of(built_after ? static_cast<double>(n) : BinomialCoefficient(n, x));
    HypergeometricPass(v, N, D, n, x);
    if (built_after)
        for (std::int64_t j = 2; j <= x; ++j) {
            detail::MulDiv(v, static_cast<std::int64_t>(n) + 1 - j, j);
            PollCancelEvery(j);
        }
    out.value = v;
    return out;
}

void HypergeometricDistributionScaled(std::int32_t N, std::int32_t D, std::int32_t n, std::int32_t first_in,
                                      std::int32_t last_in, DistTable& table, Scaled& sum, bool& valid,
                                      DiagnosticSink& sink, StartCache* starts) {
    std::int64_t first = first_in;
    std::int64_t last = last_in;
    if (last < first) std::swap(first, last);
    if (first < 0) first = 0;
    const Support s = SupportOf(N, D, n);
    if (first < s.lo) {
        if (s.lo - 1 > N) {
            // only arguments outside the valid ranges get here
            if (s.lo > std::numeric_limits<std::int32_t>::max())
                throw OverflowError(static_cast<std::int64_t>(n) + D, '-', N);
            sink.SupportBeyondLot(static_cast<std::int32_t>(s.lo));
        }
        for (std::int64_t x = first; x < s.lo; ++x) {
            table.Set(x, 0.0);
            PollCancelEvery(x);
        }
        first = s.lo;
    }
    if (last > s.hi) {
        for (std::int64_t x = s.hi + 1; x <= last; ++x) {
            table.Set(x, 0.0);
            PollCancelEvery(x);
        }
        last = s.hi;
    }
    sum = Scaled{};
    valid = ValidLot(N, D, n);
    if (!valid || first > last) return;

    Scaled v = SharedStart(starts, N, D, n, first);
    table.Set(first, v.ToDouble());
    sum = v;
    const std::int64_t NN = N, DD = D, nn = n;
    for (std::int64_t x = first + 1; x <= last; ++x) {
        // the divisor was a 32-bit product; in 64 bits it cannot overflow
        // for counts of 32 bits, and below 2^63 it converts exactly
        const std::int64_t divisor = (NN - DD - nn + x) * x;
        v.m = static_cast<double>((static_cast<LD>(DD - x + 1) * v.m * static_cast<LD>(nn - x + 1)) /
                                  static_cast<LD>(divisor));
        if (!v.InBand()) v.Normalize();
        table.Set(x, v.ToDouble());
        sum = Add(v, sum);
        PollCancelEvery(x);
    }
}

double HypergeometricSumShared(std::int32_t N, std::int32_t D, std::int32_t n, std::int32_t last, DistTable& table,
                               DiagnosticSink& sink, StartCache& starts, SumCache& sums) {
    const Support s = SupportOf(N, D, n);
    const bool ordinary = last >= 0 && ValidLot(N, D, n) && s.lo <= N && s.lo <= std::min<std::int64_t>(last, s.hi);
    if (!ordinary) {
        // invalid lots, empty ranges and supports past the lot: the
        // table-filling form, with its diagnostics
        double sum = 0.0;
        HypergeometricDistributionShared(N, D, n, 0, last, table, sum, sink, starts);
        return sum;
    }
    const std::int64_t top = std::min<std::int64_t>(last, s.hi);
    const StartKey key{N, D, n, 0};
    SummedRange* range = sums.Find(key);
    if (!range) {
        range = &sums.Add(key);
        const Scaled v = SharedStart(&starts, N, D, n, s.lo);
        range->lo = s.lo;
        range->term = {v.m, v.e};
        range->sums.push_back({v.m, v.e});
        sums.Grew(1);
    }
    const std::int64_t NN = N, DD = D, nn = n;
    const std::size_t before = range->sums.size();
    if (top - range->lo + 1 > static_cast<std::int64_t>(before)) {
        // the steps of HypergeometricDistributionScaled, from where the kept sums end
        Scaled v{range->term.m, range->term.e};
        Scaled sum{range->sums.back().m, range->sums.back().e};
        for (std::int64_t x = range->lo + static_cast<std::int64_t>(before); x <= top; ++x) {
            const std::int64_t divisor = (NN - DD - nn + x) * x;
            v.m = static_cast<double>((static_cast<LD>(DD - x + 1) * v.m * static_cast<LD>(nn - x + 1)) /
                                      static_cast<LD>(divisor));
            if (!v.InBand()) v.Normalize();
            sum = Add(v, sum);
            range->sums.push_back({sum.m, sum.e});
            PollCancelEvery(x);
        }
        range->term = {v.m, v.e};
        sums.Grew(range->sums.size() - before);
    }
    const KeptStart& at = range->sums[static_cast<std::size_t>(top - range->lo)];
    return Scaled{at.m, at.e}.ToDouble();
}

void KeepStartsAtZero(StartCache& starts, std::int64_t N, std::int64_t n, const std::vector<std::int64_t>& lots) {
    if (n < StartCache::kWorthKeeping) return;
    std::vector<std::int64_t> todo;
    for (const std::int64_t D : lots)
        if (ValidLot(N, D, n) && n + D <= N && !starts.Find({N, D, n, 0})) todo.push_back(D);
    for (std::size_t i = 0; i < todo.size();) {
        if (todo.size() - i > kNarrowLanes) {
            KeepStartGroup<kWideLanes>(starts, N, n, todo, i);
            i += kWideLanes;
        } else {
            KeepStartGroup<kNarrowLanes>(starts, N, n, todo, i);
            i += kNarrowLanes;
        }
    }
}

void HypergeometricDistributionShared(std::int32_t N, std::int32_t D, std::int32_t n, std::int32_t first,
                                      std::int32_t last, DistTable& table, double& sum, DiagnosticSink& sink,
                                      StartCache& starts) {
    Scaled s;
    bool valid = true;
    HypergeometricDistributionScaled(N, D, n, first, last, table, s, valid, sink, &starts);
    sum = valid ? s.ToDouble() : -1.0;
}

}  // namespace detail

double HypergeometricProbability(std::int32_t N, std::int32_t D, std::int32_t n, std::int32_t x) {
    return detail::HypergeometricProbabilityScaled(N, D, n, x).ToDouble();
}

void HypergeometricDistribution(std::int32_t N, std::int32_t D, std::int32_t n, std::int32_t first,
                                std::int32_t last, DistTable& table, double& sum, DiagnosticSink& sink) {
    Scaled s;
    bool valid = true;
    detail::HypergeometricDistributionScaled(N, D, n, first, last, table, s, valid, sink);
    sum = valid ? s.ToDouble() : -1.0;
}

std::int32_t DefectCount(std::int32_t N, double p) {
    // The product is formed with a 64-bit significand: for N = 10, p = 0.35
    // it lies just below the half and gives 3, where a product rounded to
    // double first would give 4.
    const LD product = static_cast<LD>(N) * static_cast<LD>(p);
    const LD nearest = nearbyintl(product);  // the default rounding mode sends halves to even
    if (!(nearest >= std::numeric_limits<std::int32_t>::min() && nearest <= std::numeric_limits<std::int32_t>::max()))
        throw RangeError::DefectCount(product);
    return static_cast<std::int32_t>(nearest);
}

double LotQuality(std::int32_t N, std::int64_t D) {
    return static_cast<double>(static_cast<LD>(D) / static_cast<LD>(N));
}

}  // namespace stp
