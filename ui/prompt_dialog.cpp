#include "ui/prompt_dialog.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <utility>

#include "design/number_texts.h"
#include "design/run_error.h"

namespace stp::ui {

namespace {

constexpr const char* kOkCaption = "Ok";
constexpr const char* kCancelCaption = "Abbrechen";

std::string ConversionErrorText(const QString& text) {
    return "Umwandlungsfehler: \"" + text.toStdString() + "\" ist keine gültige Zahl.";
}

}  // namespace

PromptDialog::PromptDialog(const QString& title, ValueKind kind, double lower, double upper, std::string sep,
                           QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      kind_(kind),
      lower_(lower),
      upper_(upper),
      sep_(std::move(sep)),
      edit_(new QLineEdit(this)),
      ok_(new QPushButton(QString::fromUtf8(kOkCaption), this)),
      cancel_(new QPushButton(QString::fromUtf8(kCancelCaption), this)) {
    setObjectName(QStringLiteral("IptBx"));
    setWindowTitle(title);
    setModal(true);
    setFixedSize(285, 70);

    edit_->setObjectName(QStringLiteral("Edit"));
    edit_->setGeometry(8, 8, 185, 21);
    ok_->setObjectName(QStringLiteral("OkButton"));
    ok_->setGeometry(8, 40, 75, 25);
    cancel_->setObjectName(QStringLiteral("CancelButton"));
    cancel_->setGeometry(120, 40, 75, 25);
    // Enter belongs to the edit field (see eventFilter); neither button is a
    // default button that the dialog would press on its own.
    ok_->setAutoDefault(false);
    cancel_->setAutoDefault(false);
    setTabOrder(edit_, ok_);
    setTabOrder(ok_, cancel_);
    edit_->setFocus();

    connect(edit_, &QLineEdit::textChanged, this, &PromptDialog::EditChange);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    edit_->installEventFilter(this);
}

void PromptDialog::SetDefaultText(const QString& text) {
    edit_->setText(text);
    ShowValid(true);
}

QString PromptDialog::Text() const { return edit_->text(); }

void PromptDialog::EditChange(const QString& text) {
    ShowValid(PromptTextValid(text.toStdString(), kind_, lower_, upper_, sep_));
}

void PromptDialog::ShowValid(bool valid) {
    QPalette palette = edit_->palette();
    palette.setColor(QPalette::Text, valid ? QColor(0, 0, 0) : QColor(255, 0, 0));
    edit_->setPalette(palette);
    ok_->setEnabled(valid);
}

bool PromptDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter presses "Ok" while it is enabled; the key never reaches the field.
            if (ok_->isEnabled()) ok_->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool PromptReal(QWidget* parent, const std::string& text, double& value, double lower, double upper,
                const std::string& sep) {
    PromptDialog dialog(QString::fromStdString(text), ValueKind::Real, lower, upper, sep, parent);
    dialog.SetDefaultText(QString::fromStdString(GeneralText(value, sep)));
    if (dialog.exec() != QDialog::Accepted) return false;
    const auto parsed = ParseRealText(dialog.Text().toStdString(), sep);
    if (!parsed) throw RunError(ConversionErrorText(dialog.Text()));
    value = *parsed;
    return true;
}

bool PromptInteger(QWidget* parent, const std::string& text, std::int32_t& value, std::int32_t lower,
                   std::int32_t upper) {
    PromptDialog dialog(QString::fromStdString(text), ValueKind::Integer, lower, upper, ".", parent);
    dialog.SetDefaultText(QString::fromStdString(PlainInteger(value)));
    if (dialog.exec() != QDialog::Accepted) return false;
    const auto parsed = ParseIntegerText(dialog.Text().toStdString());
    if (!parsed) throw RunError(ConversionErrorText(dialog.Text()));
    value = *parsed;
    return true;
}

}  // namespace stp::ui
