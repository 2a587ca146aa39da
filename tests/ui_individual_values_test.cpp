// "Einzelwerte" of a double plan, typed into the real prompts, read from the memo.
#include <QAction>
#include <QStringList>
#include <gtest/gtest.h>

#include "support/main_window_fixture.h"
#include "support/modal_driver.h"

namespace stp::ui {
namespace {

using stp::testing::ModalDriver;

class IndividualValuesWindowTest : public stp::testing::MainWindowFixture {};

TEST_F(IndividualValuesWindowTest, DoublePlanTypedIntoThePromptsShowsItsValuesInTheMemo) {
    ModalDriver driver;
    driver.Type(QStringLiteral("Eingabe palpha="), QStringLiteral("0.01"))
        .Type(QStringLiteral("Eingabe pbeta="), QStringLiteral("0.04"))
        .Type(QStringLiteral("Eingabe N="), QStringLiteral("4000"))
        .TypeDoublePlan("99", "99", "0", "3", "4");
    Action("doppplan")->trigger();
    RunFromMenu("MenuItem2");
    driver.ExpectDone();

    const QStringList lines = MemoLines();
    ASSERT_EQ(lines.size(), 12) << lines.join('|').toStdString();
    EXPECT_TRUE(IsDateTimeLine(lines[0])) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("N= 4000 palpha=0.010 pbeta=0.040 alpha=0.050 beta=0.100"));
    EXPECT_EQ(lines[2], QStringLiteral("n1= 99 n2= 99 c1= 0 c2= 3 c3= 4"));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("L(palpha)= 0.950317514"))) << lines[3].toStdString();
    EXPECT_TRUE(lines[3].contains(QStringLiteral("  L(pbeta)= 0.09690337"))) << lines[3].toStdString();
    EXPECT_EQ(lines[4], QStringLiteral("Prüfaufwand nicht abbrechende Kontrolle bei palpha-->160.2  bei pbeta-->140.4"));
    EXPECT_EQ(lines[5], QStringLiteral("Prüfaufwand abbrechende Kontrolle bei palpha-->158.9  bei pbeta-->105.2"));
    EXPECT_EQ(lines[6], QStringLiteral("maximaler Durchschlupf:0.01239"));
    for (int i = 7; i <= 10; ++i) EXPECT_EQ(lines[i], QStringLiteral(" ")) << "line " << i + 1;
    EXPECT_EQ(lines[11], QString());
    EXPECT_FALSE(ResultFileExists());
}

}  // namespace
}  // namespace stp::ui
