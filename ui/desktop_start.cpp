#include "ui/desktop_start.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTranslator>

namespace stp::ui {

QStringList LauncherWorkFolders() {
    // A menu starts programs wherever it happens to run; a user looks for
    // results among the documents. Qt names a documents folder even where
    // none was ever made, so the home folder stands behind it.
    return {QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QDir::homePath()};
}

QString EnterWorkFolder(const QStringList& folders) {
    for (const QString& folder : folders) {
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) continue;
        if (QDir::setCurrent(folder)) return QDir::currentPath();
    }
    return {};
}

QTranslator* InstallQtTranslations(const QLocale& locale) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    // "qtbase" holds the texts of the widgets and dialogs this program uses.
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator))
        return translator;
    delete translator;
    return nullptr;
}

}  // namespace stp::ui
