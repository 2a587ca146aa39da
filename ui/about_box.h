#pragma once
// The box "Über Stichprobenplaner": what the program is, its version and the
// licences of the libraries it is built on.
#include <QString>

class QWidget;

namespace stp::ui {

// The box's text (rich text) for the program version `version`.
QString AboutText(const QString& version);

// Shows the box modally over `parent` with the application's version.
void ShowAboutBox(QWidget* parent);

}  // namespace stp::ui
