// The guide's chapter on standard plans and the switching rules: its two
// worked examples are what the program computes, line by line as the user
// reads them in the guide window, and the lot history it replays is the one
// the chapter quotes.
#include <QRegularExpression>
#include <QStringList>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include <sstream>

#include "design/lot_history.h"
#include "design/standard_lookup.h"
#include "design/switching_rules.h"
#include "ui/guide_window.h"

namespace stp::ui {
namespace {

// The guide's lines as the guide window shows them.
QStringList GuideLines() {
    GuideWindow guide;
    return guide.Browser()->toPlainText().split(QLatin1Char('\n'));
}

void ExpectQuoted(const QStringList& guide, const std::string& line, const char* example) {
    EXPECT_TRUE(guide.contains(QString::fromStdString(line)))
        << example << ": the guide lacks the line \"" << line << "\"";
}

TEST(GuideStandardPlans, LookUpExampleIsWhatTheProgramComputes) {
    const QStringList guide = GuideLines();
    ASSERT_TRUE(guide.contains(QStringLiteral(
        "stichprobenplaner standard --N 4000 --level II --aql 1,0 --severity normal --plan single --pbeta 0,04")));

    const StandardLookup lookup =
        LookUpStandardPlan({4000, InspectionLevel::II, *AqlColumnOf("1.0"), Severity::Normal, PlanKind::Single});
    ASSERT_EQ(lookup.plan, (TablePlan{PlanKind::Single, 200, 0, 5, 6})) << "the example's plan has changed";
    for (const std::string& line : ExplainLookup(lookup, ",")) ExpectQuoted(guide, line, "look-up");
    Workspace ws;
    ws.SizeFor(4000);
    const PlanMeasures measures = MeasurePlan(ws, *SnapshotOf(lookup), AqlFraction(lookup.request.aql_column), 0.04);
    for (const std::string& line : StandardMeasureLines(measures, true, ",")) ExpectQuoted(guide, line, "measures");
}

TEST(GuideStandardPlans, SwitchingExampleReplaysTheQuotedHistory) {
    const QStringList guide = GuideLines();
    const qsizetype header = guide.indexOf(QStringLiteral("lot;N;defects1;defects2"));
    ASSERT_GE(header, 0) << "the guide quotes no lot history";
    std::string csv = guide[header].toStdString() + "\n";
    static const QRegularExpression lot_row(QStringLiteral("^\\d+;\\d+;\\d+;\\d*$"));
    for (qsizetype i = header + 1; i < guide.size() && lot_row.match(guide[i]).hasMatch(); ++i)
        csv += guide[i].toStdString() + "\n";
    std::istringstream in(csv);
    const std::vector<LotResult> lots = ReadLotHistory(in);
    ASSERT_EQ(lots.size(), 10u);

    const SwitchingReplay replay =
        ReplaySwitching({InspectionLevel::II, *AqlColumnOf("1.0"), PlanKind::Single, false}, lots);
    ASSERT_EQ(replay.lots[3].rule, SwitchRule::NormalToTightened) << "the example shows tightening";
    ASSERT_EQ(replay.lots[8].rule, SwitchRule::TightenedToNormal) << "and the way back";
    for (const std::string& line : ReplayLines(replay, ",")) ExpectQuoted(guide, line, "switching");
}

}  // namespace
}  // namespace stp::ui
