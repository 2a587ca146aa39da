#include "ui/mainwindow.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <algorithm>
#include <exception>
#include <utility>

#include "design/calculation_run.h"
#include "design/number_texts.h"

namespace stp::ui {

namespace {

constexpr const char* kWindowTitle = "Simulation";
constexpr const char* kElapsedCaption = "verbauchte Zeit:";
constexpr const char* kRemainingCaption = "braucht noch: ";
constexpr const char* kCancelCaption = "Abbrechen";

// Client area below the menu bar, status bar included.
constexpr int kClientWidth = 596;
constexpr int kClientHeight = 423;
constexpr int kStatusBarHeight = 23;

// Labels size themselves to their caption, as in the window's design: the
// designed size holds for its original font, a wider font widens the label
// from the same left and top instead of clipping the caption.
QLabel* PlacedLabel(QWidget* parent, const char* name, const QString& caption, int x, int y, int w, int h) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    const QSize fit = label->sizeHint();
    label->setGeometry(x, y, std::max(w, caption.isEmpty() ? 0 : fit.width()),
                       std::max(h, caption.isEmpty() ? 0 : fit.height()));
    return label;
}

}  // namespace

MainWindow::MainWindow(RegionalSettings regional, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      dialog_(this, regional.decimal_separator) {
    state_.regional = std::move(regional);
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8(kWindowTitle));
    createControls();
    createActions();

    // Fixed size: the window is exactly its menu bar, the client area and
    // the status bar, and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

MainWindow::~MainWindow() = default;

void MainWindow::createControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Client"));
    client->setFixedSize(kClientWidth, kClientHeight - kStatusBarHeight);
    setCentralWidget(client);

    Memo1 = new QPlainTextEdit(client);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(0, 0, 537, 289);

    Label1 = PlacedLabel(client, "Label1", QString::fromUtf8(kElapsedCaption), 8, 296, 79, 14);
    Label2 = PlacedLabel(client, "Label2", QString(17, QLatin1Char(' ')), 88, 312, 52, 14);
    Label3 = PlacedLabel(client, "Label3", QString(), 224, 312, 1, 1);
    Label4 = PlacedLabel(client, "Label4", QString::fromUtf8(kRemainingCaption), 328, 296, 70, 14);
    Label5 = PlacedLabel(client, "Label5", QString(), 400, 312, 1, 1);

    ProgressBar1 = new QProgressBar(client);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(8, 336, 448, 25);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    // Laid out only: a run cannot be interrupted.
    Button1 = new QPushButton(QString::fromUtf8(kCancelCaption), client);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(462, 336, 75, 25);

    setTabOrder(Memo1, ProgressBar1);
    setTabOrder(ProgressBar1, Button1);

    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setFixedHeight(kStatusBarHeight);
    bar->setSizeGripEnabled(false);
}

void MainWindow::createActions() {
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));

    struct RadioItem {
        const char* name;
        const char* caption;
        std::int32_t tag;
    };
    auto radioMenu = [this](const char* menu_name, const char* title, std::initializer_list<RadioItem> items) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(title));
        menu->setObjectName(QString::fromLatin1(menu_name));
        auto* group = new QActionGroup(this);
        group->setObjectName(QString::fromLatin1(menu_name));
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
        bool first = true;
        for (const RadioItem& item : items) {
            QAction* action = menu->addAction(QString::fromUtf8(item.caption));
            action->setObjectName(QString::fromLatin1(item.name));
            action->setData(item.tag);
            action->setCheckable(true);
            action->setChecked(first);
            group->addAction(action);
            first = false;
        }
        connect(group, &QActionGroup::triggered, this, &MainWindow::RadioClick);
        return group;
    };
    planart = radioMenu("planart", "Planart", {{"einfplan", "einfacher Plan", kSinglePlan},
                                               {"doppplan", "doppelter Plan", kDoublePlan}});
    druck = radioMenu("druck", "Druck", {{"keinD", "kein Druck", kNoPrint},
                                         {"wenigD", "wenig Druck", kBriefPrint},
                                         {"vollD", "vollständiger Druck", kFullPrint}});

    QMenu* rechnung = menuBar()->addMenu(QStringLiteral("Rechnung"));
    rechnung->setObjectName(QStringLiteral("Rechnung"));
    auto command = [this, rechnung](const char* name, const char* caption, void (MainWindow::*slot)()) {
        QAction* action = rechnung->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        action->setData(0);
        connect(action, &QAction::triggered, this, slot);
    };
    command("MenuItem1", "Optimaler Plan", &MainWindow::Rechnung1Click);
    command("MenuItem2", "Einzelwerte", &MainWindow::Rechnung2Click);
    command("MenuItem3", "Funktionen", &MainWindow::Rechnung3Click);
}

std::int32_t MainWindow::CheckedTag(const QActionGroup* group) {
    for (const QAction* action : group->actions())
        if (action->isChecked()) return action->data().toInt();
    return -1;
}

void MainWindow::RadioClick(QAction* item) {
    // The clicked item becomes the only checked item of its menu, also when
    // it was checked already.
    item->setChecked(true);
}

void MainWindow::Rechnung1Click() { RunCommand(kOptimalPlan); }
void MainWindow::Rechnung2Click() { RunCommand(kIndividualValues); }
void MainWindow::Rechnung3Click() { RunCommand(kFunctionTables); }

void MainWindow::RunCommand(std::int32_t mode) {
    Memo1->clear();
    try {
        CalculationRun(state_, dialog_, CheckedTag(planart), CheckedTag(druck), mode);
    } catch (const std::exception& e) {
        // The run ended with an error: the memo stays empty, the window usable.
        ShowMessageBox(this, QString::fromStdString(e.what()), QMessageBox::Critical);
        return;
    }
    ShowSummary();
}

void MainWindow::ShowSummary() {
    Memo1->appendPlainText(QString::fromStdString(DateTimeText(state_.regional)));
    for (const std::string& line : CopySummaryLines(state_.summary))
        Memo1->appendPlainText(QString::fromStdString(line));
    Memo1->appendPlainText(QString());
}

}  // namespace stp::ui
