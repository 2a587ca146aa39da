#include "design/chart_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "design/number_texts.h"
#include "design/run_error.h"
#include "stats/ati.h"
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

// The curves at one lot quality. Every value is formed before any is
// stored, so a cancel inside a measure leaves all curves the same length.
void AppendPoint(Workspace& ws, const PlanSnapshot& plan, double p, ChartData& data) {
    const std::int32_t N = plan.N;
    if (plan.IsDouble()) {
        const double oc = DoubleOC(ws, N, plan.AsDouble(), p);
        const double aoq = DoubleAOQ(ws, N, plan.AsDouble(), p);
        const DoubleEfforts efforts = DoubleEffort(ws, N, plan.AsDouble(), p);
        const double ati = DoubleATI(ws, N, plan.AsDouble(), p);
        data.oc.push_back(oc);
        data.aoq.push_back(aoq);
        data.uncurtailed.push_back(efforts.uncurtailed);
        data.curtailed.push_back(efforts.curtailed);
        data.ati.push_back(ati);
    } else {
        const double oc = SingleOC(ws, N, plan.AsSingle(), p);
        const double aoq = SingleAOQ(ws, N, plan.AsSingle(), p);
        const double curtailed = SingleCurtailedEffort(ws, N, plan.AsSingle(), p);
        const double ati = SingleATI(ws, N, plan.AsSingle(), p);
        data.oc.push_back(oc);
        data.aoq.push_back(aoq);
        data.curtailed.push_back(curtailed);
        data.ati.push_back(ati);
    }
}

void ReserveCurves(ChartData& data) {
    const std::size_t count = data.p.size();
    for (auto* v : {&data.oc, &data.aoq, &data.curtailed, &data.ati}) v->reserve(count);
    if (data.IsDouble()) data.uncurtailed.reserve(count);
}

// The AOQL of the plan; false for a single plan with c ≥ n.
bool PlanAOQL(Workspace& ws, const PlanSnapshot& plan, AoqlResult& aoql) {
    if (plan.IsDouble()) {
        aoql = DoubleAOQLWalk(ws, plan.N, plan.AsDouble());
        return true;
    }
    if (const SinglePlan& single = plan.AsSingle(); single.c >= 0 && single.c < single.n) {
        // the AOQL's search range starts at N / (n - c + 1), defined for c < n only
        aoql = SingleAOQLWalk(ws, plan.N, plan.AsSingle());
        return true;
    }
    return false;
}

// The last D of the grid: the plan's lower edge or its Endwert, whichever
// reaches further.
std::int64_t OwnLastDefects(const PlanSnapshot& plan, std::int32_t floor_defects) {
    std::int64_t last = floor_defects;
    const LD end_defects = std::ceil(static_cast<LD>(plan.endwert) * plan.N);
    if (end_defects > last) last = end_defects >= plan.N ? plan.N : static_cast<std::int64_t>(end_defects);
    return last;
}

void CopyFigures(const PlanFigures& figures, ChartData& data) {
    data.floor_defects = figures.floor_defects;
    data.aoql = figures.aoql;
    data.aoql_p = figures.aoql_p;
    data.has_aoql = figures.has_aoql;
    data.assessment = figures.assessment;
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
    ReserveCurves(data);
    const std::size_t count = data.p.size();
    const double steps = static_cast<double>(count) + 1.0;  // the points and the AOQL
    for (std::size_t i = 0; i < count; ++i) {
        ws.Checkpoint();
        AppendPoint(ws, data.plan, data.p[i], data);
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
    if (!PlanAOQL(ws, plan, aoql)) return;
    data.aoql = aoql.value;
    data.aoql_p = aoql.p;
    data.has_aoql = true;
}

void ComputeAll(Workspace& ws, ChartData& data) {
    const PlanSnapshot& plan = data.plan;
    data.floor_defects = OcFloorDefects(ws, plan);
    data.p = ChartGrid(plan.N, OwnLastDefects(plan, data.floor_defects));
    ComputeCurves(ws, data);
    ComputeAoql(ws, data);
    data.assessment = AssessPlan(ws, plan);
    data.complete = true;
}

}  // namespace

ChartData ComputeChartData(const PlanSnapshot& plan, RunControl* control) {
    ChartData data;
    data.plan = plan;
    if (plan.N <= 0) {
        data.complete = true;
        return data;
    }
    Workspace ws;  // never the run's: this may run beside a calculation
    ws.SizeFor(plan.N);
    ws.control = control;
    // The kernel's long passes stop at the request too, so that closing the
    // window never waits for a chart.
    ActiveControlScope control_scope(control);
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

PlanFigures ComputePlanFigures(const PlanSnapshot& plan, RunControl* control) {
    PlanFigures f;
    if (plan.N <= 0) return f;
    Workspace ws;  // never the run's: this may run beside a calculation
    ws.control = control;
    ActiveControlScope control_scope(control);
    ws.SizeFor(plan.N);
    TranslatingStatsErrors([&] {
        f.floor_defects = OcFloorDefects(ws, plan);
        f.end_quality = LotQuality(plan.N, OwnLastDefects(plan, f.floor_defects));
        AoqlResult aoql;
        f.has_aoql = PlanAOQL(ws, plan, aoql);
        f.aoql = aoql.value;
        f.aoql_p = aoql.p;
        f.assessment = AssessPlan(ws, plan);
    });
    return f;
}

ChartData ComputeChartCurves(const PlanSnapshot& plan, const PlanFigures& figures, double p_end,
                             RunControl* control) {
    ChartData data;
    data.plan = plan;
    CopyFigures(figures, data);
    if (plan.N <= 0) {
        data.complete = true;
        return data;
    }
    Workspace ws;
    ws.control = control;
    ActiveControlScope control_scope(control);
    ws.SizeFor(plan.N);
    const std::int64_t own = OwnLastDefects(plan, figures.floor_defects);
    data.p = ChartGrid(plan.N, std::max(own, LastDefectsFor(plan.N, p_end)));
    ReserveCurves(data);
    const std::size_t count = data.p.size();
    TranslatingStatsErrors([&] {
        for (std::size_t i = 0; i < count; ++i) {
            ws.Checkpoint();
            AppendPoint(ws, plan, data.p[i], data);
            ws.Report(static_cast<double>(i + 1) / static_cast<double>(count));
        }
    });
    data.complete = true;
    return data;
}

std::int64_t LastDefectsFor(std::int32_t N, double p_end) {
    if (N < 1) return 1;
    if (!(p_end > 0.0)) return 1;
    if (p_end >= 1.0) return N;
    std::int64_t D = static_cast<std::int64_t>(std::ceil(static_cast<LD>(p_end) * N));
    // the product may round up past the quality of D - 1
    if (D > 1 && LotQuality(N, D - 1) >= p_end) --D;
    return std::clamp<std::int64_t>(D, 1, N);
}

double SharedEndQuality(const std::vector<PlanFigures>& figures) {
    double end = 0.0;
    for (const PlanFigures& f : figures) end = std::max(end, f.end_quality);
    return end;
}

std::string ChartTitle(const PlanSnapshot& plan) {
    if (plan.IsDouble()) {
        const auto [n1, n2, c1, c2, c3] = plan.AsDouble();
        return "Doppelplan N = " + PlainInteger(plan.N) + ": n1 = " + PlainInteger(n1) + ", n2 = " + PlainInteger(n2) +
               ", c1 = " + PlainInteger(c1) + ", c2 = " + PlainInteger(c2) + ", c3 = " + PlainInteger(c3);
    }
    const auto [n, c] = plan.AsSingle();
    return "Einfachplan N = " + PlainInteger(plan.N) + ": n = " + PlainInteger(n) + ", c = " + PlainInteger(c);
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
