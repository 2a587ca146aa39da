#include "ui/chart_window.h"

#include <QAction>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPromise>
#include <QSaveFile>
#include <QScatterSeries>
#include <QStatusBar>
#include <QSvgGenerator>
#include <QTabWidget>
#include <QToolBar>
#include <QToolTip>
#include <QValueAxis>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <exception>
#include <utility>

#include "design/number_texts.h"
#include "ui/progress_steps.h"

namespace stp::ui {

namespace {

constexpr const char* kWindowTitle = "Kennlinien";
constexpr const char* kOcTitle = "OC-Kurve";
constexpr const char* kAoqTitle = "Durchschlupf";
constexpr const char* kEffortTitle = "Prüfaufwand";
constexpr const char* kQualityAxis = "Anteil fehlerhafter Einheiten p";
constexpr const char* kOcAxis = "Annahmewahrscheinlichkeit L(p)";
constexpr const char* kAoqAxis = "mittlerer Durchschlupf AOQ(p)";
constexpr const char* kEffortAxis = "Prüfaufwand (Einheiten)";
constexpr const char* kOcCurve = "L(p)";
constexpr const char* kAoqCurve = "AOQ(p)";
constexpr const char* kCurtailedCurve = "Prüfaufwand mit Abbruch";
constexpr const char* kUncurtailedCurve = "Prüfaufwand ohne Abbruch";
constexpr const char* kProducerPoint = "(palpha; 1 − alpha)";
constexpr const char* kConsumerPoint = "(pbeta; beta)";
constexpr const char* kExportMenu = "Export";
constexpr const char* kExportPng = "PNG exportieren…";
constexpr const char* kExportSvg = "SVG exportieren…";
constexpr const char* kExportCsv = "CSV exportieren…";
constexpr const char* kComputing = "Kennlinien werden berechnet …";
constexpr const char* kComputeFailed = "Die Kennlinien konnten nicht berechnet werden: %1";
constexpr const char* kWriteFailed = "Die Datei \"%1\" konnte nicht geschrieben werden.";
constexpr const char* kNoCurves = "Es sind noch keine Kennlinien berechnet.";

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

QValueAxis* NewAxis(const char* title) {
    auto* axis = new QValueAxis;
    axis->setTitleText(Q(title));
    axis->setLabelFormat(QStringLiteral("%g"));
    return axis;
}

QChartView* NewChartView(const char* object_name, const char* title, QValueAxis* x, QValueAxis* y) {
    auto* chart = new QChart;
    chart->setTitle(Q(title));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto* view = new QChartView(chart);
    view->setObjectName(Q(object_name));
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

// The points of one curve; values a measure marks invalid (-1.0) are left out.
QList<QPointF> CurvePoints(const std::vector<double>& p, const std::vector<double>& values) {
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(p.size()));
    for (std::size_t i = 0; i < p.size() && i < values.size(); ++i)
        if (values[i] >= 0.0) points.append(QPointF(p[i], values[i]));
    return points;
}

double MaxOf(const std::vector<double>& values) {
    double m = 0.0;
    for (double v : values) m = std::max(m, v);
    return m;
}

}  // namespace

struct ChartWindow::Outcome {
    ChartData data;
    QString error;  // empty when the curves were computed
};

ChartWindow::ChartWindow(std::string decimal_separator, QWidget* parent)
    : QMainWindow(parent), decimal_separator_(std::move(decimal_separator)) {
    setObjectName(QStringLiteral("ChartWindow"));
    setWindowTitle(Q(kWindowTitle));
    // Two workers: a newer plan need not wait for a cancelled computation
    // that is still inside an AOQL search.
    pool_.setMaxThreadCount(2);
    CreateCharts();
    CreateActions();
    resize(kChartWindowSize);
}

ChartWindow::~ChartWindow() {
    if (control_) control_->RequestCancel();
    pool_.waitForDone();
}

void ChartWindow::CreateCharts() {
    oc_x_ = NewAxis(kQualityAxis);
    oc_y_ = NewAxis(kOcAxis);
    aoq_x_ = NewAxis(kQualityAxis);
    aoq_y_ = NewAxis(kAoqAxis);
    effort_x_ = NewAxis(kQualityAxis);
    effort_y_ = NewAxis(kEffortAxis);
    oc_view_ = NewChartView("OcChart", kOcTitle, oc_x_, oc_y_);
    aoq_view_ = NewChartView("AoqChart", kAoqTitle, aoq_x_, aoq_y_);
    effort_view_ = NewChartView("EffortChart", kEffortTitle, effort_x_, effort_y_);
    oc_y_->setRange(0.0, 1.0);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("ChartTabs"));
    tabs_->addTab(oc_view_, Q(kOcTitle));
    tabs_->addTab(aoq_view_, Q(kAoqTitle));
    tabs_->addTab(effort_view_, Q(kEffortTitle));
    setCentralWidget(tabs_);

    status_label_ = new QLabel(this);
    status_label_->setObjectName(QStringLiteral("StatusLabel"));
    hover_label_ = new QLabel(this);
    hover_label_->setObjectName(QStringLiteral("HoverLabel"));
    progress_bar_ = new QProgressBar(this);
    progress_bar_->setObjectName(QStringLiteral("ChartProgress"));
    progress_bar_->setRange(0, kProgressSteps);
    progress_bar_->setMaximumWidth(200);
    progress_bar_->hide();
    statusBar()->addWidget(status_label_);
    statusBar()->addWidget(hover_label_, 1);
    statusBar()->addPermanentWidget(progress_bar_);
}

void ChartWindow::CreateActions() {
    export_png_ = new QAction(Q(kExportPng), this);
    export_png_->setObjectName(QStringLiteral("ExportPng"));
    export_svg_ = new QAction(Q(kExportSvg), this);
    export_svg_->setObjectName(QStringLiteral("ExportSvg"));
    export_csv_ = new QAction(Q(kExportCsv), this);
    export_csv_->setObjectName(QStringLiteral("ExportCsv"));
    connect(export_png_, &QAction::triggered, this, &ChartWindow::ExportPngClick);
    connect(export_svg_, &QAction::triggered, this, &ChartWindow::ExportSvgClick);
    connect(export_csv_, &QAction::triggered, this, &ChartWindow::ExportCsvClick);

    QMenu* menu = menuBar()->addMenu(Q(kExportMenu));
    menu->setObjectName(QStringLiteral("ExportMenu"));
    QToolBar* bar = addToolBar(Q(kExportMenu));
    bar->setObjectName(QStringLiteral("ExportBar"));
    bar->setMovable(false);
    for (QAction* a : {export_png_, export_svg_, export_csv_}) {
        a->setEnabled(false);  // until the first curves are on show
        menu->addAction(a);
        bar->addAction(a);
    }
}

QChartView* ChartWindow::CurrentView() const { return qobject_cast<QChartView*>(tabs_->currentWidget()); }

void ChartWindow::ShowPlan(const PlanSnapshot& plan) {
    if (control_) control_->RequestCancel();
    auto control = std::make_shared<RunControl>();
    control_ = control;
    plan_ = plan;
    const quint64 generation = ++generation_;
    busy_ = true;

    setWindowTitle(Q(kWindowTitle) + QStringLiteral(" – ") + Q(ChartTitle(plan)));
    status_label_->setText(Q(kComputing));
    progress_bar_->setValue(0);
    progress_bar_->show();

    auto* watcher = new QFutureWatcher<Outcome>(this);
    connect(watcher, &QFutureWatcherBase::progressValueChanged, this, [this, generation](int value) {
        if (generation == generation_) progress_bar_->setValue(value);
    });
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        if (watcher->future().resultCount() > 0) FinishComputation(generation, watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(&pool_, [plan, control](QPromise<Outcome>& promise) {
        promise.setProgressRange(0, kProgressSteps);
        control->SetProgressListener([&promise](double fraction) {
            promise.setProgressValue(static_cast<int>(fraction * kProgressSteps));
        });
        Outcome outcome;
        try {
            outcome.data = ComputeChartData(plan, control.get());
        } catch (const std::exception& e) {
            outcome.error = QString::fromUtf8(e.what());
        }
        promise.addResult(std::move(outcome));
    }));
}

void ChartWindow::FinishComputation(quint64 generation, const Outcome& outcome) {
    if (generation != generation_) return;  // a newer plan has taken over
    busy_ = false;
    progress_bar_->hide();
    if (!outcome.error.isEmpty()) {
        // No curves of an earlier plan may stay on show under this plan's name.
        data_ = ChartData{};
        data_.plan = plan_;
        FillCharts();
        const QString text = Q(kComputeFailed).arg(outcome.error);
        status_label_->setText(text);
        emit ComputationFailed(text);
        return;
    }
    if (!outcome.data.complete) return;
    status_label_->clear();
    data_ = outcome.data;
    FillCharts();
    emit DataReady();
}

void ChartWindow::FillCharts() {
    const QString plan_title = Q(ChartTitle(data_.plan));
    const bool has_curves = !data_.p.empty();
    for (QAction* a : {export_png_, export_svg_, export_csv_}) a->setEnabled(has_curves);
    for (QChartView* v : {oc_view_, aoq_view_, effort_view_}) v->chart()->removeAllSeries();
    oc_view_->chart()->setTitle(Q(kOcTitle) + QStringLiteral(" – ") + plan_title);
    aoq_view_->chart()->setTitle(Q(kAoqTitle) + QStringLiteral(" – ") + plan_title);
    effort_view_->chart()->setTitle(Q(kEffortTitle) + QStringLiteral(" – ") + plan_title);
    if (!has_curves) return;

    const double p_end = data_.p.back();
    FillOcChart(p_end);
    FillAoqChart(p_end);
    FillEffortChart(p_end);
    for (QValueAxis* axis : {oc_x_, aoq_x_, effort_x_, aoq_y_, effort_y_}) axis->applyNiceNumbers();
    // L(p) keeps its axis from 0 to 1.
    oc_y_->setRange(0.0, 1.0);
}

void ChartWindow::AddCurve(QChart* chart, QValueAxis* x, QValueAxis* y, const char* name,
                           const std::vector<double>& values) {
    auto* series = new QLineSeries;
    series->setName(Q(name));
    series->replace(CurvePoints(data_.p, values));
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
    const QString curve = Q(name);
    connect(series, &QLineSeries::hovered, this, [this, curve, &values](const QPointF& point, bool state) {
        ShowHover(curve, values, point, state);
    });
}

QString ChartWindow::PointText(const char* name, double p, double value) const {
    return Q(name) + QStringLiteral(" = (") + Q(FormatReal(4, p, decimal_separator_)) + QStringLiteral("; ") +
           Q(FormatReal(4, value, decimal_separator_)) + QStringLiteral(")");
}

void ChartWindow::FillOcChart(double p_end) {
    QChart* oc = oc_view_->chart();
    AddCurve(oc, oc_x_, oc_y_, kOcCurve, data_.oc);
    if (data_.plan.has_design_points) {
        const PlanSnapshot& plan = data_.plan;
        const struct {
            const char* name;
            double p, value;
        } marks[] = {{kProducerPoint, plan.palpha, 1.0 - plan.alpha}, {kConsumerPoint, plan.pbeta, plan.beta}};
        for (const auto& m : marks) {
            auto* mark = new QScatterSeries;
            const QString text = PointText(m.name, m.p, m.value);
            mark->setName(text);
            mark->setMarkerSize(11.0);
            mark->append(m.p, m.value);
            oc->addSeries(mark);
            mark->attachAxis(oc_x_);
            mark->attachAxis(oc_y_);
            connect(mark, &QScatterSeries::hovered, this, [this, text](const QPointF&, bool state) {
                hover_label_->setText(state ? text : QString());
                if (state) QToolTip::showText(QCursor::pos(), text, oc_view_);
                else QToolTip::hideText();
            });
        }
    }
    oc_x_->setRange(0.0, p_end);
    oc_y_->setRange(0.0, 1.0);
}

void ChartWindow::FillAoqChart(double p_end) {
    QChart* aoq = aoq_view_->chart();
    AddCurve(aoq, aoq_x_, aoq_y_, kAoqCurve, data_.aoq);
    double top = MaxOf(data_.aoq);
    if (data_.has_aoql) {
        auto* line = new QLineSeries;
        line->setName(QStringLiteral("AOQL = ") + Q(FormatReal(4, data_.aoql, decimal_separator_)));
        line->append(0.0, data_.aoql);
        line->append(p_end, data_.aoql);
        QPen pen = line->pen();
        pen.setStyle(Qt::DashLine);
        line->setPen(pen);
        aoq->addSeries(line);
        line->attachAxis(aoq_x_);
        line->attachAxis(aoq_y_);
        top = std::max(top, data_.aoql);
    }
    aoq_x_->setRange(0.0, p_end);
    aoq_y_->setRange(0.0, top > 0.0 ? top * 1.1 : 1.0);
}

void ChartWindow::FillEffortChart(double p_end) {
    QChart* effort = effort_view_->chart();
    AddCurve(effort, effort_x_, effort_y_, kCurtailedCurve, data_.curtailed);
    double top = MaxOf(data_.curtailed);
    if (data_.IsDouble()) {
        AddCurve(effort, effort_x_, effort_y_, kUncurtailedCurve, data_.uncurtailed);
        top = std::max(top, MaxOf(data_.uncurtailed));
    }
    effort_x_->setRange(0.0, p_end);
    effort_y_->setRange(0.0, top > 0.0 ? top * 1.05 : 1.0);
}

void ChartWindow::ShowHover(const QString& curve, const std::vector<double>& values, const QPointF& point,
                            bool state) {
    if (!state || data_.p.empty()) {
        hover_label_->clear();
        QToolTip::hideText();
        return;
    }
    // The grid point nearest to the pointer, with the value the measure gave there.
    const auto& p = data_.p;
    auto it = std::lower_bound(p.begin(), p.end(), point.x());
    std::size_t i = static_cast<std::size_t>(it - p.begin());
    if (i == p.size() || (i > 0 && point.x() - p[i - 1] < p[i] - point.x())) --i;
    if (i >= values.size()) return;
    const QString text = QStringLiteral("p = ") + Q(FormatReal(5, p[i], decimal_separator_)) + QStringLiteral("; ") + curve +
                         QStringLiteral(" = ") + Q(FormatReal(6, values[i], decimal_separator_));
    hover_label_->setText(text);
    QToolTip::showText(QCursor::pos(), text, CurrentView());
}

bool ChartWindow::WriteFile(const QString& path, const QByteArray& bytes, const QString& reason) {
    QSaveFile file(path);
    QString error = reason;
    if (error.isEmpty()) {
        if (!file.open(QIODevice::WriteOnly)) error = file.errorString();
        else if (file.write(bytes) != bytes.size()) error = file.errorString();
        else if (!file.commit()) error = file.errorString();
    }
    if (error.isEmpty()) return true;
    QString text = Q(kWriteFailed).arg(QDir::toNativeSeparators(path));
    if (!error.isEmpty()) text += QStringLiteral("\n") + error;
    QMessageBox::warning(this, Q(kWindowTitle), text);
    return false;
}

bool ChartWindow::RefuseWithoutData(const QString& path) {
    if (!data_.p.empty()) return false;
    QMessageBox::warning(this, Q(kWindowTitle),
                         Q(kWriteFailed).arg(QDir::toNativeSeparators(path)) + QStringLiteral("\n") + Q(kNoCurves));
    return true;
}

bool ChartWindow::ExportPng(const QString& path) {
    if (RefuseWithoutData(path)) return false;
    const QPixmap picture = CurrentView()->grab();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG")) return WriteFile(path, {}, QStringLiteral("PNG"));
    return WriteFile(path, bytes);
}

bool ChartWindow::ExportSvg(const QString& path) {
    if (RefuseWithoutData(path)) return false;
    QChartView* view = CurrentView();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(view->size());
    svg.setViewBox(QRect(QPoint(0, 0), view->size()));
    svg.setResolution(view->logicalDpiX());
    svg.setTitle(windowTitle());
    svg.setDescription(view->chart()->title());
    QPainter painter;
    if (!painter.begin(&svg)) return WriteFile(path, {}, QStringLiteral("SVG"));
    view->render(&painter);
    painter.end();
    return WriteFile(path, bytes);
}

bool ChartWindow::ExportCsv(const QString& path) {
    if (RefuseWithoutData(path)) return false;
    return WriteFile(path, QByteArray::fromStdString(ChartCsv(data_)));
}

QString ChartWindow::AskPath(const QString& caption, const QString& filter, const QString& suffix) {
    QString path = QFileDialog::getSaveFileName(this, caption, QStringLiteral("kennlinien.") + suffix, filter);
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".") + suffix;
    return path;
}

void ChartWindow::ExportPngClick() {
    const QString path = AskPath(Q(kExportPng), QStringLiteral("PNG (*.png)"), QStringLiteral("png"));
    if (!path.isEmpty()) ExportPng(path);
}

void ChartWindow::ExportSvgClick() {
    const QString path = AskPath(Q(kExportSvg), QStringLiteral("SVG (*.svg)"), QStringLiteral("svg"));
    if (!path.isEmpty()) ExportSvg(path);
}

void ChartWindow::ExportCsvClick() {
    const QString path = AskPath(Q(kExportCsv), QStringLiteral("CSV (*.csv)"), QStringLiteral("csv"));
    if (!path.isEmpty()) ExportCsv(path);
}

}  // namespace stp::ui
