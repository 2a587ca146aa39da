#pragma once
// The user dialog of a calculation run on Qt: value prompts in the prompt
// dialog and message boxes with one text and an OK button, all modal over
// the main window.
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <string>

#include "design/user_dialog.h"

namespace stp::ui {

// Caption of the message boxes.
inline constexpr const char* kMessageBoxTitle = "Stichprobenplaner";
// The offers of a diagnostic box that has appeared before in the run.
inline constexpr const char* kSilenceMessageButton = "Nicht mehr anzeigen";
inline constexpr const char* kCancelRunButton = "Rechnung abbrechen";

class QtUserDialog final : public UserDialog {
public:
    // `sep` is the regional decimal separator of the prompts.
    QtUserDialog(QWidget* parent, std::string sep);

    bool PromptReal(const std::string& text, double& value, double lower, double upper) override;
    bool PromptInteger(const std::string& text, std::int32_t& value, std::int32_t lower,
                       std::int32_t upper) override;
    void ShowMessage(const std::string& text) override;
    RepeatChoice ShowRepeatedMessage(const std::string& text) override;

private:
    QPointer<QWidget> parent_;
    std::string sep_;
};

// A modal message box over `parent` with one text and an OK button.
void ShowMessageBox(QWidget* parent, const QString& text, QMessageBox::Icon icon = QMessageBox::NoIcon);

}  // namespace stp::ui
