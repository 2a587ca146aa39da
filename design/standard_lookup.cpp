#include "design/standard_lookup.h"

#include <charconv>
#include <stdexcept>

#include "design/number_texts.h"
#include "design/plan_checks.h"
#include "design/plan_notation.h"

namespace stp {

namespace {

// The AQL up to which the columns may mean percent nonconforming; above it
// they count nonconformities per hundred units.
constexpr int kLastPercentColumn = 15;  // AQL 10

std::size_t RowOf(std::span<const MasterRow> rows, char letter) {
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (rows[r].letter == letter) return r;
    throw std::logic_error(std::string("no row for code letter ") + letter);
}

bool HoldsPlan(const MasterCell& cell) { return cell.kind == CellKind::Plan || cell.kind == CellKind::UseSingle; }

TablePlan PlanOf(PlanKind kind, const MasterRow& row, const MasterCell& cell) {
    return {kind, row.n1, row.n2, cell.Ac1, cell.Re1, cell.Ac2, cell.Re2};
}

std::int64_t LargestSample(const TablePlan& plan) {
    return plan.kind == PlanKind::Double ? static_cast<std::int64_t>(plan.n1) + plan.n2 : plan.n1;
}

}  // namespace

StandardLookup LookUpStandardPlan(const StandardRequest& request) {
    StandardLookup out;
    out.request = request;
    out.code_letter = CodeLetter(request.N, request.level);
    const int col = request.aql_column;
    PlanKind kind = request.kind;
    std::span<const MasterRow> rows = MasterTable(kind, request.severity);
    std::size_t r = RowOf(rows, out.code_letter);
    while (rows[r].cells[col].kind != CellKind::Plan) {
        const MasterCell& cell = rows[r].cells[col];
        if (cell.kind == CellKind::UseSingle) {
            out.steps.push_back({LookupStep::Kind::UseSingle, rows[r].letter, rows[r].letter});
            kind = PlanKind::Single;
            rows = MasterTable(kind, request.severity);
            r = RowOf(rows, out.steps.back().to);
            continue;
        }
        LookupStep step{cell.kind == CellKind::Up ? LookupStep::Kind::Up : LookupStep::Kind::Down, rows[r].letter};
        std::ptrdiff_t dir = step.kind == LookupStep::Kind::Up ? -1 : 1;
        const auto inside = [&](std::ptrdiff_t s) { return s >= 0 && s < static_cast<std::ptrdiff_t>(rows.size()); };
        if (!inside(static_cast<std::ptrdiff_t>(r) + dir)) {
            step.kind = LookupStep::Kind::OffTable;
            dir = -dir;
        }
        // the arrow spans the cells without a plan up to the first plan
        std::ptrdiff_t s = static_cast<std::ptrdiff_t>(r) + dir;
        while (inside(s) && !HoldsPlan(rows[s].cells[col])) s += dir;
        if (!inside(s)) throw std::logic_error("a column of a master table without a plan");
        step.to = rows[s].letter;
        out.steps.push_back(step);
        r = static_cast<std::size_t>(s);
    }
    out.letter_used = rows[r].letter;
    out.plan = PlanOf(kind, rows[r], rows[r].cells[col]);
    out.full_inspection = LargestSample(out.plan) >= request.N;
    return out;
}

bool HasReducedGap(const TablePlan& plan) {
    if (plan.kind == PlanKind::Double) return plan.Re2 - plan.Ac2 > 1;
    return plan.Re1 - plan.Ac1 > 1;
}

SinglePlan MeasuredSinglePlan(const TablePlan& plan) { return {plan.n1, plan.Re1 - 1}; }

DoublePlan MeasuredDoublePlan(const TablePlan& plan) {
    return {plan.n1, plan.n2, plan.Ac1, plan.Re1 - 1, plan.Re2 - 1};
}

std::optional<PlanSnapshot> SnapshotOf(const StandardLookup& lookup) {
    if (lookup.full_inspection) return std::nullopt;
    const std::int32_t N = lookup.request.N;
    if (lookup.plan.kind == PlanKind::Double) return PlanSnapshot::Double(N, MeasuredDoublePlan(lookup.plan));
    return PlanSnapshot::Single(N, MeasuredSinglePlan(lookup.plan));
}

double AqlFraction(int aql_column) {
    // Read from the decimal text of AQL / 100 ("0.065" gives "0.00065"), so
    // that it has the bits of the fraction a user types.
    std::string digits(AqlColumnText(aql_column));
    std::size_t point = digits.find('.');
    if (point == std::string::npos) point = digits.size();
    digits.erase(point, 1);
    const std::ptrdiff_t new_point = static_cast<std::ptrdiff_t>(point) - 2;
    const std::string text = new_point > 0 ? digits.substr(0, new_point) + "." + digits.substr(new_point)
                                           : "0." + std::string(-new_point, '0') + digits;
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::optional<std::string> WhyNoMeasures(const StandardLookup& lookup) {
    if (lookup.request.aql_column > kLastPercentColumn)
        return "Eine AQL über 10 zählt Fehler je hundert Einheiten; die Kenngrößen des Programms gelten "
               "fehlerhaften Einheiten (Anteil höchstens 10 %), deshalb werden keine berechnet.";
    if (lookup.full_inspection)
        return "100-%-Prüfung: jede Einheit des Loses wird geprüft, es gibt keine Kenngrößen einer Stichprobe.";
    const PlanSnapshot plan = *SnapshotOf(lookup);  // a sample: the lot is not inspected in full
    const bool evaluable = plan.IsDouble() ? DoublePlanEvaluable(plan.N, plan.AsDouble())
                                           : SinglePlanEvaluable(plan.N, plan.AsSingle());
    if (!evaluable)
        return "Der Plan lässt sich für N = " + PlainInteger(plan.N) + " nicht auswerten (Annahmezahl über dem "
               "Stichprobenumfang).";
    return std::nullopt;
}

std::string SeverityText(Severity severity) {
    switch (severity) {
        case Severity::Tightened:
            return "verschärfte Prüfung";
        case Severity::Reduced:
            return "reduzierte Prüfung";
        case Severity::Normal:
            break;
    }
    return "normale Prüfung";
}

std::string TableName(PlanKind kind, Severity severity) {
    const std::string base = kind == PlanKind::Double ? "III-" : "II-";
    switch (severity) {
        case Severity::Tightened:
            return base + "B";
        case Severity::Reduced:
            return base + "C";
        case Severity::Normal:
            break;
    }
    return base + "A";
}

std::string AqlText(int aql_column, const std::string& sep) {
    std::string text(AqlColumnText(aql_column));
    const std::size_t point = text.find('.');
    if (point != std::string::npos) text.replace(point, 1, sep);
    return text;
}

std::string TablePlanText(const TablePlan& plan) {
    if (plan.kind == PlanKind::Double)
        return UsualNotationText(DoubleNotation{plan.n1, plan.n2, plan.Ac1, plan.Re1, plan.Ac2, plan.Re2});
    return UsualNotationText(SingleNotation{plan.n1, plan.Ac1, plan.Re1});
}

namespace {

std::string PlanKindText(PlanKind kind) { return kind == PlanKind::Double ? "Doppelplan" : "Einfachplan"; }

std::string Letter(char letter) { return std::string(1, letter); }

std::string StepText(const LookupStep& step, const StandardRequest& request) {
    switch (step.kind) {
        case LookupStep::Kind::Down:
            return "Pfeil nach unten bei " + Letter(step.from) + ": es gilt der erste Plan darunter, bei " +
                   Letter(step.to) + ".";
        case LookupStep::Kind::Up:
            return "Pfeil nach oben bei " + Letter(step.from) + ": es gilt der erste Plan darüber, bei " +
                   Letter(step.to) + ".";
        case LookupStep::Kind::OffTable:
            return "Der Pfeil bei " + Letter(step.from) + " zeigt aus der Tabelle hinaus. Die Norm lässt diesen "
                   "Fall offen; das Programm nimmt den ersten Plan in der Gegenrichtung derselben Spalte, bei " +
                   Letter(step.to) + ".";
        case LookupStep::Kind::UseSingle:
            break;
    }
    return "„*“ bei " + Letter(step.from) + ": es gilt der Einfachplan derselben Prüfschärfe, desselben "
           "Kennbuchstabens und derselben AQL (Tabelle " + TableName(PlanKind::Single, request.severity) + ").";
}

std::string LotRangeText(std::int32_t N) {
    for (const LotSizeRange& range : CodeLetterTable())
        if (range.lot_max == 0 || N <= range.lot_max)
            return range.lot_max == 0 ? "ab " + PlainInteger(range.lot_min)
                                      : PlainInteger(range.lot_min) + " bis " + PlainInteger(range.lot_max);
    return {};
}

std::string GapText(const TablePlan& plan) {
    if (plan.kind == PlanKind::Double)
        return "Reduzierte Prüfung: liegt die Zahl fehlerhafter Einheiten beider Stichproben über Ac2 = " +
               PlainInteger(plan.Ac2) + " und unter Re2 = " + PlainInteger(plan.Re2) +
               ", wird das Los angenommen, und ab dem nächsten Los gilt wieder normale Prüfung. Die Kenngrößen "
               "zählen ein solches Los als angenommen (c3 = Re2 − 1 = " + PlainInteger(plan.Re2 - 1) + ").";
    return "Reduzierte Prüfung: liegt die Zahl fehlerhafter Einheiten über Ac = " + PlainInteger(plan.Ac1) +
           " und unter Re = " + PlainInteger(plan.Re1) +
           ", wird das Los angenommen, und ab dem nächsten Los gilt wieder normale Prüfung. Die Kenngrößen "
           "zählen ein solches Los als angenommen (c = Re − 1 = " + PlainInteger(plan.Re1 - 1) + ").";
}

}  // namespace

std::vector<std::string> ExplainLookup(const StandardLookup& lookup, const std::string& sep) {
    const StandardRequest& req = lookup.request;
    std::vector<std::string> lines;
    lines.push_back("Kennbuchstabe " + Letter(lookup.code_letter) + ": Losumfang N = " + PlainInteger(req.N) +
                    " (Zeile " + LotRangeText(req.N) + "), Prüfniveau " +
                    std::string(InspectionLevelName(req.level)) + ".");
    lines.push_back(PlanKindText(req.kind) + ", " + SeverityText(req.severity) + " (Tabelle " +
                    TableName(req.kind, req.severity) + "), AQL " + AqlText(req.aql_column, sep) + ".");
    for (const LookupStep& step : lookup.steps) lines.push_back(StepText(step, req));
    lines.push_back("Plan von Kennbuchstabe " + Letter(lookup.letter_used) + ": " + TablePlanText(lookup.plan) +
                    ".");
    if (lookup.full_inspection) {
        const std::int64_t sample = LargestSample(lookup.plan);
        lines.push_back("Die Stichprobe (" + PlainInteger(sample) + " Einheiten" +
                        (lookup.plan.kind == PlanKind::Double ? " in beiden Stichproben" : std::string()) +
                        ") erreicht den Losumfang N = " + PlainInteger(req.N) +
                        ": 100-%-Prüfung, jede Einheit des Loses wird geprüft.");
    } else if (req.severity == Severity::Reduced && HasReducedGap(lookup.plan)) {
        lines.push_back(GapText(lookup.plan));
    }
    return lines;
}

std::vector<std::string> StandardMeasureLines(const PlanMeasures& m, bool with_pbeta, const std::string& sep) {
    const auto at = [&](double p) { return "p = " + GeneralText(p, sep); };
    std::vector<std::string> lines;
    lines.push_back("Annahmewahrscheinlichkeit bei der AQL (" + at(m.palpha) + "): L = " + FormatReal(6, m.L_palpha, sep));
    if (with_pbeta) lines.push_back("Annahmewahrscheinlichkeit bei " + at(m.pbeta) + ": L = " + FormatReal(6, m.L_pbeta, sep));
    const auto efforts = [&](const std::string& label, double at_palpha, double at_pbeta) {
        std::string line = label + " bei " + at(m.palpha) + ": " + OneDecimalText(at_palpha, sep);
        if (with_pbeta) line += ", bei " + at(m.pbeta) + ": " + OneDecimalText(at_pbeta, sep);
        lines.push_back(line);
    };
    if (m.effort_palpha && m.effort_pbeta)
        efforts("Prüfaufwand nicht abbrechende Kontrolle", *m.effort_palpha, *m.effort_pbeta);
    efforts("Prüfaufwand abbrechende Kontrolle", m.curtailed_effort_palpha, m.curtailed_effort_pbeta);
    lines.push_back("maximaler Durchschlupf: " + FormatReal(4, m.aoql, sep) + " bei " + at(m.aoql_p));
    return lines;
}

}  // namespace stp
