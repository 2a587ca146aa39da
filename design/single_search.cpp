#include "design/single_search.h"

#include <algorithm>
#include <optional>

#include "design/number_texts.h"
#include "stats/bounds.h"
#include "stats/single_plan.h"

namespace stp {

namespace {

std::string StepLine(std::int32_t c, std::int32_t n, const std::string& l_beta) {
    return "c= " + PlainInteger(c) + "  n= " + PlainInteger(n) + "  L(pbeta)=" + l_beta;
}
std::string PlanLine(std::int32_t c, std::int32_t n, const std::string& l_alpha, const std::string& l_beta) {
    return "c= " + PlainInteger(c) + "  n= " + PlainInteger(n) + "  L(palpha)=" + l_alpha + "  L(pbeta)=" + l_beta;
}

void Progress(Workspace& ws, std::int32_t n, std::int32_t c, std::int32_t N) {
    ws.Checkpoint();
    ws.Report(static_cast<double>(n) / N);
    if (ws.control && (n & 63) == 0)
        ws.control->SetStatus("Suche: c = " + PlainInteger(c) + ", n = " + PlainInteger(n));
}

// Lots this small walk step by step: the whole walk costs less than the
// care of the enclosures.
constexpr std::int32_t kStepwiseLots = 2000;

// One OC value of the walk: its enclosure, and SingleOC's own value once it
// had to be computed.
class OCValue {
public:
    OCValue(Workspace& ws, std::int32_t N, std::int32_t n, std::int32_t c, double p) : ws_(ws), N_(N), n_(n), c_(c), p_(p) {
        const OCEnclosure e = EncloseSingleOC(N, n, c, p);
        if (e.enclosed) {
            range_ = e.value;
            if (e.value.exact) value_ = e.value.low;
        } else {
            value_ = SingleOC(ws, N, {n, c}, p);
            range_ = {*value_, *value_, true};
        }
    }
    // computed > limit, certainly (no kernel needed) or by the kernel's value
    bool Above(double limit) {
        if (range_.low > limit) return true;
        if (range_.high <= limit) return false;
        return Exact() > limit;
    }
    bool CertainlyAbove(double limit) const { return range_.low > limit; }
    // (long double) computed ≥ limit
    bool AtLeast(long double limit) {
        if (static_cast<long double>(range_.low) >= limit) return true;
        if (static_cast<long double>(range_.high) < limit) return false;
        return static_cast<long double>(Exact()) >= limit;
    }
    std::string Field() {
        if (!value_) {
            std::string low = SixDecimalField(range_.low);
            if (low == SixDecimalField(range_.high)) return low;
        }
        return SixDecimalField(Exact());
    }

private:
    double Exact() {
        if (!value_) value_ = SingleOC(ws_, N_, {n_, c_}, p_);
        return *value_;
    }
    Workspace& ws_;
    std::int32_t N_, n_, c_;
    double p_;
    Enclosure range_;
    std::optional<double> value_;
};

}  // namespace

void WalkSinglePlansStepwise(Workspace& ws, const SingleSearchDesign& d, const SingleSearchTrace& trace,
                             SingleSearchPosition& at) {
    const std::int32_t N = d.N;
    // The producer's point compares with 1 − alpha as formed in extended precision.
    const long double producer_min = 1.0L - d.alpha;
    for (;;) {
        Progress(ws, at.n, at.c, N);
        const double l_beta = SingleOC(ws, N, {at.n, at.c}, d.pbeta);
        if (trace.full) trace.write(StepLine(at.c, at.n, SixDecimalField(l_beta)));
        if (l_beta > d.beta) {
            ++at.n;
            if (at.n != N) continue;
        }
        const double l_alpha = SingleOC(ws, N, {at.n, at.c}, d.palpha);
        if (trace.brief) trace.write(PlanLine(at.c, at.n, SixDecimalField(l_alpha), SixDecimalField(l_beta)));
        const bool producer_met = static_cast<long double>(l_alpha) >= producer_min;
        if (!producer_met) ++at.c;
        if (producer_met || at.n == N) break;
    }
}

namespace {

// The largest sample size from n on, below N, whose L(pbeta) is certainly
// above beta, n's being so: galloping, then bisection.
std::int32_t LastCertainlyAbove(Workspace& ws, const SingleSearchDesign& d, std::int32_t c, std::int32_t n) {
    const auto certainly_above = [&](std::int32_t size) {
        Progress(ws, size, c, d.N);
        return OCValue(ws, d.N, size, c, d.pbeta).CertainlyAbove(d.beta);
    };
    std::int32_t passed = n;  // certainly above beta
    std::int32_t open = passed;
    for (std::int64_t step = 1;; step *= 2) {
        open = static_cast<std::int32_t>(std::min<std::int64_t>(passed + step, d.N - 1));
        if (open == passed) return passed;  // passed = N - 1
        if (!certainly_above(open)) break;
        passed = open;
    }
    while (open - passed > 1) {  // open: not certainly above
        const std::int32_t mid = passed + (open - passed) / 2;
        if (certainly_above(mid)) {
            passed = mid;
        } else {
            open = mid;
        }
    }
    return passed;
}

// Where the walk of one acceptance number stops: the first size from at.n on
// whose L(pbeta) is at or below beta, or N. `last` gets the value of the
// step before the stop. With the full trace every size is a line.
//
// L(pbeta) falls as n grows, and the enclosure of a larger sample is the
// wider one, so a size certainly above beta proves every smaller one above
// beta too: those need no value unless their lines are written.
std::int32_t StopOfAcceptanceNumber(Workspace& ws, const SingleSearchDesign& d, const SingleSearchTrace& trace,
                                    const SingleSearchPosition& at, std::optional<OCValue>& last) {
    const std::int32_t N = d.N;
    const auto oc_beta = [&](std::int32_t size) { return OCValue(ws, N, size, at.c, d.pbeta); };
    std::int32_t n = at.n;
    Progress(ws, n, at.c, N);
    if (trace.full) {
        for (;;) {
            Progress(ws, n, at.c, N);
            last.emplace(oc_beta(n));
            trace.write(StepLine(at.c, n, last->Field()));
            if (!last->Above(d.beta) || ++n == N) return n;
        }
    }
    OCValue first = oc_beta(n);
    if (first.CertainlyAbove(d.beta)) {
        n = LastCertainlyAbove(ws, d, at.c, n) + 1;
        if (n == N) last.emplace(oc_beta(N - 1));
    } else {
        last.emplace(std::move(first));
    }
    // Step by step from the first size not known to pass.
    while (n < N) {
        if (!last) last.emplace(oc_beta(n));
        if (!last->Above(d.beta)) break;
        if (++n == N) break;
        Progress(ws, n, at.c, N);
        last.reset();
    }
    return n;
}

}  // namespace

void WalkSinglePlans(Workspace& ws, const SingleSearchDesign& d, const SingleSearchTrace& trace,
                     SingleSearchPosition& at) {
    const std::int32_t N = d.N;
    if (N <= kStepwiseLots) return WalkSinglePlansStepwise(ws, d, trace, at);
    const long double producer_min = 1.0L - d.alpha;
    for (;;) {
        std::optional<OCValue> last;
        at.n = StopOfAcceptanceNumber(ws, d, trace, at, last);
        OCValue l_alpha(ws, N, at.n, at.c, d.palpha);
        if (trace.brief) trace.write(PlanLine(at.c, at.n, l_alpha.Field(), last->Field()));
        const bool producer_met = l_alpha.AtLeast(producer_min);
        if (!producer_met) ++at.c;
        if (producer_met || at.n == N) break;
    }
}

}  // namespace stp
