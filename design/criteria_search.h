#pragma once
// The searches of the design criteria beside the two-point design: the plan
// with the smallest average total inspection ATI(pbar) among those that meet
// a lot tolerance (L(pt) ≤ beta) or an AOQL limit, and the smallest sample
// for a prescribed acceptance number.
//
// Why the searches cannot miss a better plan. With the acceptance numbers
// fixed, draw the items of the lot in a random order and let a sample of n
// (or the samples n1 and n2 = faktor·n1) be the first items of that order:
// a larger sample holds every item of the smaller one. Then
// - every lot that the larger plan accepts, the smaller one accepts too, and
//   after inspecting no more items: L(p), the AOQ at every p (accepted lots
//   leave with the nonconforming items not found) and the share of the lot
//   left uninspected fall as the sample grows, so ATI(p) grows with it;
// - raising an acceptance number (c; c1, c2 or c3) only turns rejections
//   into acceptances: L(p) and every AOQ rise with it.
// So for fixed acceptance numbers the smallest sample that meets the limit
// is the best of them, and every looser plan needs a sample at least as
// large. The ATI is at least the (first) sample size, so once every plan
// left needs a sample above the best ATI found, none of them can win: that
// ends the walk over the acceptance numbers. The computed values lie within
// a rounding margin of the true ones (CriterionModel::Margin): a value is
// taken to settle the plans it dominates only when it lies beyond the limit
// by that margin, and the sizes within the margin are evaluated one by one.
//
// The AOQL of a single plan is the largest AOQ over a range of lot
// qualities that moves with n and c. For c = 0 the range holds the maximum
// over all lot qualities, so the AOQL falls as n grows; for c ≥ 1 an AOQ
// above the limit at D nonconforming items settles only the sizes whose
// ranges reach D, and the search certifies the sizes below a size found
// block by block. The walk over c ends where a bound that holds for every
// plan shows the AOQL of every plan left above the limit
// (CriterionModel::SingleAoqlAboveFrom).
//
// Ties: the smaller ATI(pbar) wins; at the same ATI the smaller (first)
// sample, then the smaller faktor, then the smaller acceptance numbers in
// the order c (c2, c3, c1).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "design/criteria.h"
#include "design/criteria_model.h"
#include "stats/plan.h"
#include "stats/run_control.h"

namespace stp {

// Progress and cancel of a search: it fills the part from … to of the run's
// progress; without a control nothing is reported and nothing cancels.
struct SearchProgress {
    RunControl* control = nullptr;
    double from = 0.0, to = 1.0;

    void Checkpoint() const;
    // The search has done `fraction` of its part.
    void At(double fraction) const;
    void Status(const std::string& text) const;
    // The part from … to of this search's part.
    SearchProgress Part(double part_from, double part_to) const;
};

// What the rectifying plan must meet: L(pt) ≤ beta (the LTPD plan) or
// AOQL ≤ aoql (the AOQL plan); pbar, where its ATI is taken.
struct RectifyingLimit {
    enum class Kind { Ltpd, Aoql };
    Kind kind = Kind::Ltpd;
    double pt = 0.0, beta = 0.0;  // Ltpd
    double aoql = 0.0;            // Aoql
    double pbar = 0.0;
};

struct RectifyingSingle {
    SinglePlan plan;
    double ati = 0.0;  // ATI(pbar)
};

struct RectifyingDouble {
    DoublePlan plan;
    std::int32_t faktor = 1;
    double ati = 0.0;
};

// Among all single plans 0 ≤ c < n < N that meet the limit, the one with the
// smallest ATI(pbar); none when no plan meets it.
std::optional<RectifyingSingle> RectifyingSinglePlan(CriterionModel& model, const RectifyingLimit& limit,
                                                     const SearchProgress& progress = {});

// The same among the double plans with n2 = faktor·n1 of the family the
// double plan search walks: c2 ≥ 1, c2 ≤ c3 ≤ (faktor + 1)·(c2 + 1) − 2,
// c1 < c2 and c1·(faktor + 1) < c3 for c1 ≥ 1; n1 ≥ c2, c3 ≤ n1 + n2 < N.
// Over the factors faktor_from … faktor_to, the best of all of them.
std::optional<RectifyingDouble> RectifyingDoublePlan(CriterionModel& model, const RectifyingLimit& limit,
                                                     std::int32_t faktor_from, std::int32_t faktor_to,
                                                     const SearchProgress& progress = {});

// The smallest n with L(pbeta) ≤ beta for the acceptance number c.
std::optional<SinglePlan> SmallestSingleForC(CriterionModel& model, std::int32_t c, double pbeta, double beta,
                                             const SearchProgress& progress = {});

// The double plan with the acceptance number c1 = c, c2 = c3 = c + 1 and
// n2 = faktor·n1 with the smallest n1 that gives L(pbeta) ≤ beta: a first
// sample of at most c nonconforming items accepts, one of c + 1 calls for
// the second sample, which must then hold none. Every larger c2 or c3 needs
// a first sample at least as large.
std::optional<DoublePlan> SmallestDoubleForC(CriterionModel& model, std::int32_t faktor, std::int32_t c,
                                             double pbeta, double beta, const SearchProgress& progress = {});

// Every factor of faktor_from … faktor_to, the plan that the double plan
// search finds for the two design points with its average sample number and
// OC at both points; and the row whose average sample number at palpha is
// the smallest (ties: at pbeta, then the smaller faktor), none when no
// factor has a plan.
struct FaktorPlans {
    std::vector<FaktorPlan> rows;
    std::optional<std::size_t> best;
};
FaktorPlans BestFaktorPlans(Workspace& ws, std::int32_t N, double palpha, double pbeta, double alpha, double beta,
                            std::int32_t faktor_from, std::int32_t faktor_to, const SearchProgress& progress = {});

// The average sample number of a double plan at p: the effort without
// curtailed inspection, n1 + n2·P(second sample), as the runs print it.
double AverageSampleNumber(Workspace& ws, std::int32_t N, const DoublePlan& plan, double p);

namespace detail {

// One evaluation of a sample size in a search for the smallest size that
// meets a limit.
struct SizeProbe {
    bool meets = false;
    // Where it fails: every size from fails_from up to this one fails too.
    std::int32_t fails_from = 0;
    // Where it fails: whether the true value lies beyond the limit by the
    // margin, so that every smaller size, and every looser plan at these
    // sizes, fails as well.
    bool clear = false;
};

struct SizeFound {
    std::optional<std::int32_t> size;  // the smallest size of lo … hi that meets
    // Every size below this one fails clearly (at least lo).
    std::int32_t clear_below = 0;
};

// The smallest size of lo … hi that meets, every size below lo failing; the
// walk starts at `start`. Bisects where the probes say the sizes fall in
// order, and certifies the sizes below the one found through fails_from.
SizeFound SmallestMeeting(std::int32_t lo, std::int32_t hi, std::int32_t start,
                          const std::function<SizeProbe(std::int32_t)>& probe);

}  // namespace detail

}  // namespace stp
