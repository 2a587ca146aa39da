// A diagnostic message that comes up again in one run: from its second box
// on the user may silence it for the rest of the run or cancel the run; the
// first box of each condition is the plain one.
#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/run_fixture.h"

namespace stp::testing {
namespace {

using Choice = UserDialog::RepeatChoice;

// A double table on a lot of 10 up to p = 1 in steps of 0.1, plan 3/3,
// 0/3/4: the row p = 1 shows "++++++" once for each first-sample count 1 … 3
// (no good item left for the second sample).
std::vector<Answer> TableWithDiagnostics() { return {V(10), V(1.2), V(12), V(3), V(3), V(0), V(3), V(4)}; }

// "Einzelwerte" of a double plan whose samples take 99 of a lot of 100
// items, at pbeta = 1: the OC at pbeta shows "+++ q=" for each first-sample
// count 1 … 3 (the second sample's support starts beyond the 10 items left),
// the effort at pbeta "++++++" thrice, and the AOQL walk "+++ q=" again for
// most lot qualities.
std::vector<Answer> ValuesWithDiagnostics() { return {V(0.01), V(1), V(100), V(90), V(9), V(0), V(3), V(4)}; }

std::string Condition(const std::string& text) { return text.substr(0, text.find('=') + 1); }

class RepeatedMessageTest : public RunFixture {
protected:
    ScriptedDialog RunTable(std::function<Choice(const std::string&)> reply) {
        ScriptedDialog dialog(TableWithDiagnostics());
        dialog.on_repeat = std::move(reply);
        CalculationRun(state, dialog, PlanKind::Double, PrintLevel::None, CalcMode::FunctionTables);
        EXPECT_EQ(OpenHandles(), 0);
        return dialog;
    }
    ScriptedDialog RunValues(std::function<Choice(const std::string&)> reply) {
        ScriptedDialog dialog(ValuesWithDiagnostics());
        dialog.on_repeat = std::move(reply);
        CalculationRun(state, dialog, PlanKind::Double, PrintLevel::None, CalcMode::IndividualValues);
        return dialog;
    }
    std::vector<std::string> SummaryNow() const {
        std::vector<std::string> lines;
        for (int i = 1; i <= SummaryLines::kCount; ++i) lines.push_back(state.summary.Get(i));
        return lines;
    }
};

TEST_F(RepeatedMessageTest, OnlyTheSecondAndLaterBoxesOfAConditionMakeTheOffers) {
    const ScriptedDialog plain = RunValues({});
    const std::vector<std::string> summary = SummaryNow();
    const auto& seen = plain.messages;
    ASSERT_GE(std::count(seen.begin(), seen.end(), "++++++"), 3);
    ASSERT_GE(std::count_if(seen.begin(), seen.end(), [](auto& m) { return Condition(m) == "+++ q="; }), 2);
    // Going on at every box changes nothing: the same boxes, the same values.
    std::vector<std::string> conditions;
    for (const auto& m : seen)
        if (std::find(conditions.begin(), conditions.end(), Condition(m)) == conditions.end())
            conditions.push_back(Condition(m));
    EXPECT_EQ(plain.repeat_offers, seen.size() - conditions.size());
    EXPECT_NE(summary[5], " ") << "the run went through to its AOQL";

    // Silencing "++++++" at its second box hides it for the rest of the run
    // only; the other condition keeps its boxes and the values are the same.
    const ScriptedDialog silenced = RunValues([](const std::string& m) {
        return m == "++++++" ? Choice::Silence : Choice::Continue;
    });
    std::vector<std::string> expected;
    int remainder_boxes = 0;
    for (const auto& m : seen)
        if (m != "++++++" || ++remainder_boxes <= 2) expected.push_back(m);
    EXPECT_EQ(silenced.messages, expected);
    EXPECT_EQ(SummaryNow(), summary);

    // The next run shows the condition again, first as a plain box.
    const ScriptedDialog again = RunValues({});
    EXPECT_EQ(again.messages, seen);
}

TEST_F(RepeatedMessageTest, CancellingAtARepeatedBoxEndsTheRunLikeAbbrechen) {
    const ScriptedDialog plain = RunTable({});
    const std::vector<std::string> table = BodyLines();
    const auto second = std::find(std::find(plain.messages.begin(), plain.messages.end(), "++++++") + 1,
                                  plain.messages.end(), "++++++");
    ASSERT_NE(second, plain.messages.end());

    const ScriptedDialog cancelled = RunTable([](const std::string& m) {
        return m == "++++++" ? Choice::CancelRun : Choice::Continue;
    });
    EXPECT_EQ(cancelled.messages, std::vector<std::string>(plain.messages.begin(), second + 1));
    // Whole rows before the one that was being computed, no closing line, no summary.
    const std::vector<std::string> body = BodyLines();
    ASSERT_LT(body.size(), table.size());
    EXPECT_EQ(body, std::vector<std::string>(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(body.size())));
    EXPECT_NE(body.back(), "");
    EXPECT_EQ(state.summary.Get(1), " ");
}

}  // namespace
}  // namespace stp::testing
