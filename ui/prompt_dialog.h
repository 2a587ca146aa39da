#pragma once
// The value prompt: a small modal dialog that asks for one value, shows the
// current value as its default and refuses every text that is not a number
// of the requested kind within the range. Below the field a line explains
// the value (meaning, unit, range) and, while the text is refused, says why.
#include <QDialog>
#include <cstdint>
#include <optional>
#include <string>

#include "design/prompt_text.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace stp::ui {

class PromptDialog : public QDialog {
    Q_OBJECT
public:
    // The range is tested exactly when lower < upper (both ends included).
    // `sep` is the regional decimal separator: the dialog shows it and
    // accepts it as well as a point, and the explanation writes its numbers
    // with it. The explanation is the one of the prompt titled `title`.
    PromptDialog(const QString& title, ValueKind kind, double lower, double upper, std::string sep,
                 QWidget* parent = nullptr);

    // Puts a text into the edit field as the value to offer. The dialog then
    // shows it in the normal colour with "Ok" enabled.
    void SetDefaultText(const QString& text);
    QString Text() const;

    QLineEdit* Edit() const { return edit_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    // The line below the field: the explanation, or why the text is refused.
    QLabel* Explanation() const { return explanation_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void EditChange(const QString& text);

private:
    // Shows the text as accepted (no reason) or refused for `reason`.
    void ShowRefusal(const std::optional<std::string>& reason);
    // Sizes the dialog to its explanation line, keeping its centre in place
    // once it is on screen.
    void FitToExplanation();

    ValueKind kind_;
    double lower_;
    double upper_;
    std::string sep_;
    QString explanation_text_;
    int text_width_ = 0;
    QLineEdit* edit_;
    QLabel* explanation_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

// Modal prompts over `parent`. True and the value stored when the user
// confirmed; false and the value unchanged when the user cancelled (button,
// Escape or close box). A confirmed text that cannot be converted ends the
// run with a conversion error (stp::RunError).
bool PromptReal(QWidget* parent, const std::string& text, double& value, double lower, double upper,
                const std::string& sep);
bool PromptInteger(QWidget* parent, const std::string& text, std::int32_t& value, std::int32_t lower,
                   std::int32_t upper, const std::string& sep = ".");

}  // namespace stp::ui
