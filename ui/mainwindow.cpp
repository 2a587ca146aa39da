#include "ui/mainwindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "design/calculation_run.h"
#include "design/number_texts.h"
#include "ui/chart_window.h"
#include "ui/plan_list_model.h"
#include "ui/ui_thread_dialog.h"

namespace stp::ui {

namespace {

constexpr const char* kWindowTitle = "Simulation";
constexpr const char* kElapsedCaption = "verbauchte Zeit:";
constexpr const char* kRemainingCaption = "braucht noch: ";
constexpr const char* kCancelCaption = "Abbrechen";
constexpr const char* kChartMenu = "Grafik";
constexpr const char* kChartItem = "Kennlinien anzeigen";
constexpr const char* kUnknownError = "Unbekannter Fehler in der Rechnung.";

// The progress bar counts in steps of 1/1000 of a run.
constexpr int kProgressSteps = 1000;
// The display follows a run ten times a second.
constexpr int kRunTickMs = 100;
// A remaining time is estimated after this much computing within the
// estimable part of a run, so that the first rows do not mislead.
constexpr qint64 kEstimateAfterMs = 500;

// The designed sizes of the two labels that show times.
constexpr QSize kLabel2Size(52, 14);
constexpr QSize kLabel5Size(1, 1);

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

// A label's new caption; the label widens from its place when the caption
// needs more room than its designed size.
void SetCaption(QLabel* label, const QString& caption, QSize designed) {
    label->setText(caption);
    const QSize fit = caption.isEmpty() ? QSize(0, 0) : label->sizeHint();
    label->resize(std::max(designed.width(), fit.width()), std::max(designed.height(), fit.height()));
}

}  // namespace

QString DurationText(qint64 ms, bool tenths, const std::string& sep) {
    if (ms < 0) ms = 0;
    const qint64 units = tenths ? ms / 100 : (ms + 999) / 1000;  // a remaining time rounds up
    const qint64 seconds = tenths ? units / 10 : units;
    QString text = QStringLiteral("%1:%2:%3")
                       .arg(seconds / 3600)
                       .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
                       .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (tenths) text += QString::fromStdString(sep) + QString::number(units % 10);
    return text;
}

MainWindow::MainWindow(RegionalSettings regional, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      dialog_(this, regional.decimal_separator) {
    state_.regional = std::move(regional);
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8(kWindowTitle));
    plans_ = new PlanListModel(state_.Sep(), this);
    createControls();
    createActions();
    // The charts are offered once there is a plan to draw.
    connect(plans_, &PlanListModel::DrawnPlansChanged, this, [this] {
        has_plan_ = has_plan_ || plans_->rowCount() > 0;
        kennlinien->setEnabled(has_plan_);
    });

    // Fixed size: the window is exactly its menu bar, the client area and
    // the status bar, and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

MainWindow::~MainWindow() {
    // A window destroyed without being closed still must not leave its
    // worker running against a run state that is going away.
    StopRunAndWait();
}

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
    ProgressBar1->setRange(0, kProgressSteps);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    Button1 = new QPushButton(QString::fromUtf8(kCancelCaption), client);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(462, 336, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &MainWindow::AbbrechenClick);

    run_timer_ = new QTimer(this);
    run_timer_->setInterval(kRunTickMs);
    connect(run_timer_, &QTimer::timeout, this, &MainWindow::UpdateRunDisplay);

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
        commands_.append(action);
    };
    command("MenuItem1", "Optimaler Plan", &MainWindow::Rechnung1Click);
    command("MenuItem2", "Einzelwerte", &MainWindow::Rechnung2Click);
    command("MenuItem3", "Funktionen", &MainWindow::Rechnung3Click);

    // Opens only when the user asks, and only once a run has had a plan.
    QMenu* grafik = menuBar()->addMenu(QString::fromUtf8(kChartMenu));
    grafik->setObjectName(QStringLiteral("grafik"));
    kennlinien = grafik->addAction(QString::fromUtf8(kChartItem));
    kennlinien->setObjectName(QStringLiteral("kennlinien"));
    kennlinien->setEnabled(false);
    connect(kennlinien, &QAction::triggered, this, &MainWindow::KennlinienClick);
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
    if (busy_) return;  // one run at a time
    busy_ = true;
    Memo1->clear();
    const std::int32_t kind = CheckedTag(planart);
    const std::int32_t level = CheckedTag(druck);

    // Whether this run has a plan shows in last_plan afterwards; a run without
    // one gets the earlier plan back.
    plan_before_ = state_.last_plan;
    state_.last_plan.valid = false;

    control_ = std::make_unique<RunControl>();
    state_.work.control = control_.get();
    forwarder_ = std::make_unique<UiThreadDialog>(this, dialog_, [this](bool open) { ModalChanged(open); });
    run_error_.clear();
    run_failed_ = false;

    SetCommandsEnabled(false);
    ProgressBar1->setValue(0);
    clock_.start();
    paused_ms_ = 0;
    in_modal_ = false;
    estimating_ = false;
    SetCaption(Label2, DurationText(0, true, state_.Sep()), kLabel2Size);
    SetCaption(Label5, QString(), kLabel5Size);
    statusBar()->clearMessage();
    run_timer_->start();

    const std::uint64_t id = ++run_id_;
    worker_ = std::thread([this, id, kind, level, mode] {
        try {
            CalculationRun(state_, *forwarder_, kind, level, mode);
        } catch (const std::exception& e) {
            run_error_ = e.what();
            run_failed_ = true;
        } catch (...) {
            run_error_ = kUnknownError;
            run_failed_ = true;
        }
        QMetaObject::invokeMethod(
            this,
            [this, id] {
                if (id == run_id_ && worker_.joinable()) FinishRun(false);
            },
            Qt::QueuedConnection);
    });
}

void MainWindow::FinishRun(bool closing) {
    if (!worker_.joinable()) return;
    worker_.join();
    run_timer_->stop();
    state_.work.control = nullptr;

    const bool cancelled = control_->CancelRequested() || forwarder_->AnyPromptCancelled();
    const bool finished = !cancelled && !run_failed_;
    UpdateRunDisplay();
    SetCaption(Label5, QString(), kLabel5Size);
    if (finished) ProgressBar1->setValue(kProgressSteps);
    statusBar()->showMessage(
        QString::fromUtf8(run_failed_ ? kRunFailedStatus : cancelled ? kRunCancelledStatus : kRunFinishedStatus));

    if (state_.last_plan.valid) {
        // An open chart window draws it at once, a closed one when it opens.
        plans_->AddPlan(state_.last_plan);
    } else {
        state_.last_plan = plan_before_;
    }

    if (run_failed_) {
        // The run ended with an error: the memo stays empty, the window usable.
        if (!closing) ShowMessageBox(this, QString::fromStdString(run_error_), QMessageBox::Critical);
    } else {
        ShowSummary();
    }
    SetCommandsEnabled(true);
    busy_ = false;
    emit runFinished();
}

void MainWindow::StopRunAndWait() {
    if (!worker_.joinable()) return;
    control_->RequestCancel();
    // A worker that waits for a prompt goes on at once; no dialog opens any more.
    forwarder_->Abandon();
    FinishRun(true);
}

void MainWindow::CancelRun() {
    if (worker_.joinable() && control_) control_->RequestCancel();
}

void MainWindow::AbbrechenClick() { CancelRun(); }

void MainWindow::closeEvent(QCloseEvent* event) {
    const bool in_prompt = in_modal_;
    StopRunAndWait();
    // Closed while a prompt of the run was open (the run has ended now): the
    // prompt goes too.
    if (in_prompt)
        if (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget())) open->reject();
    if (chart_) chart_->close();
    QMainWindow::closeEvent(event);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && worker_.joinable()) {
        CancelRun();
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::SetCommandsEnabled(bool enabled) {
    for (QAction* action : commands_) action->setEnabled(enabled);
    planart->setEnabled(enabled);
    druck->setEnabled(enabled);
}

void MainWindow::ModalChanged(bool open) {
    if (!clock_.isValid()) return;
    if (open) {
        in_modal_ = true;
        modal_since_ms_ = clock_.elapsed();
    } else if (in_modal_) {
        in_modal_ = false;
        paused_ms_ += clock_.elapsed() - modal_since_ms_;
    }
}

qint64 MainWindow::ComputeMs() const {
    const qint64 now = clock_.elapsed();
    return now - paused_ms_ - (in_modal_ ? now - modal_since_ms_ : 0);
}

void MainWindow::UpdateRunDisplay() {
    if (!control_) return;
    const qint64 ms = ComputeMs();
    const double progress = std::clamp(control_->Progress(), 0.0, 1.0);
    const int steps = static_cast<int>(std::floor(progress * kProgressSteps));
    if (steps > ProgressBar1->value()) ProgressBar1->setValue(steps);
    SetCaption(Label2, DurationText(ms, true, state_.Sep()), kLabel2Size);

    // The remaining time from the pace since the estimable part began.
    QString remaining;
    if (control_->Estimable()) {
        if (!estimating_) {
            estimating_ = true;
            estimate_start_ms_ = ms;
            estimate_start_progress_ = progress;
        } else if (ms - estimate_start_ms_ >= kEstimateAfterMs && progress > estimate_start_progress_ &&
                   progress < 1.0) {
            const double rate = (progress - estimate_start_progress_) / static_cast<double>(ms - estimate_start_ms_);
            remaining = DurationText(static_cast<qint64>((1.0 - progress) / rate), false, state_.Sep());
        }
    } else {
        estimating_ = false;
    }
    SetCaption(Label5, remaining, kLabel5Size);

    if (worker_.joinable()) {
        const QString status = QString::fromStdString(control_->Status());
        if (status.isEmpty())
            statusBar()->clearMessage();
        else if (statusBar()->currentMessage() != status)
            statusBar()->showMessage(status);
    }
}

ChartWindow* MainWindow::Charts() const { return chart_.data(); }

void MainWindow::KennlinienClick() {
    if (!has_plan_) return;
    if (!chart_) {
        chart_ = new ChartWindow(state_.Sep(), plans_, this);
        // A window of its own next to the main window, closed with it.
        chart_->setWindowFlag(Qt::Window, true);
    }
    chart_->show();
    chart_->raise();
    chart_->activateWindow();
}

void MainWindow::ShowSummary() {
    Memo1->appendPlainText(QString::fromStdString(DateTimeText(state_.regional)));
    for (const std::string& line : CopySummaryLines(state_.summary))
        Memo1->appendPlainText(QString::fromStdString(line));
    Memo1->appendPlainText(QString());
}

}  // namespace stp::ui
