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
    // "Einzelwerte" of a double plan whose samples take 99 of a lot of 100
    // items, at pbeta = 1: the OC at pbeta shows "+++ q=98", "+++ q=97" and
    // "+++ q=96" (the second sample's support starts beyond the 10 items
    // left), the effort at pbeta "++++++" thrice (only nonconforming items
    // left), and the AOQL walk "+++ q=" again for most lot qualities.
    void ScriptValues(ModalDriver& driver) {
        driver.Type(QStringLiteral("Eingabe palpha="), QStringLiteral("0.01"))
            .Type(QStringLiteral("Eingabe pbeta="), QStringLiteral("1"))
            .Type(QStringLiteral("Eingabe N="), QStringLiteral("100"))
            .TypeDoublePlan("90", "9", "0", "3", "4");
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
        ScriptValues(driver);
        driver.MessageWith(QStringLiteral("+++ q=98"), Expect(false, nullptr))        // k = 1: the first of its kind
            .MessageWith(QStringLiteral("+++ q=97"), Expect(true, nullptr))           // k = 2: OK goes on
            .MessageWith(QStringLiteral("+++ q=96"), Expect(true, "SilenceButton"))   // k = 3: no more of these
            .MessageWith(remainder, Expect(false, nullptr))                          // the effort: the first
            .MessageWith(remainder, Expect(true, "CancelRunButton"));                // and again
        RunFromMenu("MenuItem2");
        driver.ExpectDone();
        EXPECT_EQ(driver.Messages().size(), 5u) << "no \"+++ q=\" after it was silenced";
    }
    EXPECT_EQ(window_->statusBar()->currentMessage(), QString::fromUtf8(ui::kRunCancelledStatus));
    // The run ended like "Abbrechen": the AOQL was not reached.
    EXPECT_FALSE(Memo()->toPlainText().contains(QStringLiteral("Durchschlupf")));

    // The next run starts afresh: the first "+++ q=" is a plain box again.
    ModalDriver next;
    ScriptValues(next);
    next.MessageWith(QStringLiteral("+++ q=98"), Expect(false, nullptr))
        .MessageWith(QStringLiteral("+++ q=97"), Expect(true, "CancelRunButton"));
    RunFromMenu("MenuItem2");
    next.ExpectDone();
}

}  // namespace
}  // namespace stp::testing
