#include "ui/chart_window.h"

#include <QAction>
#include <QBuffer>
#include <QChart>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QFutureWatcher>
#include <QGraphicsScene>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QProgressBar>
#include <QPromise>
#include <QPushButton>
#include <QSaveFile>
#include <QScatterSeries>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QSvgGenerator>
#include <QTabWidget>
#include <QTableWidget>
#include <QThreadPool>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QValueAxis>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>

#include "design/number_texts.h"
#include "design/plan_assessment.h"
#include "design/plan_notation.h"
#include "design/run_error.h"
#include "ui/plan_list_model.h"
#include "ui/progress_steps.h"
#include "ui/thread_handoff.h"

namespace stp::ui {

namespace {

constexpr const char* kWindowTitle = "Kennlinien";
constexpr const char* kOcTitle = "OC-Kurve";
constexpr const char* kAoqTitle = "Durchschlupf";
constexpr const char* kEffortTitle = "Prüfaufwand";
constexpr const char* kAtiTitle = "ATI";
constexpr const char* kQualityAxis = "Anteil fehlerhafter Einheiten p";
constexpr const char* kOcAxis = "Annahmewahrscheinlichkeit L(p)";
constexpr const char* kAoqAxis = "mittlerer Durchschlupf AOQ(p)";
constexpr const char* kEffortAxis = "Prüfaufwand (Einheiten)";
constexpr const char* kAtiAxis = "mittlere Gesamtprüfmenge ATI(p) (Einheiten)";
constexpr const char* kOcCurve = "L(p)";
constexpr const char* kAoqCurve = "AOQ(p)";
constexpr const char* kCurtailedCurve = "Prüfaufwand mit Abbruch";
constexpr const char* kUncurtailedCurve = "Prüfaufwand ohne Abbruch";
constexpr const char* kAtiCurve = "ATI(p)";
constexpr const char* kProducerPoint = "(palpha; 1 − alpha)";
constexpr const char* kConsumerPoint = "(pbeta; beta)";
constexpr const char* kPlansDrawn = "%1 Pläne";
constexpr const char* kPlanListTitle = "Pläne";
constexpr const char* kRemovePlan = "Plan entfernen";
constexpr const char* kExportMenu = "Export";
constexpr const char* kViewMenu = "Ansicht";
constexpr const char* kExportPng = "PNG exportieren…";
constexpr const char* kExportSvg = "SVG exportieren…";
constexpr const char* kExportCsv = "CSV exportieren…";
constexpr const char* kExportTable = "Tabelle als CSV exportieren…";
constexpr const char* kExportPdf = "PDF-Bericht exportieren…";
constexpr const char* kResetZoom = "Zoom zurücksetzen";
constexpr const char* kPngSizeTitle = "PNG-Größe";
constexpr const char* kPngWidth = "Breite (Pixel):";
constexpr const char* kPngHeight = "Höhe (Pixel):";
constexpr const char* kComputing = "Kennlinien werden berechnet …";
constexpr const char* kComputeFailed = "Die Kennlinien konnten nicht berechnet werden: %1";
constexpr const char* kWriteFailed = "Die Datei \"%1\" konnte nicht geschrieben werden.";
constexpr const char* kNoCurves = "Es sind noch keine Kennlinien berechnet.";
constexpr const char* kReportTitle = "Stichprobenplaner – Vergleich von Prüfplänen";
constexpr const char* kReportPlans = "Pläne und Entwurfspunkte";
constexpr const char* kReportTable = "Vergleich";
constexpr const char* kNoValue = "–";

// The columns of the comparison table.
const char* const kTableColumns[] = {"Plan",
                                     "Notation",
                                     "L(palpha)",
                                     "L(pbeta)",
                                     "Herstellerrisiko 1 − L(palpha)",
                                     "Abnehmerrisiko L(pbeta)",
                                     "Bewertung",
                                     "Prüfaufwand ohne Abbruch bei palpha",
                                     "Prüfaufwand ohne Abbruch bei pbeta",
                                     "Prüfaufwand mit Abbruch bei palpha",
                                     "Prüfaufwand mit Abbruch bei pbeta",
                                     "ATI bei palpha",
                                     "ATI bei pbeta",
                                     "AOQL",
                                     "p bei AOQL"};
constexpr int kTableColumnCount = static_cast<int>(std::size(kTableColumns));
// The design points that the CSV adds after the notation.
const char* const kCsvDesignColumns[] = {"palpha", "pbeta", "alpha", "beta"};

// Progress is polled this often.
constexpr int kProgressPollMs = 100;
// The pointer snaps to points no further away than this (pixels).
constexpr double kSnapPixels = 40.0;
// The first size offered for a PNG and the largest one.
constexpr int kPngMax = 10000;
// Layout size (logical pixels) of a chart drawn for the report and the PNG export.
constexpr QSizeF kReportChartSize(1120.0, 760.0);

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

// Workers shared by every chart window; they outlive a window that closes
// while they compute, so closing never waits for them.
QThreadPool* ChartPool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(2);
        return p;
    }();
    return pool;
}

const char* ChartTitleOf(ChartKind kind) {
    switch (kind) {
        case ChartKind::OC: return kOcTitle;
        case ChartKind::AOQ: return kAoqTitle;
        case ChartKind::Effort: return kEffortTitle;
        case ChartKind::ATI: return kAtiTitle;
    }
    return "";
}

const char* AxisTitleOf(ChartKind kind) {
    switch (kind) {
        case ChartKind::OC: return kOcAxis;
        case ChartKind::AOQ: return kAoqAxis;
        case ChartKind::Effort: return kEffortAxis;
        case ChartKind::ATI: return kAtiAxis;
    }
    return "";
}

// The locale whose decimal separator is the regional one, without group
// separators, for the axis labels.
QLocale AxisLocale(const std::string& sep) {
    QLocale locale = sep == "," ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

QChart* NewChart(ChartKind kind, const std::string& sep) {
    auto* chart = new QChart;
    chart->setTitle(Q(ChartTitleOf(kind)));
    chart->setLocalizeNumbers(true);
    chart->setLocale(AxisLocale(sep));
    auto* x = new QValueAxis;
    x->setTitleText(Q(kQualityAxis));
    x->setLabelFormat(QStringLiteral("%g"));
    auto* y = new QValueAxis;
    y->setTitleText(Q(AxisTitleOf(kind)));
    y->setLabelFormat(QStringLiteral("%g"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

QValueAxis* AxisOf(const QChart* chart, Qt::Orientation orientation) {
    const auto axes = chart->axes(orientation);
    return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.front());
}

// The points of one curve; values a measure marks invalid (-1.0) are left out.
QList<QPointF> CurvePoints(const std::vector<double>& p, const std::vector<double>& values) {
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(p.size()));
    for (std::size_t i = 0; i < p.size() && i < values.size(); ++i)
        if (values[i] >= 0.0) points.append(QPointF(p[i], values[i]));
    return points;
}

// The largest value of a curve up to the lot quality p_end.
double MaxOf(const std::vector<double>& p, const std::vector<double>& values, double p_end) {
    double m = 0.0;
    for (std::size_t i = 0; i < p.size() && i < values.size() && p[i] <= p_end; ++i) m = std::max(m, values[i]);
    return m;
}

// Where a curve's values live in ChartData, for the hover texts.
enum CurveId { kCurveOC, kCurveAOQ, kCurveCurtailed, kCurveUncurtailed, kCurveATI };

const std::vector<double>& CurveValues(const ChartData& d, int curve) {
    switch (curve) {
        case kCurveAOQ: return d.aoq;
        case kCurveCurtailed: return d.curtailed;
        case kCurveUncurtailed: return d.uncurtailed;
        case kCurveATI: return d.ati;
        default: return d.oc;
    }
}

const char* CurveName(int curve) {
    switch (curve) {
        case kCurveAOQ: return kAoqCurve;
        case kCurveCurtailed: return kCurtailedCurve;
        case kCurveUncurtailed: return kUncurtailedCurve;
        case kCurveATI: return kAtiCurve;
        default: return kOcCurve;
    }
}

// A value of the table: a measure's -1 marks a plan or p it refused.
QString Real(std::int32_t digits, double value, const std::string& sep) {
    return value < 0.0 ? Q(kNoValue) : Q(FormatReal(digits, value, sep));
}
QString Effort(double value, const std::string& sep) {
    return value < 0.0 ? Q(kNoValue) : Q(OneDecimalText(value, sep));
}

// One CSV field; fields holding the separator, a quote or a line end are quoted.
QString CsvField(const QString& text) {
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QStringLiteral("\"") + quoted + QStringLiteral("\"");
}

// Lays a chart out at `layout` size and paints it into `target`.
void RenderChart(QChart* chart, QPainter& painter, const QRectF& target, const QSizeF& layout) {
    QGraphicsScene scene;
    scene.addItem(chart);  // the scene deletes the chart
    chart->resize(layout);
    scene.setSceneRect(QRectF(QPointF(0, 0), layout));
    scene.render(&painter, target, scene.sceneRect(), Qt::KeepAspectRatio);
}

}  // namespace

// --- PlanChartView ------------------------------------------------------

PlanChartView::PlanChartView(QChart* chart, QWidget* parent) : QChartView(chart, parent) {
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::RectangleRubberBand);
    setMouseTracking(true);
}

void PlanChartView::wheelEvent(QWheelEvent* event) {
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0.0) {
        event->ignore();
        return;
    }
    // Zoom about the pointer: the point under it stays where it is.
    const double factor = std::pow(1.25, steps);
    const QRectF area = chart()->plotArea();
    const QPointF at = chart()->mapFromScene(mapToScene(event->position().toPoint()));
    const QSizeF size(area.width() / factor, area.height() / factor);
    const QPointF top_left(at.x() - (at.x() - area.left()) / factor, at.y() - (at.y() - area.top()) / factor);
    chart()->zoomIn(QRectF(top_left, size));
    event->accept();
}

void PlanChartView::mouseMoveEvent(QMouseEvent* event) {
    QChartView::mouseMoveEvent(event);
    emit PointerMoved(event->position(), true);
}

void PlanChartView::leaveEvent(QEvent* event) {
    QChartView::leaveEvent(event);
    emit PointerMoved(QPointF(), false);
}

// --- ChartWindow ----------------------------------------------------------

struct ChartWindow::Drawn {
    std::uint64_t id = 0;
    int colour = 0;
    std::shared_ptr<const ChartData> data;
};

struct ChartWindow::JobInput {
    std::uint64_t id = 0;
    PlanSnapshot plan;
    std::shared_ptr<const PlanFigures> figures;  // null until computed
    std::shared_ptr<const ChartData> curves;     // null, or curves of an earlier range
};

struct ChartWindow::Outcome {
    std::vector<std::shared_ptr<const PlanFigures>> figures;  // per input; null where it failed
    std::vector<std::shared_ptr<const ChartData>> curves;
    std::vector<QString> errors;  // per input; empty where it succeeded
    double p_end = 0.0;
    bool cancelled = false;
};

namespace {

// Whether curves computed for one range serve another: they reach it and do
// not spread their points over more than twice its width.
bool CurvesServe(const ChartData& curves, const PlanFigures& figures, double p_end) {
    if (curves.p.empty() || !curves.complete) return false;
    const std::int64_t need = std::max<std::int64_t>(figures.floor_defects, LastDefectsFor(curves.plan.N, p_end));
    const std::int64_t have = LastDefectsFor(curves.plan.N, curves.p.back());
    return have >= need && have <= 2 * need;
}

}  // namespace

ChartWindow::ChartWindow(std::string decimal_separator, PlanListModel* plans, QWidget* parent)
    : QMainWindow(parent), decimal_separator_(std::move(decimal_separator)), plans_(plans) {
    setObjectName(QStringLiteral("ChartWindow"));
    setWindowTitle(Q(kWindowTitle));
    if (!plans_) plans_ = new PlanListModel(decimal_separator_, this);
    connect(plans_, &PlanListModel::DrawnPlansChanged, this, [this] {
        if (isVisible()) Redraw();
        else stale_ = true;
    });
    CreateCharts();
    CreatePlanPanel();
    CreateActions();
    progress_timer_ = new QTimer(this);
    progress_timer_->setInterval(kProgressPollMs);
    connect(progress_timer_, &QTimer::timeout, this, [this] {
        if (control_) progress_bar_->setValue(static_cast<int>(control_->Progress() * kProgressSteps));
    });
    stale_ = !plans_->List().Entries().empty();
    resize(kChartWindowSize);
}

ChartWindow::~ChartWindow() { CancelComputation(); }

void ChartWindow::CreateCharts() {
    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("ChartTabs"));
    const char* names[] = {"OcChart", "AoqChart", "EffortChart", "AtiChart"};
    for (ChartKind kind : kChartKinds) {
        const int i = static_cast<int>(kind);
        views_[i] = new PlanChartView(NewChart(kind, decimal_separator_));
        views_[i]->setObjectName(Q(names[i]));
        if (kind == ChartKind::OC) AxisOf(views_[i]->chart(), Qt::Vertical)->setRange(0.0, 1.0);
        tabs_->addTab(views_[i], Q(ChartTitleOf(kind)));
        connect(views_[i], &PlanChartView::PointerMoved, this,
                [this, view = views_[i]](const QPointF& pos, bool inside) { ShowHover(view, pos, inside); });
    }

    table_ = new QTableWidget(0, kTableColumnCount);
    table_->setObjectName(QStringLiteral("ComparisonTable"));
    QStringList headers;
    for (const char* h : kTableColumns) headers << Q(h);
    table_->setHorizontalHeaderLabels(headers);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    auto* charts_and_table = new QSplitter(Qt::Vertical);
    charts_and_table->addWidget(tabs_);
    charts_and_table->addWidget(table_);
    charts_and_table->setStretchFactor(0, 4);
    charts_and_table->setStretchFactor(1, 1);
    charts_and_table->setSizes({600, 130});

    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("PlanPanel"));
    auto* main = new QSplitter(Qt::Horizontal);
    main->addWidget(panel);
    main->addWidget(charts_and_table);
    main->setStretchFactor(0, 1);
    main->setStretchFactor(1, 4);
    setCentralWidget(main);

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

void ChartWindow::CreatePlanPanel() {
    auto* panel = centralWidget()->findChild<QWidget*>(QStringLiteral("PlanPanel"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(Q(kPlanListTitle)));
    plan_view_ = new QListView;
    plan_view_->setObjectName(QStringLiteral("PlanList"));
    plan_view_->setModel(plans_);
    plan_view_->setWordWrap(true);
    plan_view_->setMinimumWidth(220);
    layout->addWidget(plan_view_, 1);
    remove_button_ = new QPushButton(Q(kRemovePlan));
    remove_button_->setObjectName(QStringLiteral("RemovePlan"));
    layout->addWidget(remove_button_);
    connect(remove_button_, &QPushButton::clicked, this, &ChartWindow::RemovePlanClick);
}

void ChartWindow::CreateActions() {
    auto make = [this](const char* text, const char* name, void (ChartWindow::*slot)()) {
        auto* a = new QAction(Q(text), this);
        a->setObjectName(Q(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    export_png_ = make(kExportPng, "ExportPng", &ChartWindow::ExportPngClick);
    export_svg_ = make(kExportSvg, "ExportSvg", &ChartWindow::ExportSvgClick);
    export_csv_ = make(kExportCsv, "ExportCsv", &ChartWindow::ExportCsvClick);
    export_table_ = make(kExportTable, "ExportTableCsv", &ChartWindow::ExportTableCsvClick);
    export_pdf_ = make(kExportPdf, "ExportPdf", &ChartWindow::ExportPdfClick);
    reset_zoom_ = make(kResetZoom, "ResetZoom", &ChartWindow::ResetZoom);

    QMenu* menu = menuBar()->addMenu(Q(kExportMenu));
    menu->setObjectName(QStringLiteral("ExportMenu"));
    QToolBar* bar = addToolBar(Q(kExportMenu));
    bar->setObjectName(QStringLiteral("ExportBar"));
    bar->setMovable(false);
    for (QAction* a : {export_png_, export_svg_, export_csv_, export_table_, export_pdf_}) {
        a->setEnabled(false);  // until the first curves are on show
        menu->addAction(a);
        bar->addAction(a);
    }
    QMenu* view_menu = menuBar()->addMenu(Q(kViewMenu));
    view_menu->addAction(reset_zoom_);
    bar->addSeparator();
    bar->addAction(reset_zoom_);
}

int ChartWindow::BusyWorkers() { return ChartPool()->activeThreadCount(); }

QChartView* ChartWindow::CurrentView() const { return qobject_cast<QChartView*>(tabs_->currentWidget()); }

const ChartData& ChartWindow::Data() const {
    static const ChartData empty;
    return drawn_.empty() ? empty : *drawn_.front().data;
}

std::vector<ChartData> ChartWindow::DrawnData() const {
    std::vector<ChartData> out;
    for (const Drawn& d : drawn_) out.push_back(*d.data);
    return out;
}

void ChartWindow::ShowPlan(const PlanSnapshot& plan) { plans_->AddPlan(plan); }

void ChartWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (stale_) Redraw();
}

void ChartWindow::closeEvent(QCloseEvent* event) {
    // A computation for a closed window is of no use: it stops at once and
    // starts again when the window opens.
    if (busy_) stale_ = true;
    CancelComputation();
    QMainWindow::closeEvent(event);
}

void ChartWindow::CancelComputation() {
    if (control_) control_->RequestCancel();
    control_.reset();
    ++generation_;  // a result still on its way is dropped
    busy_ = false;
    if (progress_timer_) progress_timer_->stop();
    if (progress_bar_) progress_bar_->hide();
}

void ChartWindow::Redraw() {
    CancelComputation();
    stale_ = false;
    // Forget what belongs to plans no longer in the list.
    const PlanList& list = plans_->List();
    auto prune = [&list](auto& cache) {
        for (auto it = cache.begin(); it != cache.end();) it = list.Find(it->first) ? std::next(it) : cache.erase(it);
    };
    prune(figures_);
    prune(curves_);
    prune(errors_);

    std::vector<JobInput> inputs;
    for (const PlanListEntry& e : list.Checked()) {
        if (errors_.count(e.id)) continue;  // it failed once and would fail again
        JobInput in;
        in.id = e.id;
        in.plan = e.plan;
        if (auto f = figures_.find(e.id); f != figures_.end()) in.figures = f->second;
        if (auto c = curves_.find(e.id); c != curves_.end()) in.curves = c->second;
        inputs.push_back(std::move(in));
    }

    auto control = std::make_shared<RunControl>();
    control_ = control;
    const quint64 generation = generation_;
    busy_ = true;
    status_label_->setText(Q(kComputing));
    progress_bar_->setValue(0);
    progress_bar_->show();
    progress_timer_->start();

    // The outcome travels in a box of its own under a lock, not in the
    // future: whichever thread lets go of the box last destroys it, in an
    // order that the lock and the shared count make visible to tools.
    struct Delivery {
        std::mutex mutex;
        std::optional<Outcome> outcome;
    };
    auto delivery = std::make_shared<Delivery>();
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, inputs, delivery] {
        std::optional<Outcome> outcome;
        {
            std::lock_guard<std::mutex> lock(delivery->mutex);
            outcome.swap(delivery->outcome);
        }
        if (outcome && generation == generation_) {
            // the ids of the inputs travel with the outcome's order
            for (std::size_t i = 0; i < inputs.size(); ++i) {
                if (outcome->figures[i]) figures_[inputs[i].id] = outcome->figures[i];
                if (outcome->curves[i]) curves_[inputs[i].id] = outcome->curves[i];
                if (!outcome->errors[i].isEmpty())
                    errors_[inputs[i].id] = Q(ChartTitle(inputs[i].plan)) + QStringLiteral(": ") + outcome->errors[i];
            }
            FinishComputation(generation, *outcome);
        }
        watcher->deleteLater();
    });
    auto promise = std::make_shared<QPromise<void>>();
    watcher->setFuture(promise->future());
    HandOff posting;
    ChartPool()->start(new HandedOverTask([inputs, control, promise, delivery] {
        promise->start();
        Outcome outcome = ComputeDrawing(inputs, *control);
        {
            std::lock_guard<std::mutex> lock(delivery->mutex);
            delivery->outcome = std::move(outcome);
        }
        promise->finish();
    }));
}

ChartWindow::Outcome ChartWindow::ComputeDrawing(const std::vector<JobInput>& inputs, RunControl& control) {
    Outcome out;
    const std::size_t count = inputs.size();
    out.figures.resize(count);
    out.curves.resize(count);
    out.errors.resize(count);
    const double steps = 2.0 * static_cast<double>(count);
    double step = 0.0;
    auto enter_step = [&] {
        control.SetSpan(step / steps, (step + 1.0) / steps);
        control.Report(0.0);
        step += 1.0;
    };
    try {
        for (std::size_t i = 0; i < count; ++i) {
            out.figures[i] = inputs[i].figures;
            enter_step();
            if (out.figures[i]) continue;
            try {
                out.figures[i] = std::make_shared<const PlanFigures>(ComputePlanFigures(inputs[i].plan, &control));
            } catch (const RunError& e) {
                out.errors[i] = QString::fromUtf8(e.what());
            }
        }
        std::vector<PlanFigures> known;
        for (const auto& f : out.figures)
            if (f) known.push_back(*f);
        out.p_end = SharedEndQuality(known);
        for (std::size_t i = 0; i < count; ++i) {
            enter_step();
            if (!out.figures[i]) continue;
            const PlanFigures& f = *out.figures[i];
            if (inputs[i].curves && CurvesServe(*inputs[i].curves, f, out.p_end)) {
                out.curves[i] = inputs[i].curves;
                continue;
            }
            try {
                out.curves[i] = std::make_shared<const ChartData>(ComputeChartCurves(inputs[i].plan, f, out.p_end, &control));
            } catch (const RunError& e) {
                out.errors[i] = QString::fromUtf8(e.what());
            }
        }
    } catch (const RunCancelled&) {
        out.cancelled = true;
    } catch (const std::exception& e) {
        // anything else ends the drawing with its text on the first plan still open
        for (std::size_t i = 0; i < count; ++i)
            if (!out.curves[i] && out.errors[i].isEmpty()) {
                out.errors[i] = QString::fromUtf8(e.what());
                break;
            }
    }
    return out;
}

void ChartWindow::FinishComputation(quint64 generation, const Outcome& outcome) {
    if (generation != generation_) return;  // a newer drawing has taken over
    busy_ = false;
    progress_timer_->stop();
    progress_bar_->hide();
    control_.reset();
    if (outcome.cancelled) return;

    drawn_.clear();
    QStringList failures;
    for (const PlanListEntry& e : plans_->List().Checked()) {
        if (auto err = errors_.find(e.id); err != errors_.end()) {
            failures << err->second;
            continue;
        }
        auto c = curves_.find(e.id);
        if (c == curves_.end()) continue;
        drawn_.push_back(Drawn{e.id, e.colour, c->second});
    }
    p_end_ = outcome.p_end;
    FillCharts();
    FillTable();
    if (failures.isEmpty()) {
        status_label_->clear();
        emit DataReady();
    } else {
        const QString text = Q(kComputeFailed).arg(failures.join(QStringLiteral("; ")));
        status_label_->setText(text);
        emit ComputationFailed(text);
    }
}

void ChartWindow::FillCharts() {
    const bool has_curves = !drawn_.empty();
    for (QAction* a : {export_png_, export_svg_, export_csv_, export_table_, export_pdf_}) a->setEnabled(has_curves);
    if (drawn_.size() == 1)
        setWindowTitle(Q(kWindowTitle) + QStringLiteral(" – ") + Q(ChartTitle(drawn_.front().data->plan)));
    else if (drawn_.empty())
        setWindowTitle(Q(kWindowTitle));
    else
        setWindowTitle(Q(kWindowTitle) + QStringLiteral(" – ") + Q(kPlansDrawn).arg(drawn_.size()));
    for (ChartKind kind : kChartKinds) {
        QChart* chart = View(kind)->chart();
        chart->zoomReset();
        FillChart(kind, chart);
        ConnectHover(kind);
    }
}

void ChartWindow::FillChart(ChartKind kind, QChart* chart) const {
    chart->removeAllSeries();
    QString title = Q(ChartTitleOf(kind));
    if (drawn_.size() == 1) title += QStringLiteral(" – ") + Q(ChartTitle(drawn_.front().data->plan));
    else if (drawn_.size() > 1) title += QStringLiteral(" – ") + Q(kPlansDrawn).arg(drawn_.size());
    chart->setTitle(title);
    if (drawn_.empty()) return;
    switch (kind) {
        case ChartKind::OC: FillOcChart(chart); break;
        case ChartKind::AOQ: FillAoqChart(chart); break;
        case ChartKind::Effort: FillEffortChart(chart); break;
        case ChartKind::ATI: FillAtiChart(chart); break;
    }
    QValueAxis* x = AxisOf(chart, Qt::Horizontal);
    x->setRange(0.0, p_end_);
    x->applyNiceNumbers();
    if (kind != ChartKind::OC) AxisOf(chart, Qt::Vertical)->applyNiceNumbers();
}

namespace {

// Adds one curve of one plan in its colour; the plan's index among the
// drawn ones and the curve travel along for the hover texts.
QLineSeries* AddCurve(QChart* chart, const ChartData& d, int curve, int plan_index, const QColor& colour,
                      bool several, Qt::PenStyle style = Qt::SolidLine) {
    auto* series = new QLineSeries;
    QString name = Q(CurveName(curve));
    if (several) name += QStringLiteral(" – ") + Q(UsualNotationText(d.plan));
    series->setName(name);
    series->replace(CurvePoints(d.p, CurveValues(d, curve)));
    QPen pen(colour);
    pen.setWidthF(2.0);
    pen.setStyle(style);
    series->setPen(pen);
    series->setProperty("plan", plan_index);
    series->setProperty("curve", curve);
    chart->addSeries(series);
    series->attachAxis(AxisOf(chart, Qt::Horizontal));
    series->attachAxis(AxisOf(chart, Qt::Vertical));
    return series;
}

}  // namespace

void ChartWindow::FillOcChart(QChart* chart) const {
    const bool several = drawn_.size() > 1;
    QList<QPointF> marked;
    for (std::size_t i = 0; i < drawn_.size(); ++i) {
        const ChartData& d = *drawn_[i].data;
        const QColor colour = PlanListModel::Colour(drawn_[i].colour);
        AddCurve(chart, d, kCurveOC, static_cast<int>(i), colour, several);
        if (!d.plan.design) continue;
        const DesignPoints& design = *d.plan.design;
        const struct {
            const char* name;
            double p, value;
        } marks[] = {{kProducerPoint, design.palpha, 1.0 - design.alpha}, {kConsumerPoint, design.pbeta, design.beta}};
        for (const auto& m : marks) {
            // plans of one design share their points: one mark each
            if (marked.contains(QPointF(m.p, m.value))) continue;
            marked.append(QPointF(m.p, m.value));
            auto* mark = new QScatterSeries;
            mark->setName(Q(m.name) + QStringLiteral(" = (") + Q(FormatReal(4, m.p, decimal_separator_)) + QStringLiteral("; ") +
                          Q(FormatReal(4, m.value, decimal_separator_)) + QStringLiteral(")"));
            mark->setMarkerSize(11.0);
            mark->setColor(colour);
            mark->append(m.p, m.value);
            chart->addSeries(mark);
            mark->attachAxis(AxisOf(chart, Qt::Horizontal));
            mark->attachAxis(AxisOf(chart, Qt::Vertical));
        }
    }
    AxisOf(chart, Qt::Vertical)->setRange(0.0, 1.0);
}

void ChartWindow::FillAoqChart(QChart* chart) const {
    const bool several = drawn_.size() > 1;
    double top = 0.0;
    for (std::size_t i = 0; i < drawn_.size(); ++i) {
        const ChartData& d = *drawn_[i].data;
        const QColor colour = PlanListModel::Colour(drawn_[i].colour);
        AddCurve(chart, d, kCurveAOQ, static_cast<int>(i), colour, several);
        top = std::max(top, MaxOf(d.p, d.aoq, p_end_));
        if (!d.has_aoql) continue;
        // the AOQL as a dashed horizontal line in the plan's colour
        auto* line = new QLineSeries;
        QString name = QStringLiteral("AOQL = ") + Q(FormatReal(4, d.aoql, decimal_separator_));
        if (several) name += QStringLiteral(" – ") + Q(UsualNotationText(d.plan));
        line->setName(name);
        line->append(0.0, d.aoql);
        line->append(p_end_, d.aoql);
        QPen pen(colour);
        pen.setStyle(Qt::DashLine);
        line->setPen(pen);
        chart->addSeries(line);
        line->attachAxis(AxisOf(chart, Qt::Horizontal));
        line->attachAxis(AxisOf(chart, Qt::Vertical));
        top = std::max(top, d.aoql);
    }
    AxisOf(chart, Qt::Vertical)->setRange(0.0, top > 0.0 ? top * 1.1 : 1.0);
}

void ChartWindow::FillEffortChart(QChart* chart) const {
    const bool several = drawn_.size() > 1;
    double top = 0.0;
    for (std::size_t i = 0; i < drawn_.size(); ++i) {
        const ChartData& d = *drawn_[i].data;
        const QColor colour = PlanListModel::Colour(drawn_[i].colour);
        AddCurve(chart, d, kCurveCurtailed, static_cast<int>(i), colour, several);
        top = std::max(top, MaxOf(d.p, d.curtailed, p_end_));
        if (!d.IsDouble()) continue;
        AddCurve(chart, d, kCurveUncurtailed, static_cast<int>(i), colour, several, Qt::DashLine);
        top = std::max(top, MaxOf(d.p, d.uncurtailed, p_end_));
    }
    AxisOf(chart, Qt::Vertical)->setRange(0.0, top > 0.0 ? top * 1.05 : 1.0);
}

void ChartWindow::FillAtiChart(QChart* chart) const {
    const bool several = drawn_.size() > 1;
    double top = 0.0;
    for (std::size_t i = 0; i < drawn_.size(); ++i) {
        const ChartData& d = *drawn_[i].data;
        AddCurve(chart, d, kCurveATI, static_cast<int>(i), PlanListModel::Colour(drawn_[i].colour), several);
        top = std::max(top, MaxOf(d.p, d.ati, p_end_));
    }
    AxisOf(chart, Qt::Vertical)->setRange(0.0, top > 0.0 ? top * 1.05 : 1.0);
}

void ChartWindow::ConnectHover(ChartKind kind) {
    QChartView* view = View(kind);
    for (QAbstractSeries* s : view->chart()->series()) {
        if (auto* line = qobject_cast<QLineSeries*>(s); line && line->property("curve").isValid()) {
            connect(line, &QLineSeries::hovered, this, [this, view, line](const QPointF& point, bool state) {
                ShowCurveHover(view, line, point, state);
            });
        } else if (auto* mark = qobject_cast<QScatterSeries*>(s)) {
            const QString text = mark->name();
            connect(mark, &QScatterSeries::hovered, this, [this, view, text](const QPointF&, bool state) {
                hover_label_->setText(state ? text : QString());
                if (state) QToolTip::showText(QCursor::pos(), text, view);
                else QToolTip::hideText();
            });
        }
    }
}

QString ChartWindow::HoverTextAt(QChartView* view, const QPointF& pos) const {
    // The point nearest to the pointer on screen, among every curve's grid points.
    const QPointF scene_pos = view->mapToScene(pos.toPoint());
    const QPointF at = view->chart()->mapFromScene(scene_pos);
    double best = kSnapPixels * kSnapPixels;
    int best_plan = -1, best_curve = 0;
    std::size_t best_index = 0;
    for (QAbstractSeries* s : view->chart()->series()) {
        auto* line = qobject_cast<QLineSeries*>(s);
        if (!line || !line->property("curve").isValid()) continue;
        const int plan = line->property("plan").toInt();
        const int curve = line->property("curve").toInt();
        if (plan < 0 || static_cast<std::size_t>(plan) >= drawn_.size()) continue;
        const ChartData& d = *drawn_[static_cast<std::size_t>(plan)].data;
        const std::vector<double>& values = CurveValues(d, curve);
        for (std::size_t i = 0; i < d.p.size() && i < values.size(); ++i) {
            if (values[i] < 0.0) continue;
            const QPointF q = view->chart()->mapToPosition(QPointF(d.p[i], values[i]), line);
            const double dx = q.x() - at.x(), dy = q.y() - at.y();
            if (dx * dx + dy * dy < best) {
                best = dx * dx + dy * dy;
                best_plan = plan;
                best_curve = curve;
                best_index = i;
            }
        }
    }
    if (best_plan < 0) return {};
    return HoverText(best_plan, best_curve, best_index);
}

void ChartWindow::ShowHover(QChartView* view, const QPointF& pos, bool inside) {
    const QString text = inside ? HoverTextAt(view, pos) : QString();
    hover_label_->setText(text);
    if (text.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(view->mapToGlobal(pos.toPoint()), text, view);
}

void ChartWindow::ShowCurveHover(QChartView* view, QLineSeries* line, const QPointF& point, bool state) {
    const int plan = line->property("plan").toInt();
    if (!state || plan < 0 || static_cast<std::size_t>(plan) >= drawn_.size()) {
        ShowHover(view, QPointF(), false);
        return;
    }
    // On the line itself: the grid point of this curve nearest in p.
    const ChartData& d = *drawn_[static_cast<std::size_t>(plan)].data;
    const int curve = line->property("curve").toInt();
    const std::vector<double>& values = CurveValues(d, curve);
    const auto& p = d.p;
    if (p.empty()) return;
    auto it = std::lower_bound(p.begin(), p.end(), point.x());
    std::size_t i = static_cast<std::size_t>(it - p.begin());
    if (i == p.size() || (i > 0 && point.x() - p[i - 1] < p[i] - point.x())) --i;
    if (i >= values.size()) return;
    ShowText(view, view->chart()->mapToPosition(QPointF(p[i], values[i]), line), HoverText(plan, curve, i));
}

QString ChartWindow::HoverText(int plan, int curve, std::size_t index) const {
    const ChartData& d = *drawn_[static_cast<std::size_t>(plan)].data;
    QString text = QStringLiteral("p = ") + Q(FormatReal(5, d.p[index], decimal_separator_)) + QStringLiteral("; ") +
                   Q(CurveName(curve)) + QStringLiteral(" = ") + Q(FormatReal(6, CurveValues(d, curve)[index], decimal_separator_));
    if (drawn_.size() > 1) text = Q(ChartTitle(d.plan)) + QStringLiteral(": ") + text;
    return text;
}

void ChartWindow::ShowText(QChartView* view, const QPointF& chart_pos, const QString& text) {
    hover_label_->setText(text);
    if (text.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    const QPoint at = view->mapFromScene(view->chart()->mapToScene(chart_pos));
    QToolTip::showText(view->mapToGlobal(at), text, view);
}

void ChartWindow::ResetZoom() {
    for (ChartKind kind : kChartKinds) View(kind)->chart()->zoomReset();
}

std::vector<std::vector<QString>> ChartWindow::TableRows() const {
    std::vector<std::vector<QString>> rows;
    for (const Drawn& drawn : drawn_) {
        const ChartData& d = *drawn.data;
        const PlanAssessment& a = d.assessment;
        std::vector<QString> row;
        row.push_back(Q(ChartTitle(d.plan)));
        row.push_back(Q(UsualNotationText(d.plan)));
        if (a.has_design_points) {
            row.push_back(Real(4, a.at_palpha.oc, decimal_separator_));
            row.push_back(Real(4, a.at_pbeta.oc, decimal_separator_));
            row.push_back(a.valid ? Q(FormatReal(4, a.producer_risk, decimal_separator_)) : Q(kNoValue));
            row.push_back(Real(4, a.consumer_risk, decimal_separator_));
        } else {
            for (int i = 0; i < 4; ++i) row.push_back(Q(kNoValue));
        }
        row.push_back(Q(VerdictText(d.plan, a, decimal_separator_)));
        if (a.has_design_points) {
            for (double v : {a.at_palpha.uncurtailed, a.at_pbeta.uncurtailed, a.at_palpha.curtailed,
                             a.at_pbeta.curtailed, a.at_palpha.ati, a.at_pbeta.ati})
                row.push_back(Effort(v, decimal_separator_));
        } else {
            for (int i = 0; i < 6; ++i) row.push_back(Q(kNoValue));
        }
        row.push_back(d.has_aoql ? Q(FormatReal(4, d.aoql, decimal_separator_)) : Q(kNoValue));
        // the lot quality of the AOQL, as the hover shows lot qualities
        row.push_back(d.has_aoql ? Q(FormatReal(5, d.aoql_p, decimal_separator_)) : Q(kNoValue));
        rows.push_back(std::move(row));
    }
    return rows;
}

void ChartWindow::FillTable() {
    const auto rows = TableRows();
    table_->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < kTableColumnCount; ++c) {
            auto* item = new QTableWidgetItem(rows[r][static_cast<std::size_t>(c)]);
            if (c >= 2 && c != 6) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c == 0) item->setData(Qt::DecorationRole, PlanListModel::Colour(drawn_[r].colour));
            table_->setItem(static_cast<int>(r), c, item);
        }
    }
}

void ChartWindow::RemovePlanClick() {
    const QModelIndex current = plan_view_->currentIndex();
    if (current.isValid()) plans_->RemovePlan(plans_->IdAt(current.row()));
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
    if (!drawn_.empty()) return false;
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

std::unique_ptr<QChart> ChartWindow::ExportChart(ChartKind kind) const {
    std::unique_ptr<QChart> chart(NewChart(kind, decimal_separator_));
    FillChart(kind, chart.get());
    return chart;
}

bool ChartWindow::ExportPng(const QString& path, const QSize& size) {
    if (RefuseWithoutData(path)) return false;
    if (size.width() < 1 || size.height() < 1 || size.width() > kPngMax || size.height() > kPngMax)
        return WriteFile(path, {}, QStringLiteral("PNG %1 × %2").arg(size.width()).arg(size.height()));
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const ChartKind kind = kChartKinds[std::max(0, tabs_->currentIndex())];
        // laid out at the picture's size, so the texts keep their size
        RenderChart(ExportChart(kind).release(), painter, QRectF(QPointF(0, 0), QSizeF(size)), QSizeF(size));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return WriteFile(path, {}, QStringLiteral("PNG"));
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
    return WriteFile(path, QByteArray::fromStdString(ChartCsv(Data())));
}

bool ChartWindow::ExportTableCsv(const QString& path) {
    if (RefuseWithoutData(path)) return false;
    // The table's own texts, with the design points after the notation;
    // semicolons apart, since the regional separator may be a comma.
    QStringList header;
    for (int c = 0; c < kTableColumnCount; ++c) {
        header << CsvField(Q(kTableColumns[c]));
        if (c == 1)
            for (const char* d : kCsvDesignColumns) header << Q(d);
    }
    QString out = header.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    const auto rows = TableRows();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const PlanSnapshot& plan = drawn_[r].data->plan;
        QStringList fields;
        for (int c = 0; c < kTableColumnCount; ++c) {
            fields << CsvField(rows[r][static_cast<std::size_t>(c)]);
            if (c != 1) continue;
            if (!plan.design) {
                for (int i = 0; i < 4; ++i) fields << Q(kNoValue);
                continue;
            }
            for (double v : {plan.design->palpha, plan.design->pbeta, plan.design->alpha, plan.design->beta})
                fields << Q(DesignValueText(v, decimal_separator_));
        }
        out += fields.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    }
    return WriteFile(path, out.toUtf8());
}

bool ChartWindow::ExportPdf(const QString& path) {
    if (RefuseWithoutData(path)) return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setTitle(Q(kReportTitle));
        pdf.setCreator(QStringLiteral("Stichprobenplaner"));
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(QPageLayout::Landscape);
        pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        pdf.setResolution(150);
        QPainter painter;
        if (!painter.begin(&pdf)) return WriteFile(path, {}, QStringLiteral("PDF"));
        const QRectF page(QPointF(0, 0), QSizeF(pdf.width(), pdf.height()));

        // Page 1: the plans with their design points, then the table with
        // one column per plan.
        QFont font = painter.font();
        font.setPointSizeF(14);
        font.setBold(true);
        painter.setFont(font);
        const double line = painter.fontMetrics().height();
        double y = line;
        painter.drawText(QPointF(0, y), Q(kReportTitle));
        font.setPointSizeF(9);
        painter.setFont(font);
        const double small = painter.fontMetrics().height();
        y += 1.5 * line;
        painter.drawText(QPointF(0, y), Q(kReportPlans));
        font.setBold(false);
        painter.setFont(font);
        for (std::size_t i = 0; i < drawn_.size(); ++i) {
            y += 1.3 * small;
            const PlanSnapshot& plan = drawn_[i].data->plan;
            painter.fillRect(QRectF(0, y - 0.8 * small, 0.8 * small, 0.8 * small),
                             PlanListModel::Colour(drawn_[i].colour));
            painter.drawText(QPointF(1.3 * small, y), QStringLiteral("Plan %1: ").arg(i + 1) + PlanLabel(plan) +
                                                          QStringLiteral(" – ") + DesignPointsLabel(plan, decimal_separator_));
        }
        y += 2.0 * small;
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QPointF(0, y), Q(kReportTable));
        const auto rows = TableRows();
        const double label_width = page.width() * 0.32;
        const double column_width = (page.width() - label_width) / std::max<std::size_t>(rows.size(), 1);
        y += 0.5 * small;
        for (int c = 0; c < kTableColumnCount; ++c) {
            if (c == 0) continue;  // the plans are named above
            const bool head = c == 1;
            font.setBold(head);
            painter.setFont(font);
            const double height = (c == 6 ? 3.2 : 1.4) * small;
            painter.drawText(QRectF(0, y, label_width, height), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                             head ? QString() : Q(kTableColumns[c]));
            for (std::size_t r = 0; r < rows.size(); ++r) {
                const QRectF cell(label_width + column_width * static_cast<double>(r), y, column_width - 4, height);
                const QString text =
                    head ? QStringLiteral("Plan %1").arg(r + 1) + QStringLiteral("\n") + rows[r][1] : rows[r][static_cast<std::size_t>(c)];
                painter.drawText(cell, Qt::AlignRight | Qt::AlignVCenter | Qt::TextWordWrap, text);
            }
            y += height + (head ? 1.6 * small : 0.0);
            painter.setPen(QPen(Qt::lightGray, 1));
            painter.drawLine(QPointF(0, y), QPointF(page.width(), y));
            painter.setPen(QPen(Qt::black));
        }

        // One page per chart.
        for (ChartKind kind : kChartKinds) {
            pdf.newPage();
            RenderChart(ExportChart(kind).release(), painter, page, kReportChartSize);
        }
        painter.end();
    }
    return WriteFile(path, bytes);
}

QString ChartWindow::AskPath(const QString& caption, const QString& filter, const QString& suffix) {
    QString path = QFileDialog::getSaveFileName(this, caption, QStringLiteral("kennlinien.") + suffix, filter);
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".") + suffix;
    return path;
}

void ChartWindow::ExportPngClick() {
    // The size of the picture, offered as the size on screen.
    QDialog dialog(this);
    dialog.setWindowTitle(Q(kPngSizeTitle));
    auto* form = new QFormLayout(&dialog);
    auto* width = new QSpinBox;
    auto* height = new QSpinBox;
    for (QSpinBox* box : {width, height}) box->setRange(1, kPngMax);
    width->setObjectName(QStringLiteral("PngWidth"));
    height->setObjectName(QStringLiteral("PngHeight"));
    width->setValue(CurrentView()->width());
    height->setValue(CurrentView()->height());
    form->addRow(Q(kPngWidth), width);
    form->addRow(Q(kPngHeight), height);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted) return;
    const QString path = AskPath(Q(kExportPng), QStringLiteral("PNG (*.png)"), QStringLiteral("png"));
    if (!path.isEmpty()) ExportPng(path, QSize(width->value(), height->value()));
}

void ChartWindow::ExportSvgClick() {
    const QString path = AskPath(Q(kExportSvg), QStringLiteral("SVG (*.svg)"), QStringLiteral("svg"));
    if (!path.isEmpty()) ExportSvg(path);
}

void ChartWindow::ExportCsvClick() {
    const QString path = AskPath(Q(kExportCsv), QStringLiteral("CSV (*.csv)"), QStringLiteral("csv"));
    if (!path.isEmpty()) ExportCsv(path);
}

void ChartWindow::ExportTableCsvClick() {
    const QString path = AskPath(Q(kExportTable), QStringLiteral("CSV (*.csv)"), QStringLiteral("csv"));
    if (!path.isEmpty()) ExportTableCsv(path);
}

void ChartWindow::ExportPdfClick() {
    const QString path = AskPath(Q(kExportPdf), QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
    if (!path.isEmpty()) ExportPdf(path);
}

}  // namespace stp::ui
