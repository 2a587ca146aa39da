#pragma once
// The window "Kennlinien": OC curve, AOQ curve and inspection effort of the
// plan of the last run, in three tabs, with export to PNG, SVG and CSV. It
// is not modal; the main window hands it each new plan through ShowPlan.
// The curves are computed on a worker thread with a workspace of their own,
// so the window never waits for them and never touches the run's tables.
#include <QMainWindow>
#include <QMetaType>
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
    void dataReady();
    // The latest plan's curves could not be computed; `text` says why.
    void computationFailed(const QString& text);

private slots:
    void exportPngClicked();
    void exportSvgClicked();
    void exportCsvClicked();

private:
    struct Outcome;

    void createCharts();
    void createActions();
    void finishComputation(quint64 generation, const Outcome& outcome);
    void fillCharts();
    void showHover(const QString& curve, const std::vector<double>& values, const QPointF& point, bool state);
    // Writes `bytes` to `path`; on failure a message box naming the file.
    bool writeFile(const QString& path, const QByteArray& bytes, const QString& reason = QString());
    bool refuseWithoutData(const QString& path);
    QString askPath(const QString& caption, const QString& filter, const QString& suffix);

    std::string sep_;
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
    QProgressBar* progress_ = nullptr;
};

}  // namespace stp::ui
