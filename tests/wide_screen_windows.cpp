// The chart window and the guide opened from the menu of a main window on a
// screen with room beside it: the test runs on an offscreen screen of
// 1920 x 1080 pixels (support/wide_screen.json), where the centred main
// window leaves about 650 pixels on either side. On the default 800 x 600 screen
// of the other window tests nothing fits beside the main window.
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "support/main_window_fixture.h"
#include "support/modal_driver.h"
#include "ui/chart_window.h"
#include "ui/guide_window.h"
#include "ui/mainwindow.h"

namespace stp::ui {
namespace {

using stp::testing::ModalDriver;

class WideScreenTest : public stp::testing::MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        ASSERT_EQ(window_->screen()->availableGeometry(), QRect(0, 0, 1920, 1080))
            << "not the wide test screen; QT_QPA_PLATFORM=" << qgetenv("QT_QPA_PLATFORM").toStdString();
    }
    // A single plan from "Einzelwerte", then "Grafik → Kennlinien anzeigen".
    ChartWindow* OpenCharts() {
        ModalDriver driver;
        driver.Confirm(QStringLiteral("Eingabe palpha="))
            .Confirm(QStringLiteral("Eingabe pbeta="))
            .Type(QStringLiteral("Eingabe N="), QStringLiteral("500"))
            .Type(QStringLiteral("Eingabe n="), QStringLiteral("50"))
            .Type(QStringLiteral("Eingabe c="), QStringLiteral("1"));
        RunFromMenu("MenuItem2");
        driver.ExpectDone();
        Action("kennlinien")->trigger();
        return window_->Charts();
    }
    QRect Area() const { return window_->screen()->availableGeometry(); }
};

TEST_F(WideScreenTest, ChartWindowOpensBesideTheCentredMainWindow) {
    ChartWindow* charts = OpenCharts();
    ASSERT_NE(charts, nullptr);
    ASSERT_TRUE(charts->isVisible());
    const QRect main = window_->frameGeometry();
    const QRect chart = charts->frameGeometry();
    EXPECT_TRUE(Area().contains(chart));
    EXPECT_FALSE(chart.intersects(main));
    EXPECT_EQ(chart.top(), main.top());
    // On the side with more room, narrowed to all of it but never below its
    // least width.
    const int room_left = main.left() - Area().left();
    const int room_right = Area().right() - main.right();
    if (room_right >= room_left) {
        EXPECT_GT(chart.left(), main.right());
        EXPECT_EQ(chart.right(), Area().right());
    } else {
        EXPECT_LT(chart.right(), main.left());
        EXPECT_EQ(chart.left(), Area().left());
    }
    EXPECT_GE(charts->width(), kChartWindowMinimum.width());
    EXPECT_LT(charts->width(), kChartWindowSize.width());
    EXPECT_EQ(charts->height(), kChartWindowSize.height());
}

TEST_F(WideScreenTest, ChartWindowGoesLeftOfAMainWindowAtTheRightEdge) {
    window_->move(Area().right() - window_->frameGeometry().width() - 20, 100);
    ChartWindow* charts = OpenCharts();
    ASSERT_NE(charts, nullptr);
    const QRect main = window_->frameGeometry();
    const QRect chart = charts->frameGeometry();
    EXPECT_TRUE(Area().contains(chart));
    EXPECT_LT(chart.right(), main.left());
    EXPECT_EQ(charts->size(), kChartWindowSize) << "there is room for its whole size on the left";
}

TEST_F(WideScreenTest, ChartWindowKeepsThePlaceTheUserGaveIt) {
    ChartWindow* charts = OpenCharts();
    ASSERT_NE(charts, nullptr);
    charts->move(30, 40);
    const QRect moved = charts->frameGeometry();
    charts->close();
    Action("kennlinien")->trigger();
    EXPECT_TRUE(charts->isVisible());
    EXPECT_EQ(charts->frameGeometry(), moved);
}

TEST_F(WideScreenTest, GuideOpensBesideTheMainWindow) {
    window_->move(40, 40);
    Action("anleitung")->trigger();
    ASSERT_NE(window_->Guide(), nullptr);
    const QRect guide = window_->Guide()->frameGeometry();
    EXPECT_TRUE(Area().contains(guide));
    EXPECT_GT(guide.left(), window_->frameGeometry().right());
    EXPECT_EQ(window_->Guide()->size(), kGuideWindowSize);
}

}  // namespace
}  // namespace stp::ui
