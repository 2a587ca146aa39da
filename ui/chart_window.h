#pragma once
// The window "Kennlinien": the plans of the runs in a list, the checked ones
// overlaid on shared axes in five charts (OC, AOQ, inspection effort, ATI)
// with a comparison table below, and export to PNG, SVG, CSV and a PDF
// report. It is not modal. The curves are computed on a worker thread with
// workspaces of their own, so the window never waits for them and never
// touches the run's tables; closing it cancels them.
#include <QChartView>
#include <QMainWindow>
#include <QMetaType>
#include <QPointer>
#include <QSize>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "design/chart_data.h"
#include "design/run_state.h"
#include "stats/run_control.h"

class QAction;
class QLabel;
class QListView;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimer;

QT_BEGIN_NAMESPACE
class QChart;
class QLineSeries;
class QValueAxis;
QT_END_NAMESPACE

Q_DECLARE_METATYPE(stp::PlanSnapshot)

namespace stp::ui {

class PlanListModel;

// The size the chart window opens at (room for the plan list, the charts and
// the table), and the least it narrows to in order to stand beside the main
// window.
inline constexpr QSize kChartWindowSize(1100, 720);
inline constexpr QSize kChartWindowMinimum(480, 360);

// The charts of the window, in tab order.
enum class ChartKind { OC, AOQ, Effort, ATI };
inline constexpr ChartKind kChartKinds[] = {ChartKind::OC, ChartKind::AOQ, ChartKind::Effort, ChartKind::ATI};

// A chart view that zooms with the mouse wheel and a rubber band and reports
// where the pointer moves.
class PlanChartView : public QChartView {
    Q_OBJECT
public:
    explicit PlanChartView(QChart* chart, QWidget* parent = nullptr);

signals:
    // The pointer moved to `pos` (view coordinates) or left the view (`inside` false).
    void PointerMoved(const QPointF& pos, bool inside);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

class ChartWindow : public QMainWindow {
    Q_OBJECT
public:
    // `decimal_separator` is the regional separator of the number texts in
    // axes, legends, hover texts and the table; the curve CSV always takes a
    // point. `plans` is the program's plan list; without one the window
    // keeps a list of its own.
    explicit ChartWindow(std::string decimal_separator = ".", PlanListModel* plans = nullptr,
                         QWidget* parent = nullptr);
    ~ChartWindow() override;

    // Write the visible chart as PNG (the chart view's size, or `size`) or
    // SVG, the curves of the newest drawn plan as CSV, the comparison table
    // as CSV, or the report with the table and every chart as PDF. A failed
    // write shows a message box naming the file and gives false; so does an
    // export before any curves exist.
    bool ExportPng(const QString& path);
    bool ExportPng(const QString& path, const QSize& size);
    bool ExportSvg(const QString& path);
    bool ExportCsv(const QString& path);
    bool ExportTableCsv(const QString& path);
    bool ExportPdf(const QString& path);

    // The curves of the newest drawn plan; empty before any are on show.
    const ChartData& Data() const;
    // The curves of every drawn plan, newest first.
    std::vector<ChartData> DrawnData() const;
    PlanListModel* Plans() const { return plans_; }
    // Whether a computation is under way.
    bool Busy() const { return busy_; }
    QChartView* OcView() const { return views_[0]; }
    QChartView* AoqView() const { return views_[1]; }
    QChartView* EffortView() const { return views_[2]; }
    QChartView* AtiView() const { return views_[3]; }
    QChartView* View(ChartKind kind) const { return views_[static_cast<int>(kind)]; }
    QChartView* CurrentView() const;
    QTabWidget* Tabs() const { return tabs_; }
    QTableWidget* Table() const { return table_; }
    QListView* PlanView() const { return plan_view_; }
    // How many chart computations of all chart windows are running.
    static int BusyWorkers();
    // The text the pointer at `pos` of `view` shows: the nearest point of the
    // nearest curve; empty when there is none.
    QString HoverTextAt(QChartView* view, const QPointF& pos) const;

public slots:
    // Adds `plan` to the list at the top, checked, and draws the checked
    // plans; a computation still running is cancelled and its result dropped.
    void ShowPlan(const stp::PlanSnapshot& plan);
    // Every chart back to the range of the drawn plans.
    void ResetZoom();

signals:
    // The curves of the checked plans are on show.
    void DataReady();
    // The curves of a plan could not be computed; `text` says why.
    void ComputationFailed(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void ExportPngClick();
    void ExportSvgClick();
    void ExportCsvClick();
    void ExportTableCsvClick();
    void ExportPdfClick();
    void RemovePlanClick();

private:
    struct Drawn;
    struct JobInput;
    struct Outcome;

    void CreateCharts();
    void CreatePlanPanel();
    void CreateActions();
    // Recomputes what the checked plans need and draws them.
    void Redraw();
    void CancelComputation();
    void FinishComputation(quint64 generation, const Outcome& outcome);
    // The worker's part: the figures of the plans that lack them, then the
    // shared range, then the curves that do not serve it yet. Everything it
    // touches is its own or shared read-only, so the window may go at any time.
    static Outcome ComputeDrawing(const std::vector<JobInput>& inputs, RunControl& control);
    void FillCharts();
    void FillChart(ChartKind kind, QChart* chart) const;
    void FillOcChart(QChart* chart) const;
    void FillAoqChart(QChart* chart) const;
    void FillEffortChart(QChart* chart) const;
    void FillAtiChart(QChart* chart) const;
    void FillTable();
    void ConnectHover(ChartKind kind);
    void ShowHover(QChartView* view, const QPointF& pos, bool inside);
    void ShowCurveHover(QChartView* view, QLineSeries* line, const QPointF& point, bool state);
    // "p = 0.01; L(p) = 0.956170", after the plan when several are drawn.
    QString HoverText(int plan, int curve, std::size_t index) const;
    void ShowText(QChartView* view, const QPointF& chart_pos, const QString& text);
    // Builds a chart of its own for an export, drawn as the window draws it.
    std::unique_ptr<QChart> ExportChart(ChartKind kind) const;
    std::vector<std::vector<QString>> TableRows() const;
    // Writes `bytes` to `path`; on failure a message box naming the file.
    bool WriteFile(const QString& path, const QByteArray& bytes, const QString& reason = QString());
    bool RefuseWithoutData(const QString& path);
    QString AskPath(const QString& caption, const QString& filter, const QString& suffix);

    std::string decimal_separator_;
    PlanListModel* plans_ = nullptr;
    // What has been computed for each plan of the list, by its id.
    std::map<std::uint64_t, std::shared_ptr<const PlanFigures>> figures_;
    std::map<std::uint64_t, std::shared_ptr<const ChartData>> curves_;
    std::map<std::uint64_t, QString> errors_;
    std::vector<Drawn> drawn_;  // newest first
    double p_end_ = 0.0;        // the shared range of the drawn plans
    bool busy_ = false;
    bool stale_ = false;  // the list changed while the window was closed
    quint64 generation_ = 0;
    std::shared_ptr<RunControl> control_;

    QTabWidget* tabs_ = nullptr;
    PlanChartView* views_[4] = {};
    QTableWidget* table_ = nullptr;
    QListView* plan_view_ = nullptr;
    QPushButton* remove_button_ = nullptr;

    QAction* export_png_ = nullptr;
    QAction* export_svg_ = nullptr;
    QAction* export_csv_ = nullptr;
    QAction* export_table_ = nullptr;
    QAction* export_pdf_ = nullptr;
    QAction* reset_zoom_ = nullptr;
    QLabel* status_label_ = nullptr;
    QLabel* hover_label_ = nullptr;
    QProgressBar* progress_bar_ = nullptr;
    QTimer* progress_timer_ = nullptr;
};

}  // namespace stp::ui
