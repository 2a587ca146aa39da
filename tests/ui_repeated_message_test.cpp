// The box of a diagnostic message that comes up again in a run, in the real
// window: the first box of a condition has only OK; from the second on it
// offers "Nicht mehr anzeigen" and "Rechnung abbrechen".
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>

#include "support/main_window_fixture.h"
#include "support/modal_driver.h"
#include "ui/qt_user_dialog.h"

namespace stp::testing {
namespace {

class RepeatedMessageBoxTest : public MainWindowFixture {
protected:
    // A double table on a lot of 10 up to p = 1.2, plan 3/3, 0/3/4: the row
    // p = 1 shows "++++++" thrice, each row above 1 "+++ mm=..." and
    // "++++++" thrice.
    void ScriptTable(ModalDriver& driver) {
        driver.Type(QStringLiteral("Eingabe N="), QStringLiteral("10"))
            .Type(QStringLiteral("Eingabe Endwert p="), QStringLiteral("1.2"))
            .Type(QStringLiteral("Eingabe nstuetz="), QStringLiteral("12"))
            .TypeDoublePlan("3", "3", "0", "3", "4");
    }
};

QPushButton* Offer(QWidget* box, const char* name) {
    return box->findChild<QPushButton*>(QString::fromLatin1(name));
}

// Checks the buttons a box offers and clicks the one named `click`.
ModalDriver::Action Expect(bool offers, const char* click) {
    return [offers, click](QWidget* w) {
        auto* box = static_cast<QMessageBox*>(w);
        EXPECT_EQ(box->windowTitle(), QString::fromUtf8(ui::kMessageBoxTitle));
        QPushButton* silence = Offer(box, "SilenceButton");
        QPushButton* cancel = Offer(box, "CancelRunButton");
        if (offers) {
            EXPECT_TRUE(silence && silence->isVisible());
            EXPECT_TRUE(cancel && cancel->isVisible());
            if (silence) {
                EXPECT_EQ(silence->text(), QString::fromUtf8(ui::kSilenceMessageButton));
            }
            if (cancel) {
                EXPECT_EQ(cancel->text(), QString::fromUtf8(ui::kCancelRunButton));
            }
        } else {
            EXPECT_EQ(silence, nullptr);
            EXPECT_EQ(cancel, nullptr);
            EXPECT_EQ(box->buttons().size(), 1);
        }
        QAbstractButton* target = click ? Offer(box, click) : box->button(QMessageBox::Ok);
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton);
    };
}

TEST_F(RepeatedMessageBoxTest, SilenceOneConditionThenCancelAtTheOther) {
    Action("doppplan")->trigger();
    const QString remainder = QStringLiteral("++++++");
    {
        ModalDriver driver;
        ScriptTable(driver);
        driver.MessageWith(remainder, Expect(false, nullptr))        // p = 1, k = 1: the first of its kind
            .MessageWith(remainder, Expect(true, nullptr))           // k = 2: OK goes on
            .MessageWith(remainder, Expect(true, "SilenceButton"))   // k = 3: no more of these
            .MessageWith(QString(), Expect(false, nullptr))          // p = 1.1: "+++ mm=", the first
            .MessageWith(QString(), Expect(true, "CancelRunButton"));  // p = 1.2: "+++ mm=" again
        RunFromMenu("MenuItem3");
        driver.ExpectDone();
        const auto messages = driver.Messages();
        ASSERT_EQ(messages.size(), 5u);
        EXPECT_TRUE(messages[3].startsWith(QStringLiteral("+++ mm=11")));
        EXPECT_TRUE(messages[4].startsWith(QStringLiteral("+++ mm=12")));
    }
    EXPECT_EQ(window_->statusBar()->currentMessage(), QString::fromUtf8(ui::kRunCancelledStatus));
    // The run ended like "Abbrechen": no summary text in the memo.
    EXPECT_FALSE(Memo()->toPlainText().contains(QStringLiteral("Funktionsberechnung")));

    // The next run starts afresh: the first "++++++" is a plain box again.
    ModalDriver next;
    ScriptTable(next);
    next.MessageWith(remainder, Expect(false, nullptr)).MessageWith(remainder, Expect(true, "CancelRunButton"));
    RunFromMenu("MenuItem3");
    next.ExpectDone();
}

}  // namespace
}  // namespace stp::testing
