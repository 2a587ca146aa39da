/*
 * Passes prompts on to the free prompt functions with the stored parent and separator, and shows
 * plain messages in a box that blocks the caller until it is closed.
 */
#include "ui/qt_user_dialog.h"

#include <QMessageBox>
#include <utility>

#include "ui/prompt_dialog.h"

namespace stp::ui {

QtUserDialog::QtUserDialog(QWidget* parent, std::string sep) : parent_(parent), sep_(std::move(sep)) {}

bool QtUserDialog::PromptReal(const std::string& text, double& value, double lower, double upper) {
    // The qualifier is needed: inside the class the bare name finds this member, which hides the
    // free function.
    return ui::PromptReal(parent_, text, value, lower, upper, sep_);
}

bool QtUserDialog::PromptInteger(const std::string& text, std::int32_t& value, std::int32_t lower,
                                 std::int32_t upper) {
    return ui::PromptInteger(parent_, text, value, lower, upper, sep_);
}

void QtUserDialog::ShowMessage(const std::string& text) { ShowMessageBox(parent_, QString::fromStdString(text)); }

void ShowMessageBox(QWidget* parent, const QString& text, QMessageBox::Icon icon) {
    QMessageBox box(icon, QString::fromUtf8(kMessageBoxTitle), text, QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace stp::ui
