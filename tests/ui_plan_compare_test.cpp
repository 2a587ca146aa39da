// Plans compared in the chart window: two runs put two plans in the list,
// both drawn in every chart in one colour each, the comparison table with
// its verdicts, zoom, hover, and the exports (PNG at a chosen size, table
// CSV, PDF report).
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QListView>
#include <QMouseEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "design/chart_data.h"
#include "design/number_texts.h"
#include "design/plan_assessment.h"
#include "design/plan_notation.h"
#include "stats/double_plan.h"
#include "support/main_window_fixture.h"
#include "support/modal_driver.h"
#include "ui/chart_window.h"
#include "ui/plan_list_model.h"

namespace stp::ui {
namespace {

using stp::testing::ModalDriver;

constexpr int kChartWait = 120000;  // ms; a bound against hanging

class PlanCompareTest : public stp::testing::MainWindowFixture {
protected:
    // "Einzelwerte" of a customer's single plan n = 125, c = 3 at N = 2500
    // against (0.005, 0.05) and (0.03, 0.10).
    void CustomersSinglePlan() {
        ModalDriver driver;
        driver.Type(QStringLiteral("Eingabe palpha="), QStringLiteral("0.005"))
            .Type(QStringLiteral("Eingabe pbeta="), QStringLiteral("0.03"))
            .Type(QStringLiteral("Eingabe N="), QStringLiteral("2500"))
            .Type(QStringLiteral("Eingabe n="), QStringLiteral("125"))
            .Type(QStringLiteral("Eingabe c="), QStringLiteral("3"));
        RunFromMenu("MenuItem2");
        driver.ExpectDone();
    }
    // "Einzelwerte" of a double plan at the same points.
    void DoublePlan() {
        Action("doppplan")->trigger();
        ModalDriver driver;
        driver.Confirm(QStringLiteral("Eingabe palpha="))
            .Confirm(QStringLiteral("Eingabe pbeta="))
            .Confirm(QStringLiteral("Eingabe N="))
            .TypeDoublePlan("200", "200", "1", "4", "5");
        RunFromMenu("MenuItem2");
        driver.ExpectDone();
    }
    ChartWindow* OpenCharts(std::size_t plans) {
        Action("kennlinien")->trigger();
        ChartWindow* chart = window_->Charts();
        EXPECT_NE(chart, nullptr);
        if (!chart) return nullptr;
        EXPECT_TRUE(WaitDrawn(chart, plans));
        return chart;
    }
    static bool WaitDrawn(ChartWindow* chart, std::size_t plans) {
        return QTest::qWaitFor([&] { return !chart->Busy() && chart->DrawnData().size() == plans; }, kChartWait);
    }
    // The curves of one kind in a chart: series whose name starts with `name`.
    static std::vector<QLineSeries*> Curves(QChartView* view, const QString& name) {
        std::vector<QLineSeries*> out;
        for (QAbstractSeries* s : view->chart()->series())
            if (auto* line = qobject_cast<QLineSeries*>(s); line && line->name().startsWith(name)) out.push_back(line);
        return out;
    }
    QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
};

const PlanSnapshot kCustomersPlan = PlanSnapshot::Single(2500, {125, 3}).WithDesignPoints(0.005, 0.03, 0.05, 0.1);
const PlanSnapshot kDoublePlan = PlanSnapshot::Double(2500, {200, 200, 1, 4, 5}).WithDesignPoints(0.005, 0.03, 0.05, 0.1);

// One CSV at the semicolons outside quotes, quotes removed.
QStringList CsvFields(const QString& line) {
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line[i];
        if (quoted && ch == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
            field += ch;
            ++i;
        } else if (ch == u'"') {
            quoted = !quoted;
        } else if (ch == u';' && !quoted) {
            fields << field;
            field.clear();
        } else {
            field += ch;
        }
    }
    fields << field;
    return fields;
}

TEST_F(PlanCompareTest, TwoRunsPutTwoPlansInTheListAndEveryChartDrawsBoth) {
    CustomersSinglePlan();
    DoublePlan();
    EXPECT_EQ(window_->Charts(), nullptr) << "the list fills without the chart window";
    PlanListModel* plans = window_->Plans();
    ASSERT_EQ(plans->rowCount(), 2);
    ChartWindow* chart = OpenCharts(2);
    ASSERT_NE(chart, nullptr);

    // newest first, both checked, each in both notations
    EXPECT_EQ(chart->PlanView()->model(), plans);
    const QString first = plans->data(plans->index(0), Qt::DisplayRole).toString();
    const QString second = plans->data(plans->index(1), Qt::DisplayRole).toString();
    EXPECT_EQ(first, QStringLiteral("Doppelplan N = 2500: n1 = 200, n2 = 200, c1 = 1, c2 = 4, c3 = 5 "
                                    "(n1 = 200, Ac1 = 1, Re1 = 5; n2 = 200, Ac2 = 5, Re2 = 6)"));
    EXPECT_EQ(second, QStringLiteral("Einfachplan N = 2500: n = 125, c = 3 (n = 125, Ac = 3, Re = 4)"));
    for (int row : {0, 1}) EXPECT_EQ(plans->data(plans->index(row), Qt::CheckStateRole).toInt(), Qt::Checked);
    const std::vector<ChartData> drawn = chart->DrawnData();
    EXPECT_EQ(drawn[0].plan.Kind(), PlanKind::Double);
    EXPECT_EQ(drawn[1].plan.Kind(), PlanKind::Single);
    // the points of the run with alpha and beta of the parameters
    ASSERT_TRUE(drawn[1].plan.design);
    EXPECT_EQ(drawn[1].plan.design->palpha, 0.005);
    EXPECT_EQ(drawn[1].plan.design->pbeta, 0.03);
    EXPECT_EQ(drawn[1].plan.design->alpha, 0.05);
    EXPECT_EQ(drawn[1].plan.design->beta, 0.1);

    // Every chart draws both plans, one colour per plan throughout.
    struct Want {
        QChartView* view;
        const char* curve;
        std::size_t count;
    };
    std::map<QString, std::set<QRgb>> colours;  // plan notation → colours of its curves
    for (const Want& w : {Want{chart->OcView(), "L(p)", 2}, Want{chart->AoqView(), "AOQ(p)", 2},
                          Want{chart->AoqView(), "AOQL", 2}, Want{chart->EffortView(), "Prüfaufwand mit Abbruch", 2},
                          Want{chart->EffortView(), "Prüfaufwand ohne Abbruch", 1}, Want{chart->AtiView(), "ATI(p)", 2}}) {
        SCOPED_TRACE(w.curve);
        const auto curves = Curves(w.view, QString::fromUtf8(w.curve));
        ASSERT_EQ(curves.size(), w.count);
        for (QLineSeries* s : curves) {
            EXPECT_GT(s->count(), 1);
            const QString plan = s->name().section(QStringLiteral(" – "), 1);
            colours[plan].insert(s->pen().color().rgb());
        }
    }
    ASSERT_EQ(colours.size(), 2u);
    const QRgb a = *colours.begin()->second.begin(), b = *colours.rbegin()->second.begin();
    EXPECT_EQ(colours.begin()->second.size(), 1u);
    EXPECT_EQ(colours.rbegin()->second.size(), 1u);
    EXPECT_NE(a, b);
    // shared axes: both plans' curves reach the same p
    EXPECT_EQ(drawn[0].p.back() >= drawn[1].p.back() - 1.0 / 2500, drawn[1].p.back() >= drawn[0].p.back() - 1.0 / 2500);
    auto* x = qobject_cast<QValueAxis*>(chart->OcView()->chart()->axes(Qt::Horizontal).front());
    for (const ChartData& d : drawn) EXPECT_LE(d.p.back() - 1.0 / 2500, x->max());

    // Unchecking a plan removes its curves.
    ASSERT_TRUE(plans->setData(plans->index(1), Qt::Unchecked, Qt::CheckStateRole));
    ASSERT_TRUE(WaitDrawn(chart, 1));
    EXPECT_EQ(Curves(chart->OcView(), QStringLiteral("L(p)")).size(), 1u);
    EXPECT_EQ(Curves(chart->AtiView(), QStringLiteral("ATI(p)")).size(), 1u);
    EXPECT_EQ(chart->Data().plan.Kind(), PlanKind::Double);
    EXPECT_EQ(chart->Table()->rowCount(), 1);

    // Removing a plan takes it out of the list.
    chart->PlanView()->setCurrentIndex(plans->index(1));
    QTest::mouseClick(chart->findChild<QPushButton*>(QStringLiteral("RemovePlan")), Qt::LeftButton);
    EXPECT_EQ(plans->rowCount(), 1);
    ASSERT_TRUE(WaitDrawn(chart, 1));
    EXPECT_EQ(chart->Data().plan.Kind(), PlanKind::Double);
}

TEST_F(PlanCompareTest, TheTableShowsTheVerdictsAndTheMeasuresValues) {
    CustomersSinglePlan();
    DoublePlan();
    ChartWindow* chart = OpenCharts(2);
    ASSERT_NE(chart, nullptr);
    QTableWidget* table = chart->Table();
    ASSERT_EQ(table->rowCount(), 2);
    auto column = [&](const char* header) {
        for (int c = 0; c < table->columnCount(); ++c)
            if (table->horizontalHeaderItem(c)->text() == QString::fromUtf8(header)) return c;
        ADD_FAILURE() << "no column " << header;
        return 0;
    };
    const int verdict = column("Bewertung");
    EXPECT_EQ(table->item(1, verdict)->text(), QStringLiteral("verfehlt: L(pbeta) = 0.4775 > beta = 0.10"));

    Workspace ws;
    ws.SizeFor(2500);
    const PlanAssessment d = AssessPlan(ws, kDoublePlan);
    EXPECT_EQ(table->item(0, verdict)->text(), QString::fromStdString(VerdictText(kDoublePlan, d, ".")));
    EXPECT_EQ(table->item(0, column("Notation"))->text(), QString::fromStdString(UsualNotationText(kDoublePlan)));
    EXPECT_EQ(table->item(0, column("L(pbeta)"))->text(), QString::fromStdString(FormatReal(4, d.at_pbeta.oc, ".")));
    EXPECT_EQ(table->item(0, column("Prüfaufwand mit Abbruch bei palpha"))->text(),
              QString::fromStdString(OneDecimalText(d.at_palpha.curtailed, ".")));
    EXPECT_EQ(table->item(0, column("ATI bei pbeta"))->text(),
              QString::fromStdString(OneDecimalText(d.at_pbeta.ati, ".")));
    EXPECT_EQ(table->item(0, column("AOQL"))->text(),
              QString::fromStdString(FormatReal(4, chart->DrawnData()[0].aoql, ".")));
    // the lot quality where the double plan's AOQL occurs, from the walk itself
    const AoqlResult walk = DoubleAOQLWalk(ws, 2500, kDoublePlan.AsDouble());
    ASSERT_GT(walk.p, 0.0);
    EXPECT_EQ(table->item(0, column("p bei AOQL"))->text(), QString::fromStdString(FormatReal(5, walk.p, ".")));
    // the memo's L(pbeta) of the single plan is the table's, to its digits
    const PlanAssessment s = AssessPlan(ws, kCustomersPlan);
    EXPECT_EQ(table->item(1, column("Abnehmerrisiko L(pbeta)"))->text(),
              QString::fromStdString(FormatReal(4, s.consumer_risk, ".")));
    EXPECT_EQ(table->item(1, column("Prüfaufwand ohne Abbruch bei pbeta"))->text(), QStringLiteral("125.0"));
}

TEST_F(PlanCompareTest, CsvRowsMatchTheTable) {
    CustomersSinglePlan();
    DoublePlan();
    ChartWindow* chart = OpenCharts(2);
    ASSERT_NE(chart, nullptr);
    const QString path = Path("vergleich.csv");
    ASSERT_TRUE(chart->ExportTableCsv(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    QTableWidget* table = chart->Table();
    ASSERT_EQ(lines.size(), table->rowCount() + 2);  // header, rows, nothing after the last line end
    EXPECT_TRUE(lines.back().isEmpty());
    const QStringList header = CsvFields(lines[0]);
    ASSERT_EQ(header.size(), table->columnCount() + 4);
    EXPECT_EQ(header.mid(2, 4), (QStringList{"palpha", "pbeta", "alpha", "beta"}));
    for (int r = 0; r < table->rowCount(); ++r) {
        SCOPED_TRACE(r);
        QStringList fields = CsvFields(lines[r + 1]);
        ASSERT_EQ(fields.size(), table->columnCount() + 4);
        EXPECT_EQ(fields.mid(2, 4), (QStringList{"0.005", "0.03", "0.05", "0.10"}));
        fields.erase(fields.begin() + 2, fields.begin() + 6);
        for (int c = 0; c < table->columnCount(); ++c) EXPECT_EQ(fields[c], table->item(r, c)->text()) << c;
    }
}

// The share of pixels that are not white, and how many colours there are.
struct Ink {
    double share = 0.0;
    int colours = 0;
};
Ink InkOf(const QImage& image) {
    std::set<QRgb> seen;
    qint64 ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = image.pixel(x, y);
            if (qGray(px) < 245) ++ink;
            if (seen.size() < 64) seen.insert(px);
        }
    return {static_cast<double>(ink) / (image.width() * image.height()), static_cast<int>(seen.size())};
}

TEST_F(PlanCompareTest, PdfReportHasTheTableAndOnePagePerChart) {
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    ASSERT_FALSE(pdfinfo.isEmpty()) << "poppler-utils missing: run scripts/install-deps.sh";
    ASSERT_FALSE(pdftoppm.isEmpty());
    CustomersSinglePlan();
    DoublePlan();
    ChartWindow* chart = OpenCharts(2);
    ASSERT_NE(chart, nullptr);
    const QString path = Path("bericht.pdf");
    ASSERT_TRUE(chart->ExportPdf(path));

    QProcess info;
    info.start(pdfinfo, {path});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+5\\b")))) << text.toStdString();

    for (int page : {1, 2, 5}) {
        SCOPED_TRACE(page);
        QProcess render;
        const QString out = Path("seite");
        render.start(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("40"),
                                QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                QString::number(page), QStringLiteral("-singlefile"), path, out});
        ASSERT_TRUE(render.waitForFinished(30000));
        ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
        QImage image;
        ASSERT_TRUE(image.load(out + QStringLiteral(".png")));
        EXPECT_GT(image.width(), image.height()) << "landscape";
        const Ink ink = InkOf(image);
        EXPECT_GT(ink.share, 0.005) << "a blank page";
        if (page > 1) {
            EXPECT_GE(ink.colours, 4) << "the plans' colours";
        }
    }
}

TEST_F(PlanCompareTest, PngHasTheChosenSize) {
    CustomersSinglePlan();
    ChartWindow* chart = OpenCharts(1);
    ASSERT_NE(chart, nullptr);
    for (const QSize size : {QSize(640, 400), QSize(1600, 1000)}) {
        chart->Tabs()->setCurrentIndex(3);
        const QString path = Path("ati.png");
        ASSERT_TRUE(chart->ExportPng(path, size));
        QImage image;
        ASSERT_TRUE(image.load(path, "PNG"));
        EXPECT_EQ(image.size(), size);
        EXPECT_GT(InkOf(image).share, 0.01);
    }
}

TEST_F(PlanCompareTest, HoverSnapsToTheNearestPointOfTheNearestCurve) {
    CustomersSinglePlan();
    DoublePlan();
    ChartWindow* chart = OpenCharts(2);
    ASSERT_NE(chart, nullptr);
    chart->Tabs()->setCurrentIndex(0);
    QChartView* view = chart->OcView();
    QTest::qWait(50);
    // A point of the single plan's OC curve, with the pointer 2 pixels off it.
    const ChartData single = chart->DrawnData()[1];
    const std::size_t i = single.Size() / 4;
    QLineSeries* curve = nullptr;
    for (QLineSeries* s : Curves(view, QStringLiteral("L(p)")))
        if (s->name().endsWith(QString::fromStdString(UsualNotationText(single.plan)))) curve = s;
    ASSERT_NE(curve, nullptr);
    const QPointF at = view->mapFromScene(
        view->chart()->mapToScene(view->chart()->mapToPosition(QPointF(single.p[i], single.oc[i]), curve)));
    // The offscreen platform makes no move events of a cursor moved by
    // QTest::mouseMove; the event is sent as the platform would send it.
    const QPointF pointer = (at + QPointF(2, 1)).toPoint();
    QMouseEvent move(QEvent::MouseMove, pointer, view->viewport()->mapToGlobal(pointer), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    auto* label = chart->findChild<QLabel*>(QStringLiteral("HoverLabel"));
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !label->text().isEmpty(); }, 2000));
    EXPECT_TRUE(label->text().startsWith(QString::fromStdString(ChartTitle(single.plan)))) << label->text().toStdString();
    EXPECT_TRUE(label->text().contains(QStringLiteral("; L(p) = "))) << label->text().toStdString();
    EXPECT_EQ(label->text(), chart->HoverTextAt(view, pointer));
    const QString exact = QString::fromStdString(ChartTitle(single.plan)) + QStringLiteral(": p = ") +
                          QString::fromStdString(FormatReal(5, single.p[i], ".")) + QStringLiteral("; L(p) = ") +
                          QString::fromStdString(FormatReal(6, single.oc[i], "."));
    EXPECT_EQ(chart->HoverTextAt(view, at), exact);
    // far from every curve: nothing
    EXPECT_TRUE(chart->HoverTextAt(view, QPointF(2, 2)).isEmpty());
}

TEST_F(PlanCompareTest, WheelZoomsAndResetReturnsToTheRange) {
    CustomersSinglePlan();
    ChartWindow* chart = OpenCharts(1);
    ASSERT_NE(chart, nullptr);
    QChartView* view = chart->OcView();
    auto* x = qobject_cast<QValueAxis*>(view->chart()->axes(Qt::Horizontal).front());
    const double lo = x->min(), hi = x->max();
    const QPointF centre = view->viewport()->rect().center();
    QWheelEvent wheel(centre, view->viewport()->mapToGlobal(centre), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    EXPECT_LT(x->max() - x->min(), 0.8 * (hi - lo));
    EXPECT_GT(x->min(), lo);
    chart->findChild<QAction*>(QStringLiteral("ResetZoom"))->trigger();
    EXPECT_DOUBLE_EQ(x->min(), lo);
    EXPECT_DOUBLE_EQ(x->max(), hi);
}

// The memo and "erg.txt" after each of three runs (an optimal single plan
// with the full print level, "Einzelwerte" of a double plan, "Funktionen"
// of a single plan).
struct RunRecord {
    QByteArray file;
    QStringList memo;
};

class RunsWithAndWithoutChartsTest : public PlanCompareTest {
protected:
    std::vector<RunRecord> ThreeRuns() {
        std::vector<RunRecord> records;
        Action("vollD")->trigger();
        {
            ModalDriver driver;
            driver.Confirm(QStringLiteral("Eingabe palpha="))
                .Confirm(QStringLiteral("Eingabe pbeta="))
                .Confirm(QStringLiteral("Eingabe alpha="))
                .Confirm(QStringLiteral("Eingabe beta="))
                .Confirm(QStringLiteral("Eingabe N="));
            RunFromMenu("MenuItem1");
            driver.ExpectDone();
        }
        records.push_back({ResultFileBytes(), MemoLines()});
        Action("doppplan")->trigger();
        {
            ModalDriver driver;
            driver.Confirm(QStringLiteral("Eingabe palpha="))
                .Confirm(QStringLiteral("Eingabe pbeta="))
                .Confirm(QStringLiteral("Eingabe N="))
                .TypeDoublePlan("99", "99", "0", "3", "4");
            RunFromMenu("MenuItem2");
            driver.ExpectDone();
        }
        records.push_back({ResultFileBytes(), MemoLines()});
        Action("einfplan")->trigger();
        {
            ModalDriver driver;
            driver.Confirm(QStringLiteral("Eingabe N="))
                .Type(QStringLiteral("Eingabe Endwert p="), QStringLiteral("0.3"))
                .Type(QStringLiteral("Eingabe nstuetz="), QStringLiteral("30"))
                .Type(QStringLiteral("Eingabe n="), QStringLiteral("80"))
                .Type(QStringLiteral("Eingabe c="), QStringLiteral("2"));
            RunFromMenu("MenuItem3");
            driver.ExpectDone();
        }
        records.push_back({ResultFileBytes(), MemoLines()});
        return records;
    }
};

TEST_F(RunsWithAndWithoutChartsTest, MemoAndFileOfEveryRunAreTheSameWithTheChartWindowOpen) {
    OpenWindow(stp::testing::FixedClockRegional());
    const std::vector<RunRecord> without = ThreeRuns();
    ASSERT_FALSE(without[0].file.isEmpty());
    ASSERT_EQ(window_->Plans()->rowCount(), 3);

    QFile::remove(ResultPath());
    OpenWindow(stp::testing::FixedClockRegional());
    // the chart window open, drawing, before the first run and through all three
    window_->Plans()->AddPlan(kCustomersPlan);
    Action("kennlinien")->trigger();
    ASSERT_NE(window_->Charts(), nullptr);
    const std::vector<RunRecord> with = ThreeRuns();
    ASSERT_TRUE(WaitDrawn(window_->Charts(), 4));
    for (std::size_t i = 0; i < without.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(with[i].file == without[i].file) << "erg.txt differs with the chart window open";
        EXPECT_EQ(with[i].memo, without[i].memo);
    }
}

TEST(PlanCompareAxisTest, AxesUseTheRegionalSeparator) {
    ChartWindow comma(",");
    ChartWindow point(".");
    for (ChartKind kind : kChartKinds) {
        EXPECT_TRUE(comma.View(kind)->chart()->localizeNumbers());
        EXPECT_EQ(comma.View(kind)->chart()->locale().decimalPoint(), QStringLiteral(","));
        EXPECT_EQ(comma.View(kind)->chart()->locale().toString(0.25, 'g'), QStringLiteral("0,25"));
        EXPECT_EQ(comma.View(kind)->chart()->locale().toString(1500.0, 'g'), QStringLiteral("1500"));
        EXPECT_EQ(point.View(kind)->chart()->locale().toString(0.25, 'g'), QStringLiteral("0.25"));
    }
}

}  // namespace
}  // namespace stp::ui
