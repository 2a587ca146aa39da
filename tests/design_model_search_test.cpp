// Optimal plan searches under the binomial and Poisson models: the plan
// found is the smallest that meets both design points (exhaustively for
// single plans up to n = 500 and over the double search's family for small
// plans), and the galloping walks find what the walks one size after the
// other find.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "design/model_search.h"
#include "stats/process_plan.h"

namespace stp {
namespace {

using LD = long double;

struct Design {
    double palpha, pbeta, alpha, beta;
};

// Designs from a fixed seed: producer's points from 0.001 to 0.06, the
// consumer's 1.5 to 12 times as far, the usual risks.
std::vector<Design> GeneratedDesigns(unsigned seed, int count, double ratio_low = 1.5, double ratio_high = 12.0) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> log_palpha(std::log(0.001), std::log(0.06));
    std::uniform_real_distribution<double> ratio(ratio_low, ratio_high);
    const double alphas[] = {0.01, 0.05, 0.1};
    const double betas[] = {0.05, 0.1, 0.2};
    std::vector<Design> out;
    for (int i = 0; i < count; ++i) {
        const double pa = std::exp(log_palpha(gen));
        out.push_back({pa, std::min(0.9, pa * ratio(gen)), alphas[gen() % 3], betas[gen() % 3]});
    }
    return out;
}

const char* Name(Model model) { return model == Model::Binomial ? "binomial" : "Poisson"; }

// ---------------------------------------------------------------------------
// Single plans

TEST(ModelSearch, SinglePlanIsTheSmallestUpToFiveHundred) {
    Workspace ws;
    int compared = 0;
    for (Model model : {Model::Binomial, Model::Poisson})
        for (const Design& g : GeneratedDesigns(model == Model::Binomial ? 11 : 12, 25)) {
            const SingleSearchDesign d{0, g.palpha, g.pbeta, g.alpha, g.beta};
            SCOPED_TRACE(::testing::Message() << Name(model) << " palpha = " << g.palpha << ", pbeta = " << g.pbeta
                                              << ", alpha = " << g.alpha << ", beta = " << g.beta);
            SingleSearchPosition found;
            WalkModelSinglePlans(ws, model, d, found);
            // every n up to 500: the smallest c meeting the producer's point,
            // which then must meet the consumer's as well (L rises with c)
            const LD producer_min = 1.0L - g.alpha;
            SinglePlan smallest{0, 0};
            for (std::int32_t n = 1; n <= 500 && smallest.n == 0; ++n)
                for (std::int32_t c = 0; c <= n; ++c) {
                    if (static_cast<LD>(ProcessSingleOC(model, 0, {n, c}, g.palpha)) < producer_min) continue;
                    if (ProcessSingleOC(model, 0, {n, c}, g.pbeta) <= g.beta) smallest = {n, c};
                    break;
                }
            if (smallest.n != 0) {
                ++compared;
                EXPECT_EQ(found.n, smallest.n);
                EXPECT_EQ(found.c, smallest.c);
            } else {
                EXPECT_GT(found.n, 500);
            }
        }
    EXPECT_GE(compared, 30) << "too few designs with a plan below 500 to show anything";
}

TEST(ModelSearch, SingleWalkFindsWhatTheStepwiseWalkFinds) {
    Workspace ws;
    for (Model model : {Model::Binomial, Model::Poisson})
        for (std::int32_t N : {0, 200, 3000})
            for (const Design& g : GeneratedDesigns(21 + N, 12, 1.2, 6.0)) {
                const SingleSearchDesign d{N, g.palpha, g.pbeta, g.alpha, g.beta};
                SCOPED_TRACE(::testing::Message() << Name(model) << " N = " << N << " palpha = " << g.palpha
                                                  << ", pbeta = " << g.pbeta);
                SingleSearchPosition fast, stepwise;
                WalkModelSinglePlans(ws, model, d, fast);
                WalkModelSinglePlansStepwise(ws, model, d, stepwise);
                EXPECT_EQ(fast.n, stepwise.n);
                EXPECT_EQ(fast.c, stepwise.c);
            }
}

TEST(ModelSearch, SingleWalkEdges) {
    Workspace ws;
    // a lot too small for any plan: the walk ends at n = N, one c further
    SingleSearchPosition at;
    WalkModelSinglePlans(ws, Model::Binomial, {3, 0.01, 0.04, 0.05, 0.1}, at);
    EXPECT_EQ(at.n, 3);
    EXPECT_EQ(at.c, 1);
    // palpha = 0: L(palpha) = 1, so the smallest n with c = 0 below beta
    at = {};
    WalkModelSinglePlans(ws, Model::Binomial, {0, 0.0, 0.1, 0.05, 0.1}, at);
    EXPECT_EQ(at.c, 0);
    EXPECT_EQ(at.n, 22);  // 0.9^22 = 0.0985 ≤ 0.1 < 0.9^21
    // Poisson at c = 0: e^(-n·0.1) ≤ 0.1 from n = 24 on
    at = {};
    WalkModelSinglePlans(ws, Model::Poisson, {0, 0.0, 0.1, 0.05, 0.1}, at);
    EXPECT_EQ(at.n, 24);
}

// ---------------------------------------------------------------------------
// Double plans

struct Combination {
    std::int32_t c1, c2, c3;
};

// The combinations of c2 in the walk's order.
std::vector<Combination> CombinationsOf(std::int32_t c2, std::int32_t faktor) {
    std::vector<Combination> out;
    for (std::int32_t c3 = c2; c3 + 1 < (faktor + 1) * c2 + faktor + 1; ++c3)
        for (std::int32_t c1 = 0; c1 < c2 && (c1 == 0 || c1 * (faktor + 1) < c3); ++c1) out.push_back({c1, c2, c3});
    return out;
}

TEST(ModelSearch, DoublePlanIsTheSmallestOfItsFamily) {
    Workspace ws;
    int compared = 0;
    for (Model model : {Model::Binomial, Model::Poisson})
        for (std::int32_t faktor : {1, 2, 4})
            for (const Design& g : GeneratedDesigns(31 + faktor + (model == Model::Poisson ? 100 : 0), 4, 3.0, 12.0)) {
                DoubleSearchDesign d{0, faktor, std::max(g.palpha, 0.01), 0.0, g.alpha, g.beta};
                d.pbeta = std::min(0.9, d.palpha * g.pbeta / g.palpha);
                SCOPED_TRACE(::testing::Message() << Name(model) << " faktor " << faktor << " palpha = " << d.palpha
                                                  << ", pbeta = " << d.pbeta << ", alpha = " << d.alpha
                                                  << ", beta = " << d.beta);
                const ModelDoubleSearchResult found = WalkModelDoublePlans(ws, model, d);
                ASSERT_TRUE(found.found);
                if (found.best.n > 30) continue;
                ++compared;
                const LD producer_min = 1.0L - d.alpha;
                const auto oc = [&](const Combination& k, std::int32_t n, double p) {
                    return ProcessDoubleOC(model, 0, {n, faktor * n, k.c1, k.c2, k.c3}, p);
                };
                const auto below_beta = [&](const Combination& k, std::int32_t n) {
                    const double v = oc(k, n, d.pbeta);
                    return v >= 0.0 && v < d.beta;
                };
                const auto meets_producer = [&](const Combination& k, std::int32_t n) {
                    return static_cast<LD>(oc(k, n, d.palpha)) >= producer_min;
                };
                // No combination meets both points with a smaller first sample
                // (c2 ≤ n1, so the family up to c2 = n1 holds every candidate):
                // L(pbeta) falls and L(palpha) falls as n grows, so a combination
                // meets both at some size below the plan's exactly when it meets
                // the producer's point at its smallest size below beta.
                std::vector<Combination> at_size;  // those that meet both at the size found
                for (std::int32_t c2 = 1; c2 <= found.best.n; ++c2)
                    for (const Combination& k : CombinationsOf(c2, faktor)) {
                        std::int32_t n = c2;
                        while (n < found.best.n && !below_beta(k, n)) ++n;
                        if (n < found.best.n) {
                            EXPECT_FALSE(meets_producer(k, n)) << "c1 = " << k.c1 << ", c2 = " << k.c2
                                                                << ", c3 = " << k.c3 << ", n = " << n;
                        }
                        if (below_beta(k, found.best.n) && meets_producer(k, found.best.n)) at_size.push_back(k);
                    }
                // and of those that meet them at the size found, the walk's is the first
                ASSERT_FALSE(at_size.empty());
                EXPECT_EQ(at_size.front().c1, found.best.c1);
                EXPECT_EQ(at_size.front().c2, found.best.c2);
                EXPECT_EQ(at_size.front().c3, found.best.c3);
            }
    EXPECT_GE(compared, 12) << "too few small plans to show anything";
}

TEST(ModelSearch, DoubleWalkFindsWhatTheStepwiseWalkFinds) {
    Workspace ws;
    for (Model model : {Model::Binomial, Model::Poisson})
        for (std::int32_t faktor : {1, 3})
            for (std::int32_t N : {0, 300, 5000})
                for (const Design& g : GeneratedDesigns(41 + N + faktor, 6, 2.0, 8.0)) {
                    const DoubleSearchDesign d{N, faktor, g.palpha, g.pbeta, g.alpha, g.beta};
                    // the stepwise walk takes every size: designs whose single
                    // plan stays below 600 items
                    SingleSearchPosition single;
                    WalkModelSinglePlans(ws, model, {N, g.palpha, g.pbeta, g.alpha, g.beta}, single);
                    if (single.n > 600 && single.n < ModelSizeBound(N)) continue;
                    SCOPED_TRACE(::testing::Message() << Name(model) << " N = " << N << " faktor " << faktor
                                                      << " palpha = " << g.palpha << ", pbeta = " << g.pbeta
                                                      << ", alpha = " << g.alpha << ", beta = " << g.beta);
                    const ModelDoubleSearchResult fast = WalkModelDoublePlans(ws, model, d);
                    const ModelDoubleSearchResult stepwise = WalkModelDoublePlansStepwise(ws, model, d);
                    EXPECT_EQ(fast.found, stepwise.found);
                    EXPECT_EQ(fast.best, stepwise.best);
                }
}

}  // namespace
}  // namespace stp
