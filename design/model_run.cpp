#include "design/model_run.h"

#include "design/model_names.h"
#include "design/model_search.h"
#include "design/number_texts.h"
#include "design/plan_texts.h"
#include "design/prompt_text.h"
#include "stats/process_plan.h"

namespace stp {

namespace {

constexpr const char* kBadNstuetz = "Parameter nstuetz falsch!";
constexpr const char* kBadEndwert = "Parameter Endwert falsch!";
constexpr const char* kPromptEndwert = "Eingabe Endwert p=";
constexpr const char* kNoLotAoql = "maximaler Durchschlupf: ohne Losumfang N nicht bestimmt";
constexpr const char* kNoLot = "ohne Losumfang";

// Nonconformities per unit may exceed one; beyond 100 per unit no plan of
// the program's sizes accepts anything.
constexpr double kPoissonFractionMax = 100.0;

struct ModelContext {
    RunState& state;
    UserDialog& dialog;
    Model model;
    bool with_lot;
    PlanKind kind;

    DesignParameters& P() { return state.params; }
    Workspace& W() { return state.work; }
    const std::string& Sep() const { return state.regional.decimal_separator; }
    // The lot size the measures take: 0 for none.
    std::int32_t Lot() const { return with_lot ? state.params.N : 0; }
    RunOutcome Refuse(const char* text) {
        dialog.ShowMessage(text);
        return RunOutcome::Refused(text);
    }
    // "N= 4000 palpha=0.010 …" as the lot's runs write it, or the same
    // without the lot.
    std::string PointsText(const char* beta_label) const {
        const std::string text = DesignPointsText(state.params, state.regional.decimal_separator, beta_label);
        return with_lot ? text : kNoLot + text.substr(text.find(" palpha="));
    }
    std::string AoqlLine(const AoqlResult& aoql) const {
        return with_lot ? kMaximumOutgoing + FormatReal(4, aoql.value, Sep()) : std::string(kNoLotAoql);
    }
    // The plan for the report, with what the run computed of it.
    void Remember(const PlanSnapshot& plan, bool design_points, KnownMeasures known = {}) {
        const DesignParameters& p = state.params;
        state.last_plan = design_points ? plan.WithDesignPoints(p.palpha, p.pbeta, p.alpha, p.beta) : plan;
        known.palpha = p.palpha;
        known.pbeta = p.pbeta;
        state.last_measures = known;
    }
};

// The run's own prompts; false when one was cancelled, `refusal` set when a
// value is refused.
bool PromptDesign(ModelContext& ctx, CalcMode mode, std::string& refusal) {
    DesignParameters& p = ctx.P();
    const double p_max = ctx.model == Model::Poisson ? kPoissonFractionMax : 1.0;
    if (mode == CalcMode::OptimalPlan || mode == CalcMode::IndividualValues) {
        if (!ctx.dialog.PromptReal(kPromptPalpha, p.palpha, 0.0, p_max)) return false;
        if (!ctx.dialog.PromptReal(kPromptPbeta, p.pbeta, 0.0, p_max)) return false;
        if (p.palpha >= p.pbeta) {
            refusal = kBadPoints;
            return true;
        }
    }
    if (mode == CalcMode::OptimalPlan) {
        if (!ctx.dialog.PromptReal(kPromptAlpha, p.alpha, 0.0, 0.2)) return false;
        if (!ctx.dialog.PromptReal(kPromptBeta, p.beta, 0.0, 0.2)) return false;
        // the double search asks L(pbeta) < beta, which no OC value is below 0
        if (ctx.kind == PlanKind::Double && p.beta <= 0.0) {
            refusal = "Kein Doppelplan erfüllt L(pbeta) < beta = " + GeneralText(p.beta, ctx.Sep()) +
                      ": beta muss größer als 0 sein.";
            return true;
        }
    }
    if (ctx.with_lot) {
        if (!ctx.dialog.PromptInteger(kPromptN, p.N)) return false;
        if (p.N < 1) refusal = kBadN;
    }
    return true;
}

bool SingleEvaluable(const ModelContext& ctx, const SinglePlan& plan) {
    return ProcessSingleOC(ctx.model, ctx.Lot(), plan, 0.0) >= 0.0 && plan.c >= 0;
}

bool DoubleEvaluable(const ModelContext& ctx, const DoublePlan& plan) {
    return ProcessDoubleOC(ctx.model, ctx.Lot(), plan, 0.0) >= 0.0;
}

bool PromptSinglePlan(ModelContext& ctx) {
    return ctx.dialog.PromptInteger("Eingabe n=", ctx.P().n) && ctx.dialog.PromptInteger("Eingabe c=", ctx.P().c);
}

bool PromptDoublePlan(ModelContext& ctx) {
    DesignParameters& P = ctx.P();
    for (auto [prompt, value] : {std::pair{"Eingabe n1=", &P.n1}, {"Eingabe n2=", &P.n2}, {"Eingabe c1=", &P.c1},
                                 {"Eingabe c2=", &P.c2}, {"Eingabe c3=", &P.c3}})
        if (!ctx.dialog.PromptInteger(prompt, *value)) return false;
    return true;
}

// What a run computed of its plan, for the report.
KnownMeasures KnownSingle(double effort_alpha, double effort_beta, const AoqlResult& aoql) {
    KnownMeasures known;
    known.curtailed_effort_palpha = effort_alpha;
    known.curtailed_effort_pbeta = effort_beta;
    known.KnowAoql(aoql);
    return known;
}

KnownMeasures KnownDouble(const DoubleEfforts& at_alpha, const DoubleEfforts& at_beta, const AoqlResult& aoql) {
    KnownMeasures known;
    known.effort_palpha = at_alpha.uncurtailed;
    known.effort_pbeta = at_beta.uncurtailed;
    known.curtailed_effort_palpha = at_alpha.curtailed;
    known.curtailed_effort_pbeta = at_beta.curtailed;
    known.KnowAoql(aoql);
    return known;
}

std::string SinglePlanLine(const SinglePlan& plan) { return "c= " + PlainInteger(plan.c) + "  n= " + PlainInteger(plan.n); }

std::string DoublePlanLine(const DoublePlan& plan) {
    return "c1= " + PlainInteger(plan.c1) + "  c2= " + PlainInteger(plan.c2) + "  c3= " + PlainInteger(plan.c3) +
           "  n= " + PlainInteger(plan.n1);
}

// ---------------------------------------------------------------------------
// "Optimaler Plan"

RunOutcome OptimalSingle(ModelContext& ctx) {
    DesignParameters& P = ctx.P();
    SummaryLines& s = ctx.state.summary;
    if (ctx.W().control) ctx.W().control->SetSpan(0.0, 0.9);
    SingleSearchPosition at;
    WalkModelSinglePlans(ctx.W(), ctx.model, {ctx.Lot(), P.palpha, P.pbeta, P.alpha, P.beta}, at);
    s.Set(1, ModelLine(ctx.model));
    s.Set(2, ctx.PointsText("  beta="));
    s.Set(3, kOptimalPlanLine);
    if (at.n == ModelSizeBound(ctx.Lot())) {
        s.Set(4, kNoPlanSummary);
        return RunOutcome::Finished();
    }
    const SinglePlan plan{at.n, at.c};
    P.n = plan.n;
    P.c = plan.c;
    if (ctx.W().control) ctx.W().control->SetSpan(0.9, 1.0);
    const double effort_alpha = ProcessSingleCurtailedEffort(ctx.model, ctx.Lot(), plan, P.palpha);
    const double effort_beta = ProcessSingleCurtailedEffort(ctx.model, ctx.Lot(), plan, P.pbeta);
    const AoqlResult aoql = ProcessSingleAOQL(ctx.model, ctx.Lot(), plan);
    s.Set(4, SinglePlanLine(plan));
    s.Set(5, EffortSummaryLine(kCurtailedEffort, effort_alpha, effort_beta, ctx.Sep()));
    s.Set(6, ctx.AoqlLine(aoql));
    ctx.Remember(PlanSnapshot::Single(ctx.Lot(), plan), true, KnownSingle(effort_alpha, effort_beta, aoql));
    return RunOutcome::Finished();
}

RunOutcome OptimalDouble(ModelContext& ctx) {
    DesignParameters& P = ctx.P();
    SummaryLines& s = ctx.state.summary;
    std::int32_t faktor = 1;
    if (!ctx.dialog.PromptInteger("Eingabe Faktor=", faktor, 1, 10)) return RunOutcome::Cancelled();
    if (ctx.W().control) ctx.W().control->SetSpan(0.0, 0.8);
    const ModelDoubleSearchResult result =
        WalkModelDoublePlans(ctx.W(), ctx.model, {ctx.Lot(), faktor, P.palpha, P.pbeta, P.alpha, P.beta});
    s.Set(1, ModelLine(ctx.model));
    s.Set(2, ctx.PointsText(" beta=") + " faktor= " + PlainInteger(faktor));
    s.Set(3, kOptimalPlanLine);
    if (!result.found) {
        s.Set(4, kNoPlanSummary);
        return RunOutcome::Finished();
    }
    const DoubleCombination& k = result.best;
    const DoublePlan plan{k.n, SecondSample(faktor, k.n), k.c1, k.c2, k.c3};
    P.n1 = plan.n1;
    P.n2 = plan.n2;
    P.c1 = plan.c1;
    P.c2 = plan.c2;
    P.c3 = plan.c3;
    if (ctx.W().control) ctx.W().control->SetSpan(0.8, 1.0);
    const DoubleEfforts at_alpha = ProcessDoubleEffort(ctx.model, ctx.Lot(), plan, P.palpha);
    const DoubleEfforts at_beta = ProcessDoubleEffort(ctx.model, ctx.Lot(), plan, P.pbeta);
    const AoqlResult aoql = ProcessDoubleAOQL(ctx.model, ctx.Lot(), plan);
    s.Set(4, DoublePlanLine(plan));
    s.Set(5, EffortSummaryLine(kUncurtailedEffort, at_alpha.uncurtailed, at_beta.uncurtailed, ctx.Sep()));
    s.Set(6, EffortSummaryLine(kCurtailedEffort, at_alpha.curtailed, at_beta.curtailed, ctx.Sep()));
    s.Set(7, ctx.AoqlLine(aoql));
    ctx.Remember(PlanSnapshot::Double(ctx.Lot(), plan), true, KnownDouble(at_alpha, at_beta, aoql));
    return RunOutcome::Finished();
}

// ---------------------------------------------------------------------------
// "Einzelwerte"

RunOutcome SingleValues(ModelContext& ctx) {
    DesignParameters& P = ctx.P();
    if (!PromptSinglePlan(ctx)) return RunOutcome::Cancelled();
    const SinglePlan plan{P.n, P.c};
    // as the lot's run: an acceptance number below the sample
    if (!SingleEvaluable(ctx, plan) || plan.c >= plan.n) return ctx.Refuse(kWrongInput);
    const std::string& sep = ctx.Sep();
    const double l_alpha = ProcessSingleOC(ctx.model, ctx.Lot(), plan, P.palpha);
    const double l_beta = ProcessSingleOC(ctx.model, ctx.Lot(), plan, P.pbeta);
    const double effort_alpha = ProcessSingleCurtailedEffort(ctx.model, ctx.Lot(), plan, P.palpha);
    const double effort_beta = ProcessSingleCurtailedEffort(ctx.model, ctx.Lot(), plan, P.pbeta);
    const AoqlResult aoql = ProcessSingleAOQL(ctx.model, ctx.Lot(), plan);
    SummaryLines& s = ctx.state.summary;
    s.Set(1, ModelLine(ctx.model));
    s.Set(2, ctx.PointsText(" beta="));
    s.Set(3, "n= " + PlainInteger(P.n) + "  c= " + PlainInteger(P.c) + "  L(palpha)= " + FormatReal(6, l_alpha, sep) +
                 "  L(pbeta)= " + FormatReal(6, l_beta, sep));
    s.Set(4, EffortSummaryLine("Prüfaufwand (abbrechende Kontrolle) bei palpha-->", effort_alpha, effort_beta, sep));
    s.Set(5, ctx.AoqlLine(aoql));
    KnownMeasures known = KnownSingle(effort_alpha, effort_beta, aoql);
    known.KnowOC(l_alpha, l_beta);
    ctx.Remember(PlanSnapshot::Single(ctx.Lot(), plan), true, known);
    return RunOutcome::Finished();
}

RunOutcome DoubleValues(ModelContext& ctx) {
    DesignParameters& P = ctx.P();
    if (!PromptDoublePlan(ctx)) return RunOutcome::Cancelled();
    const DoublePlan plan{P.n1, P.n2, P.c1, P.c2, P.c3};
    // as the lot's run: c2 below n1 and c3 below n1 + n2
    if (!DoubleEvaluable(ctx, plan) || plan.c2 >= plan.n1 ||
        plan.c3 >= static_cast<std::int64_t>(plan.n1) + plan.n2)
        return ctx.Refuse(kWrongInput);
    const std::string& sep = ctx.Sep();
    const double l_alpha = ProcessDoubleOC(ctx.model, ctx.Lot(), plan, P.palpha);
    const double l_beta = ProcessDoubleOC(ctx.model, ctx.Lot(), plan, P.pbeta);
    const DoubleEfforts at_alpha = ProcessDoubleEffort(ctx.model, ctx.Lot(), plan, P.palpha);
    const DoubleEfforts at_beta = ProcessDoubleEffort(ctx.model, ctx.Lot(), plan, P.pbeta);
    const AoqlResult aoql = ProcessDoubleAOQL(ctx.model, ctx.Lot(), plan);
    SummaryLines& s = ctx.state.summary;
    s.Set(1, ModelLine(ctx.model));
    s.Set(2, ctx.PointsText(" beta="));
    s.Set(3, "n1= " + PlainInteger(P.n1) + " n2= " + PlainInteger(P.n2) + " c1= " + PlainInteger(P.c1) +
                 " c2= " + PlainInteger(P.c2) + " c3= " + PlainInteger(P.c3));
    s.Set(4, "L(palpha)= " + GeneralText(l_alpha, sep) + "  L(pbeta)= " + GeneralText(l_beta, sep));
    s.Set(5, EffortSummaryLine(kUncurtailedEffort, at_alpha.uncurtailed, at_beta.uncurtailed, sep));
    s.Set(6, EffortSummaryLine(kCurtailedEffort, at_alpha.curtailed, at_beta.curtailed, sep));
    s.Set(7, ctx.AoqlLine(aoql));
    KnownMeasures known = KnownDouble(at_alpha, at_beta, aoql);
    known.KnowOC(l_alpha, l_beta);
    ctx.Remember(PlanSnapshot::Double(ctx.Lot(), plan), true, known);
    return RunOutcome::Finished();
}

// ---------------------------------------------------------------------------
// "Funktionen": the lot's table layout, the rows from the model's measures
// (AOQ is -1 without a lot, as the measures give it).

void WriteHeader(ModelContext& ctx, ResultFile& file) {
    const DesignParameters& p = ctx.P();
    file.EndLine();
    file.WriteLine(DateTimeText(ctx.state.regional));
    file.WriteLine(kHeaderTitle);
    file.WriteLine(ModelLine(ctx.model));
    file.WriteLine((ctx.with_lot ? "N= " + PlainInteger(p.N) : std::string(kNoLot)) + "  palpha=" +
                   ScientificField(p.palpha) + "  pbeta=" + ScientificField(p.pbeta) + "  alpha=" +
                   ScientificField(p.alpha) + "  beta=" + ScientificField(p.beta));
    file.EndLine();
}

std::string LotText(const ModelContext& ctx) {
    return ctx.with_lot ? "für N=" + PlainInteger(ctx.state.params.N) : std::string(kNoLot);
}

RunOutcome FunctionTable(ModelContext& ctx) {
    DesignParameters& P = ctx.P();
    double endwert = 0.5;
    if (!ctx.dialog.PromptReal(kPromptEndwert, endwert)) return RunOutcome::Cancelled();
    // The prompt takes no Endwert at or below 0; a dialog that lets one
    // through gets the same answer.
    if (PromptValueRefusal(kPromptEndwert, endwert)) return ctx.Refuse(kBadEndwert);
    if (!ctx.dialog.PromptInteger("Eingabe nstuetz=", P.nstuetz)) return RunOutcome::Cancelled();
    if (P.nstuetz == 0) return ctx.Refuse(kBadNstuetz);
    const bool double_plan = ctx.kind == PlanKind::Double;
    if (!(double_plan ? PromptDoublePlan(ctx) : PromptSinglePlan(ctx))) return RunOutcome::Cancelled();
    const SinglePlan single{P.n, P.c};
    const DoublePlan dbl{P.n1, P.n2, P.c1, P.c2, P.c3};
    if (!(double_plan ? DoubleEvaluable(ctx, dbl) : SingleEvaluable(ctx, single))) return ctx.Refuse(kWrongInput);

    // The lot's grid: p = step, 2·step, … for nstuetz rows (the double
    // table from p = 0 until p passes Endwert), never finer than one item
    // of the lot.
    double step = static_cast<double>(static_cast<long double>(endwert) / P.nstuetz);
    if (ctx.with_lot) step = std::max(step, static_cast<double>(1.0L / P.N));
    const std::int32_t rows = P.nstuetz;

    ResultFile file;
    file.Create(ctx.state.result_path);
    ctx.state.result_written = true;
    WriteHeader(ctx, file);
    const std::string& sep = ctx.Sep();
    if (double_plan) {
        file.WriteLine("OC-Funktion/mittlerer Durchschlupf/Prüfaufwand mit/ohne Abbruch der Kontrolle");
        file.WriteLine(LotText(ctx) + "  n1= " + PlainInteger(dbl.n1) + "  n2= " + PlainInteger(dbl.n2) +
                       "  c1= " + PlainInteger(dbl.c1) + "  c2= " + PlainInteger(dbl.c2) + "  c3=" + PlainInteger(dbl.c3));
    } else {
        file.WriteLine("OC-Funktion/mittlerer Durchschlupf/Prüfaufwand " + LotText(ctx) + "  n= " +
                       PlainInteger(single.n) + "  c= " + PlainInteger(single.c));
    }
    if (ctx.W().control) ctx.W().control->SetEstimable(true);
    double p = 0.0;
    for (std::int64_t i = 0;; ++i) {
        if (!double_plan && i > rows) break;
        // no fraction nonconforming above 1
        if (ctx.model == Model::Binomial && p > 1.0) break;
        ctx.W().Checkpoint();
        ctx.W().Report(static_cast<double>(i) / (rows > 0 ? rows : 1));
        if (double_plan) {
            const double oc = ProcessDoubleOC(ctx.model, ctx.Lot(), dbl, p);
            const double aoq = ProcessDoubleAOQ(ctx.model, ctx.Lot(), dbl, p);
            const DoubleEfforts efforts = ProcessDoubleEffort(ctx.model, ctx.Lot(), dbl, p);
            file.WriteLine(FormatReal(5, p, sep) + "  " + FormatReal(10, oc, sep) + "  " + FormatReal(10, aoq, sep) +
                           "  " + FormatReal(10, efforts.uncurtailed, sep) + "  " +
                           FormatReal(10, efforts.curtailed, sep));
        } else if (i >= 1) {
            const double oc = ProcessSingleOC(ctx.model, ctx.Lot(), single, p);
            const double aoq = ProcessSingleAOQ(ctx.model, ctx.Lot(), single, p);
            const double effort = ProcessSingleCurtailedEffort(ctx.model, ctx.Lot(), single, p);
            file.WriteLine(FormatReal(5, p, sep) + "  " + FormatReal(10, oc, sep) + "  " + FormatReal(10, aoq, sep) +
                           "  " + FormatReal(10, effort, sep));
        }
        p = static_cast<double>(static_cast<long double>(p) + step);
        if (double_plan && (i == rows || p > endwert)) break;
    }
    file.EndLine();
    file.Close();
    ctx.state.summary.Set(1, kFunctionsDone);
    ctx.state.summary.Set(2, ModelLine(ctx.model));
    ctx.Remember(double_plan ? PlanSnapshot::Double(ctx.Lot(), dbl, endwert)
                             : PlanSnapshot::Single(ctx.Lot(), single, endwert),
                 false);
    return RunOutcome::Finished();
}

RunOutcome Calculate(ModelContext& ctx, CalcMode mode) {
    switch (mode) {
        case CalcMode::OptimalPlan:
            return ctx.kind == PlanKind::Double ? OptimalDouble(ctx) : OptimalSingle(ctx);
        case CalcMode::IndividualValues:
            return ctx.kind == PlanKind::Double ? DoubleValues(ctx) : SingleValues(ctx);
        case CalcMode::FunctionTables:
            return FunctionTable(ctx);
        case CalcMode::Criterion:
            break;  // the design criteria run in the lot's model (design/criteria_run.h)
    }
    return RunOutcome::Finished();
}

}  // namespace

RunOutcome ModelCalculationRun(RunState& state, UserDialog& dialog, Model model, bool with_lot, PlanKind kind,
                               PrintLevel, CalcMode mode) {
    StoreFirstRunDefaults(state.params);
    state.result_written = false;
    ModelContext ctx{state, dialog, model, with_lot, kind};
    std::string refusal;
    if (!PromptDesign(ctx, mode, refusal)) return RunOutcome::Cancelled();
    if (!refusal.empty()) return ctx.Refuse(refusal.c_str());
    state.summary.Reset();
    // The long loops of the measures stop at the user's request too.
    ActiveControlScope control_scope(state.work.control);
    try {
        const RunOutcome outcome = Calculate(ctx, mode);
        if (outcome.end == RunEnd::Finished && state.work.control) {
            state.work.control->SetSpan(0.0, 1.0);
            state.work.control->Report(1.0);
        }
        return outcome;
    } catch (const RunCancelled&) {
        return RunOutcome::Cancelled();
    } catch (const StatsError& e) {
        throw RunErrorOf(e);
    }
}

PlanMeasures MeasurePlanUnder(Model model, const PlanSnapshot& plan, double palpha, double pbeta,
                              const KnownMeasures* known) {
    if (!IsProcessModel(model)) {
        Workspace ws;
        ws.SizeFor(plan.N);
        return MeasurePlan(ws, plan, palpha, pbeta, known);
    }
    // only values taken at the same fractions count
    static const KnownMeasures kNone;
    const KnownMeasures& k = known && known->palpha == palpha && known->pbeta == pbeta ? *known : kNone;
    const auto take = [](const std::optional<double>& value, auto compute) { return value ? *value : compute(); };
    PlanMeasures m;
    m.palpha = palpha;
    m.pbeta = pbeta;
    const std::int32_t N = plan.N;
    if (plan.IsDouble()) {
        const DoublePlan& dp = plan.AsDouble();
        m.L_palpha = take(k.L_palpha, [&] { return ProcessDoubleOC(model, N, dp, palpha); });
        m.L_pbeta = take(k.L_pbeta, [&] { return ProcessDoubleOC(model, N, dp, pbeta); });
        if (!(k.effort_palpha && k.effort_pbeta && k.curtailed_effort_palpha && k.curtailed_effort_pbeta)) {
            const DoubleEfforts at_palpha = ProcessDoubleEffort(model, N, dp, palpha);
            const DoubleEfforts at_pbeta = ProcessDoubleEffort(model, N, dp, pbeta);
            m.effort_palpha = at_palpha.uncurtailed;
            m.effort_pbeta = at_pbeta.uncurtailed;
            m.curtailed_effort_palpha = at_palpha.curtailed;
            m.curtailed_effort_pbeta = at_pbeta.curtailed;
        } else {
            m.effort_palpha = *k.effort_palpha;
            m.effort_pbeta = *k.effort_pbeta;
            m.curtailed_effort_palpha = *k.curtailed_effort_palpha;
            m.curtailed_effort_pbeta = *k.curtailed_effort_pbeta;
        }
    } else {
        const SinglePlan& sp = plan.AsSingle();
        m.L_palpha = take(k.L_palpha, [&] { return ProcessSingleOC(model, N, sp, palpha); });
        m.L_pbeta = take(k.L_pbeta, [&] { return ProcessSingleOC(model, N, sp, pbeta); });
        m.curtailed_effort_palpha =
            take(k.curtailed_effort_palpha, [&] { return ProcessSingleCurtailedEffort(model, N, sp, palpha); });
        m.curtailed_effort_pbeta =
            take(k.curtailed_effort_pbeta, [&] { return ProcessSingleCurtailedEffort(model, N, sp, pbeta); });
    }
    if (k.aoql && k.aoql_p) {
        m.aoql = *k.aoql;
        m.aoql_p = *k.aoql_p;
    } else if (N > 0) {
        const AoqlResult aoql = plan.IsDouble() ? ProcessDoubleAOQL(model, N, plan.AsDouble())
                                                : ProcessSingleAOQL(model, N, plan.AsSingle());
        m.aoql = aoql.value;
        m.aoql_p = aoql.p;
    }
    return m;
}

}  // namespace stp
