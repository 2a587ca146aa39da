#pragma once
// The main window "Simulation": two radio menus choose the plan kind and the
// print level, the menu "Rechnung" starts one of the three calculations, and
// the read-only memo shows the time and the summary of the last run. A run
// computes on a worker thread: meanwhile the window shows its progress and
// the elapsed and remaining time, and "Abbrechen" or Escape stops it. The
// menu "Grafik" opens the curves of the last plan in a window of their own,
// the menu "Hilfe" the guide and the program's version and licences. Every
// menu has its Alt key; F10 opens the menu bar and F1 the guide.
// After a run that wrote "erg.txt" the status bar names its full path,
// and "Rechnung → Ergebnisdatei öffnen" shows it in the desktop's viewer.
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "design/run_state.h"
#include "stats/run_control.h"
#include "ui/qt_user_dialog.h"
#include "ui/regional_qt.h"

class QAction;
class QActionGroup;
class QCloseEvent;
class QKeyEvent;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace stp::ui {

class ChartWindow;
class PlanListModel;
class GuideWindow;
class UiThreadDialog;

// Status bar texts at the end of a run.
inline constexpr const char* kRunFinishedStatus = "Rechnung beendet.";
inline constexpr const char* kRunCancelledStatus = "Rechnung abgebrochen.";
inline constexpr const char* kRunFailedStatus = "Rechnung mit Fehler beendet.";
// Followed by the message that refused an entered value.
inline constexpr const char* kRunRefusedStatus = "Rechnung nicht ausgeführt: ";
// The menu item that opens the result file.
inline constexpr const char* kOpenResultItem = "Ergebnis&datei öffnen";

// "h:mm:ss" of a duration, with the tenth of a second after the regional
// decimal separator when `tenths` ("0:00:03,2").
QString DurationText(qint64 ms, bool tenths, const std::string& sep);

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(RegionalSettings regional = SystemRegionalSettings(), QWidget* parent = nullptr);
    // A run still in progress is cancelled and waited for.
    ~MainWindow() override;

    // The value that the first checked item of a radio group stands for (its
    // data: plan kind or print level), in menu order; -1 when none is checked.
    static std::int32_t CheckedTag(const QActionGroup* group);

    // What the runs keep; touch it only while no run is in progress.
    RunState& State() { return state_; }
    // Whether a command is in progress, from its start until the memo shows
    // its outcome.
    bool Running() const { return busy_; }
    // The chart window once the user has opened it.
    ChartWindow* Charts() const;
    // The plans of the runs, newest first; they outlive the chart window.
    PlanListModel* Plans() const { return plans_; }
    // The full path of the result file the runs write.
    QString ResultFilePath() const;
    // The guide once the user has opened it.
    GuideWindow* Guide() const;

signals:
    // A command has ended and the window shows its outcome.
    void RunFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void RadioClick(QAction* item);
    void Rechnung1Click();
    void Rechnung2Click();
    void Rechnung3Click();
    void AbbrechenClick();
    void KennlinienClick();
    void ErgebnisdateiOeffnenClick();
    void AnleitungClick();
    void UeberClick();
    // F10: the menu bar opens at its first menu.
    void MenuBarKeyPress();

private:
    void CreateControls();
    void CreateActions();
    struct RadioItem {
        const char* name;
        const char* caption;
        std::int32_t tag;
    };
    QActionGroup* CreateRadioMenu(const char* name, const char* title, std::initializer_list<RadioItem> items);
    void CreateCalculationMenu();
    void CreateChartMenu();
    void CreateHelpMenu();
    // One calculation command: empty the memo and start the run on the worker.
    void RunCommand(CalcMode mode);
    // Back on this thread after the run: show time and summary, or the error.
    void FinishRun(bool closing);
    // Cancels a run in progress and waits for its worker; no dialog opens.
    void StopRunAndWait();
    void CancelRun();
    void SetCommandsEnabled(bool enabled);
    void UpdateRunDisplay();
    void ModalChanged(bool open);
    // Milliseconds the run has computed, without the time its prompts and
    // message boxes were open.
    qint64 ComputeMs() const;
    void ShowSummary();
    // "Ergebnisdatei öffnen" can be chosen while no run is in progress and
    // the file is there.
    void UpdateOpenResultItem();
    // The status bar names the file the last run wrote, if it wrote one.
    void ShowResultPath();

    RunState state_;
    QtUserDialog dialog_;

    // The run in progress.
    bool busy_ = false;
    std::thread worker_;
    std::uint64_t run_id_ = 0;
    std::unique_ptr<RunControl> control_;
    std::unique_ptr<UiThreadDialog> forwarder_;
    std::string run_error_;  // written by the worker, read after it has ended
    bool run_failed_ = false;
    std::string run_refusal_;  // the message of a refused value; written by the worker like run_error_
    std::optional<PlanSnapshot> plan_before_;
    QTimer* run_timer_ = nullptr;
    QElapsedTimer clock_;
    qint64 paused_ms_ = 0;
    qint64 modal_since_ms_ = 0;
    bool in_modal_ = false;
    bool estimating_ = false;
    qint64 estimate_start_ms_ = 0;
    double estimate_start_progress_ = 0.0;

    // Every plan a run found or evaluated, for the charts, and the chart window.
    bool has_plan_ = false;
    PlanListModel* plans_ = nullptr;
    QPointer<ChartWindow> chart_window_;
    // The guide once opened; it lives as long as the main window.
    QPointer<GuideWindow> guide_window_;

    QPlainTextEdit* memo_ = nullptr;
    QLabel* elapsed_time_ = nullptr;
    QLabel* remaining_time_ = nullptr;
    QProgressBar* progress_bar_ = nullptr;
    QPushButton* cancel_button_ = nullptr;

    QActionGroup* plan_kind_items_ = nullptr;
    QActionGroup* print_level_items_ = nullptr;
    QMenu* calculation_menu_ = nullptr;
    QList<QAction*> calculation_commands_;
    QAction* show_charts_ = nullptr;
    QAction* open_result_ = nullptr;
    QLabel* result_path_label_ = nullptr;
};

}  // namespace stp::ui
