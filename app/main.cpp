// Stichprobenplaner: one main window, run until the user closes it.
#include <QApplication>

#include "ui/mainwindow.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Stichprobenplaner"));
    stp::ui::MainWindow window;
    window.show();
    return QApplication::exec();
}
