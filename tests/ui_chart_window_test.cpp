// The window "Kennlinien" on the offscreen platform: curves computed off the
// user-interface thread, the three charts, hover texts and the exports.
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <memory>

#include "design/chart_data.h"
#include "design/number_texts.h"
#include "support/modal_driver.h"
#include "ui/chart_window.h"
#include "ui/plan_list_model.h"

namespace stp::ui {
namespace {

using stp::testing::ModalDriver;

PlanSnapshot SingleSnapshot(std::int32_t N, std::int32_t n, std::int32_t c) { return PlanSnapshot::Single(N, {n, c}); }

// The plan of an optimal double search with its design points.
PlanSnapshot DoublePlanWithDesign() {
    return PlanSnapshot::Double(4000, {99, 99, 0, 3, 4}).WithDesignPoints(0.01, 0.04, 0.05, 0.1);
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

class ChartWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        window_ = std::make_unique<ChartWindow>();
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }
    void TearDown() override { window_.reset(); }

    // Hands over the plan and waits until its curves are on show.
    void Show(const PlanSnapshot& plan) {
        QSignalSpy ready(window_.get(), &ChartWindow::DataReady);
        window_->ShowPlan(plan);
        ASSERT_TRUE(ready.wait(60000)) << "no curves for " << ChartTitle(plan);
        ASSERT_FALSE(window_->Busy());
    }

    template <typename S>
    static std::vector<S*> SeriesOf(QChartView* view) {
        std::vector<S*> out;
        for (QAbstractSeries* s : view->chart()->series())
            if (auto* t = qobject_cast<S*>(s)) out.push_back(t);
        return out;
    }
    static QLineSeries* Curve(QChartView* view, const QString& name) {
        for (QLineSeries* s : SeriesOf<QLineSeries>(view))
            if (s->name() == name) return s;
        return nullptr;
    }
    static QString AxisTitle(QChartView* view, Qt::Orientation o) {
        const auto axes = view->chart()->axes(o);
        return axes.isEmpty() ? QString() : axes.front()->titleText();
    }
    QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    // A path that no one can write: its directory is a regular file.
    QString Unwritable(const char* name) const {
        QFile blocker(Path("blocker"));
        EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
        return Path("blocker") + QStringLiteral("/") + QString::fromLatin1(name);
    }

    QTemporaryDir dir_;
    std::unique_ptr<ChartWindow> window_;
};

TEST_F(ChartWindowTest, FourChartsWithTheirTitlesAxesAndThePlanName) {
    const PlanSnapshot plan = DoublePlanWithDesign();
    Show(plan);
    const QString plan_title = QStringLiteral("Doppelplan N = 4000: n1 = 99, n2 = 99, c1 = 0, c2 = 3, c3 = 4");
    EXPECT_TRUE(window_->windowTitle().startsWith(QStringLiteral("Kennlinien")));
    EXPECT_TRUE(window_->windowTitle().contains(plan_title)) << window_->windowTitle().toStdString();
    EXPECT_EQ(window_->windowModality(), Qt::NonModal);

    QTabWidget* tabs = window_->Tabs();
    ASSERT_EQ(tabs->count(), 4);
    const QString names[] = {QStringLiteral("OC-Kurve"), QStringLiteral("Durchschlupf"), QStringLiteral("Prüfaufwand"),
                             QStringLiteral("ATI")};
    QChartView* views[] = {window_->OcView(), window_->AoqView(), window_->EffortView(), window_->AtiView()};
    const QString y_titles[] = {QStringLiteral("Annahmewahrscheinlichkeit L(p)"),
                                QStringLiteral("mittlerer Durchschlupf AOQ(p)"),
                                QStringLiteral("Prüfaufwand (Einheiten)"),
                                QStringLiteral("mittlere Gesamtprüfmenge ATI(p) (Einheiten)")};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i].toStdString());
        EXPECT_EQ(tabs->tabText(i), names[i]);
        EXPECT_EQ(tabs->widget(i), views[i]);
        const QString title = views[i]->chart()->title();
        EXPECT_TRUE(title.startsWith(names[i])) << title.toStdString();
        EXPECT_TRUE(title.contains(plan_title)) << title.toStdString();
        EXPECT_EQ(AxisTitle(views[i], Qt::Horizontal), QStringLiteral("Anteil fehlerhafter Einheiten p"));
        EXPECT_EQ(AxisTitle(views[i], Qt::Vertical), y_titles[i]);
    }
}

TEST_F(ChartWindowTest, CurvesShowTheDataOfTheMeasures) {
    const PlanSnapshot plan = DoublePlanWithDesign();
    Show(plan);
    const ChartData& d = window_->Data();
    const ChartData expected = ComputeChartData(plan);
    ASSERT_EQ(d.p, expected.p);
    EXPECT_EQ(d.oc, expected.oc);
    EXPECT_EQ(d.aoq, expected.aoq);
    EXPECT_EQ(d.curtailed, expected.curtailed);
    EXPECT_EQ(d.uncurtailed, expected.uncurtailed);
    EXPECT_EQ(d.ati, expected.ati);
    EXPECT_EQ(d.aoql, expected.aoql);

    // Every grid point on the curve, at its value.
    struct Want {
        QChartView* view;
        QString name;
        const std::vector<double>* values;
    };
    for (const Want& w : {Want{window_->OcView(), QStringLiteral("L(p)"), &d.oc},
                          Want{window_->AoqView(), QStringLiteral("AOQ(p)"), &d.aoq},
                          Want{window_->EffortView(), QStringLiteral("Prüfaufwand mit Abbruch"), &d.curtailed},
                          Want{window_->EffortView(), QStringLiteral("Prüfaufwand ohne Abbruch"), &d.uncurtailed},
                          Want{window_->AtiView(), QStringLiteral("ATI(p)"), &d.ati}}) {
        SCOPED_TRACE(w.name.toStdString());
        QLineSeries* s = Curve(w.view, w.name);
        ASSERT_NE(s, nullptr);
        const QList<QPointF> points = s->points();
        ASSERT_EQ(points.size(), static_cast<qsizetype>(d.Size()));
        for (std::size_t i = 0; i < d.Size(); ++i) {
            ASSERT_EQ(points[static_cast<qsizetype>(i)].x(), d.p[i]);
            ASSERT_EQ(points[static_cast<qsizetype>(i)].y(), (*w.values)[i]);
        }
    }

    // The design points on the OC curve.
    const auto marks = SeriesOf<QScatterSeries>(window_->OcView());
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0]->points(), QList<QPointF>{QPointF(0.01, 1.0 - 0.05)});
    EXPECT_EQ(marks[1]->points(), QList<QPointF>{QPointF(0.04, 0.1)});

    // The AOQL as a horizontal line, its value in the legend.
    QLineSeries* aoql = Curve(window_->AoqView(), QStringLiteral("AOQL = ") + Q(FormatReal(4, d.aoql, ".")));
    ASSERT_NE(aoql, nullptr);
    ASSERT_EQ(aoql->count(), 2);
    EXPECT_EQ(aoql->at(0).y(), d.aoql);
    EXPECT_EQ(aoql->at(1).y(), d.aoql);
    EXPECT_EQ(aoql->at(1).x(), d.p.back());
}

TEST_F(ChartWindowTest, SinglePlanWithoutDesignPointsHasOneEffortCurveAndNoMarks) {
    Show(SingleSnapshot(1000, 50, 2));
    EXPECT_TRUE(SeriesOf<QScatterSeries>(window_->OcView()).empty());
    const auto efforts = SeriesOf<QLineSeries>(window_->EffortView());
    ASSERT_EQ(efforts.size(), 1u);
    EXPECT_EQ(efforts[0]->name(), QStringLiteral("Prüfaufwand mit Abbruch"));
    EXPECT_TRUE(window_->OcView()->chart()->title().contains(QStringLiteral("Einfachplan N = 1000: n = 50, c = 2")));
}

TEST_F(ChartWindowTest, EachNewPlanJoinsTheListAndOnlyTheLastDrawingArrives) {
    Show(SingleSnapshot(1000, 50, 2));
    EXPECT_EQ(SeriesOf<QScatterSeries>(window_->OcView()).size(), 0u);

    QSignalSpy ready(window_.get(), &ChartWindow::DataReady);
    window_->ShowPlan(SingleSnapshot(100000, 800, 6));  // its drawing is replaced before it can arrive
    const PlanSnapshot second = DoublePlanWithDesign();
    window_->ShowPlan(second);
    ASSERT_TRUE(ready.wait(60000));
    QTest::qWait(300);  // time for a late result of the drawing it replaced
    EXPECT_EQ(ready.count(), 1);
    // the newest plan first, the earlier ones still drawn beside it
    EXPECT_EQ(window_->Data().plan.Kind(), PlanKind::Double);
    const std::vector<ChartData> drawn = window_->DrawnData();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[1].plan.AsSingle().n, 800);
    EXPECT_EQ(drawn[2].plan.AsSingle().n, 50);
    EXPECT_EQ(SeriesOf<QScatterSeries>(window_->OcView()).size(), 2u);
    int oc_curves = 0;
    for (QLineSeries* s : SeriesOf<QLineSeries>(window_->OcView())) oc_curves += s->name().startsWith("L(p)");
    EXPECT_EQ(oc_curves, 3);
}

TEST_F(ChartWindowTest, HoverShowsTheNearestGridPointAndItsValue) {
    Show(SingleSnapshot(1000, 50, 2));
    const ChartData& d = window_->Data();
    QLineSeries* oc = Curve(window_->OcView(), QStringLiteral("L(p)"));
    ASSERT_NE(oc, nullptr);
    auto* label = window_->findChild<QLabel*>(QStringLiteral("HoverLabel"));
    ASSERT_NE(label, nullptr);

    const std::size_t i = d.Size() / 3;
    // A little to the right of grid point i, nearer to it than to i + 1.
    emit oc->hovered(QPointF(d.p[i] + (d.p[i + 1] - d.p[i]) / 4, 0.5), true);
    const QString expected = QStringLiteral("p = ") + Q(FormatReal(5, d.p[i], ".")) + QStringLiteral("; L(p) = ") +
                             Q(FormatReal(6, d.oc[i], "."));
    EXPECT_EQ(label->text(), expected);
    emit oc->hovered(QPointF(d.p[i], 0.5), false);
    EXPECT_TRUE(label->text().isEmpty());
}

TEST_F(ChartWindowTest, PngOfTheVisibleChartHasItsSize) {
    Show(DoublePlanWithDesign());
    for (int tab : {0, 2}) {
        SCOPED_TRACE(tab);
        window_->Tabs()->setCurrentIndex(tab);
        QTest::qWait(20);
        QChartView* view = window_->CurrentView();
        ASSERT_EQ(view, tab == 0 ? window_->OcView() : window_->EffortView());
        const QString path = Path(tab == 0 ? "oc.png" : "effort.png");
        ASSERT_TRUE(window_->ExportPng(path));
        QImage image;
        ASSERT_TRUE(image.load(path, "PNG"));
        EXPECT_EQ(image.size(), view->size() * view->devicePixelRatio());
        // the picture of the chart on show, pixel for pixel
        const QImage shown = view->grab().toImage().convertToFormat(image.format());
        EXPECT_TRUE(image == shown);
        const QImage other = (tab == 0 ? window_->EffortView() : window_->OcView())->grab().toImage();
        EXPECT_FALSE(image == other.convertToFormat(image.format()));
    }
}

TEST_F(ChartWindowTest, SvgOfTheVisibleChartParses) {
    Show(DoublePlanWithDesign());
    window_->Tabs()->setCurrentIndex(1);
    const QString path = Path("aoq.svg");
    ASSERT_TRUE(window_->ExportSvg(path));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QXmlStreamReader xml(bytes);
    bool svg_root = false;
    QStringList texts;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"svg") svg_root = true;
        if (xml.name() == u"text") texts << xml.readElementText();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_TRUE(svg_root);
    // the visible chart, not the first one
    EXPECT_TRUE(texts.contains(window_->AoqView()->chart()->title())) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("mittlerer Durchschlupf AOQ(p)"))) << texts.join(" | ").toStdString();
    QSvgRenderer renderer(path);
    EXPECT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.viewBox(), QRect(QPoint(0, 0), window_->AoqView()->size()));
}

TEST_F(ChartWindowTest, CsvHoldsTheCurvesOnShow) {
    Show(DoublePlanWithDesign());
    const QString path = Path("kennlinien.csv");
    ASSERT_TRUE(window_->ExportCsv(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.toStdString(), ChartCsv(window_->Data()));
    const QList<QByteArray> rows = bytes.split('\n');
    // a header, one row per p, and nothing after the last line end
    ASSERT_EQ(rows.size(), static_cast<qsizetype>(window_->Data().Size()) + 2);
    EXPECT_TRUE(rows.back().isEmpty());
    const QList<QByteArray> first = rows[1].trimmed().split(',');
    ASSERT_EQ(first.size(), 5);
    EXPECT_EQ(first[0], "0");  // p = 0 has no nonconforming items to let through
    EXPECT_EQ(first[2], "0");
}

TEST_F(ChartWindowTest, FailedWriteShowsAMessageNamingTheFile) {
    Show(SingleSnapshot(1000, 50, 2));
    using Export = bool (ChartWindow::*)(const QString&);
    const std::pair<const char*, Export> exports[] = {
        {"chart.png", &ChartWindow::ExportPng}, {"chart.svg", &ChartWindow::ExportSvg},
        {"chart.csv", &ChartWindow::ExportCsv}, {"table.csv", &ChartWindow::ExportTableCsv},
        {"report.pdf", &ChartWindow::ExportPdf}};
    for (const auto& [name, exporter] : exports) {
        SCOPED_TRACE(name);
        const QString path = Unwritable(name);
        ModalDriver driver;
        driver.Message();
        EXPECT_FALSE((window_.get()->*exporter)(path));
        driver.ExpectDone();
        ASSERT_EQ(driver.Messages().size(), 1u);
        const QString text = driver.Messages().front();
        EXPECT_TRUE(text.startsWith(QStringLiteral("Die Datei \"") + path + QStringLiteral("\" konnte nicht"))) <<
            text.toStdString();
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST_F(ChartWindowTest, NothingToExportBeforeTheFirstCurves) {
    for (const char* name : {"ExportPng", "ExportSvg", "ExportCsv", "ExportTableCsv", "ExportPdf"}) {
        auto* action = window_->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        EXPECT_FALSE(action->isEnabled()) << name;
    }
    ModalDriver driver;
    driver.Message();
    EXPECT_FALSE(window_->ExportCsv(Path("early.csv")));
    driver.ExpectDone();
    EXPECT_FALSE(QFile::exists(Path("early.csv")));

    Show(SingleSnapshot(1000, 50, 2));
    const char* texts[] = {"PNG exportieren…", "SVG exportieren…", "CSV exportieren…", "Tabelle als CSV exportieren…",
                           "PDF-Bericht exportieren…"};
    int i = 0;
    for (const char* name : {"ExportPng", "ExportSvg", "ExportCsv", "ExportTableCsv", "ExportPdf"}) {
        auto* action = window_->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_TRUE(action->isEnabled()) << name;
        EXPECT_EQ(action->text(), QString::fromUtf8(texts[i++]));
    }
}

TEST_F(ChartWindowTest, ComputationErrorIsReportedInTheWindow) {
    Show(SingleSnapshot(1000, 50, 2));
    QSignalSpy failed(window_.get(), &ChartWindow::ComputationFailed);
    // The AOQ would write counts past the table of a lot of 10 items.
    window_->ShowPlan(SingleSnapshot(10, 4, 20));
    ASSERT_TRUE(failed.wait(60000));
    EXPECT_FALSE(window_->Busy());
    auto* status = window_->findChild<QLabel*>(QStringLiteral("StatusLabel"));
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("Die Kennlinien konnten nicht berechnet werden")));
    EXPECT_TRUE(status->text().contains(QStringLiteral("Einfachplan N = 10: n = 4, c = 20")));
    // the failed plan draws nothing; the plan before stays on show alone
    ASSERT_EQ(window_->DrawnData().size(), 1u);
    EXPECT_EQ(window_->Data().plan.AsSingle().n, 50);
    EXPECT_EQ(SeriesOf<QLineSeries>(window_->OcView()).size(), 1u);
    EXPECT_TRUE(window_->OcView()->chart()->title().contains(QStringLiteral("Einfachplan N = 1000: n = 50, c = 2")));
    EXPECT_TRUE(window_->findChild<QAction*>(QStringLiteral("ExportCsv"))->isEnabled());

    // With the good plan unchecked nothing is left to show or export.
    QSignalSpy failed_again(window_.get(), &ChartWindow::ComputationFailed);
    PlanListModel* plans = window_->Plans();
    ASSERT_TRUE(plans->SetChecked(plans->IdAt(1), false));
    ASSERT_TRUE(failed_again.wait(60000));
    EXPECT_TRUE(window_->Data().p.empty());
    EXPECT_TRUE(window_->OcView()->chart()->series().isEmpty());
    EXPECT_FALSE(window_->findChild<QAction*>(QStringLiteral("ExportCsv"))->isEnabled());
}

TEST_F(ChartWindowTest, ClosingWhileComputingDropsTheResult) {
    QSignalSpy ready(window_.get(), &ChartWindow::DataReady);
    window_->ShowPlan(SingleSnapshot(2000000, 3000, 20));
    EXPECT_TRUE(window_->Busy());
    window_.reset();
    EXPECT_EQ(ready.count(), 0);
}

}  // namespace
}  // namespace stp::ui
