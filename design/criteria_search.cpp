#include "design/criteria_search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "design/double_search.h"
#include "design/number_texts.h"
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
    // A meeting size: from `start` upwards in steps of 1, 2, 4, …
    std::optional<std::int32_t> meet;
    std::int32_t failed = lo - 1;  // the largest size known to fail below `meet`
    const std::int32_t s = std::clamp(start, lo, hi);
    if (at(s).meets) {
        meet = s;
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
            const SizeFound found = detail::SmallestMeeting(lo, useful, std::max(lo, hint), [&](std::int32_t n) {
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
        // The AOQL with the lot quality of its maximum: an AOQ clearly above
        // the limit there settles every smaller size whose range reaches it.
        const AoqlResult walk = model_.AOQL(plan);
        SizeProbe probe;
        probe.meets = walk.value <= limit_.aoql;
        probe.fails_from = plan.n;
        if (!probe.meets && ClearlyAbove(walk.value, limit_.aoql, model_.Margin(plan))) {
            if (model_.SingleAoqlRangeHoldsMaximum(plan.c)) {
                probe.fails_from = 0;
            } else {
                const std::int64_t D = DefectCount(N_, walk.p);
                probe.fails_from = static_cast<std::int32_t>(
                    std::clamp<std::int64_t>(model_.SingleAoqlRangeReachesFrom(plan.c, D), 0, plan.n));
            }
        }
        return probe;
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
                    if (lo <= useful) {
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
                    if (found.clear_below > useful) {
                        // Every looser combination needs a larger sample.
                        if (c1 == 0 && c3 == c2) return;
                        if (c1 == 0) c2_stops = true;
                        break;
                    }
                }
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
        CriterionModel::AoqlDecision d = model_.AOQLAtMost(plan, limit_.aoql);
        if (!d.at_most && !ClearlyAbove(d.reached, limit_.aoql, transfer))
            d = {false, model_.AOQL(plan).value};
        SizeProbe probe;
        probe.meets = d.at_most;
        probe.clear = !d.at_most && ClearlyAbove(d.reached, limit_.aoql, transfer);
        probe.fails_from = probe.clear ? 0 : std::numeric_limits<std::int32_t>::max();
        return probe;
    }

    void Consider(const DoublePlan& plan) {
        if (best_ && model_.ATIFloor(plan, limit_.pbar) > best_ati_) return;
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
    const double parts = faktor_to - faktor_from + 1;
    for (std::int32_t f = faktor_from; f <= faktor_to; ++f) {
        const double i = f - faktor_from;
        const SearchProgress part = progress.Part(i / parts, (i + 1) / parts);
        part.Status("Doppelplan mit Faktor " + PlainInteger(f));
        part.At(0.0);
        // The double plan search as "Optimaler Plan" runs it, without its trace.
        const DoubleSearchResult found = WalkDoublePlans(ws, {N, f, palpha, pbeta, alpha, beta}, {});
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
