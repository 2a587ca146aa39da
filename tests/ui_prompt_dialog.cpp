// The value prompt dialog with real widgets on the offscreen platform: live
// validation while typing, Enter, cancel by button, Escape and close box,
// the default it offers and the value it stores.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "design/prompt_help.h"
#include "support/main_window_fixture.h"
#include "support/modal_driver.h"
#include "ui/prompt_dialog.h"

namespace stp::ui {
namespace {

using stp::testing::CancelOf;
using stp::testing::EditOf;
using stp::testing::ModalDriver;
using stp::testing::OkOf;
using stp::testing::TypeInto;

const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

QColor TextColour(QLineEdit* edit) { return edit->palette().color(QPalette::Text); }

QLabel* ExplanationOf(QWidget* dialog) { return dialog->findChild<QLabel*>(QStringLiteral("Explanation")); }

TEST(PromptDialogLayout, ControlsAndTitleAsDesigned) {
    PromptDialog dialog(QStringLiteral("Eingabe palpha="), ValueKind::Real, 0.0, 1.0, ".");
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Eingabe palpha="));
    EXPECT_GE(dialog.width(), 285);
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "the dialog cannot be resized";
    EXPECT_FALSE(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);

    QLineEdit* edit = EditOf(&dialog);
    QPushButton* ok = OkOf(&dialog);
    QPushButton* cancel = CancelOf(&dialog);
    QLabel* explanation = ExplanationOf(&dialog);
    ASSERT_TRUE(edit && ok && cancel && explanation);
    EXPECT_EQ(edit->geometry(), QRect(8, 8, 185, 21));
    EXPECT_EQ(ok->text(), QStringLiteral("Ok"));
    EXPECT_EQ(cancel->text(), QStringLiteral("Abbrechen"));

    // The explanation lies between the field and the buttons, whole: the
    // dialog has grown to fit it.
    EXPECT_EQ(explanation->text(), QString::fromStdString(PromptHelp("Eingabe palpha=", ".")));
    EXPECT_TRUE(explanation->wordWrap());
    EXPECT_EQ(explanation->x(), 8);
    EXPECT_GT(explanation->y(), edit->geometry().bottom());
    EXPECT_GE(explanation->height(), explanation->heightForWidth(explanation->width()));
    EXPECT_GT(explanation->height(), explanation->fontMetrics().height()) << "a long explanation wraps";
    EXPECT_TRUE(dialog.rect().contains(explanation->geometry()));
    // The buttons keep their size and columns below it.
    EXPECT_EQ(ok->geometry(), QRect(8, explanation->geometry().bottom() + 7, 75, 25));
    EXPECT_EQ(cancel->geometry(), QRect(120, ok->y(), 75, 25));
    EXPECT_EQ(dialog.height(), ok->geometry().bottom() + 1 + 5);
}

struct TypedCase {
    const char* title;
    ValueKind kind;
    double lower, upper;
    const char* sep;
    const char* text;
    bool accepted;
};

void PrintTo(const TypedCase& c, std::ostream* os) {
    *os << c.title << " sep '" << c.sep << "' text \"" << c.text << "\"";
}

class TypedText : public ::testing::TestWithParam<TypedCase> {};

// Typing a text turns it red and disables "Ok" exactly when it is refused;
// typing a good text after a refused one makes it black and enabled again.
TEST_P(TypedText, ColourAndOkFollowTheText) {
    const TypedCase& c = GetParam();
    PromptDialog dialog(QString::fromUtf8(c.title), c.kind, c.lower, c.upper, c.sep);
    dialog.SetDefaultText(QStringLiteral("1"));
    dialog.show();
    QLineEdit* edit = EditOf(&dialog);

    TypeInto(edit, QStringLiteral("x"));
    ASSERT_FALSE(OkOf(&dialog)->isEnabled());
    TypeInto(edit, QString::fromUtf8(c.text));
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.text));
    EXPECT_EQ(OkOf(&dialog)->isEnabled(), c.accepted);
    EXPECT_EQ(TextColour(edit), c.accepted ? kBlack : kRed);
    // The line below the field explains the value, or says why the text is refused.
    const QString explanation = QString::fromStdString(PromptHelp(c.title, c.sep));
    const auto reason = PromptInputRefusal(c.title, c.text, c.kind, c.lower, c.upper, c.sep);
    EXPECT_EQ(ExplanationOf(&dialog)->text(), c.accepted ? explanation : QString::fromStdString(reason.value_or("")));
}

INSTANTIATE_TEST_SUITE_P(
    Prompts, TypedText,
    ::testing::Values(
        // Ranges include both ends.
        TypedCase{"Eingabe alpha=", ValueKind::Real, 0.0, 0.2, ".", "0.3", false},
        TypedCase{"Eingabe alpha=", ValueKind::Real, 0.0, 0.2, ".", "0.2", true},
        TypedCase{"Eingabe alpha=", ValueKind::Real, 0.0, 0.2, ".", "0", true},
        TypedCase{"Eingabe alpha=", ValueKind::Real, 0.0, 0.2, ".", "-0.01", false},
        TypedCase{"Eingabe Faktor=", ValueKind::Integer, 1, 10, ".", "0", false},
        TypedCase{"Eingabe Faktor=", ValueKind::Integer, 1, 10, ".", "11", false},
        TypedCase{"Eingabe Faktor=", ValueKind::Integer, 1, 10, ".", "1", true},
        TypedCase{"Eingabe Faktor=", ValueKind::Integer, 1, 10, ".", "10", true},
        // Integers without a range: the whole signed 32-bit range, nothing beyond.
        TypedCase{"Eingabe N=", ValueKind::Integer, 0, 0, ".", "0", true},
        TypedCase{"Eingabe N=", ValueKind::Integer, 0, 0, ".", "-17", true},
        TypedCase{"Eingabe N=", ValueKind::Integer, 0, 0, ".", "2147483647", true},
        TypedCase{"Eingabe N=", ValueKind::Integer, 0, 0, ".", "2147483648", false},
        TypedCase{"Eingabe N=", ValueKind::Integer, 0, 0, ".", "-2147483649", false},
        TypedCase{"Eingabe N=", ValueKind::Integer, 0, 0, ".", "12.5", false},
        TypedCase{"Eingabe N=", ValueKind::Integer, 0, 0, ".", "", false},
        // Reals without a range.
        TypedCase{"Eingabe Endwert p=", ValueKind::Real, 0, 0, ".", "", false},
        TypedCase{"Eingabe Endwert p=", ValueKind::Real, 0, 0, ".", "-", false},
        TypedCase{"Eingabe Endwert p=", ValueKind::Real, 0, 0, ".", "1.2.3", false},
        TypedCase{"Eingabe Endwert p=", ValueKind::Real, 0, 0, ".", "0.5abc", false},
        TypedCase{"Eingabe Endwert p=", ValueKind::Real, 0, 0, ".", "1E", false},
        TypedCase{"Eingabe Wert=", ValueKind::Real, 0, 0, ".", "-3.5", true},
        // Endwert must lie above 0, the first lot quality of every table.
        TypedCase{"Eingabe Endwert p=", ValueKind::Real, 0, 0, ".", "-3.5", false},
        TypedCase{"Eingabe Endwert p=", ValueKind::Real, 0, 0, ".", "0", false},
        TypedCase{"Eingabe Endwert p=", ValueKind::Real, 0, 0, ".", "1E-3", true},
        TypedCase{"Eingabe Endwert p=", ValueKind::Real, 0, 0, ".", "5.", true},
        TypedCase{"Eingabe Endwert p=", ValueKind::Real, 0, 0, ".", ".5", true},
        // A comma region: the comma and the point are both separators, a
        // group separator is not.
        TypedCase{"Eingabe palpha=", ValueKind::Real, 0.0, 1.0, ",", "0,05", true},
        TypedCase{"Eingabe palpha=", ValueKind::Real, 0.0, 1.0, ",", "0.05", true},
        TypedCase{"Eingabe palpha=", ValueKind::Real, 0.0, 1.0, ",", "1,5", false},
        TypedCase{"Eingabe Endwert p=", ValueKind::Real, 0, 0, ",", "1.000,5", false},
        TypedCase{"Eingabe Endwert p=", ValueKind::Real, 0, 0, ",", "0,,5", false}));

struct ReasonCase {
    const char* title;
    ValueKind kind;
    double lower, upper;
    const char* sep;
    const char* text;
    const char* reason;
    const char* good;  // a text the prompt accepts
};

void PrintTo(const ReasonCase& c, std::ostream* os) { *os << c.title << " text \"" << c.text << "\""; }

class RefusedText : public ::testing::TestWithParam<ReasonCase> {};

// While a text is refused the line below the field names the reason in red
// and "Ok" stays disabled, also for Enter; a good text brings the
// explanation back, and the dialog keeps its size and place meanwhile.
TEST_P(RefusedText, ShowsItsReasonUntilTheTextIsGood) {
    const ReasonCase& c = GetParam();
    QWidget owner;
    owner.setGeometry(200, 150, 596, 423);
    owner.show();
    PromptDialog dialog(QString::fromUtf8(c.title), c.kind, c.lower, c.upper, c.sep, &owner);
    dialog.SetDefaultText(QStringLiteral("0"));
    dialog.show();
    const QRect placed = dialog.geometry();
    QLabel* line = ExplanationOf(&dialog);
    const QString explanation = QString::fromStdString(PromptHelp(c.title, c.sep));
    ASSERT_FALSE(explanation.isEmpty());
    EXPECT_EQ(line->text(), explanation);

    TypeInto(EditOf(&dialog), QString::fromUtf8(c.text));
    EXPECT_EQ(line->text(), QString::fromUtf8(c.reason));
    EXPECT_EQ(line->palette().color(QPalette::WindowText), kRed);
    EXPECT_FALSE(OkOf(&dialog)->isEnabled());
    QTest::keyClick(EditOf(&dialog), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.geometry(), placed);

    TypeInto(EditOf(&dialog), QString::fromUtf8(c.good));
    EXPECT_EQ(line->text(), explanation);
    EXPECT_NE(line->palette().color(QPalette::WindowText), kRed);
    EXPECT_TRUE(OkOf(&dialog)->isEnabled());
    EXPECT_EQ(dialog.geometry(), placed);
}

INSTANTIATE_TEST_SUITE_P(
    Prompts, RefusedText,
    ::testing::Values(
        ReasonCase{"Eingabe palpha=", ValueKind::Real, 0.0, 1.0, ",", "abc", "keine Zahl", "0,1"},
        ReasonCase{"Eingabe palpha=", ValueKind::Real, 0.0, 1.0, ",", "3", "Wert muss zwischen 0 und 1 liegen", "0,1"},
        ReasonCase{"Eingabe pbeta=", ValueKind::Real, 0.0, 1.0, ",", "", "Wert fehlt", "0,1"},
        ReasonCase{"Eingabe alpha=", ValueKind::Real, 0.0, 0.2, ",", "0,3", "Wert muss zwischen 0 und 0,2 liegen", "0,1"},
        ReasonCase{"Eingabe beta=", ValueKind::Real, 0.0, 0.2, ".", "0.25", "Wert muss zwischen 0 und 0.2 liegen", "0.1"},
        ReasonCase{"Eingabe Endwert p=", ValueKind::Real, 0.0, 0.0, ",", "1e999", "Zahl zu groß", "0,1"},
        ReasonCase{"Eingabe Endwert p=", ValueKind::Real, 0.0, 0.0, ",", "0", "Wert muss größer als 0 sein", "0,1"},
        ReasonCase{"Eingabe Endwert p=", ValueKind::Real, 0.0, 0.0, ".", "-0.5", "Wert muss größer als 0 sein", "2"},
        ReasonCase{"Eingabe N=", ValueKind::Integer, 0, 0, ",", "12,5", "ganze Zahl erwartet", "1"},
        ReasonCase{"Eingabe N=", ValueKind::Integer, 0, 0, ".", "2147483648", "zu groß für eine ganze Zahl", "1"},
        ReasonCase{"Eingabe nstuetz=", ValueKind::Integer, 0, 0, ".", "-99999999999", "zu klein für eine ganze Zahl", "1"},
        ReasonCase{"Eingabe Faktor=", ValueKind::Integer, 1, 10, ".", "11", "Wert muss zwischen 1 und 10 liegen", "1"}));

TEST(PromptDialogKeys, EnterOnRefusedTextLeavesTheDialogOpenAndOnGoodTextConfirms) {
    double value = 0.05;
    bool still_open_after_enter = false;
    QString text_after_enter;
    ModalDriver driver;
    driver.Prompt(QStringLiteral("Eingabe alpha="), [&](QWidget* d) {
        TypeInto(EditOf(d), QStringLiteral("0.3"));
        QTest::keyClick(EditOf(d), Qt::Key_Return);
        still_open_after_enter = d->isVisible();
        text_after_enter = EditOf(d)->text();
        QTest::keyClick(EditOf(d), Qt::Key_Enter, Qt::KeypadModifier);
        still_open_after_enter = still_open_after_enter && d->isVisible();
    });
    driver.Type(QStringLiteral("Eingabe alpha="), QStringLiteral("0.15"));

    EXPECT_TRUE(PromptReal(nullptr, "Eingabe alpha=", value, 0.0, 0.2, "."));
    driver.ExpectDone();
    EXPECT_TRUE(still_open_after_enter);
    EXPECT_EQ(text_after_enter, QStringLiteral("0.3")) << "Enter must not reach the edit field";
    EXPECT_EQ(value, 0.15);
}

TEST(PromptDialogKeys, KeypadEnterConfirms) {
    std::int32_t value = 4000;
    ModalDriver driver;
    driver.Prompt(QStringLiteral("Eingabe N="), [](QWidget* d) {
        TypeInto(EditOf(d), QStringLiteral("-25"));
        QTest::keyClick(EditOf(d), Qt::Key_Enter, Qt::KeypadModifier);
    });
    EXPECT_TRUE(PromptInteger(nullptr, "Eingabe N=", value, 0, 0));
    driver.ExpectDone();
    EXPECT_EQ(value, -25);
}

TEST(PromptDialogKeys, OkButtonConfirms) {
    std::int32_t value = 1;
    ModalDriver driver;
    driver.Prompt(QStringLiteral("Eingabe Faktor="), [](QWidget* d) {
        TypeInto(EditOf(d), QStringLiteral("10"));
        QTest::mouseClick(OkOf(d), Qt::LeftButton);
    });
    EXPECT_TRUE(PromptInteger(nullptr, "Eingabe Faktor=", value, 1, 10));
    driver.ExpectDone();
    EXPECT_EQ(value, 10);
}

// Every way of cancelling returns false and keeps the caller's value, even
// after the user typed a good number.
class CancelWay : public ::testing::TestWithParam<const char*> {};

TEST_P(CancelWay, ReturnsFalseAndKeepsTheValue) {
    const std::string way = GetParam();
    double value = 0.04;
    ModalDriver driver;
    driver.Prompt(QStringLiteral("Eingabe pbeta="), [&](QWidget* d) {
        TypeInto(EditOf(d), QStringLiteral("0.5"));
        if (way == "button") QTest::mouseClick(CancelOf(d), Qt::LeftButton);
        if (way == "escape") QTest::keyClick(EditOf(d), Qt::Key_Escape);
        if (way == "close box") d->close();
    });
    EXPECT_FALSE(PromptReal(nullptr, "Eingabe pbeta=", value, 0.0, 1.0, "."));
    driver.ExpectDone();
    EXPECT_EQ(value, 0.04);
}

INSTANTIATE_TEST_SUITE_P(Prompts, CancelWay, ::testing::Values("button", "escape", "close box"));

TEST(PromptDialogValues, OffersTheCurrentValueAndConfirmsItUnchanged) {
    double real = 0.01;
    std::int32_t integer = 4000;
    double tiny = 1.5e-7;
    ModalDriver driver;
    driver.Confirm(QStringLiteral("Eingabe palpha="))
        .Confirm(QStringLiteral("Eingabe N="))
        .Confirm(QStringLiteral("Eingabe Endwert p="));
    EXPECT_TRUE(PromptReal(nullptr, "Eingabe palpha=", real, 0.0, 1.0, "."));
    EXPECT_TRUE(PromptInteger(nullptr, "Eingabe N=", integer, 0, 0));
    EXPECT_TRUE(PromptReal(nullptr, "Eingabe Endwert p=", tiny, 0.0, 0.0, "."));
    driver.ExpectDone();
    ASSERT_EQ(driver.Seen().size(), 3u);
    EXPECT_EQ(driver.Seen()[0].text, QStringLiteral("0.01"));
    EXPECT_EQ(driver.Seen()[1].text, QStringLiteral("4000"));
    EXPECT_EQ(driver.Seen()[2].text, QStringLiteral("1.5E-7"));
    EXPECT_EQ(real, 0.01);
    EXPECT_EQ(integer, 4000);
    EXPECT_EQ(tiny, 1.5e-7);
}

TEST(PromptDialogValues, CommaRegionShowsAndConvertsTheComma) {
    double palpha = 0.05;
    double pbeta = 0.04;
    ModalDriver driver;
    driver.Type(QStringLiteral("Eingabe palpha="), QStringLiteral("0,125"))
        .Type(QStringLiteral("Eingabe pbeta="), QStringLiteral("0.25"));
    EXPECT_TRUE(PromptReal(nullptr, "Eingabe palpha=", palpha, 0.0, 1.0, ","));
    EXPECT_TRUE(PromptReal(nullptr, "Eingabe pbeta=", pbeta, 0.0, 1.0, ","));
    driver.ExpectDone();
    ASSERT_EQ(driver.Seen().size(), 2u);
    EXPECT_EQ(driver.Seen()[0].text, QStringLiteral("0,05"));
    EXPECT_EQ(driver.Seen()[1].text, QStringLiteral("0,04"));
    EXPECT_EQ(palpha, 0.125);
    EXPECT_EQ(pbeta, 0.25);
}

TEST(PromptDialogWindow, TitleIsThePromptTextAndTheParentIsTheCaller) {
    QWidget owner;
    owner.setGeometry(200, 150, 596, 423);
    owner.show();
    QRect dialog_geometry;
    double value = 0.1;
    ModalDriver driver;
    driver.Prompt(QStringLiteral("Eingabe beta="), [&](QWidget* d) {
        dialog_geometry = d->geometry();
        QTest::keyClick(EditOf(d), Qt::Key_Escape);
    });
    EXPECT_FALSE(PromptReal(&owner, "Eingabe beta=", value, 0.0, 0.2, "."));
    driver.ExpectDone();
    ASSERT_EQ(driver.Seen().size(), 1u);
    EXPECT_EQ(driver.Seen()[0].title, QStringLiteral("Eingabe beta="));
    EXPECT_EQ(driver.Seen()[0].parent, &owner);
    // Centred over the window that asks.
    const QPoint offset = dialog_geometry.center() - owner.geometry().center();
    EXPECT_LE(offset.manhattanLength(), 4) << "dialog at " << dialog_geometry.x() << "," << dialog_geometry.y();
}


// Every prompt that the commands of the window open, in every mode and for
// both plan kinds, explains its value below the field.
struct ModeCase {
    const char* kind;     // radio item of "Planart"
    const char* command;  // item of "Rechnung"
    std::vector<std::pair<const char*, const char*>> prompts;  // title, text typed (nullptr: confirm)
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.kind << " " << c.command; }

class EveryPrompt : public stp::testing::MainWindowFixture, public ::testing::WithParamInterface<ModeCase> {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        RegionalSettings regional = stp::testing::TestRegional();
        regional.decimal_separator = ",";
        OpenWindow(regional);
    }
};

TEST_P(EveryPrompt, ShowsItsExplanation) {
    const ModeCase& c = GetParam();
    std::vector<std::string> titles;
    std::vector<QString> shown;
    ModalDriver driver;
    for (const auto& [title, text] : c.prompts) {
        driver.Prompt(QString::fromUtf8(title), [&, text = text](QWidget* d) {
            titles.push_back(d->windowTitle().toStdString());
            shown.push_back(ExplanationOf(d)->text());
            if (text) TypeInto(EditOf(d), QString::fromUtf8(text));
            QTest::keyClick(EditOf(d), Qt::Key_Return);
        });
    }
    Action(c.kind)->trigger();
    RunFromMenu(c.command);
    driver.ExpectDone();
    EXPECT_TRUE(driver.Messages().empty());

    ASSERT_EQ(titles.size(), c.prompts.size());
    for (std::size_t i = 0; i < titles.size(); ++i) {
        EXPECT_FALSE(shown[i].trimmed().isEmpty()) << titles[i];
        EXPECT_EQ(shown[i], QString::fromStdString(PromptHelp(titles[i], ","))) << titles[i];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Window, EveryPrompt,
    ::testing::Values(
        ModeCase{"einfplan",
                 "MenuItem1",
                 {{"Eingabe palpha=", nullptr},
                  {"Eingabe pbeta=", nullptr},
                  {"Eingabe alpha=", nullptr},
                  {"Eingabe beta=", nullptr},
                  {"Eingabe N=", "200"}}},
        ModeCase{"doppplan",
                 "MenuItem1",
                 {{"Eingabe palpha=", nullptr},
                  {"Eingabe pbeta=", nullptr},
                  {"Eingabe alpha=", nullptr},
                  {"Eingabe beta=", nullptr},
                  {"Eingabe N=", "200"},
                  {"Eingabe Faktor=", nullptr}}},
        ModeCase{"einfplan",
                 "MenuItem2",
                 {{"Eingabe palpha=", nullptr},
                  {"Eingabe pbeta=", nullptr},
                  {"Eingabe N=", "200"},
                  {"Eingabe n=", "20"},
                  {"Eingabe c=", "1"}}},
        ModeCase{"doppplan",
                 "MenuItem2",
                 {{"Eingabe palpha=", nullptr},
                  {"Eingabe pbeta=", nullptr},
                  {"Eingabe N=", "200"},
                  {"Eingabe n1=", "20"},
                  {"Eingabe n2=", "20"},
                  {"Eingabe c1=", "0"},
                  {"Eingabe c2=", "2"},
                  {"Eingabe c3=", "3"}}},
        ModeCase{"einfplan",
                 "MenuItem3",
                 {{"Eingabe N=", "200"},
                  {"Eingabe Endwert p=", "0,1"},
                  {"Eingabe nstuetz=", "5"},
                  {"Eingabe n=", "20"},
                  {"Eingabe c=", "1"}}},
        ModeCase{"doppplan",
                 "MenuItem3",
                 {{"Eingabe N=", "200"},
                  {"Eingabe Endwert p=", "0,1"},
                  {"Eingabe nstuetz=", "5"},
                  {"Eingabe n1=", "20"},
                  {"Eingabe n2=", "20"},
                  {"Eingabe c1=", "0"},
                  {"Eingabe c2=", "2"},
                  {"Eingabe c3=", "3"}}}));

}  // namespace
}  // namespace stp::ui
