#pragma once
// Enclosures of values that the kernel computes, found without its product
// passes. A pass over a sample of n items costs n divisions and rounds n
// times; where a cheap value and a bound on both errors decide what a caller
// needs (a comparison with a risk, the digits it prints), the pass is not
// needed, and where they cannot, the caller computes the value itself.
#include <cstdint>
#include <vector>

#include "stats/plan.h"

namespace stp {

// The relative margin within which the kernel's computed OC or AOQ of a plan
// lies around the true value, for a computation whose longest chain of
// rounded steps is `steps` (sample items + 4 · largest acceptance number +
// 64 covers every chain of the measures): each step rounds once to double,
// and the start values of the kernel's ranges (binomial coefficients,
// log-space points) add less than the fixed 1e-9. Eight times the rounding
// sum leaves room for the extended-precision steps between.
long double RoundingMargin(std::int64_t steps);

// low ≤ the computed value ≤ high, bit for bit as the kernel delivers it;
// `exact` when the value itself was computed (low == high).
struct Enclosure {
    double low = 0.0;
    double high = 0.0;
    bool exact = false;
};

// HypergeometricProbability(N, D, n, 0): the probability that a sample of n
// holds no nonconforming item. Small samples, values outside the support and
// invalid lots are computed exactly.
Enclosure EncloseNoneInSample(std::int32_t N, std::int32_t D, std::int32_t n);

// SingleOC(N, n, c, p) for 0 ≤ c, from the log-space probability of no
// nonconforming item and c steps of the recurrence: O(c) instead of O(n + c).
// Exact where SingleOC's value is fixed (-1, 1, 0). `enclosed` is false
// where no enclosure is offered (a support that starts above 0): the caller
// computes the value itself.
struct OCEnclosure {
    Enclosure value;
    bool enclosed = false;
};
OCEnclosure EncloseSingleOC(std::int32_t N, std::int32_t n, std::int32_t c, double p);

// SingleCurtailedEffort(ws, N, {n, c}, p) from O(c) terms instead of its
// two passes over the sample. The effort is n·L(p) + E[T; T ≤ n], T the
// position of the (c + 1)-th nonconforming item, and since
// j·C(j - 1, c) = (c + 1)·C(j, c + 1),
//   E[T; T ≤ n] = (c + 1)·(N + 1)/(D + 1) · P(Y ≥ c + 2),
// Y the count of a sample of n + 1 from N + 1 items holding D + 1
// nonconforming ones. `enclosed` is false where the kernel's own value is
// cheap (small samples, c ≥ D, c + 1 ≥ n, invalid plans) and where a
// support starts above 0: the caller computes the value itself.
struct EffortEnclosure {
    Enclosure value;
    bool enclosed = false;
};
EffortEnclosure EncloseSingleCurtailedEffort(std::int32_t N, std::int32_t n, std::int32_t c, double p);

// SingleAOQ at the lot quality D / N of an ordinary plan (0 ≤ c < n < N,
// 0 ≤ D ≤ N), and an upper bound of the true OC at that quality, in O(c).
// `enclosed` is false where the support starts above 0.
struct AOQEnclosure {
    Enclosure aoq;
    long double oc_high = 0.0L;
    bool enclosed = false;
};
AOQEnclosure EncloseSingleAOQ(std::int32_t N, std::int32_t n, std::int32_t c, std::int32_t D);

// The terms of DoubleOC (and DoubleAOQ, when wanted) at the lot quality
// D / N of valid plans (n1, n2, c1, c2, c3) that differ in c1 alone, from
// two log-space points and the recurrences. The OC alone costs O(c2 + c3)
// to form, along the diagonal of the second sample (see FormDiagonal), and
// O(1) for each c1 once the diagonal has come down to it; with the AOQ the
// terms cost O(c2 · c3). ExtendTo moves them on to a larger c3: with the
// AOQ at the cost of the terms added, for the OC alone at the cost of the
// largest count's new points and of stepping down the diagonal again as far
// as asked. `plan.c1` is not used. An enclosure is offered where
// the supports start at 0, D is not 0 and the probabilities lie within the
// extended range.
class DoubleTerms {
public:
    // `near`, terms of the same lot and D formed for a first sample of a few
    // items more or less, gives P(X1 = 0) by the factors between the two
    // sizes instead of a log-space point.
    DoubleTerms(std::int32_t N, const DoublePlan& plan, std::int32_t D, bool want_aoq,
                const DoubleTerms* near = nullptr);
    // Forms the terms of another plan or lot quality anew, keeping the
    // storage, and for the OC alone of the same samples and lot quality the
    // first sample's terms; of the same c3 and a c2 at most one larger, also
    // the counts of the diagonal already formed (see KeepDiagonal).
    void Form(std::int32_t N, const DoublePlan& plan, std::int32_t D, bool want_aoq,
              const DoubleTerms* near = nullptr);
    void ExtendTo(std::int32_t c3);  // a smaller c3 forms the sums anew
    OCEnclosure OC(std::int32_t c1);
    // OC with the kernel's margin for the start values that the computation
    // of this c1 takes, instead of the bound for every start: often a
    // hundred times narrower, for printed digits that OC leaves open.
    OCEnclosure NarrowOC(std::int32_t c1);
    AOQEnclosure AOQ(std::int32_t c1) const;

private:
    bool FirstFrom(const DoubleTerms& near);
    bool TopFrom(const DoubleTerms& near, std::int64_t d_min);
    bool Covers(std::int32_t c1) const;
    bool EnclosesOC(std::int32_t c1);
    void FormDiagonal();
    void StartDiagonal();
    void FormTopCount();
    void KeepDiagonal(std::int32_t c3, std::int32_t old_u2, std::int32_t old_low, std::int32_t old_stale,
                      long double old_top_est);
    bool Descend(std::int32_t lowest);
    void FormTails();
    std::int64_t KernelSteps() const;  // the longest chain of the kernel's rounded steps
    long double StartMargin(std::int32_t c1) const;
    Enclosure Sum(const std::vector<double>& accepted, const std::vector<double>& tail, std::int32_t c1,
                  long double kernel) const;

    std::int32_t N_ = 0, n1_ = 0, n2_ = 0, D_ = 0;
    bool want_aoq_ = false;
    bool formed_ = false;
    std::int32_t u2_ = 0, c3_ = -1;
    std::int32_t k_second_ = 0;    // the first count of the first sample whose second sample is enclosed
    std::int32_t low_ = 0;         // the OC alone: the lowest count formed at the current c3
    // The OC alone: the entries of tail_oc_ up to this count lack the terms
    // of the larger counts added since (KeepDiagonal), tail_oc_[stale_ + 1]
    // (-1: none).
    std::int32_t stale_ = -1;
    bool all_accepted_ = false;    // the OC alone: c3 reaches D
    long double top_ = 0.0L;       // the OC alone: P(Y = 0) after the most found in the first sample
    long double first_ = 0.0L;     // the estimate of P(X1 = 0)
    long double first_est_ = 0.0L;  // the relative error of its logarithm
    std::size_t first_terms_ = 0;   // the OC alone: the counts 0 … first_terms_ - 1 of r_ and accepted_oc_ formed
    long double est_ = 0.0L;       // the relative error of the logarithms taken
    long double top_est_ = 0.0L;   // the OC alone: that of the tops the diagonal's values come from
    long double top_own_est_ = 0.0L;  // the OC alone: that of top_ itself
    // Relative to P(X1 = 0), by the count x found in the first sample, and
    // divided by scale_: r_[x] = P(X1 = x) / P(X1 = 0), and the running sums
    // of the terms accepted at once, up to x. last_r_ and last_oc_ hold the
    // last of them formed, undivided and unrounded.
    std::vector<double> r_, accepted_oc_, accepted_aoq_;
    long double scale_ = 1.0L, last_r_ = 0.0L, last_oc_ = 0.0L;
    // After k found in the first sample, with the AOQ: P(Y = 0) of the
    // second, the last ratio P(Y = y_) / P(Y = 0) and the sums up to y_ (g_
    // weighted as the AOQ).
    std::vector<long double> none_, rho_, f_, g_;
    // The OC alone: the diagonal point and the distribution function of the
    // largest count (u2_) and of the lowest formed (low_).
    long double top_point_ = 0.0L, top_f_ = 0.0L, low_point_ = 0.0L, low_f_ = 0.0L;
    std::vector<std::int64_t> y_;
    // The second-sample terms of the counts k … u2, from tail_[k] (OC and AOQ).
    std::vector<double> tail_oc_, tail_aoq_;  // divided by scale_, as r_
    std::vector<long double> per_y_, per_s_lot_, per_s_step_;
};

// Whether enclosing the OC or AOQ of a double plan costs less than computing
// it: the computation passes over the first sample once and over the second
// sample c2 - c1 times, the enclosure costs O(c2 + c3) (the AOQ once per
// plan O(c2 · c3)).
bool WorthEnclosing(const DoublePlan& plan);

// DoubleAOQ at the lot qualities D / N of one valid plan, and an upper bound
// of the true OC there. Both samples together are a sample of n1 + n2
// items; given its count s of nonconforming items, the first sample's count
// follows the hypergeometric law of n1 draws from n1 + n2 items of which s
// are nonconforming, whatever the lot. So the terms that lead to a second
// sample are the law of s in the lot, weighted by the chance Q(s) that the
// first sample's count lies in c1 + 1 … c2: Q is formed once for the plan
// (O(c2 · c3)), and each lot quality then costs O(c1 + c3). Where the
// combined sample's support starts above 0, the terms of DoubleTerms are
// used. `enclosed` is false where D is 0, where a support starts above 0
// and where a probability lies beyond the extended range.
class DoubleAOQEnclosures {
public:
    DoubleAOQEnclosures(std::int32_t N, const DoublePlan& plan);
    AOQEnclosure At(std::int32_t D) const;

private:
    std::int32_t N_;
    DoublePlan plan_;
    std::vector<long double> second_;  // Q(s) by s = 0 … c3 (0 up to c1)
    long double est_ = 0.0L;            // the relative error of the logarithms taken for Q
};

// DoubleAOQEnclosures(N, plan).At(D).
AOQEnclosure EncloseDoubleAOQ(std::int32_t N, const DoublePlan& plan, std::int32_t D);

}  // namespace stp
