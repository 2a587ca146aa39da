#include "design/criteria_search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "design/double_search.h"
#include "design/number_texts.h"
#include "design/unmeetable_points.h"
#include "stats/double_plan.h"
#include "stats/kernel.h"

namespace stp {

void SearchProgress::Checkpoint() const {
    if (control) control->Checkpoint();
}

void SearchProgress::At(double fraction) const {
    if (!control) return;
    fraction = std::clamp(fraction, 0.0, 1.0);
    control->SetSpan(from, to);
    control->Report(fraction);
    // The measures report their own walks: within a search they say nothing.
    const double here = from + (to - from) * fraction;
    control->SetSpan(here, here);
}

void SearchProgress::Status(const std::string& text) const {
    if (control) control->SetStatus(text);
}

SearchProgress SearchProgress::Part(double part_from, double part_to) const {
    return {control, from + (to - from) * part_from, from + (to - from) * part_to};
}

namespace {

using LD = long double;

constexpr LD kTiny = 2.0e-290L;  // room for subnormal probabilities

// Whether the computed value v lies so far above `limit` that every plan
// whose true value is at least as large computes above `limit` too, for
// computed values within the relative margin m of the true ones.
bool ClearlyAbove(double v, double limit, long double m) {
    return static_cast<LD>(v) >= (static_cast<LD>(limit) + kTiny) * (1.0L + m) / (1.0L - m);
}

// The largest sample size whose plans may still compute an ATI of at most
// `best`: ATI ≥ n in truth, and the computed OC exceeds 1 by at most the
// margin of a plan of that size, whose chain of rounded steps is at most
// `steps_per_item`·n + 64.
std::int64_t LargestUsefulSize(std::int32_t N, double best, std::int64_t steps_per_item) {
    if (!(best < static_cast<double>(N))) return N;
    LD x = best;
    for (int i = 0; i < 3; ++i)
        x = static_cast<LD>(best) +
            static_cast<LD>(N) * RoundingMargin(steps_per_item * (static_cast<std::int64_t>(x) + 2) + 64);
    return std::min<std::int64_t>(N, static_cast<std::int64_t>(x) + 1);
}

constexpr double kNoBest = std::numeric_limits<double>::infinity();

}  // namespace

namespace detail {

SizeFound SmallestMeeting(std::int32_t lo, std::int32_t hi, std::int32_t start,
                          const std::function<SizeProbe(std::int32_t)>& probe) {
    SizeFound out;
    out.clear_below = lo;
    if (lo > hi) return out;
    std::map<std::int32_t, SizeProbe> seen;
    const auto at = [&](std::int32_t n) -> const SizeProbe& {
        auto it = seen.find(n);
        if (it == seen.end()) {
            it = seen.emplace(n, probe(n)).first;
            if (!it->second.meets) it->second.fails_from = std::clamp(it->second.fails_from, lo, n);
        }
        return it->second;
    };
    // A meeting size: from `start` upwards in steps of 1, 2, 4, …, or where
    // the start meets, the sizes below it in such steps down to a failing one.
    std::optional<std::int32_t> meet;
    std::int32_t failed = lo - 1;  // the largest size known to fail below `meet`
    const std::int32_t s = std::clamp(start, lo, hi);
    if (at(s).meets) {
        meet = s;
        for (std::int64_t step = 1; *meet > lo; step *= 2) {
            const auto next = static_cast<std::int32_t>(std::max<std::int64_t>(static_cast<std::int64_t>(s) - step, lo));
            if (!at(next).meets) break;
            meet = next;
        }
    } else {
        failed = s;
        for (std::int64_t step = 1; failed < hi; step *= 2) {
            const auto next = static_cast<std::int32_t>(std::min<std::int64_t>(static_cast<std::int64_t>(s) + step, hi));
            if (at(next).meets) {
                meet = next;
                break;
            }
            failed = next;
        }
    }
    // Certifies every size from `from` down to lo, each failing probe
    // covering its sizes from fails_from on; a meeting size found on the
    // way is the new upper end.
    const auto certify_down = [&](std::int32_t from) -> std::optional<std::int32_t> {
        for (std::int32_t x = from; x >= lo;) {
            const SizeProbe& p = at(x);
            if (p.meets) return x;
            x = p.fails_from - 1;
        }
        return std::nullopt;
    };
    if (!meet) meet = certify_down(hi);
    while (meet) {
        // Bisection between the largest failing size below and the meeting one.
        std::int32_t below = lo - 1;
        for (const auto& [n, p] : seen)
            if (n < *meet && !p.meets) below = std::max(below, n);
        std::int32_t above = *meet;
        while (above - below > 1) {
            const std::int32_t mid = below + (above - below) / 2;
            (at(mid).meets ? above : below) = mid;
        }
        const std::optional<std::int32_t> lower = certify_down(above - 1);
        if (!lower) {
            out.size = above;
            break;
        }
        meet = lower;
    }
    for (const auto& [n, p] : seen)
        if (!p.meets && p.clear && (!out.size || n < *out.size)) out.clear_below = std::max(out.clear_below, n + 1);
    return out;
}

}  // namespace detail

namespace {

using detail::SizeFound;
using detail::SizeProbe;

// Whether a computed L(p) meets L ≤ limit: from the enclosure where it
// tells, from the computed value where not; and whether it fails clearly.
template <typename Plan>
SizeProbe OCProbe(CriterionModel& model, const Plan& plan, double p, double limit, long double transfer_margin) {
    const Enclosure e = model.OC(plan, p);
    double low = e.low, high = e.high;
    if (!(high <= limit) && !(low > limit && ClearlyAbove(low, limit, transfer_margin))) {
        low = high = model.ExactOC(plan, p);
    }
    SizeProbe probe;
    probe.meets = high <= limit;
    probe.clear = !probe.meets && ClearlyAbove(low, limit, transfer_margin);
    probe.fails_from = probe.clear ? 0 : std::numeric_limits<std::int32_t>::max();  // clamped to the size
    return probe;
}

// The margin that a failure clear of the limit must keep so that it settles
// every looser plan at a size up to n: its acceptance numbers are below its
// sample items, so its chain of rounded steps is at most 5·(items) + 64.
long double TransferMargin(std::int64_t items) { return RoundingMargin(5 * items + 64); }

// Whether `ati` at first sample size n beats the best so far: a smaller ATI,
// or the same with a smaller sample. Candidates come in the order of the
// tie rule's later keys, so an equal one never replaces the best.
bool Beats(double ati, std::int32_t n, double best_ati, std::int32_t best_n) {
    return ati < best_ati || (ati == best_ati && n < best_n);
}

class SingleRectifying {
public:
    SingleRectifying(CriterionModel& model, const RectifyingLimit& limit, const SearchProgress& progress)
        : model_(model), limit_(limit), progress_(progress), N_(model.LotSize()) {}

    std::optional<RectifyingSingle> Run() {
        const std::int32_t last_size = N_ - 1;
        std::int32_t clear_below = 1;  // every size below fails clearly for this c and every larger one
        std::int32_t hint = 1;
        for (std::int32_t c = 0; c < last_size; ++c) {
            progress_.Checkpoint();
            const auto useful = static_cast<std::int32_t>(
                std::min<std::int64_t>(last_size, LargestUsefulSize(N_, best_ati_, 5)));
            const std::int32_t lo = std::max(c + 1, Ltpd() ? clear_below : c + 1);
            progress_.At(static_cast<double>(lo) / (static_cast<double>(useful) + 1.0));
            if (lo > useful) break;  // every plan left needs a sample above the best ATI
            if (!Ltpd() && model_.SingleAoqlAboveFrom(c, useful, limit_.aoql)) break;
            if (c % 16 == 0) progress_.Status(Status(c, lo));
            // The LTPD plan's sizes that fail for this c fail for every larger
            // one, which ends the walk; the AOQL plan's walk ends by its bound,
            // and sizes beyond the best ATI need no costly AOQL at all.
            const std::int32_t hi = Ltpd() ? useful : WithinBestAti(c, lo, useful);
            const SizeFound found = detail::SmallestMeeting(lo, hi, std::clamp(hint, lo, std::max(lo, hi)), [&](std::int32_t n) {
                progress_.Checkpoint();
                return Probe({n, c});
            });
            if (Ltpd()) clear_below = std::max(clear_below, found.clear_below);
            if (!found.size) continue;
            hint = *found.size;
            Consider({*found.size, c});
        }
        if (!best_) return std::nullopt;
        return RectifyingSingle{*best_, best_ati_};
    }

private:
    bool Ltpd() const { return limit_.kind == RectifyingLimit::Kind::Ltpd; }

    std::string Status(std::int32_t c, std::int32_t n) const {
        return std::string(Ltpd() ? "LTPD-Plan" : "AOQL-Plan") + ": c = " + PlainInteger(c) + ", n = " + PlainInteger(n);
    }

    SizeProbe Probe(const SinglePlan& plan) {
        if (Ltpd()) return OCProbe(model_, plan, limit_.pt, limit_.beta, TransferMargin(plan.n));
        // An AOQ clearly above the limit at D nonconforming items settles
        // every smaller size whose range reaches D: first at the lot quality
        // where the AOQ peaks for large lots and, for a larger block of
        // sizes, above it; then from the whole walk.
        if (const std::optional<std::int64_t> D = AoqAboveAt(plan)) return Failing(plan, *D);
        const CriterionModel::AoqlDecision d = model_.AOQLAtMost(plan, limit_.aoql);
        if (d.at_most) return {true, 0, false};
        if (ClearlyAbove(d.reached, limit_.aoql, model_.Margin(plan))) return Failing(plan, d.at_defects);
        const AoqlResult walk = model_.AOQL(plan);
        if (!ClearlyAbove(walk.value, limit_.aoql, model_.Margin(plan))) return {false, plan.n, false};
        return Failing(plan, DefectCount(N_, walk.p));
    }

    SizeProbe Failing(const SinglePlan& plan, std::int64_t D) const {
        SizeProbe probe;
        probe.fails_from = model_.SingleAoqlRangeHoldsMaximum(plan.c)
                               ? 0
                               : static_cast<std::int32_t>(std::clamp<std::int64_t>(
                                     model_.SingleAoqlRangeReachesFrom(plan.c, D), 0, plan.n));
        return probe;
    }

    // A lot quality in the plan's AOQL range where its AOQ lies clearly
    // above the limit, tried from the peak of the AOQ of a Poisson count
    // with the acceptance number c upwards.
    std::optional<std::int64_t> AoqAboveAt(const SinglePlan& plan) {
        const auto clearly_above = [&](std::int64_t D) {
            const std::optional<Enclosure> e = model_.SingleAOQInRange(plan, D);
            return e && ClearlyAbove(e->low, limit_.aoql, model_.Margin(plan));
        };
        std::int64_t D = static_cast<std::int64_t>(PeakMean(plan.c) * N_ / (static_cast<LD>(plan.n) + 1));
        if (!clearly_above(D)) return std::nullopt;
        for (int i = 0; i < 4; ++i) {
            const std::int64_t further = D + D / 2;
            if (!clearly_above(further)) break;
            D = further;
        }
        return D;
    }

    // λ where λ·P(Y ≤ c) peaks for a Poisson count Y of mean λ: where
    // P(Y ≤ c) / P(Y = c) = Σ c! / (k!·λ^(c−k)), which falls as λ grows,
    // equals λ; it lies in (0, c + 1].
    LD PeakMean(std::int32_t c) {
        if (c == peak_c_) return peak_;
        LD low = 0.0L, high = static_cast<LD>(c) + 1.0L;
        for (int i = 0; i < 64; ++i) {
            const LD mid = (low + high) / 2;
            LD term = 1.0L, ratio = 1.0L;
            for (std::int32_t k = c; k >= 1 && term > 1e-20L * ratio; --k) {
                term *= static_cast<LD>(k) / mid;
                ratio += term;
            }
            (ratio > mid ? low : high) = mid;
        }
        peak_c_ = c;
        peak_ = (low + high) / 2;
        return peak_;
    }

    // The largest size of lo … hi whose plan may still reach the best ATI:
    // below the first size whose ATI, which grows with n, lies certainly
    // above the best one by the rounding of two computed values.
    std::int32_t WithinBestAti(std::int32_t c, std::int32_t lo, std::int32_t hi) {
        if (!best_ || lo > hi) return hi;
        const auto beyond = [&](std::int32_t n) {
            const LD slack = 2.0L * N_ * TransferMargin(n) + static_cast<LD>(N_) * 0x1p-48L;
            return static_cast<LD>(model_.ATIFloor(SinglePlan{n, c}, limit_.pbar)) > best_ati_ + slack;
        };
        if (!beyond(hi)) return hi;
        std::int32_t within = lo - 1, above = hi;  // a size beyond the best ATI
        while (above - within > 1) {
            const std::int32_t mid = within + (above - within) / 2;
            (beyond(mid) ? above : within) = mid;
        }
        return above - 1;
    }

    // The smallest size of its acceptance number is its best plan: the ATI
    // grows with n.
    void Consider(const SinglePlan& plan) {
        if (best_ && model_.ATIFloor(plan, limit_.pbar) > best_ati_) return;
        const double ati = model_.ATI(plan, limit_.pbar);
        if (!best_ || Beats(ati, plan.n, best_ati_, best_->n)) {
            best_ = plan;
            best_ati_ = ati;
        }
    }

    CriterionModel& model_;
    const RectifyingLimit& limit_;
    const SearchProgress& progress_;
    const std::int32_t N_;
    std::optional<SinglePlan> best_;
    double best_ati_ = kNoBest;
    std::int32_t peak_c_ = -1;
    LD peak_ = 1.0L;
};

}  // namespace

std::optional<RectifyingSingle> RectifyingSinglePlan(CriterionModel& model, const RectifyingLimit& limit,
                                                     const SearchProgress& progress) {
    return SingleRectifying(model, limit, progress).Run();
}

std::optional<SinglePlan> SmallestSingleForC(CriterionModel& model, std::int32_t c, double pbeta, double beta,
                                             const SearchProgress& progress) {
    const std::int32_t N = model.LotSize();
    if (c < 0 || static_cast<std::int64_t>(c) + 1 > static_cast<std::int64_t>(N) - 1) return std::nullopt;
    const SizeFound found = detail::SmallestMeeting(c + 1, N - 1, c + 1, [&](std::int32_t n) {
        progress.Checkpoint();
        progress.At(static_cast<double>(n) / N);
        return OCProbe(model, SinglePlan{n, c}, pbeta, beta, TransferMargin(n));
    });
    if (!found.size) return std::nullopt;
    return SinglePlan{*found.size, c};
}

namespace {

// The largest first sample of a double plan with n2 = faktor·n1: n1 + n2 < N.
std::int32_t LargestFirstSample(std::int32_t N, std::int32_t faktor) {
    return static_cast<std::int32_t>((static_cast<std::int64_t>(N) - 1) / (static_cast<std::int64_t>(faktor) + 1));
}

DoublePlan PlanOf(std::int32_t n1, std::int32_t faktor, std::int32_t c1, std::int32_t c2, std::int32_t c3) {
    return {n1, static_cast<std::int32_t>(static_cast<std::int64_t>(faktor) * n1), c1, c2, c3};
}

}  // namespace

std::optional<DoublePlan> SmallestDoubleForC(CriterionModel& model, std::int32_t faktor, std::int32_t c,
                                             double pbeta, double beta, const SearchProgress& progress) {
    const std::int32_t N = model.LotSize();
    if (c < 0 || faktor < 1) return std::nullopt;
    const std::int32_t last = LargestFirstSample(N, faktor);
    const std::int64_t first = static_cast<std::int64_t>(c) + 1;  // c2 ≤ n1
    if (first > last) return std::nullopt;
    const auto lo = static_cast<std::int32_t>(first);
    const SizeFound found = detail::SmallestMeeting(lo, last, lo, [&](std::int32_t n1) {
        progress.Checkpoint();
        progress.At(static_cast<double>(n1) / last);
        return OCProbe(model, PlanOf(n1, faktor, c, c + 1, c + 1), pbeta, beta,
                       TransferMargin(static_cast<std::int64_t>(n1) * (faktor + 1)));
    });
    if (!found.size) return std::nullopt;
    return PlanOf(*found.size, faktor, c, c + 1, c + 1);
}

namespace {

// The walk over the double plan family for one faktor after the other:
// c2 = 1, 2, …; c3 = c2 … (faktor + 1)·c2 + faktor − 1; c1 = 0, 1, … For
// each combination the smallest first sample that meets the limit, which
// is its best plan. A combination's first samples below those that failed
// clearly for a combination it loosens (c1 − 1, c3 − 1 or c2 − 1) fail
// too, so its search starts there; a combination whose smallest sample lies
// beyond the best ATI ends the walk over every looser one: the later c1 of
// its c3, with c1 = 0 the later c3 of its c2, with c1 = 0 and c3 = c2 the
// whole faktor.
class DoubleRectifying {
public:
    DoubleRectifying(CriterionModel& model, const RectifyingLimit& limit, const SearchProgress& progress)
        : model_(model), limit_(limit), progress_(progress), N_(model.LotSize()) {}

    void Faktor(std::int32_t faktor, const SearchProgress& progress) {
        faktor_ = faktor;
        const std::int32_t last = LargestFirstSample(N_, faktor);
        std::vector<std::vector<std::int32_t>> before, now;  // clear_below by c3 - c2, c1; 0 unknown
        for (std::int32_t c2 = 1; c2 <= last; ++c2) {
            progress.Checkpoint();
            const std::int32_t c3_last = (faktor + 1) * c2 + faktor - 1;
            now.assign(static_cast<std::size_t>(c3_last - c2 + 1), {});
            bool c2_stops = false;
            // The c1 whose plans lie above the best ATI for every c3 from
            // the current one on (ATIFloorAnyC3 at the smallest first sample
            // that they can have).
            std::vector<char> beyond_best(static_cast<std::size_t>(c2), 0);
            for (std::int32_t c3 = c2; c3 <= c3_last && !c2_stops; ++c3) {
                const std::int32_t c1_last = std::max(0, std::min(c2 - 1, (c3 - 1) / (faktor + 1)));
                std::vector<std::int32_t>& row = now[static_cast<std::size_t>(c3 - c2)];
                row.assign(static_cast<std::size_t>(c1_last) + 1, 0);
                for (std::int32_t c1 = 0; c1 <= c1_last; ++c1) {
                    const auto useful = static_cast<std::int32_t>(std::min<std::int64_t>(
                        last, LargestUsefulSize(N_, best_ati_, 5 * (static_cast<std::int64_t>(faktor) + 1))));
                    // The first sample holds c2 and both samples c3.
                    std::int32_t lo = std::max(c2, (c3 + faktor) / (faktor + 1));
                    lo = std::max(lo, Known(now, c2, c3, c1 - 1));
                    lo = std::max(lo, Known(now, c2, c3 - 1, c1));
                    lo = std::max(lo, Known(before, c2 - 1, c3, c1));
                    if (c3 == c2 && c1 == 0) progress.At(static_cast<double>(lo) / (static_cast<double>(useful) + 1.0));
                    SizeFound found;
                    found.clear_below = lo;
                    // c1 = 0 is always searched: its sizes end the walks over c3 and c2.
                    const bool passed_over = c1 > 0 && beyond_best[static_cast<std::size_t>(c1)];
                    if (lo <= useful && !passed_over) {
                        if ((++examined_ & 255) == 1)
                            progress.Status(std::string(Ltpd() ? "LTPD-Plan" : "AOQL-Plan") + ": Faktor " +
                                            PlainInteger(faktor) + ", c1 = " + PlainInteger(c1) + ", c2 = " +
                                            PlainInteger(c2) + ", c3 = " + PlainInteger(c3));
                        found = detail::SmallestMeeting(lo, useful, lo, [&](std::int32_t n1) {
                            progress.Checkpoint();
                            return Probe(PlanOf(n1, faktor, c1, c2, c3));
                        });
                    }
                    row[static_cast<std::size_t>(c1)] = std::max(found.clear_below, 1);
                    if (found.size) Consider(PlanOf(*found.size, faktor, c1, c2, c3));
                    if (!passed_over && best_ && lo <= useful) {
                        const std::int32_t smallest = found.size ? *found.size : found.clear_below;
                        if (smallest <= last &&
                            model_.ATIFloorAnyC3(PlanOf(smallest, faktor, c1, c2, c3), limit_.pbar) > best_ati_)
                            beyond_best[static_cast<std::size_t>(c1)] = 1;
                    }
                    if (found.clear_below > useful) {
                        // Every looser combination needs a larger sample.
                        if (c1 == 0 && c3 == c2) return;
                        if (c1 == 0) c2_stops = true;
                        break;
                    }
                }
                // Nothing of this c2 can beat the best plan any more.
                if (c1_last == c2 - 1 && std::all_of(beyond_best.begin(), beyond_best.end(), [](char b) { return b; }))
                    c2_stops = true;
            }
            before.swap(now);
        }
    }

    std::optional<RectifyingDouble> Best() const {
        if (!best_) return std::nullopt;
        return RectifyingDouble{*best_, best_faktor_, best_ati_};
    }

private:
    bool Ltpd() const { return limit_.kind == RectifyingLimit::Kind::Ltpd; }

    // The known clear bound of combination (c2, c3, c1) in `table`, 0 if none.
    static std::int32_t Known(const std::vector<std::vector<std::int32_t>>& table, std::int32_t c2, std::int32_t c3,
                              std::int32_t c1) {
        if (c1 < 0 || c3 < c2) return 0;
        const auto i = static_cast<std::size_t>(c3 - c2);
        if (i >= table.size() || static_cast<std::size_t>(c1) >= table[i].size()) return 0;
        return table[i][static_cast<std::size_t>(c1)];
    }

    SizeProbe Probe(const DoublePlan& plan) {
        const long double transfer = TransferMargin(static_cast<std::int64_t>(plan.n1) + plan.n2);
        if (Ltpd()) return OCProbe(model_, plan, limit_.pt, limit_.beta, transfer);
        // An AOQ clearly above the limit anywhere fails the plan clearly:
        // first where the last AOQL walk found the peak, moved by the ratio
        // of the samples, then from the whole walk.
        constexpr SizeProbe kClearFailure{false, 0, true};
        if (peak_items_ > 0) {
            const std::int64_t D = std::clamp<std::int64_t>(peak_items_ / plan.n1, 1, N_ / 2);
            const std::optional<Enclosure> e = model_.DoubleAOQInRange(plan, D);
            if (e && ClearlyAbove(e->low, limit_.aoql, transfer)) return kClearFailure;
        }
        const CriterionModel::AoqlDecision d = model_.AOQLAtMost(plan, limit_.aoql);
        if (d.at_most) return {true, 0, false};
        peak_items_ = d.at_defects * plan.n1;
        if (ClearlyAbove(d.reached, limit_.aoql, transfer)) return kClearFailure;
        const AoqlResult walk = model_.AOQL(plan);
        if (walk.p > 0.0) peak_items_ = static_cast<std::int64_t>(DefectCount(N_, walk.p)) * plan.n1;
        if (ClearlyAbove(walk.value, limit_.aoql, transfer)) return kClearFailure;
        return {false, std::numeric_limits<std::int32_t>::max(), false};
    }

    void Consider(const DoublePlan& plan) {
        if (best_ && (model_.ATIFloorAnyC3(plan, limit_.pbar) > best_ati_ ||
                      model_.ATIFloor(plan, limit_.pbar) > best_ati_))
            return;
        const double ati = model_.ATI(plan, limit_.pbar);
        if (!best_ || Beats(ati, plan.n1, best_ati_, best_->n1)) {
            best_ = plan;
            best_faktor_ = faktor_;
            best_ati_ = ati;
        }
    }

    CriterionModel& model_;
    const RectifyingLimit& limit_;
    const SearchProgress& progress_;
    const std::int32_t N_;
    std::int32_t faktor_ = 1;
    std::optional<DoublePlan> best_;
    std::int32_t best_faktor_ = 1;
    double best_ati_ = kNoBest;
    std::uint32_t examined_ = 0;
    // Where the AOQ of the last plan walked peaks: its nonconforming items
    // times its first sample size.
    std::int64_t peak_items_ = 0;
};

}  // namespace

std::optional<RectifyingDouble> RectifyingDoublePlan(CriterionModel& model, const RectifyingLimit& limit,
                                                     std::int32_t faktor_from, std::int32_t faktor_to,
                                                     const SearchProgress& progress) {
    DoubleRectifying search(model, limit, progress);
    const double parts = faktor_to - faktor_from + 1;
    for (std::int32_t f = faktor_from; f <= faktor_to; ++f) {
        const double i = f - faktor_from;
        search.Faktor(f, progress.Part(i / parts, (i + 1) / parts));
    }
    return search.Best();
}

double AverageSampleNumber(Workspace& ws, std::int32_t N, const DoublePlan& plan, double p) {
    const DoubleEffortEnclosure e = EncloseDoubleEffort(ws, N, plan, p);
    if (e.enclosed) return e.uncurtailed;  // bit for bit DoubleEffort's
    return DoubleEffort(ws, N, plan, p).uncurtailed;
}

FaktorPlans BestFaktorPlans(Workspace& ws, std::int32_t N, double palpha, double pbeta, double alpha, double beta,
                            std::int32_t faktor_from, std::int32_t faktor_to, const SearchProgress& progress) {
    FaktorPlans out;
    // Points that no double plan can meet: the searches would walk every
    // plan of the lot in vain.
    const bool meetable = !UnmeetablePoints(PlanKind::Double, N, {palpha, pbeta, alpha, beta}, ".");
    const double parts = faktor_to - faktor_from + 1;
    for (std::int32_t f = faktor_from; f <= faktor_to; ++f) {
        const double i = f - faktor_from;
        const SearchProgress part = progress.Part(i / parts, (i + 1) / parts);
        part.Status("Doppelplan mit Faktor " + PlainInteger(f));
        part.At(0.0);
        // The double plan search as "Optimaler Plan" runs it, without its trace.
        DoubleSearchResult found;
        if (meetable) found = WalkDoublePlans(ws, {N, f, palpha, pbeta, alpha, beta}, {});
        FaktorPlan row;
        row.faktor = f;
        if (found.found) {
            const DoubleCombination& k = found.best;
            const DoublePlan plan{k.n, SecondSample(f, k.n), k.c1, k.c2, k.c3};
            row.plan = plan;
            row.L_palpha = DoubleOC(ws, N, plan, palpha);
            row.L_pbeta = DoubleOC(ws, N, plan, pbeta);
            row.asn_palpha = AverageSampleNumber(ws, N, plan, palpha);
            row.asn_pbeta = AverageSampleNumber(ws, N, plan, pbeta);
            if (!out.best || row.asn_palpha < out.rows[*out.best].asn_palpha ||
                (row.asn_palpha == out.rows[*out.best].asn_palpha && row.asn_pbeta < out.rows[*out.best].asn_pbeta))
                out.best = out.rows.size();
        }
        out.rows.push_back(row);
        part.At(1.0);
    }
    return out;
}

}  // namespace stp
