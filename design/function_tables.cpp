// "Funktionen": OC, AOQ and inspection effort of an entered plan over a grid
// of lot qualities, written to the result file.
#include <algorithm>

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

// A plan that the measures cannot evaluate gets no table: every row would be
// built from their invalid marker. The run ends like a cancel, with the
// header only.
bool RefusePlan(RunContext& ctx) {
    ctx.dialog.ShowMessage(kWrongInput);
    return false;
}

}  // namespace

bool FunctionTables(RunContext& ctx) {
    DesignParameters& P = ctx.P();
    Workspace& ws = ctx.W();
    const std::string& sep = ctx.Sep();
    const std::int32_t N = P.N;

    double endwert = 0.5;
    if (!ctx.dialog.PromptReal("Eingabe Endwert p=", endwert)) return false;
    if (!ctx.dialog.PromptInteger("Eingabe nstuetz=", P.nstuetz)) return false;
    // The step divides by nstuetz.
    if (P.nstuetz == 0) {
        ctx.dialog.ShowMessage(kBadNstuetz);
        return false;
    }
    double step = static_cast<double>(static_cast<long double>(endwert) / P.nstuetz);
    // Never finer than one nonconforming item in the lot.
    const double finest = static_cast<double>(1.0L / N);
    if (step < finest) step = finest;
    double p = 0.0;
    const std::int32_t rows = P.nstuetz;

    if (ctx.kind == kSinglePlan) {
        if (!ctx.dialog.PromptInteger("Eingabe n=", P.n)) return false;
        if (!ctx.dialog.PromptInteger("Eingabe c=", P.c)) return false;
        if (!SinglePlanEvaluable(N, P.n, P.c)) return RefusePlan(ctx);
        ctx.file.WriteLine("OC-Funktion/mittlerer Durchschlupf/Prüfaufwand für N=" + PlainInteger(N) + "  n= " +
                           PlainInteger(P.n) + "  c= " + PlainInteger(P.c));
        CheckSinglePlanFitsTables(N, P.n, P.c);
        if (ws.control) {
            ws.control->SetEstimable(true);
            ws.control->SetStatus("Funktionen: Einfachplan n = " + PlainInteger(P.n) + ", c = " + PlainInteger(P.c));
        }
        for (std::int64_t i = 0; i <= rows; ++i) {
            ws.Checkpoint();
            ws.Report(static_cast<double>(i) / (rows > 0 ? rows : 1));
            if (i >= 1) {
                const double oc = SingleOC(ws, N, P.n, P.c, p);
                const double aoq = SingleAOQ(ws, N, P.n, P.c, p);
                const double effort = SingleCurtailedEffort(ws, N, P.n, P.c, p);
                ctx.file.WriteLine(FormatReal(5, p, sep) + "  " + FormatReal(10, oc, sep) + "  " +
                                   FormatReal(10, aoq, sep) + "  " + FormatReal(10, effort, sep));
            }
            p = Accumulate(p, step);
        }
        RememberSinglePlan(ctx.state, P.n, P.c, false, endwert);
    } else if (ctx.kind == kDoublePlan) {
        if (!ctx.dialog.PromptInteger("Eingabe n1=", P.n1)) return false;
        if (!ctx.dialog.PromptInteger("Eingabe n2=", P.n2)) return false;
        if (!ctx.dialog.PromptInteger("Eingabe c1=", P.c1)) return false;
        if (!ctx.dialog.PromptInteger("Eingabe c2=", P.c2)) return false;
        if (!ctx.dialog.PromptInteger("Eingabe c3=", P.c3)) return false;
        if (!DoublePlanEvaluable(N, P.n1, P.n2, P.c1, P.c2, P.c3)) return RefusePlan(ctx);
        ctx.file.WriteLine("OC-Funktion/mittlerer Durchschlupf/Prüfaufwand mit/ohne Abbruch der Kontrolle");
        ctx.file.WriteLine("für N=" + PlainInteger(N) + "  n1= " + PlainInteger(P.n1) + "  n2= " + PlainInteger(P.n2) +
                           "  c1= " + PlainInteger(P.c1) + "  c2= " + PlainInteger(P.c2) + "  c3=" + PlainInteger(P.c3));
        if (ws.control) {
            ws.control->SetEstimable(true);
            ws.control->SetStatus("Funktionen: Doppelplan n1 = " + PlainInteger(P.n1) + ", n2 = " + PlainInteger(P.n2) +
                                  ", c1 = " + PlainInteger(P.c1) + ", c2 = " + PlainInteger(P.c2) + ", c3 = " +
                                  PlainInteger(P.c3));
        }
        // Rows end at nstuetz or when p passes Endwert, whichever comes first.
        const double last_p = rows > 0 ? std::min(endwert, rows * step) : endwert;
        for (std::int64_t i = 0;; ++i) {
            ws.Checkpoint();
            ws.Report(last_p > 0 ? p / last_p : 0.0);
            const double oc = DoubleOC(ws, N, P.n1, P.n2, p, P.c1, P.c2, P.c3);
            const double aoq = DoubleAOQ(ws, N, P.n1, P.n2, p, P.c1, P.c2, P.c3);
            double uncurtailed = 0.0, curtailed = 0.0;
            DoubleEffort(ws, N, P.n1, P.n2, p, P.c1, P.c2, P.c3, uncurtailed, curtailed);
            ctx.file.WriteLine(FormatReal(5, p, sep) + "  " + FormatReal(10, oc, sep) + "  " + FormatReal(10, aoq, sep) +
                               "  " + FormatReal(10, uncurtailed, sep) + "  " + FormatReal(10, curtailed, sep));
            p = Accumulate(p, step);
            if (i == rows || p > endwert) break;
        }
        RememberDoublePlan(ctx.state, P.n1, P.n2, P.c1, P.c2, P.c3, false, endwert);
    }
    return true;
}

}  // namespace stp
