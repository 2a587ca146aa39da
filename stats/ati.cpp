#include "stats/ati.h"

#include <algorithm>

#include "stats/double_plan.h"
#include "stats/kernel.h"
#include "stats/single_plan.h"

namespace stp {

namespace {
using LD = long double;
}  // namespace

double SingleATI(Workspace& ws, std::int32_t N, const SinglePlan& plan, double p) {
    const double L = SingleOC(ws, N, plan, p);
    if (L < 0.0) return -1.0;
    // an accepted lot costs its sample, a rejected one the whole lot
    return static_cast<double>(static_cast<LD>(plan.n) * L + static_cast<LD>(N) * (1.0L - L));
}

double DoubleATI(Workspace& ws, std::int32_t N, const DoublePlan& plan, double p) {
    const double L = DoubleOC(ws, N, plan, p);
    if (L < 0.0) return -1.0;
    // The share accepted on the first sample is the kernel's sum over the
    // counts 0 … c1 that DoubleOC starts from, so L - first is what the
    // second sample accepts.
    const std::int32_t D = DefectCount(N, p);
    // DoubleOC has reported whatever the kernel had to say about these counts.
    SilentSink already_reported;
    double first = 0.0;
    HypergeometricDistribution(N, D, plan.n1, 0, std::min(D, plan.c1), ws.primary, first, already_reported);
    const LD second = static_cast<LD>(L) - first;
    return static_cast<double>(static_cast<LD>(plan.n1) * first +
                               (static_cast<LD>(plan.n1) + static_cast<LD>(plan.n2)) * second +
                               static_cast<LD>(N) * (1.0L - L));
}

}  // namespace stp
