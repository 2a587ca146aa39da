// Hypergeometric kernel: binomial coefficients, gamma function, point
// probabilities, ranges written into a work table, and D = N·p.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "stats/kernel.h"
#include "stats/errors.h"
#include "support/reference.h"

namespace stp {
namespace {

using testing::ErrorInEps;
using testing::RecordingSink;

using testing::Bits;

// ---------------------------------------------------------------------------
// A literal reference: every running value a plain double, every step formed
// in extended precision and rounded once. It records the smallest magnitude
// it stored, so that a test can tell whether a case stayed in the normal range.

struct LiteralTrace {
    double smallest = std::numeric_limits<double>::infinity();
    bool finite = true;
    void Note(double v) {
        if (std::fabs(v) < smallest) smallest = std::fabs(v);
        if (!std::isfinite(v)) finite = false;
    }
    bool Normal() const { return finite && smallest >= DBL_MIN; }
};

// The start coefficient as the literal kernel forms it: from k = 21 on a
// sample above 30 takes the gamma quotient, which overflows for a ≥ 171.
double LiteralStartCoefficient(std::int32_t a, std::int32_t k, LiteralTrace& trace) {
    const std::int32_t kk = std::min(k, a - k);
    double c;
    if (a > 30 && kk >= 21) {
        const double t = static_cast<double>(static_cast<long double>(GammaFunction(a + 1.0)) / GammaFunction(kk + 1.0));
        c = static_cast<double>(static_cast<long double>(t) / GammaFunction(a - kk + 1.0));
    } else {
        c = BinomialCoefficient(a, k);
    }
    trace.Note(c);
    return c;
}

double LiteralPass(double v, std::int64_t N, std::int64_t D, std::int64_t n, std::int64_t x, LiteralTrace& trace) {
    for (std::int64_t i = 0; i < n; ++i) {
        const std::int64_t f = i < x ? D - i : N - D - n + 1 + i;
        v = static_cast<double>((static_cast<long double>(f) * v) / static_cast<long double>(N - i));
        trace.Note(v);
    }
    return v;
}

double LiteralProbability(std::int32_t N, std::int32_t D, std::int32_t n, std::int32_t x, LiteralTrace& trace) {
    const bool built_after = !(n <= 30 || x <= 1);
    double v = built_after ? n : BinomialCoefficient(n, x);
    v = LiteralPass(v, N, D, n, x, trace);
    if (built_after)
        for (std::int64_t j = 2; j <= x; ++j) {
            v = static_cast<double>((static_cast<long double>(n + 1 - j) * v) / static_cast<long double>(j));
            trace.Note(v);
        }
    return v;
}

// Valid arguments with first and last inside the support.
void LiteralDistribution(std::int32_t N, std::int32_t D, std::int32_t n, std::int32_t first, std::int32_t last,
                         std::vector<double>& table, double& sum, LiteralTrace& trace) {
    double v = LiteralPass(LiteralStartCoefficient(n, first, trace), N, D, n, first, trace);
    table.assign(static_cast<std::size_t>(last) + 1, 0.0);
    table[first] = v;
    sum = v;
    for (std::int64_t x = first + 1; x <= last; ++x) {
        const long double divisor = static_cast<long double>((std::int64_t{N} - D - n + x) * x);
        v = static_cast<double>((static_cast<long double>(D - x + 1) * v * static_cast<long double>(n - x + 1)) /
                                divisor);
        table[x] = v;
        trace.Note(v);
        sum = static_cast<double>(static_cast<long double>(v) + sum);
        trace.Note(sum);
    }
}

DistTable FilledTable(std::int64_t size, std::int64_t filled, double fill) {
    DistTable t;
    t.Resize(size);
    for (std::int64_t i = 0; i < filled; ++i) t.Set(i, fill);
    return t;
}

// ---------------------------------------------------------------------------
// BinomialCoefficient

TEST(BinomialCoefficient, WorkedValues) {
    struct Case {
        std::int32_t a, k;
        double expected;
    };
    // Exact integers; the product path makes results below 1e12 whole again.
    const Case cases[] = {
        {5, 7, 0.0},           {5, -1, 0.0},          {-3, 0, 0.0},         {-3, -5, 0.0},
        {0, 0, 1.0},           {7, 6, 7.0},           {7, 7, 1.0},          {30, 15, 155117520.0},
        {30, 29, 30.0},        {40, 2, 780.0},        {31, 20, 84672315.0}, {60, 10, 75394027566.0},
        {1000, 999, 1000.0},   {2147483646, 1, 2147483646.0},            {2147483647, 2147483647, 1.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BinomialCoefficient(c.a, c.k), c.expected) << "C(" << c.a << ", " << c.k << ")";
}

TEST(BinomialCoefficient, SmallTableFollowsTheAdditionRule) {
    std::uint64_t pascal[31][31] = {};
    for (int a = 0; a <= 30; ++a) {
        pascal[a][0] = pascal[a][a] = 1;
        for (int k = 1; k < a; ++k) pascal[a][k] = pascal[a - 1][k - 1] + pascal[a - 1][k];
    }
    for (int a = 0; a <= 30; ++a)
        for (int k = 0; k <= a; ++k)
            EXPECT_EQ(BinomialCoefficient(a, k), static_cast<double>(pascal[a][k])) << a << " " << k;
}

TEST(BinomialCoefficient, LargeValuesWithinAFewUlps) {
    // Above 1e12 the product is left as computed; from k = 21 on (a ≤ 170)
    // the gamma quotient is taken and never made whole.
    EXPECT_LE(ErrorInEps(BinomialCoefficient(100, 20), 535983370403809682970.0L), 8.0);
    const double c50 = BinomialCoefficient(50, 25);
    EXPECT_LE(ErrorInEps(c50, 126410606437752.0L), 8.0);
    EXPECT_NE(c50, std::nearbyint(c50)) << "the gamma path is not rounded to a whole number";
    EXPECT_LE(ErrorInEps(BinomialCoefficient(300, 279), 1.0000578345229512e+32L), 1.0);
}

// The bound the double search's narrow enclosures take for a start value
// from C(a, k): checked against the exact integers where they fit in 128
// bits, for the exact values and the products of rounded quotients.
TEST(BinomialCoefficient, RoundingBoundHoldsAgainstTheExactIntegers) {
    for (std::int32_t a = 2; a <= 130; ++a) {
        unsigned __int128 exact = 1;  // C(a, k), built up k by k
        // beyond 20 counts from an end of a sample above 30: the gamma quotient, no bound derived
        const std::int32_t last = a <= 30 ? a / 2 : std::min(a / 2, 20);
        for (std::int32_t k = 1; k <= last; ++k) {
            exact = exact * static_cast<unsigned>(a - k + 1) / static_cast<unsigned>(k);
            const long double bound = BinomialCoefficientRounding(a, k);
            ASSERT_EQ(bound, BinomialCoefficientRounding(a, a - k)) << a << " " << k;
            const long double value = static_cast<long double>(exact);
            const long double error = fabsl(static_cast<long double>(BinomialCoefficient(a, k)) - value) / value;
            EXPECT_LE(error, bound) << "C(" << a << ", " << k << ")";
        }
    }
}

TEST(BinomialCoefficient, BeyondTheGammaRangeCorrectlyRoundedOrInfinite) {
    struct Case {
        std::int32_t a, k;
        double expected;  // the exact integer rounded to nearest
    };
    const Case cases[] = {
        {171, 85, 1.8183348319970882e+50},      {171, 86, 1.8183348319970882e+50},
        {1000, 500, 2.7028824094543655e+299},   {1500, 30, 5.398814945090107e+62},
        {2147483646, 21, 1.828871594697567e+176}, {2147483646, 33, 1.0351415878884966e+271},
        {1029, 514, 1.429820686498904e+308},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Bits(BinomialCoefficient(c.a, c.k)), Bits(c.expected)) << "C(" << c.a << ", " << c.k << ")";
    EXPECT_EQ(BinomialCoefficient(1030, 515), std::numeric_limits<double>::infinity());
    EXPECT_EQ(BinomialCoefficient(2147483646, 1073741823), std::numeric_limits<double>::infinity());
}

// ---------------------------------------------------------------------------
// GammaFunction

TEST(GammaFunction, WholeNumbersGiveFactorials) {
    long double factorial = 1;  // (m - 1)!, within 0.1 epsilon of the exact value
    for (int m = 2; m <= 171; ++m) {
        factorial *= (m - 1);
        EXPECT_LE(ErrorInEps(GammaFunction(m), factorial), 4.0) << "Gamma(" << m << ")";
    }
}

TEST(GammaFunction, OtherArgumentsAgreeWithTheLibrary) {
    const double xs[] = {0.5, 1.0, 1.5, 2.5, 2.75, 10.25, 33.0, 35.5, 100.1, 150.5, 170.5, -0.5, -1.5, -10.3, -34.5, -50.25};
    for (double x : xs) EXPECT_LE(ErrorInEps(GammaFunction(x), tgammal(x)), 16.0) << "Gamma(" << x << ")";
}

// ---------------------------------------------------------------------------
// HypergeometricProbability

TEST(HypergeometricProbability, SmallLotExactFractions) {
    struct Case {
        std::int32_t N, D, n, x;
        long double expected;
    };
    const Case cases[] = {
        {10, 3, 4, 1, 0.5L},      {10, 3, 4, 0, 1.0L / 6}, {10, 3, 4, 2, 0.3L}, {10, 3, 4, 3, 1.0L / 30},
        {10, 3, 9, 3, 0.7L},      {10, 10, 4, 4, 1.0L},    {10, 0, 4, 0, 1.0L}, {10, 3, 1, 1, 0.3L},
        {10, 9, 4, 3, 0.4L},      {10, 5, 9, 4, 0.5L},
    };
    for (const auto& c : cases)
        EXPECT_LE(ErrorInEps(HypergeometricProbability(c.N, c.D, c.n, c.x), c.expected), 4.0)
            << c.N << " " << c.D << " " << c.n << " " << c.x;
}

TEST(HypergeometricProbability, ZeroOutsideSupportAndMinusOneForInvalidLots) {
    struct Case {
        std::int32_t N, D, n, x;
        double expected;
    };
    const Case cases[] = {
        {10, 3, 4, 4, 0.0},    // x > D
        {10, 3, 4, -1, 0.0},   // x < 0
        {10, 9, 4, 2, 0.0},    // x < lo = 3
        {10, 3, 10, 3, -1.0},  // n = N
        {10, 3, 0, 0, -1.0},   // n = 0, x inside the support
        {10, 3, 0, 1, 0.0},    // n = 0, x outside
        {10, 12, 4, 2, 0.0},   // D > N, but x < lo = 6
        {10, -1, 4, 0, 0.0},   // D < 0 leaves an empty support
        {10, 3, 11, 3, 0.0},   // n > N leaves an empty support
    };
    for (const auto& c : cases)
        EXPECT_EQ(Bits(HypergeometricProbability(c.N, c.D, c.n, c.x)), Bits(c.expected))
            << c.N << " " << c.D << " " << c.n << " " << c.x;
}

// ---------------------------------------------------------------------------
// HypergeometricDistribution

TEST(HypergeometricDistribution, WholeSupportOfASmallLot) {
    DistTable t = FilledTable(11, 11, 42.0);
    double sum = 0;
    RecordingSink sink;
    HypergeometricDistribution(10, 3, 4, 0, 4, t, sum, sink);
    const long double expected[] = {1.0L / 6, 0.5L, 0.3L, 1.0L / 30};
    for (int x = 0; x < 4; ++x) EXPECT_LE(ErrorInEps(t.Get(x), expected[x]), 4.0) << x;
    EXPECT_EQ(Bits(t.Get(4)), Bits(0.0));
    EXPECT_EQ(t.Get(5), 42.0);
    EXPECT_LE(ErrorInEps(sum, 1.0L), 4.0);
    EXPECT_TRUE(sink.support_beyond_lot.empty());
}

TEST(HypergeometricDistribution, ClippingAndSwappedRanges) {
    struct Case {
        std::int32_t N, D, n, first, last;
        std::vector<double> entries;  // entries 0 … entries.size()-1 after the call; NaN = untouched
        long double sum;
    };
    const double untouched = std::nan("");
    const Case cases[] = {
        // the support starts at 3: the request lies below it, entry 3 stays
        {10, 9, 4, 0, 2, {0.0, 0.0, 0.0, untouched}, 0.0L},
        // last < first: the range is 1 … 3
        {10, 3, 4, 3, 1, {untouched, 0.5, 0.3, 1.0 / 30, untouched}, 5.0L / 6},
        // a negative first is taken as 0
        {10, 3, 4, -4, 1, {1.0 / 6, 0.5, untouched}, 2.0L / 3},
        // counts above the support are zeroed from hi + 1 on
        {10, 3, 4, 2, 7, {untouched, untouched, 0.3, 1.0 / 30, 0.0, 0.0, 0.0, 0.0, untouched}, 1.0L / 3},
        // n = N is invalid: the zeroing below lo = 3 happens, nothing else
        {10, 3, 10, 0, 3, {0.0, 0.0, 0.0, untouched}, -1.0L},
        // n = 0 is invalid: hi = 0, so the counts above it are zeroed
        {10, 3, 0, 0, 2, {untouched, 0.0, 0.0, untouched}, -1.0L},
        // D > N is invalid: zeroing below lo = 6 and above hi = 4
        {10, 12, 4, 0, 7, {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, untouched}, -1.0L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.N << " " << c.D << " " << c.n << " " << c.first << " " << c.last);
        DistTable t = FilledTable(11, 11, 42.0);
        double sum = 7.0;
        RecordingSink sink;
        HypergeometricDistribution(c.N, c.D, c.n, c.first, c.last, t, sum, sink);
        for (std::size_t x = 0; x < c.entries.size(); ++x) {
            if (std::isnan(c.entries[x]))
                EXPECT_EQ(t.Get(static_cast<std::int64_t>(x)), 42.0) << "entry " << x;
            else if (c.entries[x] == 0.0)
                EXPECT_EQ(Bits(t.Get(static_cast<std::int64_t>(x))), Bits(0.0)) << "entry " << x;
            else
                EXPECT_LE(ErrorInEps(t.Get(static_cast<std::int64_t>(x)), c.entries[x]), 4.0) << "entry " << x;
        }
        if (c.sum <= 0)
            EXPECT_EQ(sum, static_cast<double>(c.sum));
        else
            EXPECT_LE(ErrorInEps(sum, c.sum), 4.0);
        EXPECT_TRUE(sink.support_beyond_lot.empty());
    }
}

TEST(HypergeometricDistribution, SupportBeyondTheLotIsReportedThenZeroed) {
    // n = 15 > N = 10 with D = 10: the support would start at 15, beyond count N
    DistTable t = FilledTable(20, 20, 42.0);
    double sum = 0;
    RecordingSink sink;
    HypergeometricDistribution(10, 10, 15, 0, 16, t, sum, sink);
    ASSERT_EQ(sink.support_beyond_lot, std::vector<std::int32_t>{15});
    for (int x = 0; x < 15; ++x) EXPECT_EQ(t.Get(x), 0.0) << x;
    EXPECT_EQ(t.Get(15), 0.0);  // above hi = 10 … 16
    EXPECT_EQ(t.Get(17), 42.0);
    EXPECT_EQ(sum, -1.0);

    // A table of only N + 1 entries: the report comes first, then the
    // zeroing reaches count 11 and ends with a range error.
    DistTable small = FilledTable(11, 11, 42.0);
    RecordingSink sink2;
    EXPECT_THROW(HypergeometricDistribution(10, 10, 15, 0, 3, small, sum, sink2), RangeError);
    EXPECT_EQ(sink2.support_beyond_lot, std::vector<std::int32_t>{15});
}

TEST(HypergeometricDistribution, IndexOutsideTheTableIsARangeError) {
    RecordingSink sink;
    double sum = 0;
    DistTable t = FilledTable(11, 0, 0.0);
    // a range reaching past count N of the table
    EXPECT_THROW(HypergeometricDistribution(10, 3, 4, 0, 11, t, sum, sink), RangeError);
    // a table sized for a smaller lot than the call's
    DistTable short_table = FilledTable(5, 0, 0.0);
    EXPECT_THROW(HypergeometricDistribution(100, 50, 20, 0, 8, short_table, sum, sink), RangeError);
    // a sample with a negative size puts hi + 1 below count 0
    EXPECT_THROW(HypergeometricDistribution(10, 3, -2, 0, 2, t, sum, sink), RangeError);
}

// ---------------------------------------------------------------------------
// Bit identity with the literal computation where it stays in the normal range

struct OrdinaryCase {
    std::int32_t N, D, n, first, last;
};
// Lots from 10 to 10^7 with odd sizes, gamma-path starts (n ≤ 170, first ≥ 21),
// large-sample point probabilities, and ranges of several hundred counts.
const OrdinaryCase kOrdinary[] = {
    {10, 3, 4, 0, 3},             {11, 5, 7, 1, 5},          {97, 31, 40, 5, 20},
    {200, 100, 99, 21, 70},       {1000, 500, 170, 60, 110}, {1000, 50, 100, 0, 15},
    {4000, 40, 196, 0, 4},        {4000, 160, 196, 0, 4},    {4000, 400, 196, 5, 40},
    {4001, 2000, 150, 21, 129},   {9999, 2500, 64, 21, 30},  {99991, 5000, 2000, 10, 20},
    {100000, 1000, 500, 0, 20},   {100000, 30000, 90, 22, 40}, {1000000, 1000, 3900, 0, 7},
    {1000000, 500000, 170, 60, 110}, {1234567, 12345, 31, 0, 5}, {9999991, 100000, 2000, 0, 60},
    {2147483646, 21474836, 5000, 20, 80},
};

TEST(KernelBitIdentity, RangesMatchTheLiteralComputation) {
    for (const auto& c : kOrdinary) {
        SCOPED_TRACE(::testing::Message() << c.N << " " << c.D << " " << c.n << " " << c.first << " " << c.last);
        LiteralTrace trace;
        std::vector<double> want;
        double want_sum = 0;
        LiteralDistribution(c.N, c.D, c.n, c.first, c.last, want, want_sum, trace);
        ASSERT_TRUE(trace.Normal()) << "not an ordinary case: smallest value " << trace.smallest;
        DistTable t;
        t.Resize(std::int64_t{c.N} + 1);
        double sum = 0;
        RecordingSink sink;
        HypergeometricDistribution(c.N, c.D, c.n, c.first, c.last, t, sum, sink);
        for (std::int32_t x = c.first; x <= c.last; ++x) EXPECT_EQ(Bits(t.Get(x)), Bits(want[x])) << "entry " << x;
        EXPECT_EQ(Bits(sum), Bits(want_sum));
    }
}

TEST(KernelBitIdentity, PointProbabilitiesMatchTheLiteralComputation) {
    for (const auto& c : kOrdinary) {
        for (std::int32_t x : {c.first, (c.first + c.last) / 2, c.last}) {
            SCOPED_TRACE(::testing::Message() << c.N << " " << c.D << " " << c.n << " " << x);
            LiteralTrace trace;
            const double want = LiteralProbability(c.N, c.D, c.n, x, trace);
            ASSERT_TRUE(trace.Normal()) << "not an ordinary case: smallest value " << trace.smallest;
            EXPECT_EQ(Bits(HypergeometricProbability(c.N, c.D, c.n, x)), Bits(want));
        }
    }
}

// ---------------------------------------------------------------------------
// Underflow in the middle of a computation: the literal running value leaves
// the double range, the kernel's does not.

TEST(KernelUnderflow, LargeSampleOfALotWithoutNonconformingItems) {
    LiteralTrace trace;
    LiteralProbability(10000, 0, 5000, 0, trace);
    EXPECT_FALSE(trace.Normal()) << "the literal pass was expected to leave the double range";
    EXPECT_LE(ErrorInEps(HypergeometricProbability(10000, 0, 5000, 0), 1.0L), 2.0 * 5000);
}

TEST(KernelUnderflow, RangesWhoseStartLiesBelowTheDoubleRange) {
    struct Case {
        std::int32_t N, D, n, first, last;
        double approx_sum;  // to 4 digits, as a plausibility anchor
    };
    const Case cases[] = {
        {3884, 15, 2732, 14, 15, 0.0371},
        {2069, 36, 1785, 20, 32, 0.7495},
        {1000000, 100000, 10000, 0, 1000, 0.5084},
        // a log-space start (sample past 170, start of 21) far below the range
        {1000000, 300000, 5000, 21, 1520, 0.7374},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.N << " " << c.D << " " << c.n << " " << c.first << " " << c.last);
        std::vector<double> literal;
        double literal_sum = 0;
        LiteralTrace trace;
        LiteralDistribution(c.N, c.D, c.n, c.first, c.last, literal, literal_sum, trace);
        EXPECT_FALSE(trace.Normal()) << "the literal start was expected to underflow";

        DistTable t;
        t.Resize(std::int64_t{c.N} + 1);
        double sum = 0;
        RecordingSink sink;
        HypergeometricDistribution(c.N, c.D, c.n, c.first, c.last, t, sum, sink);
        testing::Precise exact_sum = 0;
        for (std::int32_t x = c.first; x <= c.last; ++x) exact_sum += testing::ExactPdf(c.N, c.D, c.n, x);
        const double steps = c.n + 2.0 * (c.last - c.first) + 64;
        EXPECT_LE(ErrorInEps(sum, exact_sum), steps);
        EXPECT_NEAR(sum, c.approx_sum, 5e-5);
        for (std::int32_t x = c.first; x <= c.last; x += std::max(1, (c.last - c.first) / 10)) {
            const auto exact = testing::ExactPdf(c.N, c.D, c.n, x);
            if (exact > DBL_MIN) {
                EXPECT_LE(ErrorInEps(t.Get(x), exact), steps) << "entry " << x;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Independent check against Boost.Math over a table of lots

struct LotCase {
    std::int32_t N, D, n, first, last;
};
const LotCase kLots[] = {
    {50, 20, 10, 0, 10},
    {1000, 30, 100, 0, 30},
    {4000, 40, 196, 0, 6},
    {4000, 2000, 170, 21, 40},         // gamma-path start, a = 170
    {4000, 1000, 120, 25, 45},         // gamma-path start
    {100000, 50000, 171, 21, 40},      // just past the gamma range: log-space start
    {100000, 3000, 2000, 50, 70},      // log-space start below the mean
    {1000000, 300000, 500, 150, 170},  // log-space start near the mean
    {1000000, 999990, 600, 595, 600},  // start near D = hi
    {1000000, 400, 300000, 100, 140},  // large sample, start past 21
    {1000000, 10000, 250, 0, 10},
    {10000000, 70000, 3000, 0, 40},
    {10000000, 5000000, 5000, 2450, 2470},
    {1000000000, 500000000, 3000, 1495, 1505},
    {1000000000, 1000, 20000, 0, 3},
    {2000000000, 1000000, 5000, 0, 12},  // divisor (N - D - n + x)·x above 2^31
    {2147483646, 1073741823, 1000, 495, 505},
};

TEST(KernelAgainstBoost, RangesAndSums) {
    for (const auto& c : kLots) {
        SCOPED_TRACE(::testing::Message() << c.N << " " << c.D << " " << c.n << " " << c.first << " " << c.last);
        DistTable t;
        t.Resize(std::int64_t{c.N} + 1);
        double sum = 0;
        RecordingSink sink;
        HypergeometricDistribution(c.N, c.D, c.n, c.first, c.last, t, sum, sink);
        // one epsilon per rounded step of the pass, the recurrence and the sum,
        // plus room for the start's coefficient
        const double tolerance = c.n + 2.0 * (c.last - c.first) + 64;
        testing::Precise exact_sum = 0;
        for (std::int32_t x = c.first; x <= c.last; ++x) {
            const auto exact = testing::ExactPdf(c.N, c.D, c.n, x);
            exact_sum += exact;
            EXPECT_LE(ErrorInEps(t.Get(x), exact), tolerance) << "entry " << x;
        }
        EXPECT_LE(ErrorInEps(sum, exact_sum), tolerance);
        EXPECT_TRUE(sink.support_beyond_lot.empty());
    }
}

TEST(KernelAgainstBoost, LogSpaceStartIsAccurateToAFewUlps) {
    // A single-count range of a sample past 170, with 21 or more counts
    // between the start and both ends of the sample, is the start value alone.
    const LotCase cases[] = {
        {100000, 50000, 171, 21, 21},       {100000, 50000, 171, 150, 150},  {1000000, 300000, 500, 150, 150},
        {1000, 30, 900, 30, 30},            {1000, 970, 900, 870, 870},       {1000000, 999500, 600, 579, 579},
        {5000, 4800, 4000, 3850, 3850},     {5000, 4800, 4000, 3800, 3800},   {1000000000, 500000000, 3000, 1500, 1500},
        {2147483646, 1000, 200000000, 90, 90}, {2147483646, 1073741823, 100000, 50000, 50000},
        {1000, 200, 800, 200, 200},         {1000, 200, 800, 21, 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.N << " " << c.D << " " << c.n << " " << c.first);
        DistTable t;
        t.Resize(std::int64_t{c.N} + 1);
        double sum = 0;
        RecordingSink sink;
        HypergeometricDistribution(c.N, c.D, c.n, c.first, c.last, t, sum, sink);
        EXPECT_LE(ErrorInEps(sum, testing::ExactPdf(c.N, c.D, c.n, c.first)), 4.0);
    }
}

TEST(KernelAgainstBoost, PointProbabilities) {
    for (const auto& c : kLots) {
        for (std::int32_t x : {c.first, c.last}) {
            SCOPED_TRACE(::testing::Message() << c.N << " " << c.D << " " << c.n << " " << x);
            const double tolerance = c.n + x + 64.0;
            EXPECT_LE(ErrorInEps(HypergeometricProbability(c.N, c.D, c.n, x), testing::ExactPdf(c.N, c.D, c.n, x)),
                      tolerance);
        }
    }
}

// ---------------------------------------------------------------------------
// DefectCount

TEST(DefectCount, ExtendedProductRoundedHalvesToEven) {
    struct Case {
        std::int32_t N;
        double p;
        std::int32_t expected;
    };
    const Case cases[] = {
        {10, 0.25, 2},            // 2.5 goes to the even neighbour
        {10, 0.75, 8},            // 7.5 goes to the even neighbour
        {10, 0.35, 3},            // the extended product lies just below 3.5
        {1000, 0.0025, 3},        // the extended product lies just above 2.5
        {10, 1.5, 15},            // p is not tested here
        {10, -0.25, -2},
        {4000, 0.01, 40},
        {2147483646, 1.0, 2147483646},
        {2147483647, 1.0, 2147483647},
        {-2147483647 - 1, 1.0, -2147483647 - 1},
    };
    for (const auto& c : cases) EXPECT_EQ(DefectCount(c.N, c.p), c.expected) << c.N << " " << c.p;
    // the same two products rounded to double first land on the other side
    EXPECT_EQ(std::nearbyint(10 * 0.35), 4.0);
    EXPECT_EQ(std::nearbyint(1000 * 0.0025), 2.0);
}

TEST(DefectCount, OutsideTheIntegerRangeIsARangeError) {
    for (double p : {1.000000001, 2.0, -1.5, 1e300}) {
        try {
            DefectCount(2147483646, p);
            ADD_FAILURE() << "no error for p = " << p;
        } catch (const RangeError& e) {
            EXPECT_EQ(e.kind, RangeError::Kind::DefectCount);
            EXPECT_EQ(e.product, 2147483646.0L * static_cast<long double>(p));
        }
    }
    EXPECT_THROW(DefectCount(10, std::nan("")), RangeError);
}

}  // namespace
}  // namespace stp
