// Plan measures under the binomial and Poisson models: against every
// sequence of items enumerated in exact fractions for small plans, against
// 50-digit sums for large ones, and the binomial as the limit of the lot's
// measures for lots of 10^9 to 10^12 items.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include <boost/multiprecision/cpp_int.hpp>

#include "stats/double_plan.h"
#include "stats/model_measures.h"
#include "stats/process_plan.h"
#include "stats/process_terms.h"
#include "stats/single_plan.h"
#include "support/count_reference.h"

namespace stp {
namespace {

using boost::multiprecision::cpp_rational;
using testing::ErrorInEps;
using testing::ExactTails;
using testing::Precise;
using testing::PreciseLaw;
using testing::PreciseSum;

double ToDouble(const cpp_rational& r) { return static_cast<double>(r); }

// ---------------------------------------------------------------------------
// Every sequence of inspected items, each nonconforming with probability p,
// with the inspection followed item by item.

struct Enumerated {
    cpp_rational accept, reject, uncurtailed, curtailed, aoq, ati;
};

// The double plan; a single plan is the double plan whose second sample is
// never drawn (c2 = n1 when c1 = c: not needed here, see EnumerateSingle).
Enumerated EnumerateDouble(std::int64_t N, const DoublePlan& plan, const cpp_rational& p) {
    const auto [n1, n2, c1, c2, c3] = plan;
    const int items = n1 + n2;
    Enumerated e;
    for (std::uint32_t mask = 0; mask < (1u << items); ++mask) {
        cpp_rational prob = 1;
        for (int i = 0; i < items; ++i) prob *= (mask >> i) & 1u ? p : 1 - p;
        if (prob == 0) continue;
        const auto bad = [&](int i) { return ((mask >> i) & 1u) != 0; };
        // the first sample, stopped at its (c2 + 1)-th nonconforming item
        int x1 = 0, inspected = 0;
        for (int i = 0; i < n1; ++i) {
            ++inspected;
            if (bad(i) && ++x1 > c2) break;
        }
        if (x1 > c2) {
            e.reject += prob;
            e.curtailed += prob * inspected;
            e.uncurtailed += prob * n1;
            e.ati += prob * N;
            continue;
        }
        if (x1 <= c1) {
            e.accept += prob;
            e.curtailed += prob * n1;
            e.uncurtailed += prob * n1;
            e.aoq += prob * p * (N - n1) / (N - x1);
            e.ati += prob * n1;
            continue;
        }
        // the second sample, stopped when the count of both passes c3
        int x = x1;
        for (int i = n1; i < items; ++i) {
            ++inspected;
            if (bad(i) && ++x > c3) break;
        }
        e.uncurtailed += prob * items;
        e.curtailed += prob * inspected;
        if (x <= c3) {
            e.accept += prob;
            e.aoq += prob * p * (N - items) / (N - x);
            e.ati += prob * items;
        } else {
            e.reject += prob;
            e.ati += prob * N;
        }
    }
    return e;
}

Enumerated EnumerateSingle(std::int64_t N, const SinglePlan& plan, const cpp_rational& p) {
    const auto [n, c] = plan;
    Enumerated e;
    for (std::uint32_t mask = 0; mask < (1u << n); ++mask) {
        cpp_rational prob = 1;
        for (int i = 0; i < n; ++i) prob *= (mask >> i) & 1u ? p : 1 - p;
        if (prob == 0) continue;
        int x = 0, inspected = 0;
        for (int i = 0; i < n; ++i) {
            ++inspected;
            if ((mask >> i) & 1u && ++x > c) break;
        }
        e.curtailed += prob * inspected;
        if (x <= c) {
            e.accept += prob;
            e.aoq += prob * p * (N - n) / (N - x);
            e.ati += prob * n;
        } else {
            e.reject += prob;
            e.ati += prob * N;
        }
    }
    return e;
}

// Within a few roundings of the exact value (zeros exactly).
void ExpectNear(double got, const cpp_rational& want, const char* what) {
    const double w = ToDouble(want);
    if (w == 0.0) {
        EXPECT_EQ(got, 0.0) << what;
        return;
    }
    EXPECT_LE(ErrorInEps(got, static_cast<long double>(w)), 4.0) << what << ": got " << got << ", want " << w;
}

TEST(ProcessPlans, BinomialSinglePlansAgainstEveryItemSequence) {
    const std::int32_t N = 40;
    for (const SinglePlan plan : {SinglePlan{1, 0}, SinglePlan{5, 0}, SinglePlan{6, 2}, SinglePlan{10, 3},
                                  SinglePlan{9, 8}})
        for (int k = 0; k <= 8; ++k) {
            const double p = k / 8.0;
            SCOPED_TRACE(::testing::Message() << "n = " << plan.n << ", c = " << plan.c << ", p = " << p);
            const Enumerated e = EnumerateSingle(N, plan, cpp_rational(k) / 8);
            const Acceptance a = ProcessSingleAcceptance(Model::Binomial, N, plan, p);
            ExpectNear(a.accept, e.accept, "L");
            ExpectNear(a.reject, e.reject, "1 - L");
            ExpectNear(ProcessSingleCurtailedEffort(Model::Binomial, N, plan, p), e.curtailed, "curtailed effort");
            ExpectNear(ProcessSingleAOQ(Model::Binomial, N, plan, p), e.aoq, "AOQ");
            ExpectNear(ProcessSingleATI(Model::Binomial, N, plan, p), e.ati, "ATI");
        }
}

TEST(ProcessPlans, BinomialDoublePlansAgainstEveryItemSequence) {
    const std::int32_t N = 50;
    for (const DoublePlan plan : {DoublePlan{2, 2, 0, 1, 1}, DoublePlan{4, 4, 0, 2, 3}, DoublePlan{5, 5, 1, 3, 5},
                                  DoublePlan{3, 6, 0, 3, 4}, DoublePlan{4, 2, 0, 4, 6}})
        for (int k = 0; k <= 8; ++k) {
            const double p = k / 8.0;
            SCOPED_TRACE(::testing::Message() << "plan " << plan.n1 << "/" << plan.n2 << " " << plan.c1 << ","
                                              << plan.c2 << "," << plan.c3 << ", p = " << p);
            const Enumerated e = EnumerateDouble(N, plan, cpp_rational(k) / 8);
            const Acceptance a = ProcessDoubleAcceptance(Model::Binomial, N, plan, p);
            ExpectNear(a.accept, e.accept, "L");
            ExpectNear(a.reject, e.reject, "1 - L");
            const DoubleEfforts efforts = ProcessDoubleEffort(Model::Binomial, N, plan, p);
            ExpectNear(efforts.uncurtailed, e.uncurtailed, "effort");
            ExpectNear(efforts.curtailed, e.curtailed, "curtailed effort");
            ExpectNear(ProcessDoubleAOQ(Model::Binomial, N, plan, p), e.aoq, "AOQ");
            ExpectNear(ProcessDoubleATI(Model::Binomial, N, plan, p), e.ati, "ATI");
        }
}

// ---------------------------------------------------------------------------
// 50-digit references for large samples

// Items inspected with curtailed inspection, from the position T of the
// (c + 1)-th nonconforming item: E = Σ_{j ≤ n} j P(T = j) + n P(T > n), with
// P(T = j) = C(j − 1, c) p^(c+1) (1 − p)^(j−c−1) (negative binomial).
Precise BinomialCurtailedReference(std::int64_t n, std::int64_t c, const Precise& p) {
    using boost::math::lgamma;
    if (p == 0) return Precise(n);
    Precise t = exp(Precise(c + 1) * log(p));  // P(T = c + 1)
    Precise weighted = t * Precise(c + 1), mass = t;
    for (std::int64_t j = c + 1; j < n; ++j) {
        t *= Precise(j) / Precise(j - c) * (1 - p);
        weighted += t * Precise(j + 1);
        mass += t;
    }
    return weighted + Precise(n) * (1 - mass);
}

// Σ_{i=0}^{n−1} P(Poisson(i·p) ≤ c), term by term.
Precise PoissonCurtailedReference(std::int64_t n, std::int64_t c, const Precise& p) {
    Precise sum = 0;
    for (std::int64_t i = 0; i < n; ++i) {
        const Precise lambda = Precise(i) * p;
        Precise term = exp(-lambda), f = term;
        for (std::int64_t x = 1; x <= c; ++x) {
            term *= lambda / x;
            f += term;
        }
        sum += f;
        if (f * Precise(n - i) < sum * Precise("1e-40")) break;
    }
    return sum;
}

TEST(ProcessPlans, SinglePlansAgainstFiftyDigits) {
    struct Case {
        Model model;
        std::int32_t N, n, c;
        double p;
    };
    const Case cases[] = {
        {Model::Binomial, 100000, 2000, 0, 1e-8},   {Model::Binomial, 100000, 2000, 3, 0.0007},
        {Model::Binomial, 100000, 2000, 40, 0.02},  {Model::Binomial, 100000, 2000, 40, 0.2},
        {Model::Binomial, 5000000, 300000, 2900, 0.01}, {Model::Binomial, 100000, 800, 700, 0.9},
        {Model::Poisson, 100000, 2000, 0, 1e-8},    {Model::Poisson, 100000, 2000, 3, 0.0007},
        {Model::Poisson, 100000, 2000, 40, 0.02},   {Model::Poisson, 100000, 500, 40, 0.2},
        {Model::Poisson, 100000, 300, 12, 0.05},    {Model::Poisson, 100000, 3000, 2, 0.49},
        {Model::Poisson, 100000, 300, 20, 0.51},    {Model::Poisson, 100000, 80, 70, 1.5},
        {Model::Poisson, 100000, 70, 5, 0.0003},
    };
    for (const Case& k : cases) {
        const bool poisson = k.model == Model::Poisson;
        SCOPED_TRACE(::testing::Message() << (poisson ? "Poisson" : "binomial") << " n = " << k.n << ", c = " << k.c
                                          << ", p = " << k.p);
        const SinglePlan plan{k.n, k.c};
        const PreciseLaw law{poisson, k.n, Precise(k.p)};
        const testing::PreciseTails tails = ExactTails(law, k.c);
        const Acceptance a = ProcessSingleAcceptance(k.model, k.N, plan, k.p);
        EXPECT_LE(ErrorInEps(a.accept, tails.lower), 4.0);
        EXPECT_LE(ErrorInEps(a.reject, tails.upper), 4.0);
        const Precise effort = poisson ? PoissonCurtailedReference(k.n, k.c, Precise(k.p))
                                       : BinomialCurtailedReference(k.n, k.c, Precise(k.p));
        EXPECT_LE(ErrorInEps(ProcessSingleCurtailedEffort(k.model, k.N, plan, k.p), effort), 4.0);
        const Precise uninspected = Precise(k.N - k.n) * Precise(k.p);
        Precise aoq;
        if (poisson) {
            aoq = uninspected * tails.lower / k.N;
        } else {
            // Σ P(X = x) / (N − x) over x ≤ c, from c down and, above the mode, up to c
            const auto w = [&](std::int64_t x) { return 1 / Precise(k.N - x); };
            const std::int64_t mode = law.Mode();
            if (k.c < mode) {
                aoq = uninspected * PreciseSum(law, k.c, -1, w);
            } else {
                Precise above = 0;
                for (std::int64_t x = mode + 1; x <= k.c; ++x) above += law.Point(x) * w(x);
                aoq = uninspected * (PreciseSum(law, mode, -1, w) + above);
            }
        }
        EXPECT_LE(ErrorInEps(ProcessSingleAOQ(k.model, k.N, plan, k.p), aoq), 4.0);
        const Precise ati = Precise(k.n) * tails.lower + Precise(k.N) * tails.upper;
        EXPECT_LE(ErrorInEps(ProcessSingleATI(k.model, k.N, plan, k.p), ati), 4.0);
    }
}

TEST(ProcessPlans, DoublePlansAgainstFiftyDigits) {
    struct Case {
        Model model;
        std::int32_t N;
        DoublePlan plan;
        double p;
    };
    const Case cases[] = {
        {Model::Binomial, 200000, {4000, 4000, 30, 60, 110}, 0.008},
        {Model::Binomial, 200000, {4000, 4000, 30, 60, 110}, 2e-5},
        {Model::Binomial, 200000, {4000, 4000, 30, 60, 110}, 0.03},
        {Model::Binomial, 200000, {300, 300, 0, 3, 4}, 0.01},
        {Model::Poisson, 200000, {300, 300, 0, 3, 4}, 0.01},
        {Model::Poisson, 200000, {2000, 2000, 2, 9, 14}, 0.004},
        {Model::Poisson, 200000, {200, 400, 1, 6, 9}, 0.7},
    };
    for (const Case& k : cases) {
        const bool poisson = k.model == Model::Poisson;
        const auto [n1, n2, c1, c2, c3] = k.plan;
        SCOPED_TRACE(::testing::Message() << (poisson ? "Poisson" : "binomial") << " plan " << n1 << "/" << n2
                                          << " " << c1 << "," << c2 << "," << c3 << ", p = " << k.p);
        const PreciseLaw first{poisson, n1, Precise(k.p)};
        const PreciseLaw second{poisson, n2, Precise(k.p)};
        Precise accept = ExactTails(first, c1).lower;
        Precise reject = ExactTails(first, c2).upper;
        Precise drawn = 0;
        const auto effort_of = [&](std::int64_t n, std::int64_t c) {
            if (c >= n) return Precise(n);
            return poisson ? PoissonCurtailedReference(n, c, Precise(k.p))
                           : BinomialCurtailedReference(n, c, Precise(k.p));
        };
        Precise curtailed = effort_of(n1, c2);
        Precise accept_second = 0;
        for (std::int64_t x1 = c1 + 1; x1 <= c2; ++x1) {
            const Precise f = first.Point(x1);
            const testing::PreciseTails t = ExactTails(second, c3 - x1);
            accept_second += f * t.lower;
            reject += f * t.upper;
            drawn += f;
            curtailed += f * effort_of(n2, c3 - x1);
        }
        accept += accept_second;
        const Acceptance a = ProcessDoubleAcceptance(k.model, k.N, k.plan, k.p);
        EXPECT_LE(ErrorInEps(a.accept, accept), 4.0);
        EXPECT_LE(ErrorInEps(a.reject, reject), 4.0);
        const DoubleEfforts efforts = ProcessDoubleEffort(k.model, k.N, k.plan, k.p);
        EXPECT_LE(ErrorInEps(efforts.uncurtailed, Precise(n1) + Precise(n2) * drawn), 4.0);
        EXPECT_LE(ErrorInEps(efforts.curtailed, curtailed), 4.0);
        const Precise ati = Precise(n1) * (accept - accept_second) + Precise(n1 + n2) * accept_second +
                            Precise(k.N) * reject;
        EXPECT_LE(ErrorInEps(ProcessDoubleATI(k.model, k.N, k.plan, k.p), ati), 4.0);
        if (poisson) {
            const Precise aoq = Precise(k.p) *
                                (Precise(k.N - n1) * (accept - accept_second) + Precise(k.N - n1 - n2) * accept_second) /
                                k.N;
            EXPECT_LE(ErrorInEps(ProcessDoubleAOQ(k.model, k.N, k.plan, k.p), aoq), 4.0);
        }
    }
}

// The AOQL is the largest AOQ: no lot quality on a fine grid gives more, and
// the AOQ at the reported p is the value.
TEST(ProcessPlans, AoqlIsTheLargestAoq) {
    const std::int32_t N = 5000;
    for (Model model : {Model::Binomial, Model::Poisson}) {
        for (const SinglePlan plan : {SinglePlan{50, 0}, SinglePlan{125, 3}, SinglePlan{800, 40}}) {
            SCOPED_TRACE(::testing::Message() << static_cast<int>(model) << " n = " << plan.n << ", c = " << plan.c);
            const AoqlResult aoql = ProcessSingleAOQL(model, N, plan);
            ASSERT_GT(aoql.value, 0.0);
            EXPECT_EQ(ProcessSingleAOQ(model, N, plan, aoql.p), aoql.value);
            for (int i = 1; i <= 4000; ++i) {
                const double p = i * 4.0 * (plan.c + 1) / plan.n / 4000;
                EXPECT_LE(ProcessSingleAOQ(model, N, plan, p), aoql.value * (1 + 4 * DBL_EPSILON)) << "p = " << p;
            }
            for (double f : {1 - 1e-6, 1 + 1e-6})
                EXPECT_LE(ProcessSingleAOQ(model, N, plan, aoql.p * f), aoql.value * (1 + 4 * DBL_EPSILON));
        }
        const DoublePlan plan{99, 99, 0, 3, 4};
        const AoqlResult aoql = ProcessDoubleAOQL(model, N, plan);
        ASSERT_GT(aoql.value, 0.0);
        EXPECT_EQ(ProcessDoubleAOQ(model, N, plan, aoql.p), aoql.value);
        for (int i = 1; i <= 1000; ++i) {
            const double p = i * 0.1 / 1000;
            EXPECT_LE(ProcessDoubleAOQ(model, N, plan, p), aoql.value * (1 + 4 * DBL_EPSILON)) << "p = " << p;
        }
    }
}

// ---------------------------------------------------------------------------
// The binomial as the limit of the lot: L, curtailed effort and AOQ of the
// lot at N = 10^9 and 2·10^9 differ from the binomial ones by a term in 1/N,
// and the term matches that of an independent hypergeometric at N = 10^12.

// P(X ≤ c) for a sample of n from N items holding D, in 50 digits.
Precise HypergeometricLower(std::int64_t N, std::int64_t D, std::int64_t n, std::int64_t c) {
    using boost::math::lgamma;
    const auto lchoose = [](std::int64_t a, std::int64_t k) {
        return lgamma(Precise(a + 1)) - lgamma(Precise(k + 1)) - lgamma(Precise(a - k + 1));
    };
    Precise sum = 0;
    for (std::int64_t x = 0; x <= c; ++x) sum += exp(lchoose(D, x) + lchoose(N - D, n - x) - lchoose(N, n));
    return sum;
}

TEST(ProcessPlans, BinomialIsTheLimitOfTheLot) {
    struct Case {
        SinglePlan plan;
        double p;
    };
    const Case cases[] = {{{200, 2}, 0.01}, {{1000, 20}, 0.02}, {{50, 0}, 0.004}};
    Workspace ws;
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << "n = " << k.plan.n << ", c = " << k.plan.c << ", p = " << k.p);
        // N·(lot − binomial) at N = 10^9 and 2·10^9, for each measure
        const auto scaled_difference = [&](std::int32_t N, auto lot, auto binomial) {
            ws.SizeFor(N);
            return (static_cast<long double>(lot(N)) - binomial(N)) * N;
        };
        const auto check = [&](const char* what, auto lot, auto binomial) {
            const long double at_1e9 = scaled_difference(1000000000, lot, binomial);
            const long double at_2e9 = scaled_difference(2000000000, lot, binomial);
            // the same first-order term, up to a second order of n²/N
            EXPECT_NEAR(static_cast<double>(at_2e9 / at_1e9), 1.0, 1e-3) << what;
            EXPECT_NE(at_1e9, 0.0L) << what;
            return at_1e9;
        };
        const long double oc_term = check(
            "L", [&](std::int32_t N) { return SingleOC(ws, N, k.plan, k.p); },
            [&](std::int32_t N) { return ProcessSingleOC(Model::Binomial, N, k.plan, k.p); });
        check(
            "curtailed effort", [&](std::int32_t N) { return SingleCurtailedEffort(ws, N, k.plan, k.p); },
            [&](std::int32_t N) { return ProcessSingleCurtailedEffort(Model::Binomial, N, k.plan, k.p); });
        check(
            "AOQ", [&](std::int32_t N) { return SingleAOQ(ws, N, k.plan, k.p); },
            [&](std::int32_t N) { return ProcessSingleAOQ(Model::Binomial, N, k.plan, k.p); });
        // the lot of 10^12 items, beyond the kernel's 32-bit counts, in 50 digits
        const std::int64_t big = 1000000000000;
        const std::int64_t D = static_cast<std::int64_t>(std::llround(static_cast<long double>(big) * k.p));
        const Precise lot = HypergeometricLower(big, D, k.plan.n, k.plan.c);
        const Precise term = (lot - Precise(ProcessSingleOC(Model::Binomial, 0, k.plan, k.p))) * Precise(big);
        // the binomial's own rounding (a few 10^-17) is 10^-5 of N·difference here
        EXPECT_NEAR(static_cast<double>(term / Precise(static_cast<double>(oc_term))), 1.0, 1e-3);
    }
    // a double plan at 10^9 and 2·10^9
    const DoublePlan plan{100, 200, 1, 4, 6};
    const auto difference = [&](std::int32_t N) {
        ws.SizeFor(N);
        return (static_cast<long double>(DoubleOC(ws, N, plan, 0.012)) -
                ProcessDoubleOC(Model::Binomial, N, plan, 0.012)) *
               N;
    };
    const long double at_1e9 = difference(1000000000);
    EXPECT_NE(at_1e9, 0.0L);
    EXPECT_NEAR(static_cast<double>(difference(2000000000) / at_1e9), 1.0, 1e-3);
}

// The shared terms of the searches give every plan's OC to within 2^-70
// absolute of the plan's own measure (rounded to double), at every
// acceptance number.
TEST(ProcessPlans, SharedTermsAgreeWithEachPlansOC) {
    for (Model model : {Model::Binomial, Model::Poisson})
        for (const auto& [n1, n2, p] : {std::tuple{50, 50, 0.04}, {400, 800, 0.01}, {11609, 11609, 0.012},
                                        {3000, 3000, 1e-6}, {200, 200, 0.93}}) {
            const DoubleOCTerms terms(model, n1, n2, p);
            for (std::int32_t c2 = 1; c2 <= 160; c2 += 17)
                for (std::int32_t c3 = c2; c3 <= 2 * c2 + 1; c3 += 6)
                    for (std::int32_t c1 = 0; c1 < c2; c1 += 6) {
                        const double exact = ProcessDoubleOC(model, 0, {n1, n2, c1, c2, c3}, p);
                        if (exact < 0.0) continue;
                        // the measure itself is rounded to double once
                        const long double off = fabsl(terms.OC(c1, c2, c3) - exact);
                        EXPECT_LE(off, 0x1p-70L + 0x1p-53L * exact)
                            << static_cast<int>(model) << " " << n1 << "/" << n2 << " p = " << p << " plan " << c1
                            << "," << c2 << "," << c3;
                    }
        }
}

// ---------------------------------------------------------------------------
// Validity and the model dispatch

TEST(ProcessPlans, InvalidPlansAndFractions) {
    const SinglePlan single{20, 2};
    const DoublePlan dbl{20, 20, 0, 2, 3};
    for (Model model : {Model::Binomial, Model::Poisson}) {
        EXPECT_EQ(ProcessSingleOC(model, 1000, {0, 0}, 0.1), -1.0);
        EXPECT_EQ(ProcessSingleOC(model, 20, single, 0.1), -1.0) << "n = N";
        EXPECT_EQ(ProcessSingleOC(model, 1000, single, -0.1), -1.0);
        EXPECT_EQ(ProcessSingleCurtailedEffort(model, 1000, {5, 5}, 0.1), -1.0) << "c = n";
        EXPECT_EQ(ProcessDoubleOC(model, 1000, {20, 20, 2, 2, 3}, 0.1), -1.0) << "c1 = c2";
        EXPECT_EQ(ProcessDoubleOC(model, 1000, {20, 20, 0, 21, 22}, 0.1), -1.0) << "c2 > n1";
        EXPECT_EQ(ProcessDoubleOC(model, 30, dbl, 0.1), -1.0) << "n1 + n2 > N";
        // no lot: L and the efforts, but no AOQ, AOQL or ATI
        EXPECT_GT(ProcessSingleOC(model, 0, single, 0.1), 0.0);
        EXPECT_GT(ProcessSingleCurtailedEffort(model, 0, single, 0.1), 0.0);
        EXPECT_EQ(ProcessSingleAOQ(model, 0, single, 0.1), -1.0);
        EXPECT_EQ(ProcessSingleATI(model, 0, single, 0.1), -1.0);
        EXPECT_EQ(ProcessSingleAOQL(model, 0, single).value, 0.0);
        EXPECT_GT(ProcessDoubleOC(model, 0, dbl, 0.1), 0.0);
        EXPECT_EQ(ProcessDoubleAOQ(model, 0, dbl, 0.1), -1.0);
        EXPECT_EQ(ProcessDoubleAOQL(model, 0, dbl).value, 0.0);
    }
    EXPECT_EQ(ProcessSingleOC(Model::Binomial, 1000, single, 1.5), -1.0);
    EXPECT_GT(ProcessSingleOC(Model::Poisson, 1000, single, 0.05), 0.0);
    EXPECT_GE(ProcessSingleOC(Model::Poisson, 1000, single, 1.5), 0.0) << "more than one nonconformity per unit";
}

TEST(ProcessPlans, TheLotModelGivesTheLotsOwnBits) {
    Workspace direct, through;
    direct.SizeFor(4000);
    through.SizeFor(4000);
    const SinglePlan single{196, 4};
    const DoublePlan dbl{99, 99, 0, 3, 4};
    for (double p : {0.0, 0.01, 0.04, 0.2}) {
        const auto bits = [](double v) { return testing::Bits(v); };
        EXPECT_EQ(bits(SingleOC(through, Model::Hypergeometric, 4000, single, p)), bits(SingleOC(direct, 4000, single, p)));
        EXPECT_EQ(bits(SingleCurtailedEffort(through, Model::Hypergeometric, 4000, single, p)),
                  bits(SingleCurtailedEffort(direct, 4000, single, p)));
        EXPECT_EQ(bits(SingleAOQ(through, Model::Hypergeometric, 4000, single, p)),
                  bits(SingleAOQ(direct, 4000, single, p)));
        EXPECT_EQ(bits(DoubleOC(through, Model::Hypergeometric, 4000, dbl, p)), bits(DoubleOC(direct, 4000, dbl, p)));
        const DoubleEfforts a = DoubleEffort(through, Model::Hypergeometric, 4000, dbl, p);
        const DoubleEfforts b = DoubleEffort(direct, 4000, dbl, p);
        EXPECT_EQ(bits(a.curtailed), bits(b.curtailed));
        EXPECT_EQ(bits(a.uncurtailed), bits(b.uncurtailed));
        EXPECT_EQ(bits(DoubleAOQ(through, Model::Hypergeometric, 4000, dbl, p)), bits(DoubleAOQ(direct, 4000, dbl, p)));
    }
    EXPECT_EQ(SingleAOQLWalk(through, Model::Hypergeometric, 4000, single).value, SingleAOQLWalk(direct, 4000, single).value);
    EXPECT_EQ(DoubleAOQLWalk(through, Model::Hypergeometric, 4000, dbl).value, DoubleAOQLWalk(direct, 4000, dbl).value);
}

}  // namespace
}  // namespace stp
