#include "ui/about_box.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>

namespace stp::ui {

namespace {

constexpr const char* kBoxTitle = "Über Stichprobenplaner";
constexpr const char* kUnknownVersion = "unbekannt";

}  // namespace

QString AboutText(const QString& version) {
    const QString shown = version.isEmpty() ? QString::fromUtf8(kUnknownVersion) : version.toHtmlEscaped();
    const QString qt = QString::fromLatin1(qVersion());
    return QString::fromUtf8(
               "<h3>Stichprobenplaner</h3>"
               "<p>Version %1</p>"
               "<p>Entwurf und Bewertung von Stichprobenplänen für die Attributprüfung "
               "(Einfach- und Doppelpläne, hypergeometrisches Modell).</p>"
               "<p>Verwendete Bibliotheken und ihre Lizenzen:</p>"
               "<ul>"
               "<li>Qt %2 (Qt Core, Qt GUI, Qt Widgets, Qt OpenGL, Qt SVG): "
               "GNU Lesser General Public License Version 3 (LGPL v3)</li>"
               "<li>Qt Charts %2: GNU General Public License Version 3 (GPL v3)</li>"
               "<li>GNU C++-Standardbibliothek (libstdc++): GPL v3 mit GCC Runtime Library Exception</li>"
               "</ul>"
               "<p>Qt enthält weitere freie Bibliotheken unter ihren eigenen Lizenzen. Die vollständigen "
               "Lizenztexte liegen den Paketen der Bibliotheken bei (unter Debian in "
               "/usr/share/doc/&lt;Paket&gt;/copyright).</p>")
        .arg(shown, qt);
}

void ShowAboutBox(QWidget* parent) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kBoxTitle),
                    AboutText(QCoreApplication::applicationVersion()), QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("AboutBox"));
    box.setTextFormat(Qt::RichText);
    box.exec();
}

}  // namespace stp::ui
