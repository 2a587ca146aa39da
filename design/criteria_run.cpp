// The calculation of the design criteria: the criterion's values, its
// search, the result block in "erg.txt" and the summary.
#include "design/criteria_run.h"

#include <algorithm>

#include "design/criteria_model.h"
#include "design/criteria_search.h"
#include "design/criteria_texts.h"
#include "design/double_search.h"
#include "design/number_texts.h"
#include "design/plan_notation.h"
#include "design/plan_texts.h"

namespace stp {

namespace {

constexpr const char* kPromptC = "Eingabe c=";
constexpr const char* kPromptFaktor = "Eingabe Faktor=";
constexpr const char* kAtiAtPbar = "mittlerer Prüfumfang bei pquer-->";
constexpr const char* kNoFaktorPlan = "kein Plan";

bool AsksFaktor(const CriterionParameters& v, PlanKind kind) {
    if (kind != PlanKind::Double) return false;
    if (v.criterion == Criterion::FixedC) return true;
    return (v.criterion == Criterion::Ltpd || v.criterion == Criterion::Aoql) && !v.best_faktor;
}

bool PromptPoints(UserDialog& dialog, DesignParameters& P, std::string& refusal) {
    if (!dialog.PromptReal(kPromptPalpha, P.palpha, 0.0, 1.0)) return false;
    if (!dialog.PromptReal(kPromptPbeta, P.pbeta, 0.0, 1.0)) return false;
    if (P.palpha >= P.pbeta) {
        refusal = kBadPoints;
        return true;
    }
    return dialog.PromptReal(kPromptAlpha, P.alpha, 0.0, 0.2) && dialog.PromptReal(kPromptBeta, P.beta, 0.0, 0.2);
}

}  // namespace

bool PromptCriterion(RunState& state, UserDialog& dialog, PlanKind kind, std::string& refusal) {
    DesignParameters& P = state.params;
    CriterionParameters& v = state.criteria.values;
    switch (v.criterion) {
        case Criterion::Ltpd:
            if (!dialog.PromptReal(kPromptPt, v.pt, 0.0, 1.0)) return false;
            if (!dialog.PromptReal(kPromptBeta, P.beta, 0.0, 0.2)) return false;
            if (!dialog.PromptReal(kPromptPbar, v.pbar, 0.0, 1.0)) return false;
            // The process average lies below the lot tolerance: otherwise
            // the lots of the process itself are the ones to be rejected.
            if (v.pbar >= v.pt) refusal = kBadPbarPt;
            break;
        case Criterion::Aoql:
            if (!dialog.PromptReal(kPromptAoql, v.aoql, 0.0, 1.0)) return false;
            if (!dialog.PromptReal(kPromptPbar, v.pbar, 0.0, 1.0)) return false;
            if (v.pbar >= v.aoql) refusal = kBadPbarAoql;
            break;
        case Criterion::FixedC: {
            if (!dialog.PromptReal(kPromptPbeta, P.pbeta, 0.0, 1.0)) return false;
            if (!dialog.PromptReal(kPromptBeta, P.beta, 0.0, 0.2)) return false;
            // An acceptance number below the sample, which is below the lot.
            const std::int32_t last_c = std::max(P.N - 2, 0);
            if (!dialog.PromptInteger(kPromptC, v.c, 0, last_c)) return false;
            if (v.c < 0 || v.c > last_c) {
                refusal = kWrongInput;
                return true;
            }
            if (!dialog.PromptReal(kPromptPalpha, P.palpha, 0.0, 1.0)) return false;
            if (!dialog.PromptReal(kPromptAlpha, P.alpha, 0.0, 0.2)) return false;
            if (P.palpha >= P.pbeta) refusal = kBadPoints;
            break;
        }
        case Criterion::BestFaktor:
            if (!PromptPoints(dialog, P, refusal)) return false;
            break;
    }
    if (!refusal.empty() || !AsksFaktor(v, kind)) return true;
    state.criteria.faktor = 1;
    return dialog.PromptInteger(kPromptFaktor, state.criteria.faktor, 1, 10);
}

namespace {

// The design values of the criterion: the first summary line and the
// first line of the file's section.
std::string DesignLine(const RunContext& ctx, const CriterionOutcome& out) {
    const DesignParameters& P = ctx.state.params;
    const CriterionParameters& v = ctx.state.criteria.values;
    const std::string& sep = ctx.Sep();
    std::string line = CriterionTitle(out.criterion) + " N= " + PlainInteger(P.N);
    switch (out.criterion) {
        case Criterion::Ltpd:
            line += " pt=" + ThreeDecimalText(v.pt, sep) + " beta=" + ThreeDecimalText(P.beta, sep) + " pquer=" +
                    ThreeDecimalText(v.pbar, sep);
            break;
        case Criterion::Aoql:
            line += " AOQL=" + ThreeDecimalText(v.aoql, sep) + " pquer=" + ThreeDecimalText(v.pbar, sep);
            break;
        case Criterion::FixedC:
            line += " c= " + PlainInteger(v.c) + " pbeta=" + ThreeDecimalText(P.pbeta, sep) + " beta=" +
                    ThreeDecimalText(P.beta, sep) + " palpha=" + ThreeDecimalText(P.palpha, sep) + " alpha=" +
                    ThreeDecimalText(P.alpha, sep);
            break;
        case Criterion::BestFaktor:
            line += " palpha=" + ThreeDecimalText(P.palpha, sep) + " pbeta=" + ThreeDecimalText(P.pbeta, sep) +
                    " alpha=" + ThreeDecimalText(P.alpha, sep) + " beta=" + ThreeDecimalText(P.beta, sep);
            break;
    }
    if (out.kind == PlanKind::Double)
        line += out.best_faktor ? " faktor= " + PlainInteger(kFaktorFrom) + " bis " + PlainInteger(kFaktorTo)
                                : " faktor= " + PlainInteger(out.faktor);
    return line;
}

// The file's first line of the criterion, with its values as six-decimal fields.
std::string FileDesignLine(const RunContext& ctx, const CriterionOutcome& out) {
    const DesignParameters& P = ctx.state.params;
    const CriterionParameters& v = ctx.state.criteria.values;
    std::string line = CriterionTitle(out.criterion);
    switch (out.criterion) {
        case Criterion::Ltpd:
            line += "  pt=" + SixDecimalField(v.pt) + "  beta=" + SixDecimalField(P.beta) + "  pquer=" +
                    SixDecimalField(v.pbar);
            break;
        case Criterion::Aoql:
            line += "  AOQL=" + SixDecimalField(v.aoql) + "  pquer=" + SixDecimalField(v.pbar);
            break;
        case Criterion::FixedC:
            line += "  c=" + PlainInteger(v.c) + "  pbeta=" + SixDecimalField(P.pbeta) + "  beta=" +
                    SixDecimalField(P.beta) + "  palpha=" + SixDecimalField(P.palpha) + "  alpha=" +
                    SixDecimalField(P.alpha);
            break;
        case Criterion::BestFaktor:
            break;
    }
    return line;
}

std::string FaktorLine(const CriterionOutcome& out) {
    return "fak=" + (out.best_faktor ? PlainInteger(kFaktorFrom) + " bis " + PlainInteger(kFaktorTo)
                                     : PlainInteger(out.faktor));
}

std::string FileCounts(const CriterionOutcome& out) {
    if (out.kind == PlanKind::Single) return "c=" + PlainInteger(out.single.c) + "  n=" + PlainInteger(out.single.n);
    return PlanCounts({out.dbl.c1, out.dbl.c2, out.dbl.c3, out.dbl.n1});
}

std::string SummaryCounts(const CriterionOutcome& out) {
    if (out.kind == PlanKind::Single)
        return "c= " + PlainInteger(out.single.c) + "  n= " + PlainInteger(out.single.n);
    return "c1= " + PlainInteger(out.dbl.c1) + "  c2= " + PlainInteger(out.dbl.c2) + "  c3= " +
           PlainInteger(out.dbl.c3) + "  n= " + PlainInteger(out.dbl.n1) + "  n2= " + PlainInteger(out.dbl.n2);
}

std::string EffortsField(double at_palpha, double at_pbeta) {
    return kUncurtailedEffort + OneDecimalField(at_palpha) + kAtPbeta + OneDecimalField(at_pbeta);
}

// Each factor's plan of the best-faktor criterion, one line each.
void WriteFaktorRows(ResultFile& file, const CriterionOutcome& out) {
    for (const FaktorPlan& row : out.faktors) {
        std::string line = "fak=" + PlainInteger(row.faktor) + "  ";
        if (row.plan)
            line += PlanCounts({row.plan->c1, row.plan->c2, row.plan->c3, row.plan->n1}) + "  " +
                    EffortsField(row.asn_palpha, row.asn_pbeta);
        else
            line += kNoFaktorPlan;
        file.WriteLine(line);
    }
}

// "Faktor 1-->156.9  2-->145.2*  …": the average sample numbers at palpha,
// the best one marked.
std::string FaktorSummary(const CriterionOutcome& out, const std::string& sep) {
    std::string line = "Prüfaufwand bei palpha, Faktor";
    for (std::size_t i = 0; i < out.faktors.size(); ++i) {
        const FaktorPlan& row = out.faktors[i];
        line += (i ? "  " : " ") + PlainInteger(row.faktor) + "-->" +
                (row.plan ? OneDecimalText(row.asn_palpha, sep) : std::string("-"));
        if (out.best_row && *out.best_row == i) line += "*";
    }
    return line;
}

void WriteResult(RunContext& ctx, const CriterionOutcome& out) {
    const std::string& sep = ctx.Sep();
    const bool dbl = out.kind == PlanKind::Double;
    SummaryLines& s = ctx.state.summary;
    s.Set(1, DesignLine(ctx, out));
    if (ctx.Writes()) {
        if (out.criterion == Criterion::BestFaktor) {
            ctx.file.WriteLine(CriterionTitle(out.criterion) + " " + PlainInteger(kFaktorFrom) + " bis " +
                               PlainInteger(kFaktorTo));
            WriteFaktorRows(ctx.file, out);
        } else {
            ctx.file.WriteLine(FileDesignLine(ctx, out));
            if (dbl) ctx.file.WriteLine(FaktorLine(out));
        }
    }
    if (!out.found) {
        s.Set(2, kNoPlanSummary);
        if (ctx.Writes()) ctx.file.WriteLine(kNoPlanFound);
        return;
    }
    const PlanSnapshot snapshot = dbl ? PlanSnapshot::Double(ctx.state.params.N, out.dbl)
                                      : PlanSnapshot::Single(ctx.state.params.N, out.single);
    const std::string aoql = FormatReal(4, out.aoql, sep);
    s.Set(2, kOptimalPlanLine);
    s.Set(3, SummaryCounts(out));
    s.Set(4, UsualNotationText(snapshot));
    std::vector<std::string> file_lines;
    if (out.L_pt) {
        s.Set(5, "L(pt)= " + FormatReal(6, *out.L_pt, sep) + "  " + kAtiAtPbar + OneDecimalText(*out.ati_pbar, sep));
        file_lines.push_back("L(pt)=" + SixDecimalField(*out.L_pt) + "  " + kAtiAtPbar +
                             OneDecimalField(*out.ati_pbar));
    } else if (out.ati_pbar) {
        s.Set(5, kAtiAtPbar + OneDecimalText(*out.ati_pbar, sep));
        file_lines.push_back(kAtiAtPbar + OneDecimalField(*out.ati_pbar));
    } else {
        s.Set(5, "L(palpha)= " + FormatReal(6, *out.L_palpha, sep) + "  L(pbeta)= " + FormatReal(6, *out.L_pbeta, sep));
        file_lines.push_back("L(palpha)=" + SixDecimalField(*out.L_palpha) + "  L(pbeta)=" +
                             SixDecimalField(*out.L_pbeta));
    }
    if (out.asn_palpha) {
        s.Set(7, EffortSummaryLine(kUncurtailedEffort, *out.asn_palpha, *out.asn_pbeta, sep));
        file_lines.push_back(EffortsField(*out.asn_palpha, *out.asn_pbeta));
    }
    s.Set(6, kMaximumOutgoing + aoql);
    file_lines.push_back((dbl ? kMaximumOutgoing : std::string("maximaler Durchschlupf-->")) + aoql);
    if (out.criterion == Criterion::BestFaktor) s.Set(7, FaktorSummary(out, sep));
    if (!ctx.Writes()) return;
    ctx.file.WriteLine(kPlanFoundHead);
    if (dbl) ctx.file.WriteLine("fak=" + PlainInteger(out.faktor));
    ctx.file.WriteLine(FileCounts(out));
    for (const std::string& line : file_lines) ctx.file.WriteLine(line);
}

// The plan found becomes the plan of "Einzelwerte" and "Funktionen" and of
// the charts.
void RememberOutcome(RunContext& ctx, const CriterionOutcome& out) {
    DesignParameters& P = ctx.P();
    const bool design_points = out.criterion == Criterion::FixedC || out.criterion == Criterion::BestFaktor;
    if (out.kind == PlanKind::Single) {
        P.n = out.single.n;
        P.c = out.single.c;
        RememberPlan(ctx.state, out.single, design_points);
    } else {
        P.n1 = out.dbl.n1;
        P.n2 = out.dbl.n2;
        P.c1 = out.dbl.c1;
        P.c2 = out.dbl.c2;
        P.c3 = out.dbl.c3;
        RememberPlan(ctx.state, out.dbl, design_points);
    }
    if (out.L_palpha) ctx.state.last_measures.KnowOC(*out.L_palpha, *out.L_pbeta);
}

void Search(RunContext& ctx, CriterionOutcome& out, const SearchProgress& progress) {
    const DesignParameters& P = ctx.P();
    const CriterionParameters& v = ctx.state.criteria.values;
    HypergeometricModel model(ctx.W(), P.N);
    const bool dbl = out.kind == PlanKind::Double;
    switch (out.criterion) {
        case Criterion::Ltpd:
        case Criterion::Aoql: {
            RectifyingLimit limit;
            limit.kind = out.criterion == Criterion::Ltpd ? RectifyingLimit::Kind::Ltpd : RectifyingLimit::Kind::Aoql;
            limit.pt = v.pt;
            limit.beta = P.beta;
            limit.aoql = v.aoql;
            limit.pbar = v.pbar;
            if (!dbl) {
                if (const auto found = RectifyingSinglePlan(model, limit, progress)) {
                    out.found = true;
                    out.single = found->plan;
                    out.ati_pbar = found->ati;
                }
            } else {
                const std::int32_t from = out.best_faktor ? kFaktorFrom : out.faktor;
                const std::int32_t to = out.best_faktor ? kFaktorTo : out.faktor;
                if (const auto found = RectifyingDoublePlan(model, limit, from, to, progress)) {
                    out.found = true;
                    out.dbl = found->plan;
                    out.faktor = found->faktor;
                    out.ati_pbar = found->ati;
                }
            }
            if (out.found && out.criterion == Criterion::Ltpd)
                out.L_pt = dbl ? model.ExactOC(out.dbl, v.pt) : model.ExactOC(out.single, v.pt);
            break;
        }
        case Criterion::FixedC:
            if (!dbl) {
                if (const auto found = SmallestSingleForC(model, v.c, P.pbeta, P.beta, progress)) {
                    out.found = true;
                    out.single = *found;
                }
            } else if (const auto found = SmallestDoubleForC(model, out.faktor, v.c, P.pbeta, P.beta, progress)) {
                out.found = true;
                out.dbl = *found;
            }
            break;
        case Criterion::BestFaktor: {
            FaktorPlans plans =
                BestFaktorPlans(ctx.W(), P.N, P.palpha, P.pbeta, P.alpha, P.beta, kFaktorFrom, kFaktorTo, progress);
            out.faktors = std::move(plans.rows);
            out.best_row = plans.best;
            if (out.best_row) {
                const FaktorPlan& best = out.faktors[*out.best_row];
                out.found = true;
                out.dbl = *best.plan;
                out.faktor = best.faktor;
                out.L_palpha = best.L_palpha;
                out.L_pbeta = best.L_pbeta;
                out.asn_palpha = best.asn_palpha;
                out.asn_pbeta = best.asn_pbeta;
            }
            break;
        }
    }
}

// The measures of the plan found that the criterion reports besides those
// it was chosen by.
void Measure(RunContext& ctx, CriterionOutcome& out) {
    const DesignParameters& P = ctx.P();
    HypergeometricModel model(ctx.W(), P.N);
    const bool dbl = out.kind == PlanKind::Double;
    if (out.criterion == Criterion::FixedC) {
        out.L_palpha = dbl ? model.ExactOC(out.dbl, P.palpha) : model.ExactOC(out.single, P.palpha);
        out.L_pbeta = dbl ? model.ExactOC(out.dbl, P.pbeta) : model.ExactOC(out.single, P.pbeta);
        if (dbl) {
            out.asn_palpha = AverageSampleNumber(ctx.W(), P.N, out.dbl, P.palpha);
            out.asn_pbeta = AverageSampleNumber(ctx.W(), P.N, out.dbl, P.pbeta);
        }
    }
    const AoqlResult walk = dbl ? model.AOQL(out.dbl) : model.AOQL(out.single);
    out.aoql = walk.value;
    out.aoql_p = walk.p;
}

}  // namespace

RunOutcome CriterionPlan(RunContext& ctx) {
    CriterionState& criteria = ctx.state.criteria;
    criteria.outcome.reset();
    const CriterionParameters& v = criteria.values;
    CriterionOutcome out;
    out.criterion = v.criterion;
    out.kind = v.criterion == Criterion::BestFaktor ? PlanKind::Double : ctx.kind;
    out.best_faktor = out.kind == PlanKind::Double && v.criterion != Criterion::FixedC &&
                      (v.criterion == Criterion::BestFaktor || v.best_faktor);
    out.faktor = criteria.faktor;

    RunControl* control = ctx.W().control;
    if (control) control->SetStatus(CriterionTitle(out.criterion) + ": Suche");
    Search(ctx, out, SearchProgress{control, 0.0, 0.9});
    if (out.found) {
        if (control) {
            control->SetSpan(0.9, 1.0);
            control->SetStatus(CriterionTitle(out.criterion) + ": Durchschlupf");
        }
        Measure(ctx, out);
    }
    WriteResult(ctx, out);
    if (out.found) RememberOutcome(ctx, out);
    criteria.outcome = std::move(out);
    return RunOutcome::Finished();
}

}  // namespace stp
