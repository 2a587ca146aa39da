#pragma once
// The main window "Simulation": two radio menus choose the plan kind and the
// print level, the menu "Rechnung" starts one of the three calculations, and
// the memo shows the time and the summary of the last run.
#include <QMainWindow>
#include <cstdint>

#include "design/run_state.h"
#include "ui/qt_user_dialog.h"
#include "ui/regional_qt.h"

class QAction;
class QActionGroup;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace stp::ui {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(RegionalSettings regional = SystemRegionalSettings(), QWidget* parent = nullptr);
    ~MainWindow() override;

    // The Tag of the first checked item of a radio group, in menu order; -1
    // when none is checked.
    static std::int32_t CheckedTag(const QActionGroup* group);

    RunState& State() { return state_; }

private slots:
    void RadioClick(QAction* item);
    void Rechnung1Click();
    void Rechnung2Click();
    void Rechnung3Click();

private:
    void createControls();
    void createActions();
    // One calculation command: empty the memo, run, show time and summary.
    void RunCommand(std::int32_t mode);
    void ShowSummary();

    RunState state_;
    QtUserDialog dialog_;

    QPlainTextEdit* Memo1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* Button1 = nullptr;

    QActionGroup* planart = nullptr;
    QActionGroup* druck = nullptr;
};

}  // namespace stp::ui
