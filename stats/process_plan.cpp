#include "stats/process_plan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "stats/count_distribution.h"
#include "stats/run_control.h"

namespace stp {
namespace {

using LD = long double;
using detail::CompensatedSum;
using detail::CountLaw;

bool ValidFraction(Model model, double p) {
    if (model == Model::Binomial) return p >= 0.0 && p <= 1.0;
    if (model == Model::Poisson) return p >= 0.0 && std::isfinite(p);
    return false;
}

bool HasLot(std::int32_t N) { return N > 0; }

bool ValidSingle(Model model, std::int32_t N, const SinglePlan& plan, double p) {
    return ValidFraction(model, p) && plan.n >= 1 && (!HasLot(N) || plan.n < N);
}

bool ValidDouble(Model model, std::int32_t N, const DoublePlan& plan, double p) {
    const std::int64_t total = static_cast<std::int64_t>(plan.n1) + plan.n2;
    return ValidFraction(model, p) && plan.c1 >= 0 && plan.c2 > plan.c1 && plan.c2 <= plan.n1 &&
           plan.c3 >= plan.c2 && total >= plan.c3 && plan.n1 > 0 && plan.n2 > 0 && (!HasLot(N) || total < N);
}

CountLaw LawOf(Model model, std::int64_t n, double p) {
    return model == Model::Poisson ? CountLaw::Poisson(n, p) : CountLaw::Binomial(n, p);
}

// ---------------------------------------------------------------------------
// Curtailed inspection of one sample of n items with acceptance number c < n:
// the expected number of items inspected, E = Σ_{i=0}^{n-1} P(S_i ≤ c) with
// S_i the count in the first i items.

// Binomial: the position of the (c + 1)-th nonconforming item is negative
// binomial, and Σ_j j·P(T = j) over j ≤ n is ((c + 1)/p)·P(T' ≤ n + 1) for the
// position T' of the (c + 2)-th; so E = n·P(S_n ≤ c) + ((c + 1)/p)·P(S_{n+1} > c + 1).
LD BinomialCurtailed(std::int64_t n, std::int64_t c, double p) {
    if (p == 0.0) return static_cast<LD>(n);
    const LD accepted = CountLaw::Binomial(n, p).TailsAt(c).lower;
    const LD beyond = CountLaw::Binomial(n + 1, p).TailsAt(c + 1).upper;
    return static_cast<LD>(n) * accepted + static_cast<LD>(c + 1) * beyond / static_cast<LD>(p);
}

// B_2k / (2k)! for k = 1 … 12, the coefficients of the Euler–Maclaurin sum.
const std::array<LD, 13>& EulerMaclaurinCoefficients() {
    static const std::array<LD, 13> coefficients = [] {
        // Bernoulli numbers B_2 … B_24 as numerator / denominator
        constexpr std::array<std::pair<LD, LD>, 12> bernoulli = {{{1, 6},
                                                                  {-1, 30},
                                                                  {1, 42},
                                                                  {-1, 30},
                                                                  {5, 66},
                                                                  {-691, 2730},
                                                                  {7, 6},
                                                                  {-3617, 510},
                                                                  {43867, 798},
                                                                  {-174611, 330},
                                                                  {854513, 138},
                                                                  {-236364091, 2730}}};
        std::array<LD, 13> out{};
        LD factorial = 1.0L;  // (2k)!, exact in extended precision up to 24!
        for (int k = 1; k <= 12; ++k) {
            factorial *= static_cast<LD>(2 * k - 1) * static_cast<LD>(2 * k);
            const auto [num, den] = bernoulli[static_cast<std::size_t>(k - 1)];
            out[static_cast<std::size_t>(k)] = num / (den * factorial);
        }
        return out;
    }();
    return coefficients;
}

// Poisson, the direct sum: f(i) = P(Poisson(i·p) ≤ c) falls as i grows, so
// the sum ends where the rest, at most (n − i)·f(i), no longer counts.
LD PoissonCurtailedDirect(std::int64_t n, std::int64_t c, double p) {
    CompensatedSum sum;
    for (std::int64_t i = 0; i < n; ++i) {
        const LD f = CountLaw::Poisson(i, p).TailsAt(c).lower;
        sum.Add(f);
        if (f * static_cast<LD>(n - i) <= sum.Value() * 0x1p-70L) break;
        PollCancelEvery(i);
    }
    return sum.Value();
}

// Poisson: the count in i units is Poisson(i·p), and f(t) = P(Poisson(t·p) ≤ c)
// is smooth in t, so the sum over i = 0 … n − 1 is its integral,
//   ∫_0^n f = n·P(Poisson(np) ≤ c − 1) + ((c + 1)/p)·P(Poisson(np) > c),
// with the Euler–Maclaurin corrections, whose derivatives of f are finite
// differences of Poisson points: f^(m)(t) = −p^m Σ_l C(m−1, l)(−1)^(m−1−l) P(c − l).
// For p ≤ 1/2 the k-th correction is below (p/π)^2k / (2p), so twelve are
// more than enough; larger p, and short samples, are summed directly.
LD PoissonCurtailed(std::int64_t n, std::int64_t c, double p) {
    if (p == 0.0) return static_cast<LD>(n);
    if (n <= 64 || p > 0.5) return PoissonCurtailedDirect(n, c, p);
    const CountLaw law = CountLaw::Poisson(n, p);
    const LD lp = static_cast<LD>(p);
    const LD integral = static_cast<LD>(n) * law.TailsAt(c - 1).lower +
                        static_cast<LD>(c + 1) * law.TailsAt(c).upper / lp;
    CompensatedSum sum(integral);
    sum.Add(0.5L * law.TailsAt(c).upper);  // (f(0) − f(n)) / 2, f(0) = 1
    constexpr int kTerms = 12;
    constexpr std::int64_t kDifferences = 2 * kTerms - 2;
    std::array<LD, kDifferences + 1> point{};  // point[l] = P(c − l)
    {
        std::array<LD, kDifferences + 1> run{};
        const std::int64_t first = c - kDifferences;
        law.Points(first, c, run.data());
        for (std::int64_t l = 0; l <= kDifferences; ++l) point[static_cast<std::size_t>(l)] = run[static_cast<std::size_t>(kDifferences - l)];
    }
    const std::array<LD, 13>& b = EulerMaclaurinCoefficients();
    LD power = lp;  // p^(2k − 1)
    for (int k = 1; k <= kTerms; ++k) {
        const std::int64_t j = 2 * k - 2;
        LD at_n = 0.0L;  // D^j P(c; np), a j-th difference of points
        LD choose = 1.0L;
        for (std::int64_t l = 0; l <= j; ++l) {
            if (l > 0) choose = choose * static_cast<LD>(j - l + 1) / static_cast<LD>(l);
            const LD term = choose * point[static_cast<std::size_t>(l)];
            at_n += (j - l) % 2 == 0 ? term : -term;
        }
        LD at_zero = 0.0L;  // the same at mean 0, where only P(0) = 1 is left
        if (c <= j) {
            LD cj = 1.0L;
            for (std::int64_t l = 1; l <= c; ++l) cj = cj * static_cast<LD>(j - l + 1) / static_cast<LD>(l);
            at_zero = (j - c) % 2 == 0 ? cj : -cj;
        }
        const LD correction = -b[static_cast<std::size_t>(k)] * power * (at_n - at_zero);
        sum.Add(correction);
        if (k >= 2 && fabsl(correction) <= sum.Value() * 0x1p-72L) break;
        power *= lp * lp;
    }
    return sum.Value();
}

LD CurtailedEffort(Model model, std::int64_t n, std::int64_t c, double p) {
    if (c >= n) return static_cast<LD>(n);  // inspection can never stop early
    return model == Model::Poisson ? PoissonCurtailed(n, c, p) : BinomialCurtailed(n, c, p);
}

// ---------------------------------------------------------------------------
// The largest AOQ over p: a grid up to where L(p) has fallen below 10^-9,
// then golden section around the best point of the grid.

AoqlResult MaximizeOutgoing(const std::function<double(double)>& aoq, const std::function<double(double)>& oc,
                            double top, double start) {
    AoqlResult result;
    const auto consider = [&](double p) {
        const double v = aoq(p);
        ++result.evaluations;
        if (v > result.value) {
            result.value = v;
            result.p = p;
        }
        return v;
    };
    double p_high = start;
    for (int i = 0; i < 1100 && p_high < top && oc(p_high) > 1e-9; ++i) p_high *= 2.0;
    p_high = std::min(p_high, top);
    constexpr int kGrid = 256;
    std::array<double, kGrid + 1> grid{};
    int best = 0;
    double best_value = -1.0;
    for (int i = 1; i <= kGrid; ++i) {
        PollCancel();
        grid[static_cast<std::size_t>(i)] = static_cast<double>(static_cast<LD>(p_high) * i / kGrid);
        const double v = consider(grid[static_cast<std::size_t>(i)]);
        if (v > best_value) {
            best_value = v;
            best = i;
        }
    }
    if (best == 0) return result;
    double a = grid[static_cast<std::size_t>(best - 1)];
    double b = grid[static_cast<std::size_t>(std::min(best + 1, kGrid))];
    constexpr double kInverseGolden = 0.6180339887498949;
    double x1 = b - kInverseGolden * (b - a);
    double x2 = a + kInverseGolden * (b - a);
    double f1 = consider(x1);
    double f2 = consider(x2);
    for (int i = 0; i < 200 && b - a > 1e-12 * b; ++i) {
        PollCancel();
        if (f1 < f2) {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = a + kInverseGolden * (b - a);
            f2 = consider(x2);
        } else {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = b - kInverseGolden * (b - a);
            f1 = consider(x1);
        }
    }
    return result;
}

// ---------------------------------------------------------------------------
// Double plans: the terms that every measure combines.

struct DoubleParts {
    LD accept_first = 0.0L;  // P(X1 ≤ c1)
    LD reject_first = 0.0L;  // P(X1 > c2)
    // For the counts k = c1 + 1 … c2 that lead to a second sample: P(X1 = k)
    // and the second sample's tails at c3 − k.
    std::vector<LD> first, second_lower, second_upper;
};

DoubleParts PartsOf(Model model, const DoublePlan& plan, double p) {
    const auto [n1, n2, c1, c2, c3] = plan;
    const CountLaw law1 = LawOf(model, n1, p);
    const CountLaw law2 = LawOf(model, n2, p);
    DoubleParts parts;
    parts.accept_first = law1.TailsAt(c1).lower;
    parts.reject_first = law1.TailsAt(c2).upper;
    const std::size_t m = static_cast<std::size_t>(c2 - c1);
    parts.first.resize(m);
    law1.Points(c1 + 1, c2, parts.first.data());
    // the second sample's counts c3 − c2 … c3 − c1 − 1, in reverse order of k
    std::vector<LD> lower(m), upper(m);
    law2.TailsRange(static_cast<std::int64_t>(c3) - c2, static_cast<std::int64_t>(c3) - c1 - 1, lower.data(),
                    upper.data());
    parts.second_lower.assign(lower.rbegin(), lower.rend());
    parts.second_upper.assign(upper.rbegin(), upper.rend());
    return parts;
}

// Σ P(X1 = k)·v[k] over the counts that lead to a second sample.
LD SecondSampleSum(const DoubleParts& parts, const std::vector<LD>& v) {
    CompensatedSum sum;
    for (std::size_t i = 0; i < parts.first.size(); ++i) sum.Add(parts.first[i] * v[i]);
    return sum.Value();
}

}  // namespace

// ---------------------------------------------------------------------------
// Single plans

Acceptance ProcessSingleAcceptance(Model model, std::int32_t N, const SinglePlan& plan, double p) {
    if (!ValidSingle(model, N, plan, p)) return {-1.0, -1.0};
    const CountLaw::LongTails t = LawOf(model, plan.n, p).TailsAt(plan.c);
    return {static_cast<double>(t.lower), static_cast<double>(t.upper)};
}

double ProcessSingleOC(Model model, std::int32_t N, const SinglePlan& plan, double p) {
    return ProcessSingleAcceptance(model, N, plan, p).accept;
}

double ProcessSingleCurtailedEffort(Model model, std::int32_t N, const SinglePlan& plan, double p) {
    if (!ValidSingle(model, N, plan, p) || plan.c < 0 || plan.c >= plan.n) return -1.0;
    return static_cast<double>(CurtailedEffort(model, plan.n, plan.c, p));
}

double ProcessSingleAOQ(Model model, std::int32_t N, const SinglePlan& plan, double p) {
    if (!HasLot(N) || !ValidSingle(model, N, plan, p)) return -1.0;
    const CountLaw law = LawOf(model, plan.n, p);
    const LD uninspected = static_cast<LD>(N) - plan.n;
    if (model == Model::Poisson)
        return static_cast<double>(static_cast<LD>(p) * uninspected * law.TailsAt(plan.c).lower / static_cast<LD>(N));
    return static_cast<double>(static_cast<LD>(p) * uninspected * law.LowerOverRemaining(plan.c, static_cast<LD>(N)));
}

AoqlResult ProcessSingleAOQL(Model model, std::int32_t N, const SinglePlan& plan) {
    if (!HasLot(N) || !ValidSingle(model, N, plan, 0.0) || plan.c < 0) return {};
    return MaximizeOutgoing([&](double p) { return ProcessSingleAOQ(model, N, plan, p); },
                            [&](double p) { return ProcessSingleOC(model, N, plan, p); },
                            model == Model::Binomial ? 1.0 : INFINITY, 1.0 / (static_cast<double>(plan.n) + 1.0));
}

double ProcessSingleATI(Model model, std::int32_t N, const SinglePlan& plan, double p) {
    if (!HasLot(N) || !ValidSingle(model, N, plan, p)) return -1.0;
    const CountLaw::LongTails t = LawOf(model, plan.n, p).TailsAt(plan.c);
    return static_cast<double>(static_cast<LD>(plan.n) * t.lower + static_cast<LD>(N) * t.upper);
}

// ---------------------------------------------------------------------------
// Double plans

Acceptance ProcessDoubleAcceptance(Model model, std::int32_t N, const DoublePlan& plan, double p) {
    if (!ValidDouble(model, N, plan, p)) return {-1.0, -1.0};
    const DoubleParts parts = PartsOf(model, plan, p);
    return {static_cast<double>(parts.accept_first + SecondSampleSum(parts, parts.second_lower)),
            static_cast<double>(parts.reject_first + SecondSampleSum(parts, parts.second_upper))};
}

double ProcessDoubleOC(Model model, std::int32_t N, const DoublePlan& plan, double p) {
    return ProcessDoubleAcceptance(model, N, plan, p).accept;
}

DoubleEfforts ProcessDoubleEffort(Model model, std::int32_t N, const DoublePlan& plan, double p) {
    if (!ValidDouble(model, N, plan, p)) return {-1.0, -1.0};
    const auto [n1, n2, c1, c2, c3] = plan;
    const DoubleParts parts = PartsOf(model, plan, p);
    CompensatedSum second_drawn;
    for (const LD f : parts.first) second_drawn.Add(f);
    DoubleEfforts out;
    out.uncurtailed = static_cast<double>(static_cast<LD>(n1) + static_cast<LD>(n2) * second_drawn.Value());

    // The second sample's curtailed effort at each acceptance number c3 − k.
    const std::size_t m = parts.first.size();
    std::vector<LD> second(m);
    const std::int64_t j_low = static_cast<std::int64_t>(c3) - c2;
    const std::int64_t j_high = static_cast<std::int64_t>(c3) - c1 - 1;
    if (model == Model::Binomial && p > 0.0 && j_low < n2) {
        // both tails of each effort from one pass over the counts
        std::vector<LD> accepted(m), unused(m), beyond(m), below(m);
        CountLaw::Binomial(n2, p).TailsRange(j_low, j_high, accepted.data(), unused.data());
        CountLaw::Binomial(static_cast<std::int64_t>(n2) + 1, p).TailsRange(j_low + 1, j_high + 1, below.data(),
                                                                             beyond.data());
        for (std::size_t i = 0; i < m; ++i) {
            const std::int64_t j = j_high - static_cast<std::int64_t>(i);  // c3 − k for k = c1 + 1 + i
            const std::size_t at = static_cast<std::size_t>(j - j_low);
            second[i] = j >= n2 ? static_cast<LD>(n2)
                                : static_cast<LD>(n2) * accepted[at] +
                                      static_cast<LD>(j + 1) * beyond[at] / static_cast<LD>(p);
        }
    } else {
        for (std::size_t i = 0; i < m; ++i)
            second[i] = CurtailedEffort(model, n2, j_high - static_cast<std::int64_t>(i), p);
    }
    out.curtailed = static_cast<double>(CurtailedEffort(model, n1, c2, p) + SecondSampleSum(parts, second));
    return out;
}

double ProcessDoubleAOQ(Model model, std::int32_t N, const DoublePlan& plan, double p) {
    if (!HasLot(N) || !ValidDouble(model, N, plan, p)) return -1.0;
    const auto [n1, n2, c1, c2, c3] = plan;
    const LD lot = static_cast<LD>(N);
    const LD after_first = lot - n1;        // items not inspected when the first sample decides
    const LD after_second = lot - n1 - n2;  // and when both are inspected
    const LD lp = static_cast<LD>(p);
    const DoubleParts parts = PartsOf(model, plan, p);
    if (model == Model::Poisson) {
        const LD accept_second = SecondSampleSum(parts, parts.second_lower);
        return static_cast<double>(lp * (after_first * parts.accept_first + after_second * accept_second) / lot);
    }
    const CountLaw law1 = CountLaw::Binomial(n1, p);
    const CountLaw law2 = CountLaw::Binomial(n2, p);
    std::vector<LD> shares(parts.first.size());
    for (std::size_t i = 0; i < shares.size(); ++i) {
        const std::int64_t k = static_cast<std::int64_t>(c1) + 1 + static_cast<std::int64_t>(i);
        shares[i] = law2.LowerOverRemaining(c3 - k, lot - static_cast<LD>(k));
    }
    return static_cast<double>(lp * after_first * law1.LowerOverRemaining(c1, lot) +
                               lp * after_second * SecondSampleSum(parts, shares));
}

AoqlResult ProcessDoubleAOQL(Model model, std::int32_t N, const DoublePlan& plan) {
    if (!HasLot(N) || !ValidDouble(model, N, plan, 0.0)) return {};
    const double total = static_cast<double>(plan.n1) + plan.n2;
    return MaximizeOutgoing([&](double p) { return ProcessDoubleAOQ(model, N, plan, p); },
                            [&](double p) { return ProcessDoubleOC(model, N, plan, p); },
                            model == Model::Binomial ? 1.0 : INFINITY, 1.0 / (total + 1.0));
}

double ProcessDoubleATI(Model model, std::int32_t N, const DoublePlan& plan, double p) {
    if (!HasLot(N) || !ValidDouble(model, N, plan, p)) return -1.0;
    const DoubleParts parts = PartsOf(model, plan, p);
    const LD accept_second = SecondSampleSum(parts, parts.second_lower);
    const LD reject = parts.reject_first + SecondSampleSum(parts, parts.second_upper);
    return static_cast<double>(static_cast<LD>(plan.n1) * parts.accept_first +
                               (static_cast<LD>(plan.n1) + plan.n2) * accept_second + static_cast<LD>(N) * reject);
}

}  // namespace stp
