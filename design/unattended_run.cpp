#include "design/unattended_run.h"

#include <exception>

#include "design/criteria_texts.h"
#include "design/model_run.h"

namespace stp {

const std::vector<PromptName>& PromptNames() {
    static const std::vector<PromptName> names = {
        {"palpha", "Eingabe palpha="}, {"pbeta", "Eingabe pbeta="},  {"alpha", "Eingabe alpha="},
        {"beta", "Eingabe beta="},     {"N", "Eingabe N="},          {"faktor", "Eingabe Faktor="},
        {"n", "Eingabe n="},           {"c", "Eingabe c="},          {"n1", "Eingabe n1="},
        {"n2", "Eingabe n2="},         {"c1", "Eingabe c1="},        {"c2", "Eingabe c2="},
        {"c3", "Eingabe c3="},         {"endwert", "Eingabe Endwert p="}, {"nstuetz", "Eingabe nstuetz="},
        {"pt", kPromptPt},             {"pbar", kPromptPbar},        {"aoql", kPromptAoql},
    };
    return names;
}

std::string NameOfPrompt(const std::string& prompt) {
    for (const PromptName& p : PromptNames())
        if (prompt == p.prompt) return p.name;
    return {};
}

namespace {

// How the run ended when it returned: finished, or refused or failed with
// the text the window would show. False when it finished.
bool EndedEarly(const RunOutcome& outcome, const GivenValuesDialog& dialog, UnattendedReport& report) {
    switch (outcome.end) {
        case RunEnd::Finished:
            return false;
        case RunEnd::Refused:
            // The run showed its reason in a message box ("Parameter N falsch!").
            report.end = UnattendedEnd::Refused;
            report.message = outcome.reason;
            report.message_shown = true;
            return true;
        case RunEnd::Cancelled:
            // Nobody presses "Abbrechen" here: a prompt ends the run only
            // when the prompt dialog would refuse its given value.
            if (dialog.Refusal()) {
                report.end = UnattendedEnd::Refused;
                report.message = RefusalText(*dialog.Refusal());
            } else {
                report.end = UnattendedEnd::Failed;
                report.message = "Rechnung abgebrochen";
            }
            return true;
    }
    return false;
}

// The plan of a finished run and, where asked for, its measures.
void AddPlan(RunState& state, UnattendedReport& report, bool with_measures, Model model) {
    if (!state.last_plan) return;
    report.plan = state.last_plan;
    if (!with_measures) return;
    try {
        report.measures = IsProcessModel(model)
                              ? MeasurePlanUnder(model, *state.last_plan, state.params.palpha, state.params.pbeta,
                                                 &state.last_measures)
                              : MeasurePlan(state.work, *state.last_plan, state.params.palpha, state.params.pbeta,
                                            &state.last_measures);
    } catch (const std::exception& e) {
        report.measures_error = e.what();
    }
}

}  // namespace

UnattendedReport UnattendedRun(RunState& state, const UnattendedRequest& request,
                               const std::function<void(const std::string&)>& on_message) {
    std::map<std::string, std::string> by_prompt;
    for (const PromptName& p : PromptNames()) {
        const auto it = request.given.find(p.name);
        if (it != request.given.end()) by_prompt[p.prompt] = it->second;
    }
    GivenValuesDialog dialog(std::move(by_prompt), state.Sep());
    dialog.on_message = on_message;

    UnattendedReport report;
    state.last_plan.reset();  // set again exactly when this run has a plan
    if (request.mode == CalcMode::Criterion) {
        state.criteria.values.criterion = request.criterion;
        state.criteria.values.best_faktor = request.best_faktor;
        state.criteria.outcome.reset();
    }
    RunOutcome outcome;
    bool ended_by_error = false;
    try {
        outcome = IsProcessModel(request.model)
                      ? ModelCalculationRun(state, dialog, request.model, request.given.count("N") > 0, request.kind,
                                            request.level, request.mode)
                      : CalculationRun(state, dialog, request.kind, request.level, request.mode);
    } catch (const RunError& e) {
        // The window shows the text in a message box; a range error on an
        // entered value is a refusal of the input, anything else a run error.
        report.end = e.RefusedInput() ? UnattendedEnd::Refused : UnattendedEnd::Failed;
        report.message = e.what();
        ended_by_error = true;
    } catch (const std::exception& e) {
        // A lot too large for memory: the window shows the text as well.
        report.end = UnattendedEnd::Failed;
        report.message = e.what();
        ended_by_error = true;
    }
    report.answered = dialog.Answered();
    report.messages = dialog.Messages();
    for (int i = 1; i <= SummaryLines::kCount; ++i) report.summary[static_cast<std::size_t>(i - 1)] = state.summary.Get(i);
    if (ended_by_error || EndedEarly(outcome, dialog, report)) return report;
    AddPlan(state, report, request.measures, request.model);
    if (request.mode == CalcMode::Criterion) report.criterion = state.criteria.outcome;
    return report;
}

}  // namespace stp
