#include "design/calculation_run.h"

#include <limits>

#include "design/number_texts.h"
#include "stats/run_error.h"

namespace stp {

namespace {

constexpr const char* kPromptPalpha = "Eingabe palpha=";
constexpr const char* kPromptPbeta = "Eingabe pbeta=";
constexpr const char* kPromptAlpha = "Eingabe alpha=";
constexpr const char* kPromptBeta = "Eingabe beta=";
constexpr const char* kPromptN = "Eingabe N=";
constexpr const char* kBadPoints = "Parameter palpha und/oder pbeta falsch!";
constexpr const char* kBadN = "Parameter N falsch!";
constexpr const char* kHeaderTitle = "******* Ergebnisse des Planentwurfes *******";
constexpr const char* kFunctionsDone = "Funktionsberechnung abgeschlossen. Ergebnis auf Datei.";

// Shows the diagnostics of the measures in message boxes; the computation
// goes on when the user closes them.
class DialogSink final : public DiagnosticSink {
public:
    DialogSink(UserDialog& dialog, const std::string& sep) : dialog_(dialog), sep_(sep) {}
    void SupportBeyondLot(std::int32_t lo) override { dialog_.ShowMessage("+++ q=" + PlainInteger(lo)); }
    void DefectsAboveLot(std::int32_t D, double p) override {
        dialog_.ShowMessage("+++ mm=" + PlainInteger(D) + "  p=" + GeneralText(p, sep_));
    }
    void RemainderAllNonconforming() override { dialog_.ShowMessage("++++++"); }

private:
    UserDialog& dialog_;
    const std::string& sep_;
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

}  // namespace

void CalculationRun(RunState& state, UserDialog& dialog, std::int32_t kind, std::int32_t level, std::int32_t mode) {
    DesignParameters& p = state.params;
    StoreFirstRunDefaults(p);
    state.result_written = false;

    if (mode == kOptimalPlan || mode == kIndividualValues) {
        if (!dialog.PromptReal(kPromptPalpha, p.palpha, 0.0, 1.0)) return;
        if (!dialog.PromptReal(kPromptPbeta, p.pbeta, 0.0, 1.0)) return;
        if (p.palpha >= p.pbeta) {
            dialog.ShowMessage(kBadPoints);
            return;
        }
    }
    if (mode == kOptimalPlan) {
        if (!dialog.PromptReal(kPromptAlpha, p.alpha, 0.0, 0.2)) return;
        if (!dialog.PromptReal(kPromptBeta, p.beta, 0.0, 0.2)) return;
    }
    if (!dialog.PromptInteger(kPromptN, p.N)) return;
    // The searches and tables need at least one item: below that they would
    // walk without end or divide by zero.
    if (p.N < 1) {
        dialog.ShowMessage(kBadN);
        return;
    }
    if (p.N == std::numeric_limits<std::int32_t>::max())
        throw RunError("Bereichsfehler: N = " + PlainInteger(p.N) +
                       " ist zu groß, die Arbeitstabellen brauchen N + 1 Einträge.");

    state.work.SizeFor(p.N);
    state.summary.Reset();

    const std::int32_t effective_level = mode == kFunctionTables ? kFullPrint : level;
    ResultFile file;
    if ((effective_level == kBriefPrint || effective_level == kFullPrint) && mode != kIndividualValues) {
        file.Create(state.result_path);
        state.result_written = true;
        WriteHeader(file, state);
    }

    DialogSink sink(dialog, state.regional.decimal_separator);
    SinkScope sink_scope(state.work, &sink);
    RunContext ctx{state, dialog, file, kind, effective_level};

    bool finished = true;
    try {
        switch (mode) {
            case kOptimalPlan:
                if (kind == kSinglePlan)
                    finished = OptimalSinglePlan(ctx);
                else if (kind == kDoublePlan)
                    finished = OptimalDoublePlan(ctx);
                break;
            case kIndividualValues:
                finished = IndividualValues(ctx);
                break;
            case kFunctionTables:
                finished = FunctionTables(ctx);
                break;
            default:
                break;
        }
    } catch (const RunCancelled&) {
        finished = false;  // "Abbrechen" ends the run like a cancelled prompt
    }
    if (!finished) return;  // the file closes without its closing line
    if (state.work.control) {
        state.work.control->SetSpan(0.0, 1.0);
        state.work.control->Report(1.0);
    }

    if (file.IsOpen()) {
        file.EndLine();
        file.Close();
    }
    if (mode == kFunctionTables) state.summary.Set(1, kFunctionsDone);
}

}  // namespace stp
