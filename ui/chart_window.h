#pragma once
// The window "Kennlinien": OC curve, AOQ curve and inspection effort of the
// plan of the last run, in three tabs, with export to PNG, SVG and CSV. It
// is not modal; the main window hands it each new plan through ShowPlan.
// The curves are computed on a worker thread with a workspace of their own,
// so the window never waits for them and never touches the run's tables.
#include <QMainWindow>
#include <QMetaType>
#include <QSize>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <memory>
#include <string>

#include "design/chart_data.h"
#include "design/run_state.h"

class QAction;
class QLabel;
class QProgressBar;
class QTabWidget;

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
class QLineSeries;
class QScatterSeries;
class QValueAxis;
QT_END_NAMESPACE

Q_DECLARE_METATYPE(stp::PlanSnapshot)

namespace stp::ui {

// The size the chart window opens at, and the least it narrows to in order
// to stand beside the main window.
inline constexpr QSize kChartWindowSize(860, 600);
inline constexpr QSize kChartWindowMinimum(480, 360);

class ChartWindow : public QMainWindow {
    Q_OBJECT
public:
    // `decimal_separator` is the regional separator of the number texts in
    // legends and hover texts; the CSV always takes a point.
    explicit ChartWindow(std::string decimal_separator = ".", QWidget* parent = nullptr);
    ~ChartWindow() override;

    // Write the visible chart as PNG (the chart view's size) or SVG, or all
    // curves as CSV. A failed write shows a message box naming the file and
    // gives false; so does an export before any curves exist.
    bool ExportPng(const QString& path);
    bool ExportSvg(const QString& path);
    bool ExportCsv(const QString& path);

    // The curves on show; empty before the first plan has been computed.
    const ChartData& Data() const { return data_; }
    // Whether a computation is under way.
    bool Busy() const { return busy_; }
    // The three chart views, in tab order, and the visible one.
    QChartView* OcView() const { return oc_view_; }
    QChartView* AoqView() const { return aoq_view_; }
    QChartView* EffortView() const { return effort_view_; }
    QChartView* CurrentView() const;
    QTabWidget* Tabs() const { return tabs_; }

public slots:
    // Computes the curves of `plan` off the user-interface thread and shows
    // them when done; a computation still running for an earlier plan is
    // cancelled and its result dropped.
    void ShowPlan(const stp::PlanSnapshot& plan);

signals:
    // The curves of the latest plan are on show.
    void DataReady();
    // The latest plan's curves could not be computed; `text` says why.
    void ComputationFailed(const QString& text);

private slots:
    void ExportPngClick();
    void ExportSvgClick();
    void ExportCsvClick();

private:
    struct Outcome;

    void CreateCharts();
    void CreateActions();
    void FinishComputation(quint64 generation, const Outcome& outcome);
    // Shows the curves of data_ (none when it has no grid) under its plan's name.
    void FillCharts();
    // The OC curve with the two design points.
    void FillOcChart(double p_end);
    // The AOQ curve with the AOQL as a horizontal line.
    void FillAoqChart(double p_end);
    // Inspection effort, curtailed and (double plans) uncurtailed.
    void FillEffortChart(double p_end);
    // Adds the curve `values` over data_.p, with hover values, to `chart`.
    void AddCurve(QChart* chart, QValueAxis* x, QValueAxis* y, const char* name, const std::vector<double>& values);
    // "name = (p; value)" of a design point, in the regional notation.
    QString PointText(const char* name, double p, double value) const;
    void ShowHover(const QString& curve, const std::vector<double>& values, const QPointF& point, bool state);
    // Writes `bytes` to `path`; on failure a message box naming the file.
    bool WriteFile(const QString& path, const QByteArray& bytes, const QString& reason = QString());
    bool RefuseWithoutData(const QString& path);
    QString AskPath(const QString& caption, const QString& filter, const QString& suffix);

    std::string decimal_separator_;
    ChartData data_;
    PlanSnapshot plan_;  // the latest plan handed over
    bool busy_ = false;
    quint64 generation_ = 0;
    std::shared_ptr<RunControl> control_;  // of the computation running for plan_
    QThreadPool pool_;

    QTabWidget* tabs_ = nullptr;
    QChartView* oc_view_ = nullptr;
    QChartView* aoq_view_ = nullptr;
    QChartView* effort_view_ = nullptr;
    QValueAxis* oc_x_ = nullptr;
    QValueAxis* oc_y_ = nullptr;
    QValueAxis* aoq_x_ = nullptr;
    QValueAxis* aoq_y_ = nullptr;
    QValueAxis* effort_x_ = nullptr;
    QValueAxis* effort_y_ = nullptr;

    QAction* export_png_ = nullptr;
    QAction* export_svg_ = nullptr;
    QAction* export_csv_ = nullptr;
    QLabel* status_label_ = nullptr;
    QLabel* hover_label_ = nullptr;
    QProgressBar* progress_bar_ = nullptr;
};

}  // namespace stp::ui
