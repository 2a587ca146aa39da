#include "design/chart_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "design/number_texts.h"
#include "design/run_error.h"
#include "stats/kernel.h"
#include "stats/double_plan.h"
#include "stats/single_plan.h"

namespace stp {

namespace {

using LD = long double;

// Column headers of the CSV export.
constexpr const char* kCsvQuality = "p";
constexpr const char* kCsvOC = "L(p)";
constexpr const char* kCsvAOQ = "AOQ(p)";
constexpr const char* kCsvCurtailed = "Prüfaufwand mit Abbruch";
constexpr const char* kCsvUncurtailed = "Prüfaufwand ohne Abbruch";


// The shortest text that reads back to the same double, locale-independent.
void AppendNumber(std::string& out, double value) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, res.ptr);
}

}  // namespace

double PlanOC(Workspace& ws, const PlanSnapshot& plan, double p) {
    if (plan.IsDouble()) return DoubleOC(ws, plan.N, plan.AsDouble(), p);
    return SingleOC(ws, plan.N, plan.AsSingle(), p);
}

std::int32_t OcFloorDefects(Workspace& ws, const PlanSnapshot& plan) {
    const std::int32_t N = plan.N;
    auto below = [&](std::int64_t D) {
        ws.Checkpoint();
        return PlanOC(ws, plan, LotQuality(N, D)) < kChartOcFloor;
    };
    // An invalid plan (-1.0 at p = 0) or one that never rejects: the whole range.
    if (below(0) || !below(N)) return N;
    std::int64_t lo = 0, hi = N;  // L(lo) at or above the floor, L(hi) below it
    while (hi - lo > 1) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        (below(mid) ? hi : lo) = mid;
    }
    return static_cast<std::int32_t>(hi);
}

std::vector<double> ChartGrid(std::int32_t N, std::int64_t last_defects) {
    const std::int64_t last = std::clamp<std::int64_t>(last_defects, 1, std::max<std::int32_t>(N, 1));
    std::vector<double> grid;
    if (last >= kChartMinPoints) {
        // Whole steps in D: the measures change only where D does.
        const std::int64_t step = last / kChartMinPoints;
        grid.reserve(static_cast<std::size_t>(last / step + 2));
        for (std::int64_t D = 0; D < last; D += step) grid.push_back(LotQuality(N, D));
        grid.push_back(LotQuality(N, last));
    } else {
        // Fewer items than points: each 1/N divided into equal parts, so the
        // steps of the curves between neighbouring D show as steps.
        const std::int64_t parts = (kChartMinPoints + last - 1) / last;
        const LD denominator = static_cast<LD>(parts) * N;
        grid.reserve(static_cast<std::size_t>(last * parts + 1));
        for (std::int64_t j = 0; j <= last * parts; ++j)
            grid.push_back(static_cast<double>(static_cast<LD>(j) / denominator));
    }
    return grid;
}

namespace {

// The curves at every lot quality of data.p; stops at a cancel request.
void ComputeCurves(Workspace& ws, ChartData& data) {
    const PlanSnapshot& plan = data.plan;
    const std::size_t count = data.p.size();
    data.oc.reserve(count);
    data.aoq.reserve(count);
    data.curtailed.reserve(count);
    if (data.IsDouble()) data.uncurtailed.reserve(count);
    const double steps = static_cast<double>(count) + 1.0;  // the points and the AOQL
    for (std::size_t i = 0; i < count; ++i) {
        ws.Checkpoint();
        const double p = data.p[i];
        if (data.IsDouble()) {
            data.oc.push_back(DoubleOC(ws, plan.N, plan.AsDouble(), p));
            data.aoq.push_back(DoubleAOQ(ws, plan.N, plan.AsDouble(), p));
            const DoubleEfforts efforts = DoubleEffort(ws, plan.N, plan.AsDouble(), p);
            data.uncurtailed.push_back(efforts.uncurtailed);
            data.curtailed.push_back(efforts.curtailed);
        } else {
            data.oc.push_back(SingleOC(ws, plan.N, plan.AsSingle(), p));
            data.aoq.push_back(SingleAOQ(ws, plan.N, plan.AsSingle(), p));
            data.curtailed.push_back(SingleCurtailedEffort(ws, plan.N, plan.AsSingle(), p));
        }
        ws.Report(static_cast<double>(i + 1) / steps);
    }
}

// The AOQL, reported as the last step of the progress.
void ComputeAoql(Workspace& ws, ChartData& data) {
    const PlanSnapshot& plan = data.plan;
    if (ws.control) {
        const double points = static_cast<double>(data.p.size());
        ws.control->SetSpan(points / (points + 1.0), 1.0);
    }
    AoqlResult aoql;
    if (data.IsDouble()) {
        aoql = DoubleAOQLWalk(ws, plan.N, plan.AsDouble());
    } else if (plan.c >= 0 && plan.c < plan.n) {
        // the AOQL's search range starts at N / (n - c + 1), defined for c < n only
        aoql = SingleAOQLWalk(ws, plan.N, plan.AsSingle());
    } else {
        return;
    }
    data.aoql = aoql.value;
    data.aoql_p = aoql.p;
    data.has_aoql = true;
}

void ComputeAll(Workspace& ws, ChartData& data) {
    const PlanSnapshot& plan = data.plan;
    const std::int32_t N = plan.N;
    data.floor_defects = OcFloorDefects(ws, plan);
    std::int64_t last = data.floor_defects;
    const LD end_defects = std::ceil(static_cast<LD>(plan.endwert) * N);
    if (end_defects > last) last = end_defects >= N ? N : static_cast<std::int64_t>(end_defects);
    data.p = ChartGrid(N, last);
    ComputeCurves(ws, data);
    ComputeAoql(ws, data);
    data.complete = true;
}

}  // namespace

ChartData ComputeChartData(const PlanSnapshot& plan, RunControl* control) {
    ChartData data;
    data.plan = plan;
    if (!plan.valid || plan.N <= 0) {
        data.complete = true;
        return data;
    }
    Workspace ws;  // never the run's: this may run beside a calculation
    ws.SizeFor(plan.N);
    ws.control = control;
    if (control) control->SetSpan(0.0, 1.0);
    try {
        TranslatingStatsErrors([&] { ComputeAll(ws, data); });
    } catch (const RunCancelled&) {
        // the points done so far stay; p keeps only the ones with values
        data.p.resize(data.oc.size());
        return data;
    }
    if (control) control->Report(1.0);
    return data;
}

std::string ChartTitle(const PlanSnapshot& plan) {
    if (plan.IsDouble())
        return "Doppelplan N = " + PlainInteger(plan.N) + ": n1 = " + PlainInteger(plan.n1) +
               ", n2 = " + PlainInteger(plan.n2) + ", c1 = " + PlainInteger(plan.c1) + ", c2 = " +
               PlainInteger(plan.c2) + ", c3 = " + PlainInteger(plan.c3);
    return "Einfachplan N = " + PlainInteger(plan.N) + ": n = " + PlainInteger(plan.n) + ", c = " +
           PlainInteger(plan.c);
}

std::string ChartCsv(const ChartData& data) {
    std::string out;
    out += kCsvQuality;
    for (const char* column : {kCsvOC, kCsvAOQ, kCsvCurtailed}) out.append(",").append(column);
    if (data.IsDouble()) out.append(",").append(kCsvUncurtailed);
    out += "\r\n";
    std::size_t rows = std::min({data.p.size(), data.oc.size(), data.aoq.size(), data.curtailed.size()});
    if (data.IsDouble()) rows = std::min(rows, data.uncurtailed.size());
    for (std::size_t i = 0; i < rows; ++i) {
        AppendNumber(out, data.p[i]);
        for (double v : {data.oc[i], data.aoq[i], data.curtailed[i]}) {
            out += ',';
            AppendNumber(out, v);
        }
        if (data.IsDouble()) {
            out += ',';
            AppendNumber(out, data.uncurtailed[i]);
        }
        out += "\r\n";
    }
    return out;
}

}  // namespace stp
