#include "ui/prompt_dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <algorithm>
#include <utility>

#include "design/number_texts.h"
#include "design/prompt_help.h"
#include "design/run_error.h"

namespace stp::ui {

namespace {

constexpr const char* kOkCaption = "Ok";
constexpr const char* kCancelCaption = "Abbrechen";

// The designed dialog: a 285 pixels wide client area with the field at the
// top and the buttons 11 pixels below it, 5 pixels above the foot.
constexpr int kDesignedWidth = 285;
constexpr int kMargin = 8;
constexpr QRect kEditGeometry(8, 8, 185, 21);
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kOkLeft = 8;
constexpr int kCancelLeft = 120;
constexpr int kFootMargin = 5;
// The explanation line sits between the field and the buttons.
constexpr int kExplanationGap = 6;
// Explanations wrap at about this many characters of the dialog's font.
constexpr int kExplanationChars = 56;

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
      explanation_text_(QString::fromStdString(PromptHelp(title.toStdString(), sep_))),
      edit_(new QLineEdit(this)),
      explanation_(new QLabel(this)),
      ok_(new QPushButton(QString::fromUtf8(kOkCaption), this)),
      cancel_(new QPushButton(QString::fromUtf8(kCancelCaption), this)) {
    setObjectName(QStringLiteral("IptBx"));
    setWindowTitle(title);
    setModal(true);

    edit_->setObjectName(QStringLiteral("Edit"));
    edit_->setGeometry(kEditGeometry);
    explanation_->setObjectName(QStringLiteral("Explanation"));
    explanation_->setWordWrap(true);
    explanation_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    explanation_->setTextFormat(Qt::PlainText);
    explanation_->setText(explanation_text_);
    // The line is part of what a screen reader announces for the field.
    edit_->setAccessibleDescription(explanation_text_);
    text_width_ = std::max(kDesignedWidth - 2 * kMargin, fontMetrics().averageCharWidth() * kExplanationChars);
    ok_->setObjectName(QStringLiteral("OkButton"));
    cancel_->setObjectName(QStringLiteral("CancelButton"));
    // Enter belongs to the edit field (see eventFilter); neither button is a
    // default button that the dialog would press on its own.
    ok_->setAutoDefault(false);
    cancel_->setAutoDefault(false);
    setTabOrder(edit_, ok_);
    setTabOrder(ok_, cancel_);
    edit_->setFocus();
    FitToExplanation();

    connect(edit_, &QLineEdit::textChanged, this, &PromptDialog::EditChange);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    edit_->installEventFilter(this);
}

void PromptDialog::SetDefaultText(const QString& text) {
    edit_->setText(text);
    ShowRefusal(std::nullopt);
}

QString PromptDialog::Text() const { return edit_->text(); }

void PromptDialog::EditChange(const QString& text) {
    ShowRefusal(PromptInputRefusal(windowTitle().toStdString(), text.toStdString(), kind_, lower_, upper_, sep_));
}

void PromptDialog::ShowRefusal(const std::optional<std::string>& reason) {
    const bool valid = !reason.has_value();
    const QColor red(255, 0, 0);
    QPalette palette = edit_->palette();
    palette.setColor(QPalette::Text, valid ? QColor(0, 0, 0) : red);
    edit_->setPalette(palette);
    ok_->setEnabled(valid);

    QPalette line = explanation_->palette();
    line.setColor(QPalette::WindowText, valid ? palette.color(QPalette::WindowText) : red);
    explanation_->setPalette(line);
    explanation_->setText(valid ? explanation_text_ : QString::fromStdString(*reason));
    FitToExplanation();
}

void PromptDialog::FitToExplanation() {
    // Room for the explanation even while a reason stands in its place (a
    // reason is one short line), so that the buttons do not jump while the
    // user types; at least one line.
    const QString shown = explanation_->text();
    explanation_->setText(explanation_text_);
    const int explanation_height = explanation_->heightForWidth(text_width_);
    explanation_->setText(shown);
    const int height = std::max({explanation_height, explanation_->heightForWidth(text_width_),
                                 explanation_->fontMetrics().height()});

    const int top = kEditGeometry.bottom() + 1 + kExplanationGap;
    explanation_->setGeometry(kMargin, top, text_width_, height);
    const int buttons_top = top + height + kExplanationGap;
    ok_->setGeometry(kOkLeft, buttons_top, kButtonWidth, kButtonHeight);
    cancel_->setGeometry(kCancelLeft, buttons_top, kButtonWidth, kButtonHeight);

    const QSize size(text_width_ + 2 * kMargin, buttons_top + kButtonHeight + kFootMargin);
    if (size == this->size() && minimumSize() == maximumSize()) return;
    const QPoint centre = geometry().center();
    setFixedSize(size);
    if (isVisible()) move(pos() + centre - geometry().center());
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
                   std::int32_t upper, const std::string& sep) {
    PromptDialog dialog(QString::fromStdString(text), ValueKind::Integer, lower, upper, sep, parent);
    dialog.SetDefaultText(QString::fromStdString(PlainInteger(value)));
    if (dialog.exec() != QDialog::Accepted) return false;
    const auto parsed = ParseIntegerText(dialog.Text().toStdString());
    if (!parsed) throw RunError(ConversionErrorText(dialog.Text()));
    value = *parsed;
    return true;
}

}  // namespace stp::ui
