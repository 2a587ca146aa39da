// Stichprobenplaner: one main window, run until the user closes it; or, with
// the command "run" or "table", the same runs on the command line.
#include <QApplication>

#include "app/command_line_entry.h"
#include "cli/command_line.h"
#include "ui/mainwindow.h"

int main(int argc, char* argv[]) {
    // Decided before any application object exists: the command line needs no display.
    if (stp::cli::IsCommandLine(argc, argv)) return stp::app::CommandLineEntry(argc, argv);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Stichprobenplaner"));
    stp::ui::MainWindow window;
    window.show();
    return QApplication::exec();
}
