#include "design/switching_rules.h"

#include "design/number_texts.h"

namespace stp {

namespace {

// 4.7.1: two rejections within this many consecutive lots tighten.
constexpr std::size_t kTighteningWindow = 5;
// 4.7.2: so many consecutive acceptances on tightened inspection relax.
constexpr int kRelaxingAcceptances = 5;
// 4.8: so many rejections on tightened inspection stop acceptance.
constexpr int kDiscontinuingRejections = 5;
// 4.7.3 a: so many preceding lots (at least) are counted.
constexpr std::size_t kReducingLots = 10;

std::string LotLabel(const LotResult& lot, std::size_t index) {
    return lot.lot.empty() ? "Los Nr. " + PlainInteger(static_cast<std::int64_t>(index) + 1) : "Los " + lot.lot;
}

[[noreturn]] void Refuse(const LotResult& lot, std::size_t index, const std::string& why) {
    throw HistoryError(lot.line, LotLabel(lot, index) + ": " + why);
}

// The counts of a lot against the plan in force: refused where they cannot
// belong to it.
void CheckLotSize(const LotResult& lot, std::size_t index) {
    if (lot.N < 1) Refuse(lot, index, "Losumfang N = " + PlainInteger(lot.N) + " ist kleiner als 1.");
}

void CheckCounts(const LotResult& lot, std::size_t index, const StandardLookup& lookup) {
    if (lot.defects1 < 0 || (lot.defects2 && *lot.defects2 < 0))
        Refuse(lot, index, "eine Zahl fehlerhafter Einheiten ist negativ.");
    const TablePlan& plan = lookup.plan;
    if (lookup.full_inspection) {
        if (lot.defects2)
            Refuse(lot, index, "bei 100-%-Prüfung (Los von " + PlainInteger(lot.N) +
                                   " Einheiten) gibt es keine zweite Stichprobe.");
        if (lot.defects1 > lot.N)
            Refuse(lot, index, PlainInteger(lot.defects1) + " fehlerhafte Einheiten, aber das Los hat nur " +
                                   PlainInteger(lot.N) + " Einheiten.");
        return;
    }
    if (lot.defects1 > plan.n1)
        Refuse(lot, index, PlainInteger(lot.defects1) + " fehlerhafte Einheiten, aber die " +
                               (plan.kind == PlanKind::Double ? "erste Stichprobe hat nur n1 = "
                                                              : "Stichprobe hat nur n = ") +
                               PlainInteger(plan.n1) + " Einheiten.");
    if (plan.kind == PlanKind::Single) {
        if (lot.defects2)
            Refuse(lot, index, "der Plan in Kraft ist ein Einfachplan (" + TablePlanText(plan) +
                                   "); eine zweite Stichprobe gibt es nicht.");
        return;
    }
    const bool decided = lot.defects1 <= plan.Ac1 || lot.defects1 >= plan.Re1;
    if (decided && lot.defects2)
        Refuse(lot, index, "die erste Stichprobe entscheidet schon (" + PlainInteger(lot.defects1) +
                               " fehlerhafte, Ac1 = " + PlainInteger(plan.Ac1) + ", Re1 = " +
                               PlainInteger(plan.Re1) + "); eine zweite wird nicht genommen.");
    if (!decided && !lot.defects2)
        Refuse(lot, index, "die erste Stichprobe entscheidet nicht (" + PlainInteger(lot.defects1) +
                               " fehlerhafte, Ac1 = " + PlainInteger(plan.Ac1) + ", Re1 = " +
                               PlainInteger(plan.Re1) + "); die Zahl der zweiten Stichprobe fehlt.");
    if (lot.defects2 && *lot.defects2 > plan.n2)
        Refuse(lot, index, PlainInteger(*lot.defects2) + " fehlerhafte Einheiten in der zweiten Stichprobe, aber "
                               "sie hat nur n2 = " + PlainInteger(plan.n2) + " Einheiten.");
}

LotDecision Judge(std::int64_t count, std::int32_t Ac, std::int32_t Re) {
    if (count <= Ac) return LotDecision::Accepted;
    if (count >= Re) return LotDecision::Rejected;
    return LotDecision::AcceptedInGap;
}

// The decision of a lot whose counts passed CheckCounts, with the items
// inspected and found.
void Decide(ReplayedLot& lot) {
    const LotResult& r = lot.result;
    const TablePlan& plan = lot.lookup.plan;
    const bool two = plan.kind == PlanKind::Double;
    if (lot.lookup.full_inspection) {
        // every item inspected: judged by the numbers for the largest sample
        lot.units = r.N;
        lot.defects = r.defects1;
        lot.decision = two ? Judge(r.defects1, plan.Ac2, plan.Re2) : Judge(r.defects1, plan.Ac1, plan.Re1);
        return;
    }
    lot.units = plan.n1;
    lot.defects = r.defects1;
    lot.decision = Judge(r.defects1, plan.Ac1, plan.Re1);
    if (two && lot.decision == LotDecision::AcceptedInGap) {
        lot.units += plan.n2;
        lot.defects += *r.defects2;
        lot.decision = Judge(lot.defects, plan.Ac2, plan.Re2);
    }
}

// The lots on normal inspection since it last began, as 4.7.1 and 4.7.3
// count them.
struct NormalLot {
    std::size_t index;
    bool rejected;
    std::int64_t units, defects;
};

// Conditions a and b of 4.7.3 over the accepted lots at the end of `run`:
// ten of them, or more while Table VIII asks for more sample units.
std::optional<ReducedConditions> CheckReduced(const std::vector<NormalLot>& run, int aql_column) {
    std::size_t accepted = 0;
    while (accepted < run.size() && !run[run.size() - 1 - accepted].rejected) ++accepted;
    if (accepted < kReducingLots) return std::nullopt;
    ReducedConditions c;
    for (std::size_t k = 1; k <= accepted; ++k) {
        const NormalLot& lot = run[run.size() - k];
        c.lots = static_cast<std::int32_t>(k);
        c.units += lot.units;
        c.defects += lot.defects;
        if (k < kReducingLots) continue;
        c.limit = LimitNumberFor(c.units, aql_column);
        if (c.limit.kind != LimitNumber::Kind::MoreLots) break;
    }
    c.met = c.limit.kind == LimitNumber::Kind::Number && c.defects <= c.limit.value;
    return c;
}

}  // namespace

std::string RuleParagraph(SwitchRule rule) {
    switch (rule) {
        case SwitchRule::NormalToTightened:
            return "4.7.1";
        case SwitchRule::TightenedToNormal:
            return "4.7.2";
        case SwitchRule::NormalToReduced:
            return "4.7.3";
        case SwitchRule::ReducedToNormalRejected:
            return "4.7.4 a";
        case SwitchRule::ReducedToNormalGap:
            return "4.7.4 b";
        case SwitchRule::Discontinued:
            return "4.8";
        case SwitchRule::None:
            break;
    }
    return {};
}

SwitchingReplay ReplaySwitching(const SwitchingScheme& scheme, const std::vector<LotResult>& lots) {
    SwitchingReplay replay;
    replay.scheme = scheme;
    Severity severity = Severity::Normal;
    std::vector<NormalLot> normal_run;
    int tightened_accepted_in_row = 0, tightened_rejected = 0;
    bool resume = false;
    for (std::size_t i = 0; i < lots.size(); ++i) {
        ReplayedLot lot;
        lot.result = lots[i];
        lot.severity = severity;
        lot.resumed = resume;
        resume = false;
        CheckLotSize(lot.result, i);
        lot.lookup = LookUpStandardPlan({lot.result.N, scheme.level, scheme.aql_column, severity, scheme.kind});
        CheckCounts(lot.result, i, lot.lookup);
        Decide(lot);
        const bool rejected = lot.decision == LotDecision::Rejected;

        Severity next = severity;
        switch (severity) {
            case Severity::Normal:
                if (rejected) {
                    // another rejection among the four lots before this one
                    for (std::size_t k = 1; k < kTighteningWindow && k <= normal_run.size(); ++k)
                        if (normal_run[normal_run.size() - k].rejected) {
                            lot.earlier_rejection = normal_run[normal_run.size() - k].index;
                            break;
                        }
                }
                normal_run.push_back({i, rejected, lot.units, lot.defects});
                if (lot.earlier_rejection) {
                    lot.rule = SwitchRule::NormalToTightened;
                    next = Severity::Tightened;
                } else if (!rejected) {
                    lot.reduced = CheckReduced(normal_run, scheme.aql_column);
                    if (lot.reduced && lot.reduced->met && scheme.reduced_allowed) {
                        lot.rule = SwitchRule::NormalToReduced;
                        next = Severity::Reduced;
                    }
                }
                break;
            case Severity::Tightened:
                if (rejected) {
                    tightened_accepted_in_row = 0;
                    if (++tightened_rejected == kDiscontinuingRejections) {
                        lot.rule = SwitchRule::Discontinued;
                        resume = true;
                        tightened_rejected = 0;
                    }
                } else if (++tightened_accepted_in_row == kRelaxingAcceptances) {
                    lot.rule = SwitchRule::TightenedToNormal;
                    next = Severity::Normal;
                }
                break;
            case Severity::Reduced:
                if (rejected) {
                    lot.rule = SwitchRule::ReducedToNormalRejected;
                    next = Severity::Normal;
                } else if (lot.decision == LotDecision::AcceptedInGap) {
                    lot.rule = SwitchRule::ReducedToNormalGap;
                    next = Severity::Normal;
                }
                break;
        }
        if (next != severity) {
            normal_run.clear();
            tightened_accepted_in_row = 0;
            tightened_rejected = 0;
            severity = next;
        }
        replay.lots.push_back(std::move(lot));
    }
    replay.next_severity = severity;
    replay.discontinued = resume;
    if (!lots.empty())
        replay.next_plan = LookUpStandardPlan({lots.back().N, scheme.level, scheme.aql_column, severity, scheme.kind});
    return replay;
}

namespace {

std::string PlanKindWord(PlanKind kind) { return kind == PlanKind::Double ? "Doppelplan" : "Einfachplan"; }

// "L: n = 200, Ac = 5, Re = 6" or "100-%-Prüfung (D: n = 8, Ac = 1, Re = 2)".
std::string PlanInForce(const StandardLookup& lookup) {
    const std::string plan = std::string(1, lookup.letter_used) + ": " + TablePlanText(lookup.plan);
    return lookup.full_inspection ? "100-%-Prüfung (" + plan + ")" : plan;
}

std::string CountsText(const ReplayedLot& lot) {
    const LotResult& r = lot.result;
    if (r.defects2)
        return PlainInteger(r.defects1) + " + " + PlainInteger(*r.defects2) + " = " + PlainInteger(lot.defects) +
               " fehlerhaft";
    return PlainInteger(r.defects1) + " fehlerhaft";
}

std::string DecisionText(LotDecision decision) {
    switch (decision) {
        case LotDecision::AcceptedInGap:
            return "angenommen (zwischen Ac und Re)";
        case LotDecision::Rejected:
            return "zurückgewiesen";
        case LotDecision::Accepted:
            break;
    }
    return "angenommen";
}

std::string LimitText(const ReducedConditions& c) {
    switch (c.limit.kind) {
        case LimitNumber::Kind::Number:
            return "Grenzzahl " + PlainInteger(c.limit.value);
        case LimitNumber::Kind::MoreLots:
            return "zu wenige Stichprobeneinheiten für eine Grenzzahl";
        case LimitNumber::Kind::NotTabulated:
            break;
    }
    return "keine Grenzzahl für so viele Stichprobeneinheiten";
}

std::string ConditionsText(const ReducedConditions& c) {
    return "die letzten " + PlainInteger(c.lots) + " Lose normal geprüft und angenommen, " +
           PlainInteger(c.defects) + " fehlerhafte in " + PlainInteger(c.units) + " Stichprobeneinheiten, " +
           LimitText(c);
}

std::string NextSeverityClause(Severity severity) { return "ab dem nächsten Los " + SeverityText(severity); }

std::string SwitchText(const ReplayedLot& lot, const std::vector<ReplayedLot>& lots) {
    const std::string paragraph = " (" + RuleParagraph(lot.rule) + ")";
    switch (lot.rule) {
        case SwitchRule::NormalToTightened: {
            const ReplayedLot& earlier = lots[*lot.earlier_rejection];
            return "2 von höchstens 5 aufeinanderfolgenden Losen zurückgewiesen (" +
                   LotLabel(earlier.result, *lot.earlier_rejection) + " und dieses): " +
                   NextSeverityClause(Severity::Tightened) + paragraph;
        }
        case SwitchRule::TightenedToNormal:
            return "5 aufeinanderfolgende Lose bei verschärfter Prüfung angenommen: " +
                   NextSeverityClause(Severity::Normal) + paragraph;
        case SwitchRule::NormalToReduced:
            return ConditionsText(*lot.reduced) + "; Fertigung stetig und reduzierte Prüfung gewünscht: " +
                   NextSeverityClause(Severity::Reduced) + paragraph;
        case SwitchRule::ReducedToNormalRejected:
            return "bei reduzierter Prüfung zurückgewiesen: " + NextSeverityClause(Severity::Normal) + paragraph;
        case SwitchRule::ReducedToNormalGap:
            return "bei reduzierter Prüfung zwischen Ac und Re angenommen: " + NextSeverityClause(Severity::Normal) +
                   paragraph;
        case SwitchRule::Discontinued:
            return "5 Lose bei verschärfter Prüfung zurückgewiesen: die Annahme nach der Norm ruht, bis die Ursache "
                   "behoben ist; danach verschärfte Prüfung" + paragraph;
        case SwitchRule::None:
            break;
    }
    return {};
}

}  // namespace

std::vector<std::string> ReplayLines(const SwitchingReplay& replay, const std::string& sep) {
    const SwitchingScheme& s = replay.scheme;
    std::vector<std::string> lines;
    lines.push_back("Prüfniveau " + std::string(InspectionLevelName(s.level)) + ", AQL " +
                    AqlText(s.aql_column, sep) + ", " + PlanKindWord(s.kind) + "; Beginn mit normaler Prüfung.");
    bool reduced_noted = false;
    for (std::size_t i = 0; i < replay.lots.size(); ++i) {
        const ReplayedLot& lot = replay.lots[i];
        if (lot.resumed) lines.push_back("  Prüfung nach Abhilfe wieder aufgenommen.");
        lines.push_back(LotLabel(lot.result, i) + ": N = " + PlainInteger(lot.result.N) + ", " +
                        SeverityText(lot.severity) + ", " + PlanInForce(lot.lookup) + "; " + CountsText(lot) +
                        " → " + DecisionText(lot.decision));
        if (lot.rule != SwitchRule::None) {
            lines.push_back("  → " + SwitchText(lot, replay.lots));
        } else if (lot.reduced && lot.reduced->met && !reduced_noted) {
            // said once per spell of normal inspection
            lines.push_back("  Bedingungen a und b für reduzierte Prüfung erfüllt (" + ConditionsText(*lot.reduced) +
                            "); stetige Fertigung und Zustimmung der zuständigen Stelle nicht bestätigt, also weiter "
                            "normale Prüfung (4.7.3 c, d).");
            reduced_noted = true;
        }
        if (lot.rule != SwitchRule::None) reduced_noted = false;
    }
    std::string next = "Nächstes Los";
    if (replay.next_plan) next += " (N = " + PlainInteger(replay.next_plan->request.N) + " wie das letzte)";
    next += ": ";
    if (replay.discontinued) next += "Annahme ruht bis zur Abhilfe, danach ";
    next += SeverityText(replay.next_severity);
    if (replay.next_plan) next += ", " + PlanInForce(*replay.next_plan);
    lines.push_back(next + ".");
    return lines;
}

}  // namespace stp
