// Enclosures of kernel values: the computed value, bit for bit, lies inside,
// and the enclosure is narrow enough to decide almost every comparison.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <bit>
#include <cmath>
#include <random>

#include "stats/bounds.h"
#include "stats/double_plan.h"
#include "stats/kernel.h"
#include "stats/single_plan.h"

namespace stp {
namespace {

TEST(EncloseNoneInSample, HoldsTheComputedProductOfLargeSamples) {
    std::mt19937_64 rng(17);
    int inexact = 0;
    for (int i = 0; i < 160; ++i) {
        // lots up to 4·10^6, samples beyond the exact limit, a few to a few
        // hundred nonconforming items expected in the sample
        const auto N = static_cast<std::int32_t>(std::uniform_int_distribution<std::int64_t>(140000, 4000000)(rng));
        const auto n = static_cast<std::int32_t>(
            std::uniform_int_distribution<std::int64_t>(66000, static_cast<std::int64_t>(N) * 9 / 10)(rng));
        const double expected = std::exp(std::uniform_real_distribution<double>(std::log(0.05), std::log(400.0))(rng));
        const auto D = static_cast<std::int32_t>(std::llround(expected * N / n));
        SCOPED_TRACE(::testing::Message() << "N=" << N << " D=" << D << " n=" << n);
        const Enclosure e = EncloseNoneInSample(N, D, n);
        const double exact = HypergeometricProbability(N, D, n, 0);
        EXPECT_LE(e.low, exact);
        EXPECT_GE(e.high, exact);
        if (!e.exact) {
            ++inexact;
            EXPECT_LE(e.high - e.low, 1e-9 * exact + 1e-300);
        }
    }
    EXPECT_GT(inexact, 150);
}

TEST(EncloseNoneInSample, ExactWhereThePassIsCheapOrTheValueFixed) {
    struct Case {
        std::int32_t N, D, n;
        double value;
    };
    const Case cases[] = {
        {1000, 10, 100, HypergeometricProbability(1000, 10, 100, 0)},  // small sample
        {10000000, 10000000, 5000000, 0.0},                             // 0 below the support
        {10000000, 9000000, 5000000, 0.0},
        {1000, 10, 1000, 0.0},   // sample of the whole lot: 0 lies below its support
        {1000, 10, 0, -1.0},     // no sample
    };
    for (const Case& c : cases) {
        const Enclosure e = EncloseNoneInSample(c.N, c.D, c.n);
        EXPECT_TRUE(e.exact) << c.N << " " << c.D << " " << c.n;
        EXPECT_EQ(e.low, c.value);
        EXPECT_EQ(e.high, c.value);
    }
    // No nonconforming item in the lot: the product is 1 up to its rounding.
    const Enclosure none = EncloseNoneInSample(100000000, 0, 50000000);
    EXPECT_LE(none.low, HypergeometricProbability(100000000, 0, 50000000, 0));
    EXPECT_GE(none.high, HypergeometricProbability(100000000, 0, 50000000, 0));
}

}  // namespace
}  // namespace stp

namespace stp {
namespace {

TEST(EncloseSingleOC, HoldsSingleOCBitForBit) {
    std::mt19937_64 rng(5);
    Workspace ws;
    int enclosed = 0;
    for (int i = 0; i < 400; ++i) {
        const auto N = static_cast<std::int32_t>(
            std::exp(std::uniform_real_distribution<double>(std::log(50.0), std::log(2.0e9))(rng)));
        const auto n = static_cast<std::int32_t>(std::uniform_int_distribution<std::int64_t>(
            1, std::min<std::int64_t>(N - 1, 400000))(rng));
        const double p = std::exp(std::uniform_real_distribution<double>(std::log(1e-5), std::log(0.5))(rng));
        const std::int32_t c = std::uniform_int_distribution<std::int32_t>(0, 300)(rng);
        ws.SizeFor(N);
        SCOPED_TRACE(::testing::Message() << "N=" << N << " n=" << n << " c=" << c << " p=" << p);
        const OCEnclosure e = EncloseSingleOC(N, n, c, p);
        const double oc = SingleOC(ws, N, SinglePlan{n, c}, p);
        if (!e.enclosed) continue;
        ++enclosed;
        EXPECT_LE(e.value.low, oc);
        EXPECT_GE(e.value.high, oc);
        if (e.value.exact) EXPECT_EQ(e.value.low, oc);
        else EXPECT_LE(e.value.high - e.value.low, 1e-9 * oc + 1e-300);
    }
    EXPECT_GT(enclosed, 350);
    // values fixed by the plan
    EXPECT_EQ(EncloseSingleOC(100, 100, 1, 0.1).value.low, -1.0);  // n = N
    EXPECT_EQ(EncloseSingleOC(100, 10, 10, 0.1).value.low, 1.0);   // c ≥ n
    EXPECT_EQ(EncloseSingleOC(100, 10, 3, 0.02).value.low, 1.0);   // c ≥ D
    EXPECT_FALSE(EncloseSingleOC(100, 95, 3, 0.5).enclosed);       // support from 45 on
}

}  // namespace
}  // namespace stp

namespace stp {
namespace {

TEST(EncloseDoubleAOQ, HoldsDoubleAOQAndDoubleOCBitForBit) {
    std::mt19937_64 rng(23);
    Workspace ws;
    int enclosed = 0, tiny = 0;
    for (int i = 0; i < 300; ++i) {
        const auto N = static_cast<std::int32_t>(
            std::exp(std::uniform_real_distribution<double>(std::log(200.0), std::log(1.0e8))(rng)));
        const auto draw = [&](std::int64_t lo, std::int64_t hi) {
            return static_cast<std::int32_t>(std::uniform_int_distribution<std::int64_t>(lo, hi)(rng));
        };
        DoublePlan plan;
        plan.n1 = draw(2, std::min<std::int64_t>(N / 3, 3000));
        plan.n2 = draw(1, std::min<std::int64_t>(N / 3, 6000));
        plan.c1 = draw(0, std::min(plan.n1 - 1, 30));
        plan.c2 = draw(plan.c1 + 1, std::min(plan.n1, plan.c1 + 40));
        plan.c3 = draw(plan.c2, std::min(plan.n1 + plan.n2, plan.c2 + 60));
        // lot qualities up to one half, most of them where the plan decides
        const double p = std::exp(std::uniform_real_distribution<double>(std::log(0.3 / N), std::log(0.5))(rng));
        const std::int32_t D = DefectCount(N, p);
        ws.SizeFor(N);
        SCOPED_TRACE(::testing::Message() << "N=" << N << " plan " << plan.n1 << " " << plan.n2 << " " << plan.c1
                                          << " " << plan.c2 << " " << plan.c3 << " D=" << D);
        const AOQEnclosure e = EncloseDoubleAOQ(N, plan, D);
        if (!e.enclosed) continue;
        ++enclosed;
        const double q = LotQuality(N, D);
        const double aoq = DoubleAOQ(ws, N, plan, q);
        const double oc = DoubleOC(ws, N, plan, q);
        EXPECT_LE(e.aoq.low, aoq);
        EXPECT_GE(e.aoq.high, aoq);
        EXPECT_GE(e.oc_high, static_cast<long double>(oc));
        EXPECT_LE(e.aoq.high - e.aoq.low, 3e-9 * aoq + 1e-300);
        DoubleTerms terms(N, plan, D, false);
        const OCEnclosure o = terms.OC(plan.c1);
        ASSERT_TRUE(o.enclosed);
        EXPECT_LE(o.value.low, oc);
        EXPECT_GE(o.value.high, oc);
        EXPECT_LE(o.value.high - o.value.low, 3e-9 * oc + 1e-300);
        // The narrower enclosure for printed digits holds it too, and is
        // narrower except where C(n1, c1 + 1) is a quotient of gamma values.
        const OCEnclosure narrow = terms.NarrowOC(plan.c1);
        ASSERT_TRUE(narrow.enclosed);
        EXPECT_LE(narrow.value.low, oc);
        EXPECT_GE(narrow.value.high, oc);
        const bool gamma_start =
            D > plan.c1 && plan.n1 > 30 && plan.n1 <= 170 && std::min(plan.c1 + 1, plan.n1 - plan.c1 - 1) > 20;
        if (!gamma_start) {
            EXPECT_LE(narrow.value.high - narrow.value.low, 1e-10 * oc + 1e-300);
        }
        if (aoq < 1e-300) ++tiny;
    }
    EXPECT_GT(enclosed, 200);
    EXPECT_GT(tiny, 0);  // values in the subnormal range and below are met too
}

TEST(EncloseDoubleAOQ, HoldsPoorLotQualitiesWhosePointsLieBelowTheExtendedRange) {
    // P(X1 = 0) and P(both samples clean) lie far below 2^-16382 in the
    // first plan's poorer lots, while the sums of ratios up to c1 and c3 grow
    // far above 1; in the second plan's lot they pass 2^8000 on their way to
    // an OC near 1/4
    struct Case {
        std::int32_t N;
        DoublePlan plan;
        std::int32_t D;
    };
    const Case cases[] = {
        {10000000, {40000, 40000, 40, 80, 120}, 20000},    {10000000, {40000, 40000, 40, 80, 120}, 60000},
        {10000000, {40000, 40000, 40, 80, 120}, 200000},   {10000000, {40000, 40000, 40, 80, 120}, 1000000},
        {10000000, {40000, 40000, 40, 80, 120}, 5000000},  {1000000, {35000, 35000, 3000, 3500, 7000}, 100000},
    };
    Workspace ws;
    for (const auto& [N, plan, D] : cases) {
        SCOPED_TRACE(::testing::Message() << "N=" << N << " c3=" << plan.c3 << " D=" << D);
        ws.SizeFor(N);
        const DoubleAOQEnclosures enclosures(N, plan);
        const AOQEnclosure e = enclosures.At(D);
        ASSERT_TRUE(e.enclosed);
        const double q = LotQuality(N, D);
        const double aoq = DoubleAOQ(ws, N, plan, q);
        EXPECT_LE(e.aoq.low, aoq);
        EXPECT_GE(e.aoq.high, aoq);
        EXPECT_GE(e.oc_high, static_cast<long double>(DoubleOC(ws, N, plan, q)));
        EXPECT_LE(e.aoq.high - e.aoq.low, 3e-9 * aoq + 1e-300);
    }
}

TEST(EncloseDoubleAOQ, LeavesSupportsAboveZeroAndTheCleanLotToTheKernel) {
    const DoublePlan plan{60, 39, 0, 2, 5};
    EXPECT_FALSE(EncloseDoubleAOQ(100, plan, 0).enclosed);   // nothing to weigh
    EXPECT_FALSE(EncloseDoubleAOQ(100, plan, 45).enclosed);  // the first sample holds at least 5
    EXPECT_FALSE(EncloseDoubleAOQ(100, plan, 20).enclosed);  // the second sample holds at least 18
    EXPECT_TRUE(EncloseDoubleAOQ(100, plan, 2).enclosed);
}

}  // namespace
}  // namespace stp

namespace stp {
namespace {

TEST(DoubleTerms, MovedOnToLargerAndSmallerC3TheyHoldEveryC1) {
    // The double search forms the terms once per first sample size and moves
    // them on as c3 grows; a smaller c3 starts the sums again.
    constexpr std::int32_t N = 200000;
    Workspace ws;
    ws.SizeFor(N);
    const DoublePlan base{400, 800, 0, 12, 12};
    const double p = 0.02;
    const std::int32_t D = DefectCount(N, p);
    DoubleTerms terms(N, base, D, false);
    for (const std::int32_t c3 : {12, 13, 20, 37, 15}) {
        terms.ExtendTo(c3);
        for (std::int32_t c1 = 0; c1 < base.c2; ++c1) {
            SCOPED_TRACE(::testing::Message() << "c1=" << c1 << " c3=" << c3);
            const DoublePlan plan{base.n1, base.n2, c1, base.c2, c3};
            const double oc = DoubleOC(ws, N, plan, p);
            const OCEnclosure e = terms.OC(c1);
            ASSERT_TRUE(e.enclosed);
            EXPECT_LE(e.value.low, oc);
            EXPECT_GE(e.value.high, oc);
            EXPECT_LE(e.value.high - e.value.low, 3e-9 * oc);
        }
    }
}

}  // namespace
}  // namespace stp

namespace stp {
namespace {

TEST(DoubleTerms, FormedAnewForAnotherC2TheyHaveTheBitsOfFreshTerms) {
    // The double search forms the terms of a first sample size again for
    // the next c2 and keeps the first sample's terms when the samples and D
    // are the same. Each step below reuses the storage of the one before: a
    // larger c2, a smaller one, another D, the AOQ, the samples of another
    // size, and back.
    constexpr std::int32_t N = 300000;
    const std::int32_t D = DefectCount(N, 0.015);
    struct Step {
        DoublePlan plan;
        std::int32_t D;
        bool want_aoq;
    };
    const Step steps[] = {
        {{2000, 4000, 0, 12, 30}, D, false},     {{2000, 4000, 0, 20, 41}, D, false},
        {{2000, 4000, 0, 9, 9}, D, false},       {{2000, 4000, 0, 33, 70}, D, false},
        {{2000, 4000, 0, 40, 80}, D + 1, false}, {{2000, 4000, 0, 45, 90}, D, false},
        {{2000, 4000, 0, 45, 60}, D, true},      {{2000, 4000, 0, 50, 60}, D, false},
        {{2001, 4002, 0, 50, 60}, D, false},     {{2000, 4000, 0, 52, 100}, D, false},
    };
    DoubleTerms reused(N, steps[0].plan, steps[0].D, steps[0].want_aoq);
    for (const auto& [plan, d, want_aoq] : steps) {
        SCOPED_TRACE(::testing::Message() << "n1=" << plan.n1 << " c2=" << plan.c2 << " c3=" << plan.c3 << " D=" << d
                                          << (want_aoq ? " with the AOQ" : ""));
        reused.Form(N, plan, d, want_aoq);
        DoubleTerms fresh(N, plan, d, want_aoq);
        for (std::int32_t c1 = 0; c1 < plan.c2; ++c1) {
            const OCEnclosure a = reused.OC(c1), b = fresh.OC(c1);
            ASSERT_TRUE(b.enclosed);
            ASSERT_TRUE(a.enclosed);
            EXPECT_EQ(std::bit_cast<std::uint64_t>(a.value.low), std::bit_cast<std::uint64_t>(b.value.low)) << c1;
            EXPECT_EQ(std::bit_cast<std::uint64_t>(a.value.high), std::bit_cast<std::uint64_t>(b.value.high)) << c1;
        }
    }
}

}  // namespace
}  // namespace stp

namespace stp {
namespace {

TEST(DoubleTerms, KeptForTheNextC2AtTheSameC3TheyHoldEveryC1) {
    // The double search asks the terms of a first sample size again in the
    // next c2, often at the c3 they were left at: the diagonal formed so far
    // is kept, and only the new largest count is summed anew; the sums of the
    // counts kept take the new count's terms when they are read. Lots where
    // c2 passes D keep the same largest count, and with it the bits of fresh
    // terms.
    struct Case {
        std::int32_t N;
        DoublePlan plan;  // the first c2; c1 is not used
        double p;
    };
    const Case cases[] = {
        {200000, {400, 800, 0, 12, 20}, 0.02},        // every c1 down to 0
        {1000000, {3000, 9000, 0, 40, 95}, 0.011},    // a large second sample
        {50000, {1500, 1500, 0, 25, 27}, 0.02},       // c3 reaches c2
        {100000, {2000, 4000, 0, 30, 70}, 0.0002},    // D = 20 below c2: the largest count stays
        {3000000, {20000, 40000, 0, 60, 150}, 0.004}, // a first sample's mean above c2
    };
    for (const auto& [N, first, p] : cases) {
        const std::int32_t D = DefectCount(N, p);
        Workspace ws;
        ws.SizeFor(N);
        DoubleTerms kept(N, first, D, false);
        // formed down to half of the counts: the rest are formed below those kept
        for (std::int32_t c1 = first.c2 - 1; c1 >= first.c2 / 2; --c1) kept.OC(c1);
        // c2 + 1 and c2 + 2 at the same c3 keep the diagonal (the second on
        // top of the first), c2 + 3 at c3 + 1 forms it anew
        for (std::int32_t more = 1; more <= 3; ++more) {
            const DoublePlan next{first.n1, first.n2, 0, first.c2 + more, first.c3 + more / 3};
            SCOPED_TRACE(::testing::Message() << "N=" << N << " n1=" << next.n1 << " c2=" << next.c2
                                              << " c3=" << next.c3 << " D=" << D);
            kept.Form(N, next, D, false);
            DoubleTerms fresh(N, next, D, false);
            for (std::int32_t c1 = next.c2 - 1; c1 >= 0; --c1) {
                const DoublePlan plan{next.n1, next.n2, c1, next.c2, next.c3};
                const OCEnclosure e = kept.OC(c1), f = fresh.OC(c1);
                ASSERT_EQ(e.enclosed, f.enclosed) << c1;
                if (!e.enclosed) continue;
                const double oc = DoubleOC(ws, N, plan, p);
                EXPECT_LE(e.value.low, oc) << c1;
                EXPECT_GE(e.value.high, oc) << c1;
                EXPECT_LE(e.value.high - e.value.low, 3e-9 * oc) << c1;
                if (D <= first.c2) {
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(e.value.low), std::bit_cast<std::uint64_t>(f.value.low)) << c1;
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(e.value.high), std::bit_cast<std::uint64_t>(f.value.high)) << c1;
                }
            }
        }
    }
}

}  // namespace
}  // namespace stp

namespace stp {
namespace {

// Large single plans, a few to a few hundred nonconforming items expected in
// the sample and acceptance numbers on both sides of that, below 30 (where
// the kernel's first term takes the binomial coefficient) and above.
TEST(EncloseSingleCurtailedEffort, HoldsTheComputedEffortBitForBit) {
    std::mt19937_64 rng(41);
    Workspace ws;
    int enclosed = 0;
    for (int i = 0; i < 120; ++i) {
        const auto N = static_cast<std::int32_t>(std::uniform_int_distribution<std::int64_t>(140000, 2000000)(rng));
        const auto n = static_cast<std::int32_t>(
            std::uniform_int_distribution<std::int64_t>(66000, std::min<std::int64_t>(N * 3 / 4, 400000))(rng));
        const double expected = std::exp(std::uniform_real_distribution<double>(std::log(0.5), std::log(300.0))(rng));
        const double p = std::min(0.5, expected / n);
        const std::int32_t c = static_cast<std::int32_t>(
            std::uniform_real_distribution<double>(0.0, 1.6)(rng) * expected);
        ws.SizeFor(N);
        SCOPED_TRACE(::testing::Message() << "N=" << N << " n=" << n << " c=" << c << " p=" << p);
        const EffortEnclosure e = EncloseSingleCurtailedEffort(N, n, c, p);
        if (!e.enclosed) continue;
        ++enclosed;
        const double effort = SingleCurtailedEffort(ws, N, SinglePlan{n, c}, p);
        EXPECT_LE(e.value.low, effort);
        EXPECT_GE(e.value.high, effort);
        EXPECT_LE(e.value.high - e.value.low, 1e-9 * effort);
    }
    EXPECT_GT(enclosed, 100);
}

TEST(EncloseSingleCurtailedEffort, LeavesCheapAndIrregularPlansToTheKernel) {
    struct Case {
        const char* why;
        std::int32_t N, n, c;
        double p;
    };
    const Case cases[] = {
        {"small sample", 1000000, 60000, 10, 0.001},
        {"c at the nonconforming items", 1000000, 100000, 1000, 0.001},
        {"c above them", 1000000, 100000, 1500, 0.001},
        {"c + 1 = n", 1000000, 100000, 99999, 0.5},
        {"support above 0", 1000000, 600000, 10, 0.4},
        {"sample of the lot", 100000, 100000, 10, 0.001},
        {"p above 1", 1000000, 100000, 10, 1.5},
    };
    for (const Case& c : cases) EXPECT_FALSE(EncloseSingleCurtailedEffort(c.N, c.n, c.c, c.p).enclosed) << c.why;
}

std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// Double plans with second samples beyond the pass limit: the effort without
// curtailing bit for bit, the curtailed one enclosed. Acceptance numbers far
// above the first sample's mean let DoubleEffort leave out the terms of
// improbable counts.
TEST(EncloseDoubleEffort, HoldsDoubleEffortBitForBit) {
    std::mt19937_64 rng(43);
    Workspace ws;
    int enclosed = 0;
    for (int i = 0; i < 30; ++i) {
        const std::int32_t faktor = std::uniform_int_distribution<std::int32_t>(1, 3)(rng);
        const auto n1 =
            static_cast<std::int32_t>(std::uniform_int_distribution<std::int64_t>(70000, 150000)(rng) / faktor);
        const std::int32_t n2 = faktor * n1;
        const auto N = static_cast<std::int32_t>(
            std::uniform_int_distribution<std::int64_t>(n1 + n2 + 1000, 4 * static_cast<std::int64_t>(n1 + n2))(rng));
        const double expected = std::exp(std::uniform_real_distribution<double>(std::log(0.5), std::log(40.0))(rng));
        const double p = expected / n1;
        const std::int32_t c1 =
            static_cast<std::int32_t>(std::uniform_real_distribution<double>(0.0, 1.2)(rng) * expected);
        const std::int32_t c2 = c1 + std::uniform_int_distribution<std::int32_t>(1, 20)(rng);
        const std::int32_t c3 = c2 + static_cast<std::int32_t>(std::uniform_real_distribution<double>(0.0, 1.5)(rng) *
                                                               expected * faktor);
        const DoublePlan plan{n1, n2, c1, c2, c3};
        ws.SizeFor(N);
        SCOPED_TRACE(::testing::Message() << "N=" << N << " n1=" << n1 << " n2=" << n2 << " c1=" << c1
                                          << " c2=" << c2 << " c3=" << c3 << " p=" << p);
        const DoubleEffortEnclosure e = EncloseDoubleEffort(ws, N, plan, p);
        ASSERT_TRUE(e.enclosed);
        ++enclosed;
        const DoubleEfforts efforts = DoubleEffort(ws, N, plan, p);
        EXPECT_EQ(Bits(e.uncurtailed), Bits(efforts.uncurtailed));
        EXPECT_LE(e.curtailed.low, efforts.curtailed);
        EXPECT_GE(e.curtailed.high, efforts.curtailed);
        EXPECT_LE(e.curtailed.high - e.curtailed.low, 1e-9 * efforts.curtailed);
    }
    EXPECT_EQ(enclosed, 30);
}

TEST(EncloseDoubleEffort, LeavesSmallAndIrregularPlansToDoubleEffort) {
    struct Case {
        const char* why;
        std::int32_t N;
        DoublePlan plan;
        double p;
    };
    const Case cases[] = {
        {"second sample within the pass limit", 1000000, {100000, 60000, 1, 5, 9}, 0.0001},
        {"invalid plan: c2 not above c1", 1000000, {100000, 100000, 5, 5, 9}, 0.0001},
        {"invalid plan: samples of the lot", 200000, {100000, 100000, 1, 5, 9}, 0.0001},
        {"p above 1", 1000000, {100000, 100000, 1, 5, 9}, 1.5},
        {"first sample's support above 0", 1000000, {100000, 100000, 1, 5, 9}, 0.95},
        // P(Y = 0) of the second sample lies far below the extended range:
        // its terms need passes, which DoubleEffort takes side by side
        {"second sample's passes", 1000000, {300, 200000, 1, 5, 9}, 0.06},
    };
    Workspace ws;
    for (const Case& c : cases) {
        ws.SizeFor(c.N);
        EXPECT_FALSE(EncloseDoubleEffort(ws, c.N, c.plan, c.p).enclosed) << c.why;
    }
}

}  // namespace
}  // namespace stp

namespace stp {
namespace {

// The double search forms the terms of a new first sample size from kept
// terms of a size a few items away: P(X1 = 0) and the top of the second
// sample's diagonal by the factors between the two sizes, and the next size
// from those. Every c1's enclosure holds DoubleOC's bits and stays as
// narrow as that of fresh terms, on both sides, for odd and even distances,
// up to the farthest distance taken and beyond it.
TEST(DoubleTerms, FormedFromANearbySizeTheyHoldEveryC1) {
    constexpr std::int32_t N = 1000000;
    const double p = 0.004;
    const std::int32_t D = DefectCount(N, p);
    Workspace ws;
    ws.SizeFor(N);
    for (const std::int32_t faktor : {1, 2, 3}) {
        SCOPED_TRACE(::testing::Message() << "faktor " << faktor);
        const auto plan_of = [faktor](std::int32_t n1) { return DoublePlan{n1, faktor * n1, 0, 30, 60}; };
        const auto expect_holds = [&](DoubleTerms& terms, std::int32_t n1) {
            for (std::int32_t c1 = 0; c1 < 30; c1 += 3) {
                DoublePlan plan = plan_of(n1);
                plan.c1 = c1;
                const double oc = DoubleOC(ws, N, plan, p);
                const OCEnclosure e = terms.OC(c1);
                ASSERT_TRUE(e.enclosed) << c1;
                EXPECT_LE(e.value.low, oc) << c1;
                EXPECT_GE(e.value.high, oc) << c1;
                EXPECT_LE(e.value.high - e.value.low, 3e-9 * oc) << c1;
            }
        };
        const DoubleTerms base(N, plan_of(3000), D, false);
        for (const std::int32_t delta : {1, 2, 3, 5, 17, 48, 49, 200, -1, -2, -7, -31, -48, -60}) {
            SCOPED_TRACE(::testing::Message() << "n1 = 3000 + " << delta);
            DoubleTerms terms(N, plan_of(3000 + delta), D, false, &base);
            expect_holds(terms, 3000 + delta);
        }
        {
            SCOPED_TRACE("each size from the one before");
            DoubleTerms a(N, plan_of(3000), D, false, &base), b = a;
            for (std::int32_t n1 = 3001; n1 <= 3060; ++n1) {
                DoubleTerms& next = (n1 % 2 == 0) ? a : b;
                const DoubleTerms& before = (n1 % 2 == 0) ? b : a;
                next.Form(N, plan_of(n1), D, false, &before);
                expect_holds(next, n1);
            }
        }
        {
            SCOPED_TRACE("terms of another D, lot, c2 or second sample give nothing");
            const DoubleTerms other_d(N, plan_of(3001), D + 1, false);
            const DoubleTerms other_lot(N + 1, plan_of(3001), D, false);
            DoublePlan other_c2 = plan_of(3001);
            other_c2.c2 = 31;
            const DoubleTerms other_u2(N, other_c2, D, false);
            const DoubleTerms other_faktor(N, {3001, (faktor + 1) * 3001, 0, 30, 60}, D, false);
            for (const DoubleTerms* near : {&other_d, &other_lot, &other_u2, &other_faktor}) {
                DoubleTerms terms(N, plan_of(3002), D, false, near);
                expect_holds(terms, 3002);
            }
        }
    }
}

}  // namespace
}  // namespace stp

namespace stp {
namespace {

// The first sample's terms are kept as doubles relative to P(X1 = 0). Where
// that point lies far below the double range, the terms are scaled down so
// that the largest do not overflow; where the mean count is tiny, those of
// large counts fall below the normal range. Either way every c1's
// enclosure holds DoubleOC's bits, also with the AOQ's terms and after the
// terms were formed for another c2 and kept for this one.
TEST(DoubleTerms, FirstSampleTermsBeyondTheDoubleRangeHoldEveryC1) {
    struct Case {
        std::int32_t N;
        DoublePlan plan;  // c1 is not used
        double p;
        const char* what;
    };
    const Case cases[] = {
        {2000000, {12000, 12000, 0, 1300, 2500}, 0.1, "P(X1 = 0) near 2^-1800"},
        {100000000, {400, 800, 0, 150, 199}, 0.000002, "r_x below 2^-1022 from x = 69 on"},
    };
    for (const auto& [N, plan, p, what] : cases) {
        SCOPED_TRACE(what);
        const std::int32_t D = DefectCount(N, p);
        Workspace ws;
        ws.SizeFor(N);
        DoublePlan larger = plan, smaller = plan;
        larger.c2 += 7;
        smaller.c2 -= 20;
        DoubleTerms reused(N, larger, D, false);
        reused.Form(N, plan, D, false);
        DoubleTerms regrown(N, plan, D, false);
        regrown.Form(N, smaller, D, false);
        regrown.Form(N, plan, D, false);
        DoubleTerms fresh(N, plan, D, false), with_aoq(N, plan, D, true);
        for (const std::int32_t c1 : {0, 1, plan.c2 / 2, plan.c2 - 40, plan.c2 - 1}) {
            DoublePlan at = plan;
            at.c1 = c1;
            const double oc = DoubleOC(ws, N, at, p);
            for (DoubleTerms* terms : {&fresh, &reused, &regrown, &with_aoq}) {
                const OCEnclosure e = terms->OC(c1);
                ASSERT_TRUE(e.enclosed) << c1;
                EXPECT_LE(e.value.low, oc) << c1;
                EXPECT_GE(e.value.high, oc) << c1;
                EXPECT_LE(e.value.high - e.value.low, 3e-9 * oc + 1e-300) << c1;
            }
        }
    }
}

}  // namespace
}  // namespace stp
