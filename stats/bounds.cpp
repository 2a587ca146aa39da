#include "stats/bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "stats/kernel.h"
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

}  // namespace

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

    // ln P(X = 0), then r_x = P(X = x) / P(X = 0) by the recurrence of the
    // kernel, summed in extended precision; r and the sum are rescaled
    // together when r grows past the extended range's comfort.
    const LD log_first = detail::LogPointProbability(N, D, n, 0);
    LD r = 1.0L, sum = 1.0L, log_scale = 0.0L;
    const LD NN = N, DD = D, nn = n;
    for (std::int64_t x = 1; x <= c; ++x) {
        const LD xx = static_cast<LD>(x);
        r = r * ((DD - xx + 1) * (nn - xx + 1)) / ((NN - DD - nn + xx) * xx);
        sum += r;
        if (r > 0x1p+8000L) {
            r *= 0x1p-8000L;
            sum *= 0x1p-8000L;
            log_scale += 8000.0L * kLn2;
        }
    }
    const LD log_true = log_first + logl(sum) + log_scale;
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

}  // namespace stp
