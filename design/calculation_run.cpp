#include "design/calculation_run.h"

#include <limits>

#include "design/criteria_run.h"
#include "design/number_texts.h"
#include "design/unmeetable_points.h"

namespace stp {

namespace {

// Shows the diagnostics of the measures in message boxes; the computation
// goes on when the user closes them. One condition can come up thousands of
// times in a run (a table row per lot quality, a second sample per count), so
// from its second box on the user may silence it for the rest of the run or
// cancel the run.
class DialogSink final : public DiagnosticSink {
public:
    DialogSink(UserDialog& dialog, const std::string& sep, RunControl* control)
        : dialog_(dialog), sep_(sep), control_(control) {}
    void SupportBeyondLot(std::int32_t lo) override {
        if (Wanted(kSupport)) Show(kSupport, "+++ q=" + PlainInteger(lo));
    }
    void DefectsAboveLot(std::int32_t D, double p) override {
        if (Wanted(kDefects)) Show(kDefects, "+++ mm=" + PlainInteger(D) + "  p=" + GeneralText(p, sep_));
    }
    void RemainderAllNonconforming() override {
        if (Wanted(kRemainder)) Show(kRemainder, "++++++");
    }

private:
    enum Condition { kSupport, kDefects, kRemainder, kConditions };

    bool Wanted(Condition c) const { return !silenced_[c]; }
    void Show(Condition c, const std::string& text) {
        if (++shown_[c] == 1) {
            dialog_.ShowMessage(text);
            return;
        }
        switch (dialog_.ShowRepeatedMessage(text)) {
            case UserDialog::RepeatChoice::Continue:
                break;
            case UserDialog::RepeatChoice::Silence:
                silenced_[c] = true;
                break;
            case UserDialog::RepeatChoice::CancelRun:
                // as if "Abbrechen" had been pressed while the box was open
                if (control_) control_->RequestCancel();
                throw RunCancelled();
        }
    }

    UserDialog& dialog_;
    const std::string& sep_;
    RunControl* control_;
    std::int64_t shown_[kConditions] = {};
    bool silenced_[kConditions] = {};
};

// Connects the sink for the duration of a run and disconnects it at every end.
class SinkScope {
public:
    SinkScope(Workspace& ws, DiagnosticSink* sink) : ws_(ws), previous_(ws.sink) { ws_.sink = sink; }
    ~SinkScope() { ws_.sink = previous_; }
    SinkScope(const SinkScope&) = delete;
    SinkScope& operator=(const SinkScope&) = delete;

private:
    Workspace& ws_;
    DiagnosticSink* previous_;
};

void WriteHeader(ResultFile& file, const RunState& state) {
    const DesignParameters& p = state.params;
    file.EndLine();
    file.WriteLine(DateTimeText(state.regional));
    file.WriteLine(kHeaderTitle);
    file.WriteLine("N= " + PlainInteger(p.N) + "  palpha=" + ScientificField(p.palpha) + "  pbeta=" +
                   ScientificField(p.pbeta) + "  alpha=" + ScientificField(p.alpha) + "  beta=" +
                   ScientificField(p.beta));
    file.EndLine();
}

// The prompts of the run itself; false when one was cancelled. Refusals end
// the run through `refusal`.
bool PromptDesign(UserDialog& dialog, DesignParameters& p, CalcMode mode, std::string& refusal) {
    if (mode == CalcMode::OptimalPlan || mode == CalcMode::IndividualValues) {
        if (!dialog.PromptReal(kPromptPalpha, p.palpha, 0.0, 1.0)) return false;
        if (!dialog.PromptReal(kPromptPbeta, p.pbeta, 0.0, 1.0)) return false;
        if (p.palpha >= p.pbeta) {
            refusal = kBadPoints;
            return true;
        }
    }
    if (mode == CalcMode::OptimalPlan) {
        if (!dialog.PromptReal(kPromptAlpha, p.alpha, 0.0, 0.2)) return false;
        if (!dialog.PromptReal(kPromptBeta, p.beta, 0.0, 0.2)) return false;
    }
    if (!dialog.PromptInteger(kPromptN, p.N)) return false;
    // The searches and tables need at least one item: below that they would
    // walk without end or divide by zero.
    if (p.N < 1) {
        refusal = kBadN;
        return true;
    }
    if (p.N == std::numeric_limits<std::int32_t>::max())
        throw RunError("Bereichsfehler: N = " + PlainInteger(p.N) +
                           " ist zu groß, die Arbeitstabellen brauchen N + 1 Einträge.",
                       RunError::Cause::RefusedInput);
    return true;
}

RunOutcome Calculate(RunContext& ctx, CalcMode mode) {
    try {
        switch (mode) {
            case CalcMode::OptimalPlan:
                if (ctx.kind == PlanKind::Single) return OptimalSinglePlan(ctx);
                if (ctx.kind == PlanKind::Double) return OptimalDoublePlan(ctx);
                break;
            case CalcMode::IndividualValues:
                return IndividualValues(ctx);
            case CalcMode::FunctionTables:
                return FunctionTables(ctx);
            case CalcMode::Criterion:
                return CriterionPlan(ctx);
        }
    } catch (const RunCancelled&) {
        return RunOutcome::Cancelled();  // "Abbrechen" ends the run like a cancelled prompt
    } catch (const StatsError& e) {
        throw RunErrorOf(e);
    }
    return RunOutcome::Finished();
}

}  // namespace

void StoreFirstRunDefaults(DesignParameters& p) {
    if (p.DefaultsSet) return;
    p.palpha = 0.01;
    p.pbeta = 0.04;
    p.alpha = 0.05;
    p.beta = 0.1;
    p.N = 4000;
    p.nstuetz = 200;
    p.DefaultsSet = true;
}

RunOutcome CalculationRun(RunState& state, UserDialog& dialog, PlanKind kind, PrintLevel level, CalcMode mode) {
    DesignParameters& p = state.params;
    StoreFirstRunDefaults(p);
    state.result_written = false;
    std::string refusal;
    if (!PromptDesign(dialog, p, mode, refusal)) return RunOutcome::Cancelled();
    // A search for points that no plan can meet would walk every plan of
    // the lot in vain: refused before anything is sized or written.
    if (mode == CalcMode::OptimalPlan && refusal.empty())
        if (auto reason = UnmeetablePoints(kind, p.N, {p.palpha, p.pbeta, p.alpha, p.beta}, state.Sep()))
            refusal = std::move(*reason);
    if (mode == CalcMode::Criterion && refusal.empty() && !PromptCriterion(state, dialog, kind, refusal))
        return RunOutcome::Cancelled();
    if (!refusal.empty()) {
        dialog.ShowMessage(refusal);
        return RunOutcome::Refused(refusal);
    }

    state.work.SizeFor(p.N);
    state.summary.Reset();

    const PrintLevel effective_level = mode == CalcMode::FunctionTables ? PrintLevel::Full : level;
    ResultFile file;
    if ((effective_level == PrintLevel::Brief || effective_level == PrintLevel::Full) &&
        mode != CalcMode::IndividualValues) {
        file.Create(state.result_path);
        state.result_written = true;
        WriteHeader(file, state);
    }

    // The kernel's long loops stop at the user's request too.
    ActiveControlScope control_scope(state.work.control);
    DialogSink sink(dialog, state.regional.decimal_separator, state.work.control);
    SinkScope sink_scope(state.work, &sink);
    RunContext ctx{state, dialog, file, kind, effective_level};
    const RunOutcome outcome = Calculate(ctx, mode);
    if (outcome.end != RunEnd::Finished) {
        // Without its closing line; a write that fails only now, when the
        // buffered lines reach the disk, is still the user's to know.
        file.Close();
        return outcome;
    }

    if (state.work.control) {
        state.work.control->SetSpan(0.0, 1.0);
        state.work.control->Report(1.0);
    }
    if (file.IsOpen()) {
        file.EndLine();
        file.Close();
    }
    if (mode == CalcMode::FunctionTables) state.summary.Set(1, kFunctionsDone);
    return outcome;
}

}  // namespace stp
