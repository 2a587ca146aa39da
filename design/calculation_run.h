#pragma once
// The frame of every calculation command: defaults, the run's own prompts,
// the work tables, the summary reset, the result file and the hand-over to
// the calculation of the chosen mode and plan kind.
#include <cstdint>
#include <string>

#include "design/result_file.h"
#include "design/run_error.h"
#include "design/run_kinds.h"
#include "design/run_state.h"
#include "design/user_dialog.h"

namespace stp {

enum class RunEnd {
    Finished,   // the calculation ran to its end
    Cancelled,  // a prompt was cancelled or "Abbrechen" was pressed
    Refused,    // the run refused an entered value and said so in a message box
};

struct RunOutcome {
    RunEnd end = RunEnd::Finished;
    // Refused: the message shown ("Parameter N falsch!", "++++ falsche
    // Eingabe", …); empty otherwise.
    std::string reason;

    static RunOutcome Finished() { return {RunEnd::Finished, {}}; }
    static RunOutcome Cancelled() { return {RunEnd::Cancelled, {}}; }
    static RunOutcome Refused(std::string text) { return {RunEnd::Refused, std::move(text)}; }
};

// The prompts of the run itself and its refusals of their values.
inline constexpr const char* kPromptPalpha = "Eingabe palpha=";
inline constexpr const char* kPromptPbeta = "Eingabe pbeta=";
inline constexpr const char* kPromptAlpha = "Eingabe alpha=";
inline constexpr const char* kPromptBeta = "Eingabe beta=";
inline constexpr const char* kPromptN = "Eingabe N=";
inline constexpr const char* kBadPoints = "Parameter palpha und/oder pbeta falsch!";
inline constexpr const char* kBadN = "Parameter N falsch!";

// The title line of the result file's header, and the summary of a run
// that wrote a function table.
inline constexpr const char* kHeaderTitle = "******* Ergebnisse des Planentwurfes *******";
inline constexpr const char* kFunctionsDone = "Funktionsberechnung abgeschlossen. Ergebnis auf Datei.";

// The defaults a run offers before any value was entered (once per run state).
void StoreFirstRunDefaults(DesignParameters& p);

// Runs one command. A run-ending error leaves as RunError after the result
// file has been closed (a write or close error of the result file is such an
// error, also in a cancelled run); RunError::RefusedInput() tells whether it concerns
// an entered value (checked before anything is computed).
RunOutcome CalculationRun(RunState& state, UserDialog& dialog, PlanKind kind, PrintLevel level, CalcMode mode);

// What a calculation receives from the run.
struct RunContext {
    RunState& state;
    UserDialog& dialog;
    ResultFile& file;  // open exactly when the file is written
    PlanKind kind;
    PrintLevel level;  // effective print level

    DesignParameters& P() { return state.params; }
    Workspace& W() { return state.work; }
    const std::string& Sep() const { return state.regional.decimal_separator; }
    bool Writes() const { return file.IsOpen(); }
    // Shows `text` in a message box and ends the calculation as refused.
    RunOutcome Refuse(const std::string& text) {
        dialog.ShowMessage(text);
        return RunOutcome::Refused(text);
    }
};

// The calculations.
RunOutcome OptimalSinglePlan(RunContext& ctx);
RunOutcome OptimalDoublePlan(RunContext& ctx);
RunOutcome IndividualValues(RunContext& ctx);
RunOutcome FunctionTables(RunContext& ctx);

}  // namespace stp
