#pragma once
// What the plan measures need besides their arguments: the two work tables
// and the place where diagnostic messages go. The run state owns one.
#include <cstdint>

#include "stats/dist_table.h"
#include "stats/run_control.h"
#include "stats/start_cache.h"

namespace stp {

// Diagnostic conditions that the measures report and then go on. design/
// turns them into the message boxes "+++ q=", "+++ mm=" and "++++++".
class DiagnosticSink {
public:
    virtual ~DiagnosticSink() = default;
    // HypergeometricDistribution: the zeroing below the support would reach past count N.
    virtual void SupportBeyondLot(std::int32_t lo) = 0;
    // DoubleOC: N·p rounds to more nonconforming items than the lot holds.
    virtual void DefectsAboveLot(std::int32_t D, double p) = 0;
    // DoubleEffort: every item left after the first sample is nonconforming.
    virtual void RemainderAllNonconforming() = 0;
};

// A sink that drops every diagnostic, for callers without a user.
class SilentSink final : public DiagnosticSink {
public:
    void SupportBeyondLot(std::int32_t) override {}
    void DefectsAboveLot(std::int32_t, double) override {}
    void RemainderAllNonconforming() override {}
};

struct Workspace {
    DistTable primary;    // PrimaryDistTable
    DistTable secondary;  // SecondaryDistTable
    DiagnosticSink* sink = nullptr;
    // Cancel flag and progress of the running calculation; none between runs.
    RunControl* control = nullptr;
    // Start values that the double plan measures share between evaluations.
    detail::StartCache starts;
    detail::SumCache sums;

    // Sizes both tables for a lot of N items (N + 1 entries each).
    void SizeFor(std::int32_t N) {
        primary.Resize(static_cast<std::int64_t>(N) + 1);
        secondary.Resize(static_cast<std::int64_t>(N) + 1);
    }
    // Ends the calculation with RunCancelled when the user asked to stop.
    void Checkpoint() const {
        if (control) control->Checkpoint();
    }
    // Reports the fraction done of the current span.
    void Report(double fraction) const {
        if (control) control->Report(fraction);
    }
    DiagnosticSink& Sink() {
        static SilentSink silent;
        return sink ? *sink : silent;
    }
};

}  // namespace stp
