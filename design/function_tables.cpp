// "Funktionen": OC, AOQ and inspection effort of an entered plan over a grid
// of lot qualities, written to the result file.
#include <algorithm>
#include <functional>

#include "design/calculation_run.h"
#include "design/number_texts.h"
#include "design/plan_checks.h"
#include "design/plan_texts.h"
#include "stats/double_plan.h"
#include "stats/single_plan.h"

namespace stp {

namespace {

constexpr const char* kBadNstuetz = "Parameter nstuetz falsch!";

// p := p + step, the sum formed in extended precision and stored as a double.
double Accumulate(double p, double step) { return static_cast<double>(static_cast<long double>(p) + step); }

// The grid of lot qualities: p = 0, step, 2·step, … for rows 0 … nstuetz.
// The single table leaves out the row at p = 0 and always has nstuetz rows;
// the double table starts at p = 0 and also ends when p passes Endwert.
struct Grid {
    double step = 0.0;
    std::int32_t rows = 0;
    double endwert = 0.0;
    bool double_table = false;
};

// The row loop of both tables: `row` writes the line of one lot quality.
void WriteRows(Workspace& ws, const Grid& grid, const std::function<void(double p)>& row) {
    const std::int32_t rows = grid.rows;
    // Progress of the double table: p against where its rows end.
    const double last_p = rows > 0 ? std::min(grid.endwert, rows * grid.step) : grid.endwert;
    double p = 0.0;
    for (std::int64_t i = 0;; ++i) {
        if (!grid.double_table && i > rows) break;
        ws.Checkpoint();
        if (grid.double_table) {
            ws.Report(last_p > 0 ? p / last_p : 0.0);
        } else {
            ws.Report(static_cast<double>(i) / (rows > 0 ? rows : 1));
        }
        if (grid.double_table || i >= 1) row(p);
        p = Accumulate(p, grid.step);
        if (grid.double_table && (i == rows || p > grid.endwert)) break;
    }
}

void SetTableStatus(Workspace& ws, const std::string& status) {
    if (!ws.control) return;
    ws.control->SetEstimable(true);
    ws.control->SetStatus(status);
}

RunOutcome SingleTable(RunContext& ctx, const Grid& grid) {
    DesignParameters& P = ctx.P();
    Workspace& ws = ctx.W();
    const std::string& sep = ctx.Sep();
    const std::int32_t N = P.N;
    if (!ctx.dialog.PromptInteger("Eingabe n=", P.n)) return RunOutcome::Cancelled();
    if (!ctx.dialog.PromptInteger("Eingabe c=", P.c)) return RunOutcome::Cancelled();
    const SinglePlan plan{P.n, P.c};
    // Every row of a plan that the measures cannot evaluate would be built
    // from their invalid marker.
    if (!SinglePlanEvaluable(N, plan)) return ctx.Refuse(kWrongInput);
    ctx.file.WriteLine("OC-Funktion/mittlerer Durchschlupf/Prüfaufwand für N=" + PlainInteger(N) + "  n= " +
                       PlainInteger(plan.n) + "  c= " + PlainInteger(plan.c));
    CheckSinglePlanFitsTables(N, plan);
    SetTableStatus(ws, "Funktionen: Einfachplan n = " + PlainInteger(plan.n) + ", c = " + PlainInteger(plan.c));
    WriteRows(ws, grid, [&](double p) {
        const double oc = SingleOC(ws, N, plan, p);
        const double aoq = SingleAOQ(ws, N, plan, p);
        const double effort = SingleCurtailedEffort(ws, N, plan, p);
        ctx.file.WriteLine(FormatReal(5, p, sep) + "  " + FormatReal(10, oc, sep) + "  " + FormatReal(10, aoq, sep) +
                           "  " + FormatReal(10, effort, sep));
    });
    RememberPlan(ctx.state, plan, false, grid.endwert);
    return RunOutcome::Finished();
}

RunOutcome DoubleTable(RunContext& ctx, const Grid& grid) {
    DesignParameters& P = ctx.P();
    Workspace& ws = ctx.W();
    const std::string& sep = ctx.Sep();
    const std::int32_t N = P.N;
    for (auto [prompt, value] : {std::pair{"Eingabe n1=", &P.n1}, {"Eingabe n2=", &P.n2}, {"Eingabe c1=", &P.c1},
                                 {"Eingabe c2=", &P.c2}, {"Eingabe c3=", &P.c3}})
        if (!ctx.dialog.PromptInteger(prompt, *value)) return RunOutcome::Cancelled();
    const DoublePlan plan{P.n1, P.n2, P.c1, P.c2, P.c3};
    if (!DoublePlanEvaluable(N, plan)) return ctx.Refuse(kWrongInput);
    ctx.file.WriteLine("OC-Funktion/mittlerer Durchschlupf/Prüfaufwand mit/ohne Abbruch der Kontrolle");
    ctx.file.WriteLine("für N=" + PlainInteger(N) + "  n1= " + PlainInteger(plan.n1) + "  n2= " +
                       PlainInteger(plan.n2) + "  c1= " + PlainInteger(plan.c1) + "  c2= " + PlainInteger(plan.c2) +
                       "  c3=" + PlainInteger(plan.c3));
    SetTableStatus(ws, "Funktionen: Doppelplan n1 = " + PlainInteger(plan.n1) + ", n2 = " + PlainInteger(plan.n2) +
                           ", c1 = " + PlainInteger(plan.c1) + ", c2 = " + PlainInteger(plan.c2) + ", c3 = " +
                           PlainInteger(plan.c3));
    WriteRows(ws, grid, [&](double p) {
        const double oc = DoubleOC(ws, N, plan, p);
        const double aoq = DoubleAOQ(ws, N, plan, p);
        const DoubleEfforts efforts = DoubleEffort(ws, N, plan, p);
        ctx.file.WriteLine(FormatReal(5, p, sep) + "  " + FormatReal(10, oc, sep) + "  " + FormatReal(10, aoq, sep) +
                           "  " + FormatReal(10, efforts.uncurtailed, sep) + "  " +
                           FormatReal(10, efforts.curtailed, sep));
    });
    RememberPlan(ctx.state, plan, false, grid.endwert);
    return RunOutcome::Finished();
}

}  // namespace

RunOutcome FunctionTables(RunContext& ctx) {
    DesignParameters& P = ctx.P();
    Grid grid;
    grid.endwert = 0.5;
    grid.double_table = ctx.kind == PlanKind::Double;
    if (!ctx.dialog.PromptReal("Eingabe Endwert p=", grid.endwert)) return RunOutcome::Cancelled();
    if (!ctx.dialog.PromptInteger("Eingabe nstuetz=", P.nstuetz)) return RunOutcome::Cancelled();
    // The step divides by nstuetz.
    if (P.nstuetz == 0) return ctx.Refuse(kBadNstuetz);
    grid.rows = P.nstuetz;
    grid.step = static_cast<double>(static_cast<long double>(grid.endwert) / P.nstuetz);
    // Never finer than one nonconforming item in the lot.
    const double finest = static_cast<double>(1.0L / P.N);
    if (grid.step < finest) grid.step = finest;
    switch (ctx.kind) {
        case PlanKind::Single:
            return SingleTable(ctx, grid);
        case PlanKind::Double:
            return DoubleTable(ctx, grid);
    }
    return RunOutcome::Finished();  // a kind the menus do not offer: no table
}

}  // namespace stp
