#pragma once
// The frame of every calculation command: defaults, the run's own prompts,
// the work tables, the summary reset, the result file and the hand-over to
// the calculation of the chosen mode and plan kind.
#include <cstdint>

#include "design/result_file.h"
#include "design/run_state.h"
#include "design/user_dialog.h"

namespace stp {

enum PlanKindValue : std::int32_t { kSinglePlan = 1, kDoublePlan = 2 };
enum PrintLevelValue : std::int32_t { kNoPrint = 1, kBriefPrint = 2, kFullPrint = 3 };
enum CalcModeValue : std::int32_t { kOptimalPlan = 1, kIndividualValues = 2, kFunctionTables = 3 };

// Returns normally when the run finished or the user cancelled; a run-ending
// error leaves as RunError after the result file has been closed. A write or
// close error of the result file is such an error, also in a cancelled run.
void CalculationRun(RunState& state, UserDialog& dialog, std::int32_t kind, std::int32_t level, std::int32_t mode);

// What a calculation receives from the run.
struct RunContext {
    RunState& state;
    UserDialog& dialog;
    ResultFile& file;       // open exactly when the file is written
    std::int32_t kind;      // PlanKind
    std::int32_t level;     // effective PrintLevel

    DesignParameters& P() { return state.params; }
    Workspace& W() { return state.work; }
    const std::string& Sep() const { return state.regional.decimal_separator; }
    bool Writes() const { return file.IsOpen(); }
};

// The calculations. Each returns false when the user cancelled one of its
// prompts (the run then ends without its closing line).
bool OptimalSinglePlan(RunContext& ctx);
bool OptimalDoublePlan(RunContext& ctx);
bool IndividualValues(RunContext& ctx);
bool FunctionTables(RunContext& ctx);

}  // namespace stp
