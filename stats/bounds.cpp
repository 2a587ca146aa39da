#include "stats/bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "stats/binomial.h"
#include "stats/kernel.h"
#include "stats/run_control.h"
#include "stats/scaled.h"

namespace stp {

namespace {

using LD = long double;

// Samples up to this size are computed exactly: the pass costs less than
// the care of an enclosure.
constexpr std::int32_t kExactSampleLimit = 1 << 16;

// One step of a product pass, v = (f·v)/d: the product and the quotient in
// extended precision (one rounding each to 64 bits), then rounded to double.
constexpr LD kStepRounding = 0x1p-53L * (1.0L + 0x1p-10L);

// The recurrences below form each ratio from exact integer products with
// one division and apply it with one multiplication: the divisions do not
// wait for one another.

// The logarithm from the saddle-point form carries rounding of a few units of
// 2^-64 in terms as large as itself; the margin is a thousand times that.
constexpr LD kLn2 = 0.693147180559945309417232121458176568076L;

LD LogMargin(LD log_value) { return 1.0e-12L + 1.0e-15L * fabsl(log_value); }

// exp(log_low) … exp(log_high) as doubles rounded outwards, widened by the
// smallest subnormal for a value that the kernel's final rounding to double
// takes below the normal range.
Enclosure FromLogs(LD log_low, LD log_high) {
    const LD lo = expl(log_low), hi = expl(log_high);
    double low = static_cast<double>(lo), high = static_cast<double>(hi);
    if (static_cast<LD>(low) > lo) low = std::nextafter(low, 0.0);
    if (static_cast<LD>(high) < hi) high = std::nextafter(high, HUGE_VAL);
    low = std::max(0.0, std::nextafter(low, 0.0));
    high = std::nextafter(high, HUGE_VAL);
    return {low, high, false};
}

// Points whose logarithm lies below this are left to the kernel: their
// values would leave the extended range in the sums below.
constexpr LD kLogFloor = -11000.0L;

// v = size copies of `value`. Terms formed anew for a larger c2 keep their
// storage: it grows with room to spare.
template <typename T>
void Fill(std::vector<T>& v, std::size_t size, T value) {
    if (v.capacity() < size) v.reserve(size + size / 2 + 16);
    v.assign(size, value);
}

// v with `size` entries whose values do not matter.
template <typename T>
void Size(std::vector<T>& v, std::size_t size) {
    if (v.capacity() < size) v.reserve(size + size / 2 + 16);
    v.resize(size);
}

// Sums of terms given relative to a first point: the running ratio to that
// point, the sums of `weight` · ratio for the OC and of `weight` · ratio ·
// `share` for the AOQ, rescaled together when the ratio grows past the
// extended range's comfort (log_scale the logarithm of the factor taken out).
struct RelativeSums {
    LD ratio = 1.0L, oc = 0.0L, aoq = 0.0L, log_scale = 0.0L;
    void Step(LD factor) {
        ratio *= factor;
        if (ratio > 0x1p+8000L) {
            ratio *= 0x1p-8000L;
            oc *= 0x1p-8000L;
            aoq *= 0x1p-8000L;
            log_scale += 8000.0L * kLn2;
        }
    }
    // From count x - 1 to x of a sample of n items from N holding D nonconforming ones.
    void StepCount(LD N, LD D, LD n, std::int64_t x) {
        const LD xx = static_cast<LD>(x);
        Step(((D - xx + 1) * (n - xx + 1)) / ((N - D - n + xx) * xx));
    }
    void Add(LD weight, LD share) {
        const LD term = ratio * weight;
        oc += term;
        aoq += term * share;
    }
};

// The second sample's distribution of a lot of `rest` items holding d
// nonconforming ones, for samples of n2: `point`, P(first - 1), moves on to
// P(last) and `sum` gains each point from `first` to `last`; past the
// sample's size the point is 0. Taken inline by the callers' loops, whose
// members it would otherwise read at every step.
inline void StepPoints(std::int64_t rest, std::int64_t n2, std::int64_t d, std::int64_t first, std::int64_t last,
                       LD& point, LD& sum) {
    const std::int64_t top = std::min(last, n2);
    // carried in registers: through the references, every step would store and reload them
    LD p = point, s = sum;
    for (std::int64_t y = first; y <= top; ++y) {
        PollCancelEvery(y);
        // exact integer products, below 2^62
        p = p * (static_cast<LD>((d - y + 1) * (n2 - y + 1)) / static_cast<LD>((rest - d - n2 + y) * y));
        s += p;
    }
    point = last > n2 ? 0.0L : p;
    sum = s;
}

// ln P(X ≤ c) of a sample of n from N items holding D nonconforming ones,
// for a support that starts at 0: ln P(X = 0) from the saddle-point form,
// then r_x = P(X = x) / P(X = 0) by the recurrence of the kernel, summed in
// extended precision (a few units of 2^-64 per step); r and the sum are
// rescaled together when r grows past the extended range's comfort.
struct LogTail {
    LD log_first;  // ln P(X = 0)
    LD log_value;  // ln P(X ≤ c)
};
LogTail LogAccepted(std::int64_t N, std::int64_t D, std::int64_t n, std::int64_t c) {
    const LD log_first = detail::LogPointProbability(N, D, n, 0);
    LD r = 1.0L, sum = 1.0L, log_scale = 0.0L;
    const LD NN = static_cast<LD>(N), DD = static_cast<LD>(D), nn = static_cast<LD>(n);
    for (std::int64_t x = 1; x <= c; ++x) {
        PollCancelEvery(x);
        const LD xx = static_cast<LD>(x);
        r = r * ((DD - xx + 1) * (nn - xx + 1)) / ((NN - DD - nn + xx) * xx);
        sum += r;
        if (r > 0x1p+8000L) {
            r *= 0x1p-8000L;
            sum *= 0x1p-8000L;
            log_scale += 8000.0L * kLn2;
        }
    }
    return {log_first, log_first + logl(sum) + log_scale};
}

// lo … hi as doubles rounded outwards.
Enclosure Outwards(LD lo, LD hi) {
    double low = static_cast<double>(lo), high = static_cast<double>(hi);
    if (static_cast<LD>(low) > lo) low = std::nextafter(low, -HUGE_VAL);
    if (static_cast<LD>(high) < hi) high = std::nextafter(high, HUGE_VAL);
    return {std::max(0.0, low), high, false};
}

}  // namespace

long double RoundingMargin(std::int64_t steps) { return 1.0e-9L + 8.0L * static_cast<LD>(steps) * 0x1p-53L; }

Enclosure EncloseNoneInSample(std::int32_t N, std::int32_t D, std::int32_t n) {
    const bool valid = n > 0 && N > n && D >= 0 && N >= D;
    const bool inside = valid && static_cast<std::int64_t>(n) + D <= N;  // 0 lies in the support
    if (!inside || n <= kExactSampleLimit) {
        const double v = HypergeometricProbability(N, D, n, 0);
        return {v, v, true};
    }
    // The pass starts from C(n, 0) = 1 and rounds once per step, so the
    // computed value lies within (1 ± kStepRounding)^n of the true one.
    const LD log_true = detail::LogPointProbability(N, D, n, 0);
    const LD pass = static_cast<LD>(n) * kStepRounding * (1.0L + 1.0e-6L);
    const LD margin = LogMargin(log_true) + pass;
    return FromLogs(log_true - margin, log_true + margin);
}

OCEnclosure EncloseSingleOC(std::int32_t N, std::int32_t n, std::int32_t c, double p) {
    const std::int32_t D = DefectCount(N, p);
    OCEnclosure out;
    const auto fixed = [&](double v) {
        out.value = {v, v, true};
        out.enclosed = true;
        return out;
    };
    if (!(n < N && p >= 0.0 && p <= 1.0)) return fixed(-1.0);
    if (c >= n || c >= D) return fixed(1.0);
    if (n <= 0) return out;  // the kernel's own answer for an empty sample
    if (static_cast<std::int64_t>(n) + D > N) return out;  // the support starts above 0

    const LogTail tail = LogAccepted(N, D, n, c);
    const LD log_first = tail.log_first, log_true = tail.log_value;
    // The kernel's value: a pass of n steps for P(X = 0), c steps of the
    // recurrence and c additions, each rounded once to double; the
    // extended-precision recurrence here adds a few units of 2^-64 per step.
    const LD kernel_steps = static_cast<LD>(n) + 2.0L * static_cast<LD>(c) + 8.0L;
    const LD margin = LogMargin(fabsl(log_first) + fabsl(log_true)) + kernel_steps * kStepRounding * (1.0L + 1.0e-6L) +
                      (static_cast<LD>(c) + 1.0L) * 0x1p-60L;
    out.value = FromLogs(log_true - margin, log_true + margin);
    out.enclosed = true;
    return out;
}

EffortEnclosure EncloseSingleCurtailedEffort(std::int32_t N, std::int32_t n, std::int32_t c, double p) {
    EffortEnclosure out;
    if (!(n < N && p >= 0.0 && p <= 1.0) || c < 0 || static_cast<std::int64_t>(c) + 1 >= n) return out;
    if (n <= kExactSampleLimit) return out;
    const std::int32_t D = DefectCount(N, p);
    if (c >= D || static_cast<std::int64_t>(n) + D + 1 > N) return out;
    const OCEnclosure oc = EncloseSingleOC(N, n, c, p);
    if (!oc.enclosed) return out;

    // P(Y ≤ c + 1) of the lot with one item and one nonconforming item more.
    const std::int64_t big_N = static_cast<std::int64_t>(N) + 1;
    const LogTail tail = LogAccepted(big_N, static_cast<std::int64_t>(D) + 1, static_cast<std::int64_t>(n) + 1,
                                     static_cast<std::int64_t>(c) + 1);
    if (!(tail.log_first > kLogFloor)) return out;
    const LD log_accepted = tail.log_value;
    const LD accepted_margin =
        LogMargin(fabsl(tail.log_first) + fabsl(log_accepted)) + (static_cast<LD>(c) + 2.0L) * 0x1p-60L;
    const LD accepted_low = expl(log_accepted - accepted_margin);
    const LD accepted_high = std::min(1.0L, expl(log_accepted + accepted_margin));
    // P(Y ≥ c + 2), the difference rounded once in extended precision
    const LD beyond_low = std::max(0.0L, (1.0L - accepted_high) - 0x1p-63L);
    const LD beyond_high = (1.0L - accepted_low) + 0x1p-63L;

    // The kernel's sum S of E[T; T ≤ n] / (c + 1): its first term a pass of
    // c + 1 steps and up to c more for the coefficient, then n - c - 1 steps
    // of the recurrence and as many additions, all terms positive, each step
    // rounded once to double after at most three extended-precision
    // roundings. Twice their sum, as room beyond the analysis.
    const std::int64_t steps = 2 * static_cast<std::int64_t>(n) + 4 * static_cast<std::int64_t>(c) + 64;
    const LD kernel = 2.0L * static_cast<LD>(steps) * 0x1p-53L * (1.0L + 0x1p-8L) + 1.0e-12L +
                      (c < 30 ? BinomialCoefficientRounding(c + 1, c + 1) : 0.0L);
    // two roundings to 64 bits
    const LD scale = (static_cast<LD>(c) + 1.0L) * static_cast<LD>(big_N) / (static_cast<LD>(D) + 1.0L);
    const LD part_low = scale * beyond_low * (1.0L - kernel) * (1.0L - 0x1p-60L);
    const LD part_high = scale * beyond_high * (1.0L + kernel) * (1.0L + 0x1p-60L);
    // n·L + (c + 1)·S in extended precision, three roundings, then to double
    const LD nn_plan = static_cast<LD>(n);
    const LD low = (nn_plan * static_cast<LD>(oc.value.low) + part_low) * (1.0L - 0x1p-61L);
    const LD high = (nn_plan * static_cast<LD>(oc.value.high) + part_high) * (1.0L + 0x1p-61L);
    out.value = Outwards(low, high);
    out.enclosed = true;
    return out;
}

AOQEnclosure EncloseSingleAOQ(std::int32_t N, std::int32_t n, std::int32_t c, std::int32_t D) {
    AOQEnclosure out;
    if (static_cast<std::int64_t>(n) + D > N) return out;  // the support starts above 0
    out.enclosed = true;
    if (D == 0) {
        // every outgoing share is 0, and the one probability is 1
        out.aoq = {0.0, 0.0, true};
        out.oc_high = 1.0L;
        return out;
    }
    const LD log_first = detail::LogPointProbability(N, D, n, 0);
    LD r = 1.0L, oc = 1.0L, aoq = static_cast<LD>(D) / static_cast<LD>(N), log_scale = 0.0L;
    const LD NN = N, DD = D, nn = n;
    const std::int64_t top = std::min<std::int64_t>(c, D);  // no probability above D
    for (std::int64_t x = 1; x <= top; ++x) {
        const LD xx = static_cast<LD>(x);
        r = r * ((DD - xx + 1) * (nn - xx + 1)) / ((NN - DD - nn + xx) * xx);
        oc += r;
        aoq += r * (DD - xx) / (NN - xx);
        if (r > 0x1p+8000L) {
            r *= 0x1p-8000L;
            oc *= 0x1p-8000L;
            aoq *= 0x1p-8000L;
            log_scale += 8000.0L * kLn2;
        }
    }
    const LD log_oc = log_first + logl(oc) + log_scale;
    // The kernel's AOQ adds c + 1 terms, each a table entry (n + x rounded
    // steps) weighted in extended precision and rounded once more.
    const LD kernel_steps = static_cast<LD>(n) + 3.0L * static_cast<LD>(c) + 8.0L;
    const LD rounding = kernel_steps * kStepRounding * (1.0L + 1.0e-6L) + (static_cast<LD>(c) + 1.0L) * 0x1p-59L;
    const LD log_aoq = log_first + logl(aoq) + log_scale;
    out.aoq = FromLogs(log_aoq - LogMargin(fabsl(log_first) + fabsl(log_aoq)) - rounding,
                       log_aoq + LogMargin(fabsl(log_first) + fabsl(log_aoq)) + rounding);
    // table entries below the normal range are rounded absolutely
    const double subnormal = (static_cast<double>(c) + 2.0) * 0x1p-1074;
    out.aoq.low = std::max(0.0, out.aoq.low - subnormal);
    out.aoq.high += subnormal;
    out.oc_high = expl(log_oc + LogMargin(fabsl(log_first) + fabsl(log_oc)) + (static_cast<LD>(c) + 1.0L) * 0x1p-59L);
    return out;
}

DoubleTerms::DoubleTerms(std::int32_t N, const DoublePlan& plan, std::int32_t D, bool want_aoq,
                         const DoubleTerms* near) {
    Form(N, plan, D, want_aoq, near);
}

// P(X1 = 0) of a first sample of n items is the product of (N - D - i) / (N - i)
// over i < n: from the value of a nearby size, the factors between the two
// sizes give it, two of them over one division, each pair with two
// roundings to 64 bits. Beyond this many factors a log-space point costs less.
constexpr std::int64_t kNearFactors = 48;
// A value formed from values formed from others carries all their errors:
// from this error on, a log-space point starts afresh.
constexpr long double kNearErrorLimit = 4.0e-12L;

bool DoubleTerms::FirstFrom(const DoubleTerms& near) {
    if (!near.formed_ || near.N_ != N_ || near.D_ != D_ || !(near.first_ > 0.0L)) return false;
    const std::int64_t delta = static_cast<std::int64_t>(n1_) - near.n1_;
    const std::int64_t steps = delta < 0 ? -delta : delta;
    // at most steps / 2 + 1 pairs of two roundings, and the last product
    const LD est = near.first_est_ + static_cast<LD>(steps + 4) * 0x1p-63L;
    if (steps > kNearFactors || est > kNearErrorLimit) return false;
    // the factors of the sizes from the smaller to the larger one
    const std::int64_t from = std::min<std::int64_t>(n1_, near.n1_), to = std::max<std::int64_t>(n1_, near.n1_);
    const std::int64_t good = static_cast<std::int64_t>(N_) - D_;
    LD up = 1.0L;  // P(X1 = 0) at `to` over that at `from`
    std::int64_t i = from;
    for (; i + 1 < to; i += 2)
        up = up * (static_cast<LD>((good - i) * (good - i - 1)) / static_cast<LD>((N_ - i) * (N_ - i - 1)));
    if (i < to) up = up * (static_cast<LD>(good - i) / static_cast<LD>(N_ - i));
    const LD first = delta >= 0 ? near.first_ * up : near.first_ / up;
    if (!(first > 0x1p-15800L)) return false;  // as far down as a log-space point may lie
    first_ = first;
    first_est_ = est;
    return true;
}

// P(Y = 0) after the most found in the first sample, d_min nonconforming
// items among the rest = N - n1 items, for a second sample of n2 = f·n1:
// one item more in the first sample multiplies it by
//   rest / (rest - d_min) · Π_{j = 0 … f} (rest - d_min - n2 - j) / (rest - n2 - j),
// f + 2 factors, taken two over one division as for P(X1 = 0).
bool DoubleTerms::TopFrom(const DoubleTerms& near, std::int64_t d_min) {
    if (!near.formed_ || near.want_aoq_ || near.N_ != N_ || near.D_ != D_ || near.u2_ != u2_ ||
        !(near.top_ > 0.0L) || near.n1_ <= 0 || n1_ <= 0)
        return false;
    const std::int64_t f = n2_ / n1_;
    if (static_cast<std::int64_t>(n2_) != f * n1_ || static_cast<std::int64_t>(near.n2_) != f * near.n1_) return false;
    const std::int64_t delta = static_cast<std::int64_t>(n1_) - near.n1_;
    const std::int64_t sizes = delta < 0 ? -delta : delta;
    const std::int64_t factors = sizes * (f + 2);
    const LD est = near.top_own_est_ + static_cast<LD>(factors + 4) * 0x1p-63L;
    if (factors > kNearFactors || est > kNearErrorLimit) return false;
    const std::int64_t from = std::min<std::int64_t>(n1_, near.n1_), to = std::max<std::int64_t>(n1_, near.n1_);
    // numerators and divisors of the factors, taken in pairs
    LD up = 1.0L;
    std::int64_t num = 1, div = 1;
    bool held = false;
    const auto take = [&](std::int64_t a, std::int64_t b) {
        if (held) {
            up = up * (static_cast<LD>(num * a) / static_cast<LD>(div * b));
        } else {
            num = a;
            div = b;
        }
        held = !held;
    };
    for (std::int64_t n1 = from; n1 < to; ++n1) {
        const std::int64_t rest = static_cast<std::int64_t>(N_) - n1, n2 = f * n1;
        if (rest - n2 - f <= 0 || rest - d_min - n2 - f <= 0) return false;  // a sample past the lot
        take(rest, rest - d_min);
        for (std::int64_t j = 0; j <= f; ++j) take(rest - d_min - n2 - j, rest - n2 - j);
    }
    if (held) up = up * (static_cast<LD>(num) / static_cast<LD>(div));
    const LD top = delta >= 0 ? near.top_ * up : near.top_ / up;
    if (!(top > 0x1p-15800L)) return false;
    top_ = top;
    top_est_ = top_own_est_ = est;
    return true;
}

void DoubleTerms::Form(std::int32_t N, const DoublePlan& plan, std::int32_t D, bool want_aoq,
                       const DoubleTerms* near) {
    // The first sample's terms of the OC alone depend on the lot, the
    // samples and D, not on the acceptance numbers: formed before, they are
    // kept, and only those of larger counts are added.
    const bool keep_first = formed_ && !want_aoq_ && !want_aoq && N == N_ && plan.n1 == n1_ && plan.n2 == n2_ && D == D_;
    const std::size_t kept = keep_first ? first_terms_ : 0;
    const LD kept_first = first_, kept_first_est = first_est_;
    // The diagonal formed so far, for KeepDiagonal.
    const bool diagonal_formed = keep_first && c3_ >= 0 && low_ <= u2_;
    const std::int32_t old_u2 = u2_, old_low = low_, old_c3 = c3_, old_k_second = k_second_, old_stale = stale_;
    const LD old_top_est = top_est_;
    top_est_ = 0.0L;
    stale_ = -1;
    first_terms_ = kept;  // until the counts below are formed
    N_ = N;
    n1_ = plan.n1;
    n2_ = plan.n2;
    D_ = D;
    want_aoq_ = want_aoq;
    formed_ = false;
    c3_ = -1;
    first_ = est_ = 0.0L;
    per_y_.clear();
    per_s_lot_.clear();
    per_s_step_.clear();
    const std::int64_t rest = static_cast<std::int64_t>(N) - n1_;
    u2_ = std::min(D, plan.c2);
    k_second_ = low_ = u2_ + 1;
    top_ = top_own_est_ = 0.0L;
    all_accepted_ = false;
    // A first sample whose support starts above 0 and the empty lot are left to the kernel.
    if (D <= 0 || static_cast<std::int64_t>(n1_) + D > N) return;
    if (keep_first) {
        first_ = kept_first;
        first_est_ = kept_first_est;
    } else if (near && near != this && FirstFrom(*near)) {
        // formed from the nearby size
    } else {
        const LD log_first = detail::LogPointProbability(N, D, n1_, 0);
        if (!(log_first > kLogFloor)) return;
        first_ = expl(log_first);
        first_est_ = LogMargin(fabsl(log_first));
    }
    est_ = first_est_;
    formed_ = true;

    // P(Y = 0) of the second sample after k nonconforming items in the
    // first: one log-space point at the top, then the exact ratio of
    // neighbouring lots downwards, while the support starts at 0 and the
    // value stays in the extended range.
    const std::size_t size = static_cast<std::size_t>(u2_) + 1;
    if (want_aoq_) Fill(none_, size, 0.0L);
    const std::int64_t k_support = std::max<std::int64_t>(1, static_cast<std::int64_t>(n2_) + D - rest);
    if (k_support <= u2_) {
        const std::int64_t d_min = D - u2_;  // nonconforming items left after the most found
        const bool near_top = !want_aoq_ && d_min > 0 && near && near != this && TopFrom(*near, d_min);
        const LD log_top =
            near_top || d_min == 0 ? 0.0L : detail::LogPointProbability(rest, d_min, n2_, 0);
        if (near_top) {
            // the OC's diagonal starts from the top alone (FormDiagonal)
            est_ += top_est_;
            k_second_ = static_cast<std::int32_t>(k_support);
        } else if (log_top > kLogFloor && !want_aoq_) {
            top_est_ = top_own_est_ = LogMargin(fabsl(log_top));
            est_ += top_est_;
            top_ = expl(log_top);
            k_second_ = static_cast<std::int32_t>(k_support);
        } else if (log_top > kLogFloor) {
            est_ += LogMargin(fabsl(log_top));
            LD h = expl(log_top);
            for (std::int64_t k = u2_; k >= k_support && h > 0x1p-15000L; --k) {
                PollCancelEvery(k);
                none_[static_cast<std::size_t>(k)] = h;
                k_second_ = static_cast<std::int32_t>(k);
                // one nonconforming item more among those left: C(rest - d - 1, n2) / C(rest - d, n2)
                const LD d = static_cast<LD>(D - k);
                h = h * (static_cast<LD>(rest) - d - n2_) / (static_cast<LD>(rest) - d);
            }
        }
    }

    // The first sample's terms relative to P(X1 = 0), formed in extended
    // precision and kept as doubles, which are written and read in half the
    // time. r_x ≤ 1 / P(X1 = 0): where that passes 2^1000, they are kept
    // scaled down by scale_, a power of two, so that none overflows; those
    // that fall below the normal range are negligible beside the largest.
    scale_ = first_ < 0x1p-1000L ? ldexpl(1.0L, -ilogbl(first_) - 1000) : 1.0L;
    const LD down = 1.0L / scale_;
    const LD NN = N, DD = D;
    const std::int64_t n1 = n1_, d = D, good_rest = static_cast<std::int64_t>(N) - D - n1_;
    // every entry not kept is written below; counts kept beyond this c2 stay for a larger one
    const std::size_t formed = std::max(kept, size);
    Size(accepted_oc_, formed);
    if (want_aoq_) Size(accepted_aoq_, formed);
    Size(r_, formed);
    LD r = 1.0L, oc = 0.0L, aoq = 0.0L;
    const auto x_from = static_cast<std::int64_t>(kept);  // the counts below are kept
    if (kept > 0) {
        r = last_r_;
        oc = last_oc_;
    }
    for (std::int64_t x = x_from; x <= u2_; ++x) {
        PollCancelEvery(x);
        const auto ix = static_cast<std::size_t>(x);
        // exact integer products, below 2^62
        if (x > 0) r = r * (static_cast<LD>((d - x + 1) * (n1 - x + 1)) / static_cast<LD>((good_rest + x) * x));
        r_[ix] = static_cast<double>(r * down);
        oc += r;
        accepted_oc_[ix] = static_cast<double>(oc * down);
        if (want_aoq_) {
            const LD xx = static_cast<LD>(x);
            aoq += r * (DD - xx) / (NN - xx);
            accepted_aoq_[ix] = static_cast<double>(aoq * down);
        }
    }
    last_r_ = r;
    last_oc_ = oc;
    first_terms_ = formed;
    if (want_aoq_) {
        Fill(rho_, size, 1.0L);
        Fill(f_, size, 0.0L);
        Fill(g_, size, 0.0L);
        Fill(y_, size, std::int64_t{-1});
    } else {
        // written from the top down as far as asked (Descend)
        Size(tail_oc_, size + 1);
    }
    if (diagonal_formed && plan.c3 == old_c3 && k_second_ == old_k_second && k_second_ <= u2_ &&
        (u2_ == old_u2 || u2_ == old_u2 + 1)) {
        KeepDiagonal(plan.c3, old_u2, old_low, old_stale, old_top_est);
    } else {
        ExtendTo(plan.c3);
    }
}

void DoubleTerms::ExtendTo(std::int32_t c3) {
    if (!formed_ || c3 == c3_) return;
    if (!want_aoq_) {
        if (c3 > c3_ && c3_ >= 0 && c3 < D_ && k_second_ <= u2_) {
            // The largest count's distribution gains its next points; the
            // counts below are stepped down to anew as far as asked. Each
            // step down costs less than moving a count's distribution on,
            // which would also write its values back.
            StepPoints(static_cast<std::int64_t>(N_) - n1_, n2_, D_ - u2_, static_cast<std::int64_t>(c3_) - u2_ + 1,
                       static_cast<std::int64_t>(c3) - u2_, top_point_, top_f_);
            c3_ = c3;
            StartDiagonal();
        } else {
            c3_ = c3;
            FormDiagonal();
        }
        return;
    }
    if (c3 < c3_) {
        // the sums start again
        std::fill(rho_.begin(), rho_.end(), 1.0L);
        std::fill(f_.begin(), f_.end(), 0.0L);
        std::fill(g_.begin(), g_.end(), 0.0L);
        std::fill(y_.begin(), y_.end(), -1);
    }
    c3_ = c3;
    // In the second sample after x found in the first, the divisors depend
    // on y and on s = x + y alone: their reciprocals are formed once.
    const std::int64_t rest = static_cast<std::int64_t>(N_) - n1_;
    const LD NN = N_, nn2 = n2_;
    for (auto v = static_cast<std::int64_t>(per_y_.size()); v <= c3; ++v) {
        PollCancelEvery(v);
        const LD vv = static_cast<LD>(v);
        per_y_.push_back(v == 0 ? 0.0L : 1.0L / vv);
        per_s_lot_.push_back(want_aoq_ ? 1.0L / (NN - vv) : 0.0L);  // 1 / (N - x - y)
        // 1 / (rest - (D - x) - n2 + y), where the step is taken
        const LD step = static_cast<LD>(rest - D_ - n2_) + vv;
        per_s_step_.push_back(step > 0.0L ? 1.0L / step : 0.0L);
    }
    // The second sample's sums after k = x found in the first: d of the
    // rest nonconforming, at most c3 - x more accepted.
    for (std::int64_t x = k_second_; x <= u2_; ++x) {
        PollCancelEvery(x);
        const auto ix = static_cast<std::size_t>(x);
        const std::int64_t d = D_ - x;
        const LD dd = static_cast<LD>(d);
        const std::int64_t top = std::min<std::int64_t>({static_cast<std::int64_t>(c3) - x, d, n2_});
        LD rho = rho_[ix], f = f_[ix], g = g_[ix];
        for (std::int64_t y = y_[ix] + 1; y <= top; ++y) {
            PollCancelEvery(y);
            const LD yy = static_cast<LD>(y);
            const auto sy = static_cast<std::size_t>(x + y);
            if (y > 0)
                rho *= ((dd - yy + 1) * (nn2 - yy + 1)) * (per_s_step_[sy] * per_y_[static_cast<std::size_t>(y)]);
            f += rho;
            if (want_aoq_) g += rho * (dd - yy) * per_s_lot_[sy];
        }
        rho_[ix] = rho;
        f_[ix] = f;
        g_[ix] = g;
        y_[ix] = std::max(y_[ix], top);
    }
    FormTails();
}

// The OC alone needs of the second sample after k found in the first only
// its distribution function at c3 - k, F(c3 - k; D - k), of a lot of rest
// items holding D - k nonconforming ones. Along that diagonal t - d stays
// c3 - D, and a lot with one nonconforming item more differs by the chance
// that it lies in the sample:
//   F(t + 1; d + 1) = F(t; d) + P(t + 1; d + 1) · (d - t) / (d + 1),
//   P(t + 1; d + 1) = P(t; d) · (d + 1)(n2 - t) / ((t + 1)(rest - d)),
// all terms positive. The largest count's distribution is summed from P(0)
// up to its diagonal point; each smaller count then costs a step, taken
// only when an OC asks for it (Descend). tail_oc_[k] holds the terms of the
// counts k … u2, for k = low_ … u2; the steps go on from the point and F of
// low_.
void DoubleTerms::FormDiagonal() {
    all_accepted_ = c3_ >= D_;  // every second sample is accepted
    if (k_second_ <= u2_) FormTopCount();
    StartDiagonal();
}

// The diagonal of the largest count alone, from its point and F.
void DoubleTerms::StartDiagonal() {
    low_ = u2_ + 1;
    stale_ = -1;
    tail_oc_[static_cast<std::size_t>(u2_) + 1] = 0.0;
    if (k_second_ > u2_) return;
    const auto iu2 = static_cast<std::size_t>(u2_);
    tail_oc_[iu2] = static_cast<double>(static_cast<LD>(r_[iu2]) * top_f_);
    low_point_ = top_point_;
    low_f_ = top_f_;
    low_ = u2_;
}

// The largest count's diagonal point and distribution function.
void DoubleTerms::FormTopCount() {
    if (all_accepted_) {
        top_point_ = 0.0L;
        top_f_ = 1.0L;
    } else {
        // the largest count's distribution up to c3 - u2 (below D - u2, as c3 < D)
        top_point_ = top_f_ = top_;
        StepPoints(static_cast<std::int64_t>(N_) - n1_, n2_, D_ - u2_, 1, static_cast<std::int64_t>(c3_) - u2_,
                   top_point_, top_f_);
    }
}

// The diagonal's values of a count depend on c3, D and the samples, not on
// c2: those of the counts old_low … old_u2, formed for the c2 before at the
// same c3, are kept. A largest count added by the larger c2 has its
// distribution summed anew. The tails of the kept counts are not summed
// again: they lack the terms of the counts above them (stale_), which the
// sums add.
void DoubleTerms::KeepDiagonal(std::int32_t c3, std::int32_t old_u2, std::int32_t old_low, std::int32_t old_stale,
                               LD old_top_est) {
    c3_ = c3;
    all_accepted_ = c3_ >= D_;
    low_ = old_low;
    stale_ = old_stale;
    // The kept values carry the errors of the tops they came from: with the
    // same largest count, those of the terms before (the top is the same).
    top_est_ = u2_ > old_u2 ? top_est_ + old_top_est : old_top_est;
    est_ = first_est_ + top_est_;
    if (u2_ == old_u2) return;
    FormTopCount();
    // The new largest count's terms, added to the sums of the counts above
    // those that lack them.
    const auto iu2 = static_cast<std::size_t>(u2_);
    const LD term = static_cast<LD>(r_[iu2]) * top_f_;
    tail_oc_[iu2 + 1] = 0.0;
    tail_oc_[iu2] = static_cast<double>(term);
    if (stale_ < 0) stale_ = old_u2;
    for (std::int64_t k = old_u2; k > stale_; --k) {
        const auto ik = static_cast<std::size_t>(k);
        tail_oc_[ik] = static_cast<double>(static_cast<LD>(tail_oc_[ik]) + term);
    }
}

// Steps down the diagonal to count `lowest`, or as far as the extended
// range allows; whether it got there.
bool DoubleTerms::Descend(std::int32_t lowest) {
    if (low_ <= lowest) return true;
    const std::int64_t until = std::max(lowest, k_second_);
    if (until >= low_) return false;  // no count to step to
    // The members the steps read, held apart from the entries they write:
    // through the members, every step would read them again.
    const std::int64_t rest = static_cast<std::int64_t>(N_) - n1_, D = D_, c3 = c3_, n2 = n2_;
    const bool all_accepted = all_accepted_;
    const double* const r = r_.data();
    double* const tails = tail_oc_.data();
    // the values of count k + 1, carried from step to step
    LD point = low_point_, f = low_f_, tail = tails[low_];
    std::int64_t k = static_cast<std::int64_t>(low_) - 1;
    for (; k >= until; --k) {
        PollCancelEvery(k);
        if (all_accepted) {
            point = 0.0L;
            f = 1.0L;
        } else {
            if (point != 0.0L && point < 0x1p-16000L) break;  // the next steps would leave the extended range
            // d = D - k - 1 and t = c3 - k - 1: P(t + 1; d + 1) and its share
            // (d - t) / (d + 1), over one divisor. The integer factors and
            // their products lie below 2^62, so they are exact as integers.
            const std::int64_t d = D - k - 1, t = c3 - k - 1;
            const LD per = 1.0L / static_cast<LD>((t + 1) * (rest - d));
            f = f + point * (static_cast<LD>((d - t) * (n2 - t)) * per);
            point = point * (static_cast<LD>((d + 1) * (n2 - t)) * per);
        }
        tail = tail + static_cast<LD>(r[k]) * f;
        tails[k] = static_cast<double>(tail);
    }
    low_ = static_cast<std::int32_t>(k + 1);
    low_point_ = point;
    low_f_ = f;
    return low_ <= lowest;
}

// The terms of the counts that lead to a second sample, summed from the
// largest count down: tail[k] holds the counts k … u2. Together with the
// running sums of the terms accepted at once, each c1 then costs two reads.
void DoubleTerms::FormTails() {
    const std::size_t size = static_cast<std::size_t>(u2_) + 2;
    Fill(tail_oc_, size, 0.0);
    Fill(tail_aoq_, size, 0.0);
    LD oc = 0.0L, aoq = 0.0L;
    for (std::int64_t k = u2_; k >= k_second_; --k) {
        PollCancelEvery(k);
        const auto ik = static_cast<std::size_t>(k);
        const LD weight = static_cast<LD>(r_[ik]) * none_[ik];
        oc = oc + weight * f_[ik];
        aoq = aoq + weight * g_[ik];
        tail_oc_[ik] = static_cast<double>(oc);
        tail_aoq_[ik] = static_cast<double>(aoq);
    }
}

bool DoubleTerms::Covers(std::int32_t c1) const { return formed_ && (c1 >= u2_ || c1 + 1 >= k_second_); }

Enclosure DoubleTerms::Sum(const std::vector<double>& accepted, const std::vector<double>& tail, std::int32_t c1,
                           LD kernel) const {
    const auto u1 = static_cast<std::size_t>(std::min(D_, c1));
    LD above = 0.0L;  // the terms of the counts c1 + 1 … u2
    if (c1 < u2_) {
        above = tail[static_cast<std::size_t>(c1) + 1];
        if (c1 < stale_) above = above + tail[static_cast<std::size_t>(stale_) + 1];
    }
    const LD sum = static_cast<LD>(accepted[std::min<std::size_t>(u1, static_cast<std::size_t>(u2_))]) + above;
    // This estimate: the logarithms and a few units of 2^-64 per step of the
    // recurrences and sums, and the rounding of the terms kept as doubles,
    // 2^-53 each, all terms positive: the first sample's terms once; a sum
    // of the second sample's terms once as it is formed, once more each
    // time Descend goes on from a count at or above it and each time
    // KeepDiagonal adds a new largest count to it, at most u2 times each.
    // The kernel's value: within the relative margin `kernel`. Table
    // entries below the normal range are rounded absolutely, and so are the
    // terms kept below it.
    const LD est = est_ + (4.0L * static_cast<LD>(u2_ + c3_) + 16.0L) * 0x1p-62L +
                   static_cast<LD>(u2_ + 4) * 0x1p-52L;
    const LD first = first_ * scale_;
    const LD subnormal = static_cast<LD>(u2_ + 2) * static_cast<LD>(c3_ + 4) * 0x1p-1072L +
                         first * static_cast<LD>(u2_ + 4) * 0x1p-1072L;
    const LD wide = (1.0L + est) * (1.0L + kernel);
    const LD narrow = (1.0L - est) * (1.0L - kernel);
    return Outwards(first * sum * narrow - subnormal, first * sum * wide + subnormal);
}

std::int64_t DoubleTerms::KernelSteps() const {
    return static_cast<std::int64_t>(n1_) + n2_ + 4 * static_cast<std::int64_t>(c3_) + 64;
}

// Whether the OC of c1 is enclosed: with the AOQ as far as formed, for the
// OC alone once the diagonal has come down to c1 + 1.
bool DoubleTerms::EnclosesOC(std::int32_t c1) {
    return formed_ && (want_aoq_ ? Covers(c1) : c1 >= u2_ || Descend(c1 + 1));
}

OCEnclosure DoubleTerms::OC(std::int32_t c1) {
    if (!EnclosesOC(c1)) return {};
    return {Sum(accepted_oc_, tail_oc_, c1, RoundingMargin(KernelSteps())), true};
}

// The kernel's start values for the OC of c1: the first sample's counts 0 …
// and every second sample's counts start at 0, from exactly 1; the first
// sample's counts c1 + 1 … u2 start at P(X1 = c1 + 1), in log space or from
// C(n1, c1 + 1), whichever the kernel takes.
long double DoubleTerms::StartMargin(std::int32_t c1) const {
    if (D_ <= c1) return 0.0L;  // no count leads to a second sample
    const std::int64_t first = static_cast<std::int64_t>(c1) + 1;
    // the logarithm, and its exponential rounded to double
    if (detail::RangeStartsInLogSpace(n1_, first))
        return LogMargin(fabsl(detail::LogPointProbability(N_, D_, n1_, first))) + 4.0L * 0x1p-53L;
    return BinomialCoefficientRounding(n1_, static_cast<std::int32_t>(first));
}

// The kernel's chains: P(X1 = 0) a pass of n1 steps, the first sample's
// counts a recurrence of up to c2 steps from their start, each second
// sample's sum a pass of n2 steps, a recurrence and a sum of up to c3 steps
// each, and the OC a sum over at most c2 counts. Each step rounds once to
// double after extended-precision products, all terms are positive, so the
// relative errors along a chain add up: one kStepRounding per step, which
// KernelSteps counts generously. Twice that, as room beyond the analysis.
OCEnclosure DoubleTerms::NarrowOC(std::int32_t c1) {
    if (!EnclosesOC(c1)) return {};
    const LD steps = 2.0L * static_cast<LD>(KernelSteps()) * kStepRounding;
    return {Sum(accepted_oc_, tail_oc_, c1, StartMargin(c1) + steps + 1.0e-12L), true};
}

AOQEnclosure DoubleTerms::AOQ(std::int32_t c1) const {
    AOQEnclosure out;
    if (!Covers(c1) || !want_aoq_) return out;
    const LD kernel = RoundingMargin(KernelSteps());
    out.aoq = Sum(accepted_aoq_, tail_aoq_, c1, kernel);
    out.oc_high = Sum(accepted_oc_, tail_oc_, c1, kernel).high;
    out.enclosed = true;
    return out;
}

bool WorthEnclosing(const DoublePlan& plan) {
    constexpr std::int64_t kSampleItems = 1000;  // passed over per computation
    return plan.n1 + static_cast<std::int64_t>(plan.c2 - plan.c1) * plan.n2 > kSampleItems;
}

DoubleAOQEnclosures::DoubleAOQEnclosures(std::int32_t N, const DoublePlan& plan) : N_(N), plan_(plan) {
    const auto [n1, n2, c1, c2, c3] = plan;
    const std::int64_t m = static_cast<std::int64_t>(n1) + n2;
    const LD mm = static_cast<LD>(m), nn1 = n1;
    second_.assign(static_cast<std::size_t>(c3) + 1, 0.0L);
    for (std::int64_t s = c1 + 1; s <= c3; ++s) {
        PollCancelEvery(s);
        // the first sample's counts k in c1 + 1 … c2 that leave s - k for a
        // second sample of n2 items
        const std::int64_t lo = std::max<std::int64_t>(c1 + 1, s - n2);
        const std::int64_t hi = std::min<std::int64_t>({c2, s, n1});
        if (lo > hi) continue;
        // from the mode outwards, where the terms only shrink
        const std::int64_t mode = std::clamp<std::int64_t>((static_cast<std::int64_t>(n1) + 1) * (s + 1) / (m + 2), lo, hi);
        const LD log_mode = detail::LogPointProbability(m, s, n1, mode);
        if (!(log_mode > kLogFloor)) continue;  // below any weight that shows
        est_ = std::max(est_, LogMargin(fabsl(log_mode)));
        const LD ss = static_cast<LD>(s);
        const LD h_mode = expl(log_mode);
        LD sum = h_mode, h = h_mode;
        for (std::int64_t k = mode; k < hi; ++k) {
            PollCancelEvery(k);
            const LD kk = static_cast<LD>(k);
            h = h * (((ss - kk) * (nn1 - kk)) / ((kk + 1) * (mm - ss - nn1 + kk + 1)));
            sum += h;
        }
        h = h_mode;
        for (std::int64_t k = mode; k > lo; --k) {
            PollCancelEvery(k);
            const LD kk = static_cast<LD>(k);
            h = h * ((kk * (mm - ss - nn1 + kk)) / ((ss - kk + 1) * (nn1 - kk + 1)));
            sum += h;
        }
        second_[static_cast<std::size_t>(s)] = sum;
    }
}

AOQEnclosure DoubleAOQEnclosures::At(std::int32_t D) const {
    const auto [n1, n2, c1, c2, c3] = plan_;
    const std::int64_t m = static_cast<std::int64_t>(n1) + n2;
    if (D <= 0 || m + D > N_) return DoubleTerms(N_, plan_, D, true).AOQ(c1);
    const LD NN = N_, DD = D, nn1 = n1, mm = static_cast<LD>(m);
    // Both parts relative to their first point, whose logarithm is taken:
    // at poor lot qualities the points lie far below the extended range,
    // the sums of ratios not.
    // Accepted at once: the first sample's counts up to c1.
    RelativeSums first;
    const std::int64_t u1 = std::min(D, c1);
    for (std::int64_t x = 0; x <= u1; ++x) {
        PollCancelEvery(x);
        if (x > 0) first.StepCount(NN, DD, nn1, x);
        first.Add(1.0L, (DD - static_cast<LD>(x)) / (NN - static_cast<LD>(x)));
    }
    // Accepted after the second sample: the count s of both samples, up to c3.
    RelativeSums both;
    const std::int64_t top = std::min(D, c3);
    for (std::int64_t s = 0; s <= top; ++s) {
        PollCancelEvery(s);
        if (s > 0) both.StepCount(NN, DD, mm, s);
        const LD ss = static_cast<LD>(s);
        if (s > c1) both.Add(second_[static_cast<std::size_t>(s)], (DD - ss) / (NN - ss));
    }
    const LD log_first = detail::LogPointProbability(N_, D, n1, 0);
    const LD log_both = detail::LogPointProbability(N_, D, m, 0);
    LD logs = 0.0L;  // the logarithms taken, for their margin
    const auto value = [&](LD log_point, const RelativeSums& part, LD sum) {
        if (!(sum > 0.0L)) return 0.0L;
        const LD log_value = log_point + part.log_scale + logl(sum);
        logs += LogMargin(fabsl(log_point) + fabsl(log_value));
        return expl(log_value);
    };
    const LD oc = value(log_first, first, first.oc) + value(log_both, both, both.oc);
    const LD aoq = value(log_first, first, first.aoq) + value(log_both, both, both.aoq);
    // This estimate: the logarithms and a few units of 2^-64 per step of the
    // recurrences and sums. The kernel's value: within the relative margin
    // `kernel`. Table entries below the normal range are rounded absolutely.
    const LD est = est_ + logs + (4.0L * static_cast<LD>(c2 + c3) + 16.0L) * 0x1p-62L;
    const LD kernel = RoundingMargin(m + 4 * static_cast<std::int64_t>(c3) + 64);
    const LD subnormal = static_cast<LD>(std::min(D, c2) + 2) * static_cast<LD>(c3 + 4) * 0x1p-1072L;
    const LD wide = (1.0L + est) * (1.0L + kernel);
    const LD narrow = (1.0L - est) * (1.0L - kernel);
    AOQEnclosure out;
    out.aoq = Outwards(aoq * narrow - subnormal, aoq * wide + subnormal);
    out.oc_high = Outwards(oc * narrow - subnormal, oc * wide + subnormal).high;
    out.enclosed = true;
    return out;
}

AOQEnclosure EncloseDoubleAOQ(std::int32_t N, const DoublePlan& plan, std::int32_t D) {
    return DoubleAOQEnclosures(N, plan).At(D);
}

}  // namespace stp
