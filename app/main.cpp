// Stichprobenplaner: one main window, run until the user closes it; or, with
// the command "run" or "table", the same runs on the command line.
// "--help" and "--version" answer on the terminal without opening a window,
// so they need no display.
#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <memory>

#include "app/command_line_entry.h"
#include "cli/command_line.h"
#include "ui/desktop_start.h"
#include "ui/mainwindow.h"

namespace {

void SetIdentity() {
    QCoreApplication::setApplicationName(QStringLiteral("Stichprobenplaner"));
    QCoreApplication::setApplicationVersion(QStringLiteral(STP_VERSION));
}

}  // namespace

int main(int argc, char* argv[]) {
    // Decided before any application object exists: the command line needs no display.
    if (stp::cli::IsCommandLine(argc, argv)) return stp::app::CommandLineEntry(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Annahmestichprobenpläne für die Attributprüfung entwerfen und bewerten.\n"
                       "Ohne Fenster: stichprobenplaner run --help, stichprobenplaner table --help."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption launcher(
        QStringLiteral("launcher"),
        QStringLiteral("Im Dokumente-Ordner arbeiten (sonst im persönlichen Ordner), wie beim Start aus dem "
                       "Anwendungsmenü."));
    parser.addOption(launcher);

    // A first look without Qt's window options removed: an answer on the
    // terminal needs no window system.
    QStringList args;
    for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    parser.parse(args);
    if (parser.isSet(help) || parser.isSet(version)) {
        QCoreApplication app(argc, argv);
        SetIdentity();
        stp::ui::InstallQtTranslations(QLocale::system());
        parser.process(app);  // prints and exits
        return 0;
    }

    QApplication app(argc, argv);
    SetIdentity();
    QGuiApplication::setDesktopFileName(QStringLiteral(STP_APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/stichprobenplaner.svg")));
    stp::ui::InstallQtTranslations(QLocale::system());
    parser.process(app);  // unknown options end here with a message

    if (parser.isSet(launcher)) stp::ui::EnterWorkFolder(stp::ui::LauncherWorkFolders());

    stp::ui::MainWindow window;
    window.show();
    return QApplication::exec();
}
