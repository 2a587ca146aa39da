#include "design/plan_assessment.h"

#include <cmath>

#include "design/number_texts.h"
#include "stats/ati.h"
#include "stats/double_plan.h"
#include "stats/single_plan.h"

namespace stp {

namespace {

using LD = long double;

constexpr const char* kMet = "erfüllt";
constexpr const char* kMissed = "verfehlt: ";
constexpr const char* kNotAssessable = "nicht bewertbar";
constexpr const char* kNoDesignPoints = "keine Entwurfspunkte";

PointValues ValuesAt(Workspace& ws, const PlanSnapshot& plan, double p) {
    PointValues v;
    if (plan.IsDouble()) {
        v.oc = DoubleOC(ws, plan.N, plan.AsDouble(), p);
        const DoubleEfforts efforts = DoubleEffort(ws, plan.N, plan.AsDouble(), p);
        v.uncurtailed = efforts.uncurtailed;
        v.curtailed = efforts.curtailed;
        v.ati = DoubleATI(ws, plan.N, plan.AsDouble(), p);
    } else {
        v.oc = SingleOC(ws, plan.N, plan.AsSingle(), p);
        // one sample, inspected in full unless curtailed
        v.uncurtailed = v.oc < 0.0 ? -1.0 : static_cast<double>(plan.AsSingle().n);
        v.curtailed = SingleCurtailedEffort(ws, plan.N, plan.AsSingle(), p);
        v.ati = SingleATI(ws, plan.N, plan.AsSingle(), p);
    }
    return v;
}

}  // namespace

PlanAssessment AssessPlan(Workspace& ws, const PlanSnapshot& plan) {
    PlanAssessment a;
    if (!plan.design) return a;
    const DesignPoints& d = *plan.design;
    a.has_design_points = true;
    a.at_palpha = ValuesAt(ws, plan, d.palpha);
    a.at_pbeta = ValuesAt(ws, plan, d.pbeta);
    a.valid = a.at_palpha.oc >= 0.0 && a.at_pbeta.oc >= 0.0;
    a.producer_risk = static_cast<double>(1.0L - a.at_palpha.oc);
    a.consumer_risk = a.at_pbeta.oc;
    if (a.valid) {
        a.producer_met = static_cast<LD>(a.at_palpha.oc) >= 1.0L - d.alpha;
        a.consumer_met = a.at_pbeta.oc <= d.beta;
    }
    return a;
}

std::string DesignValueText(double value, const std::string& sep) {
    int decimals = 2;
    // the fewest decimals (two at least) that show the value as it was entered
    while (decimals < 12 && std::fabs(std::round(value * std::pow(10.0, decimals)) / std::pow(10.0, decimals) - value) >
                                1e-13 * std::fmax(1.0, std::fabs(value)))
        ++decimals;
    return FixedText(value, decimals, sep);
}

std::string VerdictText(const PlanSnapshot& plan, const PlanAssessment& a, const std::string& sep) {
    if (!a.has_design_points || !plan.design) return kNoDesignPoints;
    if (!a.valid) return kNotAssessable;
    if (a.Meets()) return kMet;
    std::string text = kMissed;
    if (!a.producer_met)
        text += "L(palpha) = " + FormatReal(4, a.at_palpha.oc, sep) + " < 1 − alpha = " +
                DesignValueText(static_cast<double>(1.0L - plan.design->alpha), sep);
    if (!a.consumer_met) {
        if (!a.producer_met) text += "; ";
        text += "L(pbeta) = " + FormatReal(4, a.at_pbeta.oc, sep) + " > beta = " + DesignValueText(plan.design->beta, sep);
    }
    return text;
}

}  // namespace stp
