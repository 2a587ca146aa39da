#include "design/unattended_run.h"

#include <algorithm>
#include <exception>

#include "stats/run_error.h"

namespace stp {

namespace {

// Messages with which a run refuses its input and ends.
constexpr const char* kRefusalMessages[] = {
    "Parameter palpha und/oder pbeta falsch!",
    "Parameter N falsch!",
    "Parameter nstuetz falsch!",
    "++++ falsche Eingabe",
};

bool IsRefusalMessage(const std::string& text) {
    return std::any_of(std::begin(kRefusalMessages), std::end(kRefusalMessages),
                       [&](const char* refusal) { return text == refusal; });
}

}  // namespace

const std::vector<PromptName>& PromptNames() {
    static const std::vector<PromptName> names = {
        {"palpha", "Eingabe palpha="}, {"pbeta", "Eingabe pbeta="},  {"alpha", "Eingabe alpha="},
        {"beta", "Eingabe beta="},     {"N", "Eingabe N="},          {"faktor", "Eingabe Faktor="},
        {"n", "Eingabe n="},           {"c", "Eingabe c="},          {"n1", "Eingabe n1="},
        {"n2", "Eingabe n2="},         {"c1", "Eingabe c1="},        {"c2", "Eingabe c2="},
        {"c3", "Eingabe c3="},         {"endwert", "Eingabe Endwert p="}, {"nstuetz", "Eingabe nstuetz="},
    };
    return names;
}

std::string NameOfPrompt(const std::string& prompt) {
    for (const PromptName& p : PromptNames())
        if (prompt == p.prompt) return p.name;
    return {};
}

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
    state.last_plan.valid = false;  // set again exactly when this run has a plan
    try {
        CalculationRun(state, dialog, request.kind, request.level, request.mode);
    } catch (const std::exception& e) {
        // RunError, or a lot too large for memory: the window shows the text.
        report.end = UnattendedEnd::Failed;
        report.message = e.what();
    }
    report.answered = dialog.Answered();
    report.messages = dialog.Messages();
    for (int i = 1; i <= SummaryLines::kCount; ++i) report.summary[static_cast<std::size_t>(i - 1)] = state.summary.Get(i);

    if (report.end == UnattendedEnd::Failed) return report;
    if (dialog.Refusal()) {
        report.end = UnattendedEnd::Refused;
        report.message = RefusalText(*dialog.Refusal());
        return report;
    }
    const auto refusal = std::find_if(report.messages.begin(), report.messages.end(), IsRefusalMessage);
    if (refusal != report.messages.end()) {
        report.end = UnattendedEnd::Refused;
        report.message = *refusal;
        return report;
    }

    if (state.last_plan.valid) {
        report.plan = state.last_plan;
        try {
            report.measures = MeasurePlan(state.work, state.last_plan, state.params.palpha, state.params.pbeta);
        } catch (const std::exception& e) {
            report.measures_error = e.what();
        }
    }
    return report;
}

}  // namespace stp
