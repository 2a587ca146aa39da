// Chart data of a plan: the grid, the curves against the measures, the
// run control (cancel and progress), the plan title and the CSV text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "design/chart_data.h"
#include "stats/ati.h"
#include "stats/double_plan.h"
#include "stats/kernel.h"
#include "design/run_error.h"
#include "stats/single_plan.h"

namespace stp {
namespace {

PlanSnapshot Single(std::int32_t N, std::int32_t n, std::int32_t c, double endwert = 0.0) {
    return PlanSnapshot::Single(N, {n, c}, endwert);
}
PlanSnapshot Double(std::int32_t N, std::int32_t n1, std::int32_t n2, std::int32_t c1, std::int32_t c2, std::int32_t c3,
                    double endwert = 0.0) {
    return PlanSnapshot::Double(N, {n1, n2, c1, c2, c3}, endwert);
}

std::string Describe(const PlanSnapshot& s) { return ChartTitle(s) + " Endwert " + std::to_string(s.endwert); }

// Plans of both kinds: small lots (fewer items than grid points), the lots
// of the searches, an Endwert beyond the OC's fall, plans whose OC never
// drops below the floor, and an invalid one.
const std::vector<PlanSnapshot>& Plans() {
    static const std::vector<PlanSnapshot> plans = {
        Single(10, 4, 1),
        Single(1000, 50, 2),
        Single(4000, 196, 4),
        Single(4000, 196, 4, 0.5),
        Single(4000, 196, 4, 1.5),
        Single(250, 20, 20),          // c = n: always accepted, no curtailed effort
        Single(50, 50, 1),            // n = N: every measure invalid
        Single(100000, 800, 6, 0.01),
        Double(10, 2, 2, 0, 1, 1),
        Double(4000, 99, 99, 0, 3, 4),
        Double(4000, 99, 99, 0, 3, 4, 0.3),
        Double(1000, 50, 100, 1, 3, 5),
        Double(300, 20, 20, 0, 20, 40),  // c2 = n1, c3 = n1 + n2: never rejects
        Double(300, 20, 20, 2, 2, 4),    // c1 = c2: fails the validity test
    };
    return plans;
}

// L(D / N) straight from the measures.
double OCAt(Workspace& ws, const PlanSnapshot& s, std::int64_t D) {
    const double p = static_cast<double>(static_cast<long double>(D) / s.N);
    return s.IsDouble() ? DoubleOC(ws, s.N, s.AsDouble(), p) : SingleOC(ws, s.N, s.AsSingle(), p);
}

TEST(ChartDataTest, CurvesEqualTheMeasuresAtEveryGridPoint) {
    for (const PlanSnapshot& s : Plans()) {
        SCOPED_TRACE(Describe(s));
        const ChartData data = ComputeChartData(s);
        ASSERT_TRUE(data.complete);
        ASSERT_EQ(data.oc.size(), data.Size());
        ASSERT_EQ(data.aoq.size(), data.Size());
        ASSERT_EQ(data.curtailed.size(), data.Size());
        ASSERT_EQ(data.uncurtailed.size(), s.IsDouble() ? data.Size() : 0u);
        ASSERT_EQ(data.ati.size(), data.Size());

        // A workspace of the test's own, the measures called in another order.
        Workspace ws;
        ws.SizeFor(s.N);
        for (std::size_t i = 0; i < data.Size(); ++i) {
            const double p = data.p[i];
            if (s.IsDouble()) {
                double uncurtailed = 0.0, curtailed = 0.0;
                const DoubleEfforts efforts = DoubleEffort(ws, s.N, s.AsDouble(), p);
                uncurtailed = efforts.uncurtailed;
                curtailed = efforts.curtailed;
                ASSERT_EQ(data.curtailed[i], curtailed) << "p = " << p;
                ASSERT_EQ(data.uncurtailed[i], uncurtailed) << "p = " << p;
                ASSERT_EQ(data.aoq[i], DoubleAOQ(ws, s.N, s.AsDouble(), p)) << "p = " << p;
                ASSERT_EQ(data.oc[i], DoubleOC(ws, s.N, s.AsDouble(), p)) << "p = " << p;
                ASSERT_EQ(data.ati[i], DoubleATI(ws, s.N, s.AsDouble(), p)) << "p = " << p;
            } else {
                ASSERT_EQ(data.curtailed[i], SingleCurtailedEffort(ws, s.N, s.AsSingle(), p)) << "p = " << p;
                ASSERT_EQ(data.aoq[i], SingleAOQ(ws, s.N, s.AsSingle(), p)) << "p = " << p;
                ASSERT_EQ(data.oc[i], SingleOC(ws, s.N, s.AsSingle(), p)) << "p = " << p;
                ASSERT_EQ(data.ati[i], SingleATI(ws, s.N, s.AsSingle(), p)) << "p = " << p;
            }
        }
        if (s.IsDouble()) {
            EXPECT_TRUE(data.has_aoql);
            EXPECT_EQ(data.aoql, DoubleAOQL(ws, s.N, s.AsDouble()));
        } else if (s.AsSingle().c < s.AsSingle().n) {
            EXPECT_TRUE(data.has_aoql);
            EXPECT_EQ(data.aoql, SingleAOQL(ws, s.N, s.AsSingle()));
        } else {
            EXPECT_FALSE(data.has_aoql);
        }
    }
}

TEST(ChartDataTest, GridStartsAtZeroAndReachesTheOcFloorAndTheEndwert) {
    for (const PlanSnapshot& s : Plans()) {
        SCOPED_TRACE(Describe(s));
        const ChartData data = ComputeChartData(s);
        ASSERT_GE(data.Size(), static_cast<std::size_t>(kChartMinPoints));
        EXPECT_EQ(data.p.front(), 0.0);
        for (std::size_t i = 1; i < data.Size(); ++i) ASSERT_LT(data.p[i - 1], data.p[i]) << i;
        EXPECT_LE(data.p.back(), 1.0);

        // The first D with L below the floor, by a walk over every D.
        Workspace ws;
        ws.SizeFor(s.N);
        std::int64_t first_below = -1;
        for (std::int64_t D = 0; D <= s.N && first_below < 0; ++D) {
            const double L = OCAt(ws, s, D);
            if (L >= 0.0 && L < kChartOcFloor) first_below = D;
        }
        if (first_below > 0) {
            EXPECT_EQ(data.floor_defects, first_below);
            EXPECT_LT(data.oc.back(), kChartOcFloor);
            EXPECT_GE(data.p.back(), static_cast<double>(static_cast<long double>(first_below) / s.N));
        } else {
            // never below the floor, or invalid from p = 0: the whole range
            EXPECT_EQ(data.floor_defects, s.N);
            EXPECT_EQ(data.p.back(), 1.0);
        }
        if (s.endwert > 0.0) {
            EXPECT_GE(data.p.back(), std::min(s.endwert, 1.0));
        }
    }
}

TEST(ChartDataTest, EndwertBeyondTheFloorEndsTheGridAtEndwert) {
    // L of (4000, 196, 4) is below 0.001 long before 0.5; Endwert 1.5 ends at p = 1.
    EXPECT_EQ(ComputeChartData(Single(4000, 196, 4, 0.5)).p.back(), 0.5);
    EXPECT_EQ(ComputeChartData(Single(4000, 196, 4, 1.5)).p.back(), 1.0);
    EXPECT_EQ(ComputeChartData(Double(4000, 99, 99, 0, 3, 4, 0.3)).p.back(), 0.3);
    // An Endwert below the floor changes nothing.
    EXPECT_EQ(ComputeChartData(Single(4000, 196, 4, 0.001)).p, ComputeChartData(Single(4000, 196, 4)).p);
}

TEST(ChartDataTest, GridOfWholeItemsOrOfEqualPartsOfAnItem) {
    struct Case {
        std::int32_t N;
        std::int64_t last;
    };
    for (const Case& c : std::vector<Case>{{10, 10}, {4000, 1}, {4000, 399}, {4000, 400}, {4000, 401},
                                           {4000, 799}, {4000, 4000}, {2000000, 1234567}}) {
        SCOPED_TRACE("N = " + std::to_string(c.N) + ", last D = " + std::to_string(c.last));
        const std::vector<double> grid = ChartGrid(c.N, c.last);
        ASSERT_GE(grid.size(), static_cast<std::size_t>(kChartMinPoints));
        EXPECT_EQ(grid.front(), 0.0);
        EXPECT_EQ(grid.back(), static_cast<double>(static_cast<long double>(c.last) / c.N));
        for (std::size_t i = 1; i < grid.size(); ++i) ASSERT_LT(grid[i - 1], grid[i]);
        if (c.last >= kChartMinPoints) {
            // every p is D / N for a whole D, which the measures derive again
            EXPECT_LE(grid.size(), static_cast<std::size_t>(2 * kChartMinPoints + 1));
            for (double p : grid) {
                const std::int32_t D = DefectCount(c.N, p);
                ASSERT_EQ(p, static_cast<double>(static_cast<long double>(D) / c.N)) << p;
            }
        } else {
            // every D from 0 to the last has a grid point of its own
            std::int64_t next = 0;
            for (double p : grid)
                if (p == static_cast<double>(static_cast<long double>(next) / c.N)) ++next;
            EXPECT_EQ(next, c.last + 1);
        }
    }
}

TEST(ChartDataTest, CancelRequestStopsBeforeTheNextPoint) {
    const PlanSnapshot s = Double(4000, 99, 99, 0, 3, 4);
    const ChartData full = ComputeChartData(s);

    RunControl cancelled;
    cancelled.RequestCancel();
    const ChartData none = ComputeChartData(s, &cancelled);
    EXPECT_FALSE(none.complete);
    EXPECT_TRUE(none.p.empty());
    EXPECT_TRUE(none.oc.empty());

    // Cancelled from the progress report after 100 points: exactly those.
    RunControl control;
    std::size_t reports = 0;
    control.SetProgressListener([&](double) {
        if (++reports == 100) control.RequestCancel();
    });
    const ChartData part = ComputeChartData(s, &control);
    EXPECT_FALSE(part.complete);
    ASSERT_EQ(part.Size(), 100u);
    ASSERT_EQ(part.oc.size(), 100u);
    ASSERT_EQ(part.uncurtailed.size(), 100u);
    for (std::size_t i = 0; i < 100; ++i) {
        EXPECT_EQ(part.p[i], full.p[i]);
        EXPECT_EQ(part.oc[i], full.oc[i]);
        EXPECT_EQ(part.curtailed[i], full.curtailed[i]);
    }
}

TEST(ChartDataTest, CancelRequestStopsTheAoqlWalk) {
    for (const PlanSnapshot& s : {Double(100000, 99, 99, 0, 3, 4), Single(100000, 800, 6)}) {
        SCOPED_TRACE(Describe(s));
        const ChartData full = ComputeChartData(s);
        ASSERT_TRUE(full.has_aoql);
        const double points_done = static_cast<double>(full.Size()) / (full.Size() + 1.0);
        // Cancelled at the first report of the AOQL walk, after every point.
        RunControl control;
        std::size_t walk_reports = 0;
        control.SetProgressListener([&](double f) {
            if (f > points_done) {
                ++walk_reports;
                control.RequestCancel();
            }
        });
        const ChartData part = ComputeChartData(s, &control);
        EXPECT_FALSE(part.complete);
        EXPECT_FALSE(part.has_aoql);
        EXPECT_EQ(walk_reports, 1u) << "the walk went on after the cancel request";
        EXPECT_EQ(part.p, full.p);
        EXPECT_EQ(part.oc, full.oc);
    }
}

TEST(ChartDataTest, ProgressRisesToOneThroughThePointsAndTheAoql) {
    std::vector<double> seen;
    RunControl control;
    control.SetProgressListener([&](double f) { seen.push_back(f); });
    const ChartData data = ComputeChartData(Single(1000, 50, 2), &control);
    const double points = static_cast<double>(data.Size());
    // every point, then the steps of the AOQL walk
    ASSERT_GT(seen.size(), data.Size() + 1);
    EXPECT_GT(seen.front(), 0.0);
    EXPECT_EQ(seen[data.Size() - 1], points / (points + 1.0));
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LT(seen[i - 1], seen[i]);
    EXPECT_EQ(seen.back(), 1.0);
    EXPECT_EQ(control.Progress(), 1.0);
}

TEST(ChartDataTest, ComputationsOnTwoThreadsAtOnceGiveTheSameCurves) {
    const PlanSnapshot a = Double(4000, 99, 99, 0, 3, 4);
    const PlanSnapshot b = Single(100000, 800, 6, 0.01);
    const ChartData a_alone = ComputeChartData(a);
    const ChartData b_alone = ComputeChartData(b);
    ChartData a_thread, b_thread;
    std::thread ta([&] { a_thread = ComputeChartData(a); });
    std::thread tb([&] { b_thread = ComputeChartData(b); });
    ta.join();
    tb.join();
    EXPECT_EQ(a_thread.oc, a_alone.oc);
    EXPECT_EQ(a_thread.curtailed, a_alone.curtailed);
    EXPECT_EQ(b_thread.aoq, b_alone.aoq);
    EXPECT_EQ(b_thread.curtailed, b_alone.curtailed);
}

TEST(ChartDataTest, RunErrorOfTheMeasuresReachesTheCaller) {
    // The AOQ writes the counts 0 … c, past the last entry of a table for 10 items.
    EXPECT_THROW(ComputeChartData(Single(10, 4, 20)), RunError);
}

TEST(ChartDataTest, InvalidSnapshotGivesNoPoints) {
    EXPECT_TRUE(ComputeChartData(PlanSnapshot{}).p.empty());
    EXPECT_TRUE(ComputeChartData(Single(0, 0, 0)).p.empty());
}

TEST(ChartDataTest, TitleNamesThePlan) {
    EXPECT_EQ(ChartTitle(Single(4000, 196, 4)), "Einfachplan N = 4000: n = 196, c = 4");
    EXPECT_EQ(ChartTitle(Double(4000, 99, 99, 0, 3, 4)),
              "Doppelplan N = 4000: n1 = 99, n2 = 99, c1 = 0, c2 = 3, c3 = 4");
}

// Splits a CSV text into rows of fields; every row must end with CR LF.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "row without CR LF";
        if (end == std::string::npos) break;
        std::vector<std::string> fields;
        std::size_t f = start;
        while (true) {
            const std::size_t comma = text.find(',', f);
            if (comma == std::string::npos || comma > end) {
                fields.push_back(text.substr(f, end - f));
                break;
            }
            fields.push_back(text.substr(f, comma - f));
            f = comma + 1;
        }
        rows.push_back(fields);
        start = end + 2;
    }
    return rows;
}

double Number(const std::string& field) {
    double v = std::nan("");
    const auto res = std::from_chars(field.data(), field.data() + field.size(), v);
    EXPECT_TRUE(res.ec == std::errc() && res.ptr == field.data() + field.size()) << '"' << field << '"';
    return v;
}

TEST(ChartDataTest, CsvHoldsEveryCurveRowByRowAndReadsBackExactly) {
    for (const PlanSnapshot& s : {Single(4000, 196, 4), Double(10, 2, 2, 0, 1, 1), Single(50, 50, 1)}) {
        SCOPED_TRACE(Describe(s));
        const ChartData data = ComputeChartData(s);
        const auto rows = ParseCsv(ChartCsv(data));
        ASSERT_EQ(rows.size(), data.Size() + 1);
        if (s.IsDouble())
            EXPECT_THAT(rows[0], ::testing::ElementsAre("p", "L(p)", "AOQ(p)", "Prüfaufwand mit Abbruch",
                                                        "Prüfaufwand ohne Abbruch"));
        else
            EXPECT_THAT(rows[0], ::testing::ElementsAre("p", "L(p)", "AOQ(p)", "Prüfaufwand mit Abbruch"));
        for (std::size_t i = 0; i < data.Size(); ++i) {
            const auto& row = rows[i + 1];
            ASSERT_EQ(row.size(), rows[0].size()) << "row " << i;
            EXPECT_EQ(Number(row[0]), data.p[i]);
            EXPECT_EQ(Number(row[1]), data.oc[i]);
            EXPECT_EQ(Number(row[2]), data.aoq[i]);
            EXPECT_EQ(Number(row[3]), data.curtailed[i]);
            if (s.IsDouble()) {
                EXPECT_EQ(Number(row[4]), data.uncurtailed[i]);
            }
        }
    }
}

}  // namespace
}  // namespace stp
