#pragma once
// The plan a contract names by lot size, inspection level and AQL: the code
// letter from Table I, then the master table of the severity in force,
// following its arrows to a plan. The plan converts into the program's own
// plans, so that the usual measures give its exact behaviour for the lot.
//
// Conventions where the tables leave room:
// - An arrow that points off the table (up from letter A) is followed the
//   other way: the first plan below in the same column.
// - "*" in a double table gives the single plan of the same severity, at the
//   letter where the "*" stands and the same AQL.
// - The sample reaches the lot (single: n ≥ N; double: n1 + n2 ≥ N, as the
//   second sample must fit into what the first leaves): 100 % inspection.
// - Reduced plans may leave a gap between Ac and Re: a count in the gap
//   accepts the lot (and brings back normal inspection), so the measures
//   count the lot as accepted: c = Re − 1, c3 = Re2 − 1.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "design/plan_measures.h"
#include "design/plan_snapshot.h"
#include "design/standard_tables.h"
#include "stats/plan.h"

namespace stp {

struct StandardRequest {
    std::int32_t N = 0;
    InspectionLevel level = InspectionLevel::II;
    int aql_column = 10;  // AQL 1.0
    Severity severity = Severity::Normal;
    PlanKind kind = PlanKind::Single;
};

// A plan as the tables print it: single plans use n1, Ac1, Re1; double plans
// count Ac2 and Re2 over both samples.
struct TablePlan {
    PlanKind kind = PlanKind::Single;
    std::int32_t n1 = 0, n2 = 0;
    std::int32_t Ac1 = 0, Re1 = 0, Ac2 = 0, Re2 = 0;
    bool operator==(const TablePlan&) const = default;
};

// One move of the look-up from a cell to the cell whose plan applies.
struct LookupStep {
    enum class Kind {
        Down,       // an arrow down: the first plan below
        Up,         // an arrow up: the first plan above
        OffTable,   // an arrow pointing off the table: the first plan the other way
        UseSingle,  // "*" in a double table: the single table, same letter and AQL
    };
    Kind kind = Kind::Down;
    char from = 'A';  // the letter whose cell holds the arrow or "*"
    char to = 'A';    // the letter where the look-up goes on
};

struct StandardLookup {
    StandardRequest request;
    char code_letter = 'A';  // Table I
    char letter_used = 'A';  // the letter whose plan applies
    std::vector<LookupStep> steps;
    TablePlan plan;               // the plan the tables give (single where "*" led there)
    bool full_inspection = false;  // the sample reaches the lot: inspect every item
};

StandardLookup LookUpStandardPlan(const StandardRequest& request);

// Whether a count above Ac (Ac2) and below Re (Re2) accepts the lot on
// reduced inspection.
bool HasReducedGap(const TablePlan& plan);

// The plan in the program's notation: accepted up to Re − 1 (single) and
// c1 = Ac1, c2 = Re1 − 1, c3 = Re2 − 1 (double).
SinglePlan MeasuredSinglePlan(const TablePlan& plan);
DoublePlan MeasuredDoublePlan(const TablePlan& plan);
// The looked-up plan as the chart window and the measures take a plan;
// none where the lot is inspected in full.
std::optional<PlanSnapshot> SnapshotOf(const StandardLookup& lookup);

// The lot fraction nonconforming at the AQL (AQL / 100), where the measures
// are taken as the producer's point.
double AqlFraction(int aql_column);
// Why the looked-up plan has no measures for its lot, in the user's words;
// none where MeasurePlan can evaluate *SnapshotOf(lookup) at AqlFraction.
std::optional<std::string> WhyNoMeasures(const StandardLookup& lookup);

// German names as the texts use them: "normale", "verschärfte", "reduzierte"
// Prüfung; "Einfachplan", "Doppelplan"; the table number ("II-A" … "III-C").
std::string SeverityText(Severity severity);
std::string TableName(PlanKind kind, Severity severity);
// The AQL column heading with the regional decimal separator.
std::string AqlText(int aql_column, const std::string& sep);
// "n = 200, Ac = 5, Re = 6" or "n1 = 125, Ac1 = 2, Re1 = 5; n2 = 125, Ac2 = 6, Re2 = 7",
// both Ac2 and Re2 counted over both samples.
std::string TablePlanText(const TablePlan& plan);

// The look-up in words, line by line: the code letter, the table, every
// arrow followed, the conventions used, the plan and what it means.
std::vector<std::string> ExplainLookup(const StandardLookup& lookup, const std::string& sep);

// The measures of a looked-up plan in words: L at the AQL and, where
// `with_pbeta`, at the consumer's quality, the inspection efforts and the
// AOQL, in the number texts of "Einzelwerte".
std::vector<std::string> StandardMeasureLines(const PlanMeasures& measures, bool with_pbeta,
                                              const std::string& sep);

}  // namespace stp
