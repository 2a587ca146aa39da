#pragma once
// How the program settles in on the desktop before its window opens: the
// folder it works in when started from the launcher, and Qt's own texts
// (file dialogs, standard buttons) in the user's language.
#include <QLocale>
#include <QString>
#include <QStringList>

class QTranslator;

namespace stp::ui {

// The folders a start from the launcher works in, best first: the user's
// documents folder, then the home folder.
QStringList LauncherWorkFolders();

// Makes the first of `folders` that exists the working directory, so that
// "erg.txt" lands there; returns it, or an empty string when none could be
// entered (the working directory then stays as it was).
QString EnterWorkFolder(const QStringList& folders);

// Installs Qt's translations for `locale` into the application; returns the
// translator (owned by the application), or nullptr when Qt has none for
// that language.
QTranslator* InstallQtTranslations(const QLocale& locale);

}  // namespace stp::ui
