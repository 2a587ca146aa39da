// Settling in on the desktop: the folder a start from the launcher works in,
// and Qt's own buttons in the user's language.
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>

#include "ui/desktop_start.h"

namespace stp::testing {
namespace {

using stp::ui::EnterWorkFolder;
using stp::ui::InstallQtTranslations;
using stp::ui::LauncherWorkFolders;

// A home folder of its own, with the user's folder settings of XDG.
class DesktopStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        previous_dir_ = QDir::currentPath();
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) saved_.emplace_back(name, qgetenv(name));
        qputenv("HOME", QFile::encodeName(home_.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.filePath(QStringLiteral(".config"))));
        ASSERT_TRUE(QDir(home_.path()).mkpath(QStringLiteral(".config")));
    }
    void TearDown() override {
        QDir::setCurrent(previous_dir_);
        for (const auto& [name, value] : saved_) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    void SetDocumentsFolder(const QString& relative) {
        QFile dirs(home_.filePath(QStringLiteral(".config/user-dirs.dirs")));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/" + relative.toUtf8() + "\"\n");
    }
    QString Home(const QString& relative = QString()) const {
        return relative.isEmpty() ? home_.path() : home_.filePath(relative);
    }

    QTemporaryDir home_;
    QString previous_dir_;
    std::vector<std::pair<const char*, QByteArray>> saved_;
};

TEST_F(DesktopStartTest, LauncherStartWorksInTheDocumentsFolder) {
    SetDocumentsFolder(QStringLiteral("Dokumente"));
    ASSERT_TRUE(QDir(Home()).mkdir(QStringLiteral("Dokumente")));
    EXPECT_EQ(LauncherWorkFolders(), QStringList({Home("Dokumente"), Home()}));
    EXPECT_EQ(EnterWorkFolder(LauncherWorkFolders()), Home("Dokumente"));
    EXPECT_EQ(QDir::currentPath(), Home("Dokumente"));
}

TEST_F(DesktopStartTest, LauncherStartWithoutADocumentsFolderWorksInHome) {
    SetDocumentsFolder(QStringLiteral("Dokumente"));  // named, never made
    EXPECT_EQ(EnterWorkFolder(LauncherWorkFolders()), Home());
    EXPECT_EQ(QDir::currentPath(), Home());
}

TEST_F(DesktopStartTest, FirstFolderThatExistsIsEntered) {
    ASSERT_TRUE(QDir(Home()).mkdir(QStringLiteral("a")));
    ASSERT_TRUE(QDir(Home()).mkdir(QStringLiteral("b")));
    {
        QFile plain(Home("file"));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    }
    struct Case {
        QStringList folders;
        QString entered;  // empty: none, the working directory stays
    };
    const std::vector<Case> cases = {
        {{Home("a"), Home("b")}, Home("a")},
        {{Home("missing"), Home("b")}, Home("b")},
        {{QString(), Home("file"), Home("b")}, Home("b")},
        {{Home("missing"), Home("file")}, QString()},
        {{}, QString()},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(QDir::setCurrent(previous_dir_));
        EXPECT_EQ(EnterWorkFolder(c.folders), c.entered) << c.folders.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(QDir::currentPath(), c.entered.isEmpty() ? previous_dir_ : c.entered);
    }
}

TEST(QtTranslations, StandardButtonsSpeakGermanUnderAGermanLocale) {
    QTranslator* translator = InstallQtTranslations(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_NE(translator, nullptr) << "Qt's German translations are not installed";
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(box.button(QDialogButtonBox::Save)->text(), QStringLiteral("Speichern"));
    QCoreApplication::removeTranslator(translator);
    delete translator;

    QDialogButtonBox english(QDialogButtonBox::Cancel);
    EXPECT_EQ(english.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
}

TEST(QtTranslations, LanguageWithoutTranslationsInstallsNothing) {
    EXPECT_EQ(InstallQtTranslations(QLocale(QLocale::Esperanto)), nullptr);
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
}

}  // namespace
}  // namespace stp::testing
