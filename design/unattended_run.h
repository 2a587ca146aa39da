#pragma once
// A calculation run without a person at the window: the prompts are answered
// from given values (GivenValuesDialog), and the outcome is gathered in one
// report: how the run ended, the values it used, the plan it looked at with
// its measures, and the summary lines. The command line and the design
// table both run through here.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "design/calculation_run.h"
#include "design/criteria.h"
#include "design/given_values_dialog.h"
#include "design/plan_measures.h"
#include "design/run_state.h"
#include "stats/model.h"

namespace stp {

// The values a run may ask, by the name a user gives them outside the
// window, with the prompt that asks each.
struct PromptName {
    const char* name;    // "palpha", "N", "faktor", "endwert"
    const char* prompt;  // "Eingabe palpha=", "Eingabe N=", "Eingabe Faktor=", "Eingabe Endwert p="
};
const std::vector<PromptName>& PromptNames();
// The name of the value that `prompt` asks; empty for an unknown prompt.
std::string NameOfPrompt(const std::string& prompt);

struct UnattendedRequest {
    PlanKind kind = PlanKind::Single;
    PrintLevel level = PrintLevel::None;
    CalcMode mode = CalcMode::OptimalPlan;
    // Value texts by name ("palpha" -> "0.02"); a value not given takes the
    // default the prompt offers.
    std::map<std::string, std::string> given;
    // Whether the report takes the measures of the plan (`measures`): a
    // caller that shows only the summary lines leaves them out.
    bool measures = true;
    // The binomial and Poisson models run ModelCalculationRun, with a lot
    // only where "N" is given; the report's plan then has N = 0 without one.
    Model model = Model::Hypergeometric;
    // CalcMode::Criterion: the criterion, and whether double plans of the
    // LTPD and AOQL plans take the best faktor 1 … 5.
    Criterion criterion = Criterion::Ltpd;
    bool best_faktor = false;
};

enum class UnattendedEnd {
    Finished,  // the run went through; a plan may or may not have been found
    Refused,   // a given value or the run refused the input; `message` says why
    Failed,    // a run-ending error of the computation or the result file; `message` holds its text
};

struct UnattendedReport {
    UnattendedEnd end = UnattendedEnd::Finished;
    std::string message;
    // Whether `message` was one of the run's message boxes (then it is in
    // `messages` as well) rather than a refused given value or a run error.
    bool message_shown = false;
    std::vector<AnsweredPrompt> answered;
    std::vector<std::string> messages;  // every message box of the run, in order
    // The plan the run found or evaluated; none when it ended without one.
    std::optional<PlanSnapshot> plan;
    std::optional<PlanMeasures> measures;
    std::string measures_error;  // why the measures are missing although a plan is there
    std::array<std::string, SummaryLines::kCount> summary;
    std::optional<CriterionOutcome> criterion;  // of a criterion run that finished
};

// Runs one calculation on `state` (whose parameters, work tables and summary
// it uses and changes as a window run would). `on_message` sees every
// message box as it is shown.
UnattendedReport UnattendedRun(RunState& state, const UnattendedRequest& request,
                               const std::function<void(const std::string&)>& on_message = {});

}  // namespace stp
