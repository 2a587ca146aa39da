// "Funktionen": OC, AOQ and inspection effort of an entered plan over a grid
// of lot qualities, written to the result file.
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "design/calculation_run.h"
#include "design/number_texts.h"
#include "design/plan_checks.h"
#include "design/plan_texts.h"
#include "design/prompt_text.h"
#include "stats/double_plan.h"
#include "stats/single_plan.h"

namespace stp {

namespace {

constexpr const char* kBadNstuetz = "Parameter nstuetz falsch!";
constexpr const char* kBadEndwert = "Parameter Endwert falsch!";
constexpr const char* kPromptEndwert = "Eingabe Endwert p=";

// p := p + step, the sum formed in extended precision and stored as a double.
double Accumulate(double p, double step) { return static_cast<double>(static_cast<long double>(p) + step); }

// The grid of lot qualities: p = 0, step, 2·step, … for rows 0 … nstuetz.
// The single table leaves out the row at p = 0 and has at most nstuetz rows;
// the double table starts at p = 0 and also ends when p passes Endwert, and
// so does the single table whose step was raised to one item of the lot (its
// nstuetz steps would reach beyond Endwert). Neither has a row for a lot
// quality above 1: no lot holds more nonconforming items than items.
struct Grid {
    double step = 0.0;
    std::int32_t rows = 0;
    double endwert = 0.0;
    bool double_table = false;
    bool step_raised = false;

    bool EndsAtEndwert() const { return double_table || step_raised; }
    // Where the rows end at the latest.
    double LastQuality() const { return EndsAtEndwert() ? std::min(endwert, 1.0) : 1.0; }
};

// The row loop of both tables: `row` writes the line of one lot quality.
void WriteRows(Workspace& ws, const Grid& grid, const std::function<void(double p)>& row) {
    const std::int32_t rows = grid.rows;
    // Progress of the double table: p against where its rows end.
    const double last_p = rows > 0 ? std::min(grid.LastQuality(), rows * grid.step) : grid.LastQuality();
    double p = 0.0;
    for (std::int64_t i = 0;; ++i) {
        if (!grid.double_table && i > rows) break;
        if (p > 1.0 || (!grid.double_table && grid.step_raised && p > grid.endwert)) break;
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

// The fewest rows the grid can have, from its bounds; the accumulated
// steps may lose one row to rounding.
std::int64_t FewestRows(const Grid& grid) {
    const long double reach = std::floor(static_cast<long double>(grid.LastQuality()) / grid.step);
    std::int64_t rows = reach >= 1.0L ? static_cast<std::int64_t>(std::min<long double>(reach, 1e18L)) - 1 : 0;
    if (grid.double_table) rows += 1;  // the row at p = 0
    // a double table with nstuetz below 0 steps on until p passes Endwert
    const std::int64_t asked = !grid.double_table ? grid.rows
                               : grid.rows < 0    ? rows
                                                  : static_cast<std::int64_t>(grid.rows) + 1;
    return std::max<std::int64_t>(0, std::min(rows, asked));
}

// "12,4 GB": sizes in the decimal units a file manager shows.
std::string SizeText(long double bytes, const std::string& sep) {
    if (bytes >= 1e9L) return OneDecimalText(static_cast<double>(bytes / 1e9L), sep) + " GB";
    if (bytes >= 1e6L) return OneDecimalText(static_cast<double>(bytes / 1e6L), sep) + " MB";
    if (bytes >= 1e3L) return OneDecimalText(static_cast<double>(bytes / 1e3L), sep) + " kB";
    return PlainInteger(static_cast<std::int64_t>(bytes)) + " Bytes";
}

// A table whose rows cannot fit the free space of the result file's disk is
// refused before its first row: the size is known from the grid, and a run
// that fills the disk over hours helps nobody. The shortest possible row is
// taken, so a table that fits is never refused.
std::optional<std::string> TableTooLarge(const ResultFile& file, const Grid& grid, const std::string& sep) {
    const auto available = file.AvailableBytes();
    if (!available) return std::nullopt;
    // p and the measures as FormatReal writes them at their shortest: 6
    // characters for p, 11 for a measure, two blanks between, CR LF.
    const int shortest_row = 6 + (grid.double_table ? 4 : 3) * (2 + 11) + 2;
    const std::int64_t rows = FewestRows(grid);
    const long double needed = static_cast<long double>(rows) * shortest_row;
    if (needed <= static_cast<long double>(*available)) return std::nullopt;
    return "Die Funktionstabelle braucht mindestens " + SizeText(needed, sep) + " (" + PlainInteger(rows) +
           " Zeilen); auf dem Datenträger von " + FileInFolderText(file.Path()) + " sind nur " +
           SizeText(static_cast<long double>(*available), sep) + " frei.";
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
    if (const auto too_large = TableTooLarge(ctx.file, grid, sep)) return ctx.Refuse(*too_large);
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
    if (const auto too_large = TableTooLarge(ctx.file, grid, sep)) return ctx.Refuse(*too_large);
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
    if (!ctx.dialog.PromptReal(kPromptEndwert, grid.endwert)) return RunOutcome::Cancelled();
    // The prompt takes no Endwert at or below 0; a dialog that lets one
    // through gets the same answer.
    if (PromptValueRefusal(kPromptEndwert, grid.endwert)) return ctx.Refuse(kBadEndwert);
    if (!ctx.dialog.PromptInteger("Eingabe nstuetz=", P.nstuetz)) return RunOutcome::Cancelled();
    // The step divides by nstuetz.
    if (P.nstuetz == 0) return ctx.Refuse(kBadNstuetz);
    grid.rows = P.nstuetz;
    grid.step = static_cast<double>(static_cast<long double>(grid.endwert) / P.nstuetz);
    // Never finer than one nonconforming item in the lot.
    const double finest = static_cast<double>(1.0L / P.N);
    if (grid.step < finest) {
        grid.step = finest;
        grid.step_raised = true;
    }
    switch (ctx.kind) {
        case PlanKind::Single:
            return SingleTable(ctx, grid);
        case PlanKind::Double:
            return DoubleTable(ctx, grid);
    }
    return RunOutcome::Finished();  // a kind the menus do not offer: no table
}

}  // namespace stp
