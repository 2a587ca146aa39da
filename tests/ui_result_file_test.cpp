// Where the results went: the status bar names the file a run wrote, and
// "Rechnung → Ergebnisdatei öffnen" hands it to the desktop's viewer.
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QObject>
#include <QStatusBar>
#include <QUrl>
#include <gtest/gtest.h>

#include "support/main_window_fixture.h"
#include "support/modal_driver.h"

namespace stp::testing {
namespace {

using stp::ui::kOpenResultItem;
using stp::ui::kRunCancelledStatus;

// Receives the URLs the program asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> opened;
public slots:
    void Open(const QUrl& url) { opened << url; }
};

class ResultFileTest : public MainWindowFixture {
protected:
    QLabel* PathLabel() const { return Control<QLabel>("ResultPath"); }
    QAction* OpenItem() const { return Action("ergebnisdatei"); }
    QString FullResultPath() const { return QDir::toNativeSeparators(QDir::current().absoluteFilePath("erg.txt")); }

    // Function tables of a single plan, cancelled at the first plan prompt:
    // the header is written.
    void WriteHeaderOnly() {
        ModalDriver driver;
        driver.Type(QStringLiteral("Eingabe N="), QStringLiteral("100")).Cancel(QStringLiteral("Eingabe Endwert p="));
        RunFromMenu("MenuItem3");
        driver.ExpectDone();
    }
};

TEST_F(ResultFileTest, OpenItemFollowsTheCommandsAfterASeparator) {
    auto* menu = window_->findChild<QMenu*>(QStringLiteral("Rechnung"));
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[2]->objectName(), QStringLiteral("MenuItem3"));
    EXPECT_TRUE(items[3]->isSeparator());
    EXPECT_EQ(items[4], OpenItem());
    EXPECT_EQ(OpenItem()->text(), QString::fromUtf8(kOpenResultItem));
}

TEST_F(ResultFileTest, NothingToOpenOrNameBeforeTheFirstFileIsWritten) {
    EXPECT_FALSE(OpenItem()->isEnabled());
    EXPECT_FALSE(PathLabel()->isVisible());
}

TEST_F(ResultFileTest, RunThatWroteTheFileNamesItsFullPathAndOffersToOpenIt) {
    WriteHeaderOnly();
    ASSERT_TRUE(ResultFileExists());
    EXPECT_TRUE(PathLabel()->isVisible());
    EXPECT_EQ(PathLabel()->text(), FullResultPath());
    EXPECT_TRUE(QFileInfo(PathLabel()->text()).isAbsolute());
    EXPECT_EQ(window_->statusBar()->currentMessage(), QString::fromUtf8(kRunCancelledStatus))
        << "the run's own status text stays as it is";
    EXPECT_TRUE(OpenItem()->isEnabled());

    UrlCatcher catcher;
    OpenItem()->trigger();
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened[0], QUrl::fromLocalFile(QDir::current().absoluteFilePath("erg.txt")));
}

TEST_F(ResultFileTest, RunThatWritesNothingNamesNoFileButKeepsTheOldOneToOpen) {
    WriteHeaderOnly();
    ModalDriver driver;
    driver.Cancel(QStringLiteral("Eingabe palpha="));
    RunFromMenu("MenuItem2");
    driver.ExpectDone();
    EXPECT_FALSE(PathLabel()->isVisible()) << "this run did not write the file";
    EXPECT_TRUE(OpenItem()->isEnabled()) << "the file of the earlier run is still there";
}

TEST_F(ResultFileTest, OpenItemIsDisabledDuringARun) {
    WriteHeaderOnly();
    bool enabled_in_prompt = true;
    ModalDriver driver;
    driver.Prompt(QStringLiteral("Eingabe N="), [&](QWidget* d) {
        enabled_in_prompt = OpenItem()->isEnabled();
        QTest::mouseClick(CancelOf(d), Qt::LeftButton);
    });
    RunFromMenu("MenuItem3");
    driver.ExpectDone();
    EXPECT_FALSE(enabled_in_prompt);
    EXPECT_TRUE(OpenItem()->isEnabled());
}

TEST_F(ResultFileTest, FileThatIsThereFromBeforeCanBeOpenedAndOneThatWentCannot) {
    {
        QFile f(ResultPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    OpenWindow(TestRegional());
    EXPECT_TRUE(OpenItem()->isEnabled());
    EXPECT_FALSE(PathLabel()->isVisible()) << "no run of this window wrote it";

    // Removed behind the program's back: the menu looks again when it opens.
    ASSERT_TRUE(QFile::remove(ResultPath()));
    auto* menu = window_->findChild<QMenu*>(QStringLiteral("Rechnung"));
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    EXPECT_FALSE(OpenItem()->isEnabled());
    UrlCatcher catcher;
    OpenItem()->trigger();
    EXPECT_TRUE(catcher.opened.isEmpty());
}

TEST_F(ResultFileTest, FileThatCannotBeCreatedIsReportedWithItsFolder) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("erg.txt")));
    ModalDriver driver;
    driver.Type(QStringLiteral("Eingabe N="), QStringLiteral("100")).Message();
    RunFromMenu("MenuItem3");
    driver.ExpectDone();
    ASSERT_EQ(driver.Messages().size(), 1u);
    const QString expected = QStringLiteral("\"erg.txt\" im Ordner \"%1\"").arg(QDir::currentPath());
    EXPECT_TRUE(driver.Messages()[0].contains(expected)) << driver.Messages()[0].toStdString();
    EXPECT_FALSE(PathLabel()->isVisible());
    EXPECT_FALSE(OpenItem()->isEnabled()) << "a folder is no result file";
}

}  // namespace
}  // namespace stp::testing

#include "ui_result_file_test.moc"
