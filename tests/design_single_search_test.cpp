// The single plan walk with enclosures against the step-by-step walk that
// evaluates every step with SingleOC: the same plan, the same position and
// the same trace lines, at every print level, over a few hundred generated
// designs (tight and loose, small and huge lots, ties at small lots).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "design/single_search.h"

namespace stp {
namespace {

struct Walked {
    std::vector<std::string> lines;
    SingleSearchPosition at;
};

Walked Walk(bool fast, const SingleSearchDesign& d, bool brief, bool full) {
    Workspace ws;
    ws.SizeFor(d.N);
    Walked w;
    SingleSearchTrace trace{brief, full, [&w](const std::string& line) { w.lines.push_back(line); }};
    if (fast) {
        WalkSinglePlans(ws, d, trace, w.at);
    } else {
        WalkSinglePlansStepwise(ws, d, trace, w.at);
    }
    return w;
}

std::string Describe(const SingleSearchDesign& d) {
    return "N=" + std::to_string(d.N) + " palpha=" + std::to_string(d.palpha) + " pbeta=" + std::to_string(d.pbeta) +
           " alpha=" + std::to_string(d.alpha) + " beta=" + std::to_string(d.beta);
}

void ExpectSameWalk(const SingleSearchDesign& d) {
    SCOPED_TRACE(Describe(d));
    // One reference walk with every line; the brief trace is its lines at palpha.
    const Walked reference = Walk(false, d, true, true);
    std::vector<std::string> brief_lines;
    for (const auto& line : reference.lines)
        if (line.find("L(palpha)=") != std::string::npos) brief_lines.push_back(line);

    const Walked full = Walk(true, d, true, true);
    EXPECT_EQ(full.lines, reference.lines);
    const Walked brief = Walk(true, d, true, false);
    EXPECT_EQ(brief.lines, brief_lines);
    const Walked none = Walk(true, d, false, false);
    EXPECT_TRUE(none.lines.empty());
    for (const Walked* w : {&full, &brief, &none}) {
        EXPECT_EQ(w->at.n, reference.at.n);
        EXPECT_EQ(w->at.c, reference.at.c);
    }
}

double Typed(double v) { return std::stod(std::to_string(v).substr(0, 12)); }

TEST(SingleSearchWalk, SamePlansAndLinesAsTheStepwiseWalk) {
    std::mt19937_64 rng(2026);
    const double risks[][2] = {{0.05, 0.10}, {0.01, 0.05}, {0.10, 0.20}, {0.05, 0.05}};
    const std::int32_t lots[] = {10, 37, 100, 500, 1999, 2001, 4000, 10000, 100000, 1000000, 100000000, 2000000000};
    for (int i = 0; i < 240; ++i) {
        SingleSearchDesign d;
        d.N = lots[i % std::size(lots)];
        // the walk's last sample size grows like 1/(pbeta - palpha); keep
        // the step-by-step reference affordable
        d.palpha = Typed(std::exp(std::uniform_real_distribution<double>(std::log(0.002), std::log(0.1))(rng)));
        const double ratio = std::uniform_real_distribution<double>(1.6, 8.0)(rng);
        d.pbeta = Typed(std::min(0.9, d.palpha * ratio));
        const auto& r = risks[i % std::size(risks)];
        d.alpha = r[0];
        d.beta = r[1];
        ExpectSameWalk(d);
    }
}

TEST(SingleSearchWalk, SameAtTheEdges) {
    const SingleSearchDesign designs[] = {
        {1, 0.01, 0.04, 0.05, 0.1},          // a lot of one item: no plan
        {3, 0.01, 0.04, 0.05, 0.1},          // no plan below N
        {50, 0.01, 0.04, 0.05, 0.1},         // one nonconforming item at palpha
        {4000, 0.01, 0.04, 0.05, 0.1},       // the defaults
        {100000, 0.0, 0.04, 0.05, 0.1},      // no nonconforming item at palpha
        {2400, 0.01, 0.04, 0.0, 0.1},        // alpha 0: L(palpha) must reach 1
        {2400, 0.01, 0.04, 0.05, 0.0},       // beta 0: L(pbeta) must vanish
        {2500, 0.0004, 0.0008, 0.05, 0.2},   // c = 0 at a lot where L(pbeta) ties
        {20000, 0.02, 0.03, 0.05, 0.1},      // tight: hundreds of steps per c
        {5000000, 0.03, 0.045, 0.01, 0.05},  // tight on a large lot
        {2147483646, 0.1, 0.5, 0.1, 0.2},    // the largest lot
    };
    for (const auto& d : designs) ExpectSameWalk(d);
}

}  // namespace
}  // namespace stp
