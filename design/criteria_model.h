#pragma once
// What the searches of the design criteria ask of a plan: its OC, its average
// total inspection (ATI) and its AOQL under the model in use, and how far the
// computed values may lie from the true ones. The searches rest on what the
// true values do as a plan grows or loosens (see design/criteria_search.h);
// the margin carries those arguments over to the computed values.
//
// HypergeometricModel is the program's own: the measures of stats/ for a lot
// of N items, with the enclosures of stats/bounds.h where they decide a
// comparison without the passes over the samples.
#include <cstdint>
#include <optional>

#include "stats/aoql.h"
#include "stats/bounds.h"
#include "stats/plan.h"
#include "stats/workspace.h"

namespace stp {

class CriterionModel {
public:
    virtual ~CriterionModel() = default;

    virtual std::int32_t LotSize() const = 0;

    // L(p): an enclosure of the value that ExactOC computes; `exact` (and
    // low == high) where it was computed.
    virtual Enclosure OC(const SinglePlan& plan, double p) = 0;
    virtual Enclosure OC(const DoublePlan& plan, double p) = 0;
    virtual double ExactOC(const SinglePlan& plan, double p) = 0;
    virtual double ExactOC(const DoublePlan& plan, double p) = 0;

    // ATI(p), and a value that the computed ATI certainly does not fall
    // below, from the enclosures (for ruling plans out cheaply).
    virtual double ATI(const SinglePlan& plan, double p) = 0;
    virtual double ATI(const DoublePlan& plan, double p) = 0;
    virtual double ATIFloor(const SinglePlan& plan, double p) = 0;
    virtual double ATIFloor(const DoublePlan& plan, double p) = 0;
    // A value that the computed ATI(p) does not fall below for any c3 and
    // any first sample from plan.n1 on (with the same faktor, c1 and c2):
    // a double plan accepts at most the lots of the one that accepts
    // every second sample, after inspecting as many items.
    virtual double ATIFloorAnyC3(const DoublePlan& plan, double p) = 0;

    // The AOQL as the program reports it, with the lot quality of the maximum.
    virtual AoqlResult AOQL(const SinglePlan& plan) = 0;
    virtual AoqlResult AOQL(const DoublePlan& plan) = 0;
    // Whether the AOQL is at most `limit`, as cheaply as that can be told;
    // where it is not, `reached` is an AOQ above the limit that the AOQL
    // takes into its maximum.
    struct AoqlDecision {
        bool at_most = false;
        double reached = 0.0;
        std::int64_t at_defects = 0;  // the nonconforming items of the lot quality where `reached` is
    };
    virtual AoqlDecision AOQLAtMost(const SinglePlan& plan, double limit) = 0;
    virtual AoqlDecision AOQLAtMost(const DoublePlan& plan, double limit) = 0;

    // The relative margin within which the computed OC, AOQ and AOQL of the
    // plan lie around the true values (besides an absolute 1e-290 for
    // subnormal probabilities).
    virtual long double Margin(const SinglePlan& plan) const = 0;
    virtual long double Margin(const DoublePlan& plan) const = 0;

    // The single plan's AOQL is the largest AOQ over a range of lot
    // qualities that depends on n and c. The smallest sample size of
    // acceptance number c whose range reaches down to D nonconforming items
    // (the ranges of all smaller sizes reach up to D as well), and whether
    // the ranges of acceptance number c always hold the largest AOQ over
    // every lot quality (then the AOQL falls as n grows, like every AOQ).
    virtual std::int64_t SingleAoqlRangeReachesFrom(std::int32_t c, std::int64_t D) const = 0;
    // An enclosure of the AOQ at D nonconforming items as the single plan's
    // AOQL computes it there; none where D is not certainly in its range.
    virtual std::optional<Enclosure> SingleAOQInRange(const SinglePlan& plan, std::int64_t D) = 0;
    // The same for a double plan, whose AOQL is the largest AOQ over the
    // lot qualities with up to N / 2 nonconforming items.
    virtual std::optional<Enclosure> DoubleAOQInRange(const DoublePlan& plan, std::int64_t D) = 0;
    virtual bool SingleAoqlRangeHoldsMaximum(std::int32_t c) const = 0;
    // Whether every single plan with c_from ≤ c < n ≤ n_max has a computed
    // AOQL above `limit`, by a bound that holds for all of them; false where
    // the bound cannot tell.
    virtual bool SingleAoqlAboveFrom(std::int32_t c_from, std::int64_t n_max, double limit) const = 0;
};

// The hypergeometric measures of stats/ for a lot of N items. The work
// tables of `ws` must hold N + 1 entries.
class HypergeometricModel final : public CriterionModel {
public:
    HypergeometricModel(Workspace& ws, std::int32_t N) : ws_(ws), N_(N) {}

    std::int32_t LotSize() const override { return N_; }
    Enclosure OC(const SinglePlan& plan, double p) override;
    Enclosure OC(const DoublePlan& plan, double p) override;
    double ExactOC(const SinglePlan& plan, double p) override;
    double ExactOC(const DoublePlan& plan, double p) override;
    double ATI(const SinglePlan& plan, double p) override;
    double ATI(const DoublePlan& plan, double p) override;
    double ATIFloor(const SinglePlan& plan, double p) override;
    double ATIFloor(const DoublePlan& plan, double p) override;
    double ATIFloorAnyC3(const DoublePlan& plan, double p) override;
    AoqlResult AOQL(const SinglePlan& plan) override;
    AoqlResult AOQL(const DoublePlan& plan) override;
    AoqlDecision AOQLAtMost(const SinglePlan& plan, double limit) override;
    AoqlDecision AOQLAtMost(const DoublePlan& plan, double limit) override;
    long double Margin(const SinglePlan& plan) const override;
    long double Margin(const DoublePlan& plan) const override;
    std::int64_t SingleAoqlRangeReachesFrom(std::int32_t c, std::int64_t D) const override;
    std::optional<Enclosure> SingleAOQInRange(const SinglePlan& plan, std::int64_t D) override;
    std::optional<Enclosure> DoubleAOQInRange(const DoublePlan& plan, std::int64_t D) override;
    bool SingleAoqlRangeHoldsMaximum(std::int32_t c) const override;
    bool SingleAoqlAboveFrom(std::int32_t c_from, std::int64_t n_max, double limit) const override;

    Workspace& Work() { return ws_; }

private:
    Workspace& ws_;
    std::int32_t N_;
};

}  // namespace stp
