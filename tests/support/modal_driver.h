#pragma once
// Drives the modal prompts and message boxes that a run opens. Prompts are
// shown with exec(), so a test cannot type into them from its own code: the
// driver polls for the active modal widget from a timer that runs inside the
// modal loop and plays one scripted step per dialog, in order.
//
//   ModalDriver driver;
//   driver.Type("Eingabe palpha=", "0.04").Confirm("Eingabe pbeta=").Message();
//   window.findChild<QAction*>("MenuItem2")->trigger();
//   driver.ExpectDone();
//
// A modal widget that no step expects, or whose title differs from the
// expected one, is recorded as a test failure and dismissed, so a wrong
// script fails instead of hanging.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "ui/prompt_dialog.h"

namespace stp::testing {

// What the driver saw: a prompt (its title and the text it offered when it
// appeared) or a message box (its text).
struct ModalSeen {
    bool is_message = false;
    QString title;
    QString text;  // the prompt's default, or the message text
    QWidget* parent = nullptr;
};

inline QLineEdit* EditOf(QWidget* dialog) { return dialog->findChild<QLineEdit*>(QStringLiteral("Edit")); }
inline QPushButton* OkOf(QWidget* dialog) { return dialog->findChild<QPushButton*>(QStringLiteral("OkButton")); }
inline QPushButton* CancelOf(QWidget* dialog) {
    return dialog->findChild<QPushButton*>(QStringLiteral("CancelButton"));
}

// Replaces the text of the edit field by typing, as a user would.
inline void TypeInto(QLineEdit* edit, const QString& text) {
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

class ModalDriver {
public:
    using Action = std::function<void(QWidget*)>;

    ModalDriver() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }
    ~ModalDriver() { timer_.stop(); }
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    // The prompt titled `title`: type `text` over its default and press Enter.
    ModalDriver& Type(const QString& title, const QString& text) {
        return Prompt(title, [text](QWidget* d) {
            TypeInto(EditOf(d), text);
            QTest::keyClick(EditOf(d), Qt::Key_Return);
        });
    }
    // The five prompts of a double plan, typed in their order.
    ModalDriver& TypeDoublePlan(const char* n1, const char* n2, const char* c1, const char* c2, const char* c3) {
        return Type(QStringLiteral("Eingabe n1="), QString::fromLatin1(n1))
            .Type(QStringLiteral("Eingabe n2="), QString::fromLatin1(n2))
            .Type(QStringLiteral("Eingabe c1="), QString::fromLatin1(c1))
            .Type(QStringLiteral("Eingabe c2="), QString::fromLatin1(c2))
            .Type(QStringLiteral("Eingabe c3="), QString::fromLatin1(c3));
    }
    // The prompt titled `title`: confirm its default with Enter.
    ModalDriver& Confirm(const QString& title) {
        return Prompt(title, [](QWidget* d) { QTest::keyClick(EditOf(d), Qt::Key_Return); });
    }
    // The prompt titled `title`: click "Abbrechen".
    ModalDriver& Cancel(const QString& title) {
        return Prompt(title, [](QWidget* d) { QTest::mouseClick(CancelOf(d), Qt::LeftButton); });
    }
    // The prompt titled `title`: any action on the dialog.
    ModalDriver& Prompt(const QString& title, Action act) {
        steps_.push_back({false, title, std::move(act)});
        return *this;
    }
    // The next modal widget is a message box; its text is recorded. When
    // `text` is given it must match. The box is closed with its OK button.
    ModalDriver& Message(const QString& text = QString()) {
        steps_.push_back({true, text, [](QWidget* w) {
                              auto* box = static_cast<QMessageBox*>(w);
                              QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
                          }});
        return *this;
    }

    // The next modal widget is a message box (with the text `text` when
    // given); `act` closes it.
    ModalDriver& MessageWith(const QString& text, Action act) {
        steps_.push_back({true, text, std::move(act)});
        return *this;
    }

    // Every step has been played.
    void ExpectDone() const {
        EXPECT_TRUE(steps_.empty()) << steps_.size() << " scripted step(s) not reached, next: "
                                    << steps_.front().match.toStdString();
    }
    const std::vector<ModalSeen>& Seen() const { return seen_; }
    std::vector<QString> PromptTitles() const {
        std::vector<QString> titles;
        for (const ModalSeen& s : seen_)
            if (!s.is_message) titles.push_back(s.title);
        return titles;
    }
    std::vector<QString> Messages() const {
        std::vector<QString> texts;
        for (const ModalSeen& s : seen_)
            if (s.is_message) texts.push_back(s.text);
        return texts;
    }

private:
    struct Step {
        bool message;
        QString match;  // title of a prompt, text of a message (empty: any)
        Action act;
    };

    void Poll() {
        QWidget* w = QApplication::activeModalWidget();
        if (w == nullptr || !w->isVisible() || busy_) return;
        busy_ = true;
        auto* box = qobject_cast<QMessageBox*>(w);
        if (w != last_) {
            last_ = w;
            ModalSeen seen;
            seen.is_message = box != nullptr;
            seen.title = w->windowTitle();
            seen.parent = w->parentWidget();
            if (box) {
                seen.text = box->text();
            } else if (QLineEdit* edit = EditOf(w)) {
                seen.text = edit->text();
            }
            seen_.push_back(seen);
        }
        const QString what = box ? "message box \"" + box->text() + "\"" : "prompt \"" + w->windowTitle() + "\"";
        if (steps_.empty()) {
            ADD_FAILURE() << "unexpected " << what.toStdString();
            Dismiss(w);
        } else {
            Step step = steps_.front();
            const bool kind_ok = step.message == (box != nullptr);
            const bool match_ok = step.match.isEmpty() || (box ? box->text() : w->windowTitle()) == step.match;
            if (!kind_ok || !match_ok) {
                ADD_FAILURE() << "expected " << (step.message ? "message box" : "prompt") << " \""
                              << step.match.toStdString() << "\", got " << what.toStdString();
                steps_.clear();
                Dismiss(w);
            } else {
                steps_.pop_front();
                step.act(w);
            }
        }
        // A step that leaves the dialog open hands it on to the next step; a
        // dialog that closed may be followed by a new one at the same address.
        if (QApplication::activeModalWidget() != w) last_ = nullptr;
        busy_ = false;
    }

    static void Dismiss(QWidget* w) {
        if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
        else w->close();
    }

    QTimer timer_;
    std::deque<Step> steps_;
    std::vector<ModalSeen> seen_;
    QWidget* last_ = nullptr;
    bool busy_ = false;
};

}  // namespace stp::testing
