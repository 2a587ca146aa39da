#include "ui/mainwindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "design/calculation_run.h"
#include "design/number_texts.h"
#include "ui/about_box.h"
#include "ui/chart_window.h"
#include "ui/plan_list_model.h"
#include "ui/guide_window.h"
#include "ui/progress_steps.h"
#include "ui/thread_handoff.h"
#include "ui/ui_thread_dialog.h"
#include "ui/window_placement.h"

namespace stp::ui {

namespace {

constexpr const char* kWindowTitle = "Simulation";
constexpr const char* kElapsedCaption = "verbauchte Zeit:";
constexpr const char* kRemainingCaption = "braucht noch: ";
constexpr const char* kCancelCaption = "Abbrechen";
constexpr const char* kUnknownError = "Unbekannter Fehler in der Rechnung.";
constexpr const char* kOpenResultFailed = "Die Ergebnisdatei \"%1\" im Ordner \"%2\" kann nicht geöffnet werden.";
// The result path takes at most this share of the status bar; a longer path
// is shortened in its middle and shown whole as the label's tool tip.
constexpr int kResultPathMaxWidth = 400;

// Menu captions; the letter after '&' opens the menu with Alt, or chooses
// the item in an open menu.
constexpr const char* kPlanKindMenu = "&Planart";
constexpr const char* kPrintLevelMenu = "&Druck";
constexpr const char* kCalculationMenu = "&Rechnung";
constexpr const char* kChartMenu = "&Grafik";
constexpr const char* kChartItem = "&Kennlinien anzeigen";
constexpr const char* kHelpMenu = "&Hilfe";
constexpr const char* kGuideItem = "&Anleitung";
constexpr const char* kAboutItem = "Ü&ber Stichprobenplaner";

// The display follows a run ten times a second.
constexpr int kRunTickMs = 100;
// A remaining time is estimated after this much computing within the
// estimable part of a run, so that the first rows do not mislead.
constexpr qint64 kEstimateAfterMs = 500;

// The designed sizes of the two labels that show times.
constexpr QSize kElapsedTimeSize(52, 14);
constexpr QSize kRemainingTimeSize(1, 1);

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
    CreateControls();
    CreateActions();
    // The charts are offered once there is a plan to draw.
    connect(plans_, &PlanListModel::DrawnPlansChanged, this, [this] {
        has_plan_ = has_plan_ || plans_->rowCount() > 0;
        show_charts_->setEnabled(has_plan_);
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

void MainWindow::CreateControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Client"));
    client->setFixedSize(kClientWidth, kClientHeight - kStatusBarHeight);
    setCentralWidget(client);

    // The results can be selected and copied but not changed; Tab leaves
    // the memo for the next control instead of typing a tab.
    memo_ = new QPlainTextEdit(client);
    memo_->setObjectName(QStringLiteral("Memo1"));
    memo_->setGeometry(0, 0, 537, 289);
    memo_->setReadOnly(true);
    memo_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    memo_->setTabChangesFocus(true);

    // The captions and the empty label of the design stay as they are; the
    // window changes only the two labels that show times.
    PlacedLabel(client, "Label1", QString::fromUtf8(kElapsedCaption), 8, 296, 79, 14);
    elapsed_time_ = PlacedLabel(client, "Label2", QString(17, QLatin1Char(' ')), 88, 312, 52, 14);
    PlacedLabel(client, "Label3", QString(), 224, 312, 1, 1);
    PlacedLabel(client, "Label4", QString::fromUtf8(kRemainingCaption), 328, 296, 70, 14);
    remaining_time_ = PlacedLabel(client, "Label5", QString(), 400, 312, 1, 1);

    progress_bar_ = new QProgressBar(client);
    progress_bar_->setObjectName(QStringLiteral("ProgressBar1"));
    progress_bar_->setGeometry(8, 336, 448, 25);
    progress_bar_->setRange(0, kProgressSteps);
    progress_bar_->setValue(0);
    progress_bar_->setTextVisible(false);

    cancel_button_ = new QPushButton(QString::fromUtf8(kCancelCaption), client);
    cancel_button_->setObjectName(QStringLiteral("Button1"));
    cancel_button_->setGeometry(462, 336, 75, 25);
    connect(cancel_button_, &QPushButton::clicked, this, &MainWindow::AbbrechenClick);

    run_timer_ = new QTimer(this);
    run_timer_->setInterval(kRunTickMs);
    connect(run_timer_, &QTimer::timeout, this, &MainWindow::UpdateRunDisplay);

    setTabOrder(memo_, progress_bar_);
    setTabOrder(progress_bar_, cancel_button_);

    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setFixedHeight(kStatusBarHeight);
    bar->setSizeGripEnabled(false);
    result_path_label_ = new QLabel(bar);
    result_path_label_->setObjectName(QStringLiteral("ResultPath"));
    result_path_label_->setMaximumWidth(kResultPathMaxWidth);
    result_path_label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bar->addPermanentWidget(result_path_label_);
    result_path_label_->hide();
}

void MainWindow::CreateActions() {
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    plan_kind_items_ = CreateRadioMenu("planart", kPlanKindMenu,
                                       {{"einfplan", "&einfacher Plan", static_cast<std::int32_t>(PlanKind::Single)},
                                        {"doppplan", "&doppelter Plan", static_cast<std::int32_t>(PlanKind::Double)}});
    print_level_items_ = CreateRadioMenu("druck", kPrintLevelMenu,
                                         {{"keinD", "&kein Druck", static_cast<std::int32_t>(PrintLevel::None)},
                                          {"wenigD", "&wenig Druck", static_cast<std::int32_t>(PrintLevel::Brief)},
                                          {"vollD", "&vollständiger Druck", static_cast<std::int32_t>(PrintLevel::Full)}});
    CreateCalculationMenu();
    CreateChartMenu();
    CreateHelpMenu();

    // F10 opens the menu bar, as on other desktops.
    auto* menu_key = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menu_key, &QShortcut::activated, this, &MainWindow::MenuBarKeyPress);
}

QActionGroup* MainWindow::CreateRadioMenu(const char* name, const char* title, std::initializer_list<RadioItem> items) {
    QMenu* menu = menuBar()->addMenu(QString::fromUtf8(title));
    menu->setObjectName(QString::fromLatin1(name));
    auto* group = new QActionGroup(this);
    group->setObjectName(QString::fromLatin1(name));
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
}

void MainWindow::CreateCalculationMenu() {
    calculation_menu_ = menuBar()->addMenu(QString::fromUtf8(kCalculationMenu));
    calculation_menu_->setObjectName(QStringLiteral("Rechnung"));
    auto command = [this](const char* name, const char* caption, void (MainWindow::*slot)()) {
        QAction* action = calculation_menu_->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        action->setData(0);
        connect(action, &QAction::triggered, this, slot);
        calculation_commands_.append(action);
    };
    command("MenuItem1", "&Optimaler Plan", &MainWindow::Rechnung1Click);
    command("MenuItem2", "&Einzelwerte", &MainWindow::Rechnung2Click);
    command("MenuItem3", "&Funktionen", &MainWindow::Rechnung3Click);
    calculation_menu_->addSeparator();
    open_result_ = calculation_menu_->addAction(QString::fromUtf8(kOpenResultItem));
    open_result_->setObjectName(QStringLiteral("ergebnisdatei"));
    connect(open_result_, &QAction::triggered, this, &MainWindow::ErgebnisdateiOeffnenClick);
    // The file may come and go outside the program: look again whenever the
    // menu opens.
    connect(calculation_menu_, &QMenu::aboutToShow, this, &MainWindow::UpdateOpenResultItem);
    UpdateOpenResultItem();
}

void MainWindow::CreateChartMenu() {
    // Opens only when the user asks, and only once a run has had a plan.
    QMenu* menu = menuBar()->addMenu(QString::fromUtf8(kChartMenu));
    menu->setObjectName(QStringLiteral("grafik"));
    show_charts_ = menu->addAction(QString::fromUtf8(kChartItem));
    show_charts_->setObjectName(QStringLiteral("kennlinien"));
    show_charts_->setEnabled(false);
    connect(show_charts_, &QAction::triggered, this, &MainWindow::KennlinienClick);
}

void MainWindow::CreateHelpMenu() {
    QMenu* menu = menuBar()->addMenu(QString::fromUtf8(kHelpMenu));
    menu->setObjectName(QStringLiteral("hilfe"));
    QAction* guide = menu->addAction(QString::fromUtf8(kGuideItem));
    guide->setObjectName(QStringLiteral("anleitung"));
    guide->setShortcut(QKeySequence(Qt::Key_F1));
    // F1 works in every window of the program, the chart window included.
    guide->setShortcutContext(Qt::ApplicationShortcut);
    connect(guide, &QAction::triggered, this, &MainWindow::AnleitungClick);
    QAction* about = menu->addAction(QString::fromUtf8(kAboutItem));
    about->setObjectName(QStringLiteral("ueber"));
    connect(about, &QAction::triggered, this, &MainWindow::UeberClick);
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

void MainWindow::Rechnung1Click() { RunCommand(CalcMode::OptimalPlan); }
void MainWindow::Rechnung2Click() { RunCommand(CalcMode::IndividualValues); }
void MainWindow::Rechnung3Click() { RunCommand(CalcMode::FunctionTables); }

void MainWindow::RunCommand(CalcMode mode) {
    if (busy_) return;  // one run at a time
    busy_ = true;
    memo_->clear();
    const auto kind = static_cast<PlanKind>(CheckedTag(plan_kind_items_));
    const auto level = static_cast<PrintLevel>(CheckedTag(print_level_items_));

    // Whether this run has a plan shows in last_plan afterwards; a run without
    // one gets the earlier plan back.
    plan_before_ = state_.last_plan;
    state_.last_plan.reset();

    control_ = std::make_unique<RunControl>();
    state_.work.control = control_.get();
    forwarder_ = std::make_unique<UiThreadDialog>(this, dialog_, [this](bool open) { ModalChanged(open); });
    run_error_.clear();
    run_failed_ = false;
    run_refusal_.clear();

    SetCommandsEnabled(false);
    progress_bar_->setValue(0);
    clock_.start();
    paused_ms_ = 0;
    in_modal_ = false;
    estimating_ = false;
    SetCaption(elapsed_time_, DurationText(0, true, state_.Sep()), kElapsedTimeSize);
    SetCaption(remaining_time_, QString(), kRemainingTimeSize);
    statusBar()->clearMessage();
    result_path_label_->hide();
    run_timer_->start();

    const std::uint64_t id = ++run_id_;
    worker_ = std::thread([this, id, kind, level, mode] {
        try {
            const RunOutcome outcome = CalculationRun(state_, *forwarder_, kind, level, mode);
            if (outcome.end == RunEnd::Refused) run_refusal_ = outcome.reason;
        } catch (const RunError& e) {
            run_error_ = e.what();
            run_failed_ = true;
            if (e.RefusedInput()) run_refusal_ = e.what();
        } catch (const std::exception& e) {
            run_error_ = e.what();
            run_failed_ = true;
        } catch (...) {
            run_error_ = kUnknownError;
            run_failed_ = true;
        }
        HandOff posting;
        QMetaObject::invokeMethod(
            this,
            [this, id] {
                { HandOff taken; }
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
    // A refused value ends the run before anything is computed: the bar stays
    // empty and the status bar says why.
    const bool refused = !cancelled && !run_refusal_.empty();
    const bool finished = !cancelled && !run_failed_ && !refused;
    UpdateRunDisplay();
    SetCaption(remaining_time_, QString(), kRemainingTimeSize);
    if (finished) progress_bar_->setValue(kProgressSteps);
    if (refused) {
        progress_bar_->setValue(0);
        statusBar()->showMessage(QString::fromUtf8(kRunRefusedStatus) + QString::fromStdString(run_refusal_));
    } else {
        statusBar()->showMessage(QString::fromUtf8(run_failed_   ? kRunFailedStatus
                                                   : cancelled ? kRunCancelledStatus
                                                               : kRunFinishedStatus));
    }

    if (state_.last_plan) {
        // An open chart window draws it at once, a closed one when it opens.
        plans_->AddPlan(*state_.last_plan);
    } else {
        state_.last_plan = plan_before_;
    }

    if (run_failed_) {
        // The run ended with an error: the memo stays empty, the window usable.
        if (!closing) ShowMessageBox(this, QString::fromStdString(run_error_), QMessageBox::Critical);
    } else {
        ShowSummary();
    }
    ShowResultPath();
    SetCommandsEnabled(true);
    busy_ = false;
    UpdateOpenResultItem();
    emit RunFinished();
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
    if (chart_window_) chart_window_->close();
    if (guide_window_) guide_window_->close();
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
    for (QAction* action : calculation_commands_) action->setEnabled(enabled);
    if (!enabled) open_result_->setEnabled(false);
    plan_kind_items_->setEnabled(enabled);
    print_level_items_->setEnabled(enabled);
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
    if (steps > progress_bar_->value()) progress_bar_->setValue(steps);
    SetCaption(elapsed_time_, DurationText(ms, true, state_.Sep()), kElapsedTimeSize);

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
    SetCaption(remaining_time_, remaining, kRemainingTimeSize);

    if (worker_.joinable()) {
        const QString status = QString::fromStdString(control_->Status());
        if (status.isEmpty())
            statusBar()->clearMessage();
        else if (statusBar()->currentMessage() != status)
            statusBar()->showMessage(status);
    }
}

ChartWindow* MainWindow::Charts() const { return chart_window_.data(); }
GuideWindow* MainWindow::Guide() const { return guide_window_.data(); }

QString MainWindow::ResultFilePath() const {
    return QFileInfo(QFile::decodeName(state_.result_path.c_str())).absoluteFilePath();
}

void MainWindow::UpdateOpenResultItem() {
    open_result_->setEnabled(!busy_ && QFileInfo(ResultFilePath()).isFile());
}

void MainWindow::ShowResultPath() {
    if (!state_.result_written) {
        result_path_label_->hide();
        return;
    }
    const QString path = QDir::toNativeSeparators(ResultFilePath());
    result_path_label_->setToolTip(path);
    result_path_label_->setText(
        result_path_label_->fontMetrics().elidedText(path, Qt::ElideMiddle, kResultPathMaxWidth));
    result_path_label_->show();
}

void MainWindow::ErgebnisdateiOeffnenClick() {
    UpdateOpenResultItem();
    if (!open_result_->isEnabled()) return;
    const QFileInfo file(ResultFilePath());
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath())))
        ShowMessageBox(this,
                       QString::fromUtf8(kOpenResultFailed)
                           .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath())),
                       QMessageBox::Warning);
}

void MainWindow::KennlinienClick() {
    if (!has_plan_) return;
    if (!chart_window_) {
        chart_window_ = new ChartWindow(state_.Sep(), plans_, this);
        // A window of its own beside the main window, closed with it. Once
        // open, it stays where the user puts it.
        chart_window_->setWindowFlag(Qt::Window, true);
        MoveBeside(chart_window_, this, kChartWindowSize, kChartWindowMinimum);
    }
    chart_window_->show();
    chart_window_->raise();
    chart_window_->activateWindow();
}

void MainWindow::AnleitungClick() {
    if (!guide_window_) {
        guide_window_ = new GuideWindow(this);
        guide_window_->setWindowFlag(Qt::Window, true);
        MoveBeside(guide_window_, this, kGuideWindowSize, kGuideWindowMinimum);
    }
    guide_window_->show();
    guide_window_->raise();
    guide_window_->activateWindow();
}

void MainWindow::UeberClick() { ShowAboutBox(this); }

void MainWindow::MenuBarKeyPress() {
    const QList<QAction*> menus = menuBar()->actions();
    if (!menus.isEmpty()) menuBar()->setActiveAction(menus.first());
}

void MainWindow::ShowSummary() {
    memo_->appendPlainText(QString::fromStdString(DateTimeText(state_.regional)));
    for (const std::string& line : CopySummaryLines(state_.summary))
        memo_->appendPlainText(QString::fromStdString(line));
    memo_->appendPlainText(QString());
}

}  // namespace stp::ui
