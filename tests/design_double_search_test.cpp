// The double plan walk that gallops to each smallest first sample against
// the walk that raises it one size after the other: the same plans, the same
// number of successes, the same end position and the same trace lines, at
// every print level, over generated designs with factors 1 to 5 and at the
// edges (no plan, ties at small lots, beta 0, alpha 0).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "design/double_search.h"
#include "stats/bounds.h"
#include "stats/double_plan.h"
#include "stats/kernel.h"

namespace stp {
namespace {

struct Walked {
    std::vector<std::string> lines;
    DoubleSearchResult result;
};

Walked Walk(bool fast, const DoubleSearchDesign& d, bool brief, bool full) {
    Workspace ws;
    ws.SizeFor(d.N);
    Walked w;
    DoubleSearchTrace trace{brief, full, [&w](const std::string& line) { w.lines.push_back(line); }};
    w.result = fast ? WalkDoublePlans(ws, d, trace) : WalkDoublePlansStepwise(ws, d, trace);
    return w;
}

std::string Describe(const DoubleSearchDesign& d) {
    return "N=" + std::to_string(d.N) + " faktor=" + std::to_string(d.faktor) + " palpha=" + std::to_string(d.palpha) +
           " pbeta=" + std::to_string(d.pbeta) + " alpha=" + std::to_string(d.alpha) +
           " beta=" + std::to_string(d.beta);
}

void ExpectSameResult(const DoubleSearchResult& got, const DoubleSearchResult& want) {
    EXPECT_EQ(got.found, want.found);
    EXPECT_EQ(got.best, want.best);
    EXPECT_EQ(got.successes, want.successes);
    EXPECT_EQ(got.last_size, want.last_size);
}

void ExpectSameWalk(const DoubleSearchDesign& d) {
    SCOPED_TRACE(Describe(d));
    const Walked brief_reference = Walk(false, d, true, false);
    const Walked brief = Walk(true, d, true, false);
    EXPECT_EQ(brief.lines, brief_reference.lines);
    ExpectSameResult(brief.result, brief_reference.result);
    const Walked none = Walk(true, d, false, false);
    EXPECT_TRUE(none.lines.empty());
    ExpectSameResult(none.result, brief_reference.result);
    // Every size a line: the step-by-step walk itself.
    const Walked full_reference = Walk(false, d, true, true);
    const Walked full = Walk(true, d, true, true);
    EXPECT_EQ(full.lines, full_reference.lines);
    ExpectSameResult(full.result, brief_reference.result);
}

double Typed(double v) { return std::stod(std::to_string(v).substr(0, 12)); }

TEST(DoubleSearchWalk, SamePlansAndLinesAsTheStepwiseWalk) {
    std::mt19937_64 rng(2027);
    const double risks[][2] = {{0.05, 0.10}, {0.01, 0.05}, {0.10, 0.20}, {0.05, 0.05}};
    const std::int32_t lots[] = {75, 200, 1000, 4000, 25000, 1000000};
    for (int i = 0; i < 200; ++i) {
        DoubleSearchDesign d;
        d.N = lots[i % std::size(lots)];
        d.faktor = 1 + i % 5;
        // loose enough that the step-by-step reference stays affordable, and
        // with a plan: a design without one walks over every acceptance
        // number up to the lot size
        d.palpha = Typed(std::exp(std::uniform_real_distribution<double>(std::log(0.01), std::log(0.05))(rng)));
        const double ratio = std::uniform_real_distribution<double>(2.5, 6.0)(rng);
        d.pbeta = Typed(d.palpha * ratio);
        const auto& r = risks[i % std::size(risks)];
        d.alpha = r[0];
        d.beta = r[1];
        ExpectSameWalk(d);
    }
}

// Without a trace the walk passes over combinations that fail the producer's
// point from their start, counts the rest of a c3 at the best size at once and
// takes sizes known above beta from smaller c3: the same result as the walk
// that writes its lines, over tighter designs than the step-by-step walk
// affords.
TEST(DoubleSearchWalk, WithoutATraceTheSameAsWithOne) {
    std::mt19937_64 rng(4711);
    const double risks[][2] = {{0.05, 0.10}, {0.01, 0.05}, {0.10, 0.20}};
    const std::int32_t lots[] = {3000, 20000, 200000, 2000000};
    for (int i = 0; i < 24; ++i) {
        DoubleSearchDesign d;
        d.N = lots[i % std::size(lots)];
        d.faktor = 1 + i % 3;
        d.palpha = Typed(std::exp(std::uniform_real_distribution<double>(std::log(0.005), std::log(0.05))(rng)));
        d.pbeta = Typed(d.palpha * std::uniform_real_distribution<double>(1.35, 2.4)(rng));
        const auto& r = risks[i % std::size(risks)];
        d.alpha = r[0];
        d.beta = r[1];
        SCOPED_TRACE(Describe(d));
        const Walked with_lines = Walk(true, d, true, false);
        const Walked without = Walk(true, d, false, false);
        ExpectSameResult(without.result, with_lines.result);
    }
}

// Without a trace the rest of a c3 is passed over where its last c1 fails
// the producer's point from a size that none of its c1 goes below. Designs
// where a bound taken a little too high, or from a size not shown to be
// above beta, loses successes or changes the plan.
TEST(DoubleSearchWalk, PassingOverTheRestOfAC3KeepsEverySuccess) {
    const DoubleSearchDesign designs[] = {
        {463, 3, 0.073731, 0.108862, 0.05, 0.2},   {677, 3, 0.0745157, 0.0820813, 0.05, 0.2},
        {861, 4, 0.0624097, 0.0712119, 0.1, 0.2},  {433, 2, 0.03987, 0.054268, 0.05, 0.2},
        {1306, 3, 0.0108175, 0.0146938, 0.1, 0.2}, {2575, 3, 0.0168474, 0.022608, 0.1, 0.2},
    };
    for (const auto& d : designs) {
        SCOPED_TRACE(Describe(d));
        const Walked with_lines = Walk(true, d, true, false);
        ExpectSameResult(Walk(true, d, false, false).result, with_lines.result);
    }
}

TEST(DoubleSearchWalk, SameAtTheEdges) {
    const DoubleSearchDesign designs[] = {
        {1, 1, 0.01, 0.04, 0.05, 0.1},      // a lot of one item: no plan
        {5, 3, 0.01, 0.04, 0.05, 0.1},      // no plan below N
        {50, 1, 0.01, 0.04, 0.05, 0.1},     // one nonconforming item at palpha
        {4000, 1, 0.01, 0.04, 0.05, 0.1},   // the defaults
        {4000, 2, 0.01, 0.04, 0.05, 0.1},   // the defaults, factor 2
        {2400, 1, 0.01, 0.04, 0.0, 0.1},    // alpha 0: L(palpha) must reach 1
        {2400, 2, 0.01, 0.04, 0.05, 0.0},   // beta 0: L(pbeta) must vanish
        {2500, 1, 0.0004, 0.0008, 0.05, 0.2},  // few nonconforming items: ties
        {100000, 5, 0.0, 0.04, 0.05, 0.1},  // no nonconforming item at palpha
    };
    for (const auto& d : designs) ExpectSameWalk(d);
}

TEST(DoubleSearchWalk, ValuesOnTheRiskItselfAreComputed) {
    // beta set to the computed L(pbeta) of the first combination one size
    // below its smallest sample: that size is still above beta, but only its
    // computed value says so, for its enclosure holds beta itself. The plans
    // are large enough to be enclosed first.
    DoubleSearchDesign d{1000000, 1, 0.0002, 0.002, 0.05, 0.10};
    Workspace ws;
    ws.SizeFor(d.N);
    const auto oc_at = [&](std::int32_t n) { return DoubleOC(ws, d.N, DoublePlan{n, n, 0, 1, 1}, d.pbeta); };
    std::int32_t n = 1;
    while (oc_at(n) >= d.beta) ++n;
    ASSERT_TRUE(WorthEnclosing(DoublePlan{n - 1, n - 1, 0, 1, 1}));
    d.beta = oc_at(n - 1);
    const OCEnclosure e = DoubleTerms(d.N, DoublePlan{n - 1, n - 1, 0, 1, 1}, DefectCount(d.N, d.pbeta), false).OC(0);
    ASSERT_TRUE(e.enclosed);
    ASSERT_LT(e.value.low, d.beta);  // the enclosure alone cannot decide
    ExpectSameWalk(d);
}

}  // namespace
}  // namespace stp
