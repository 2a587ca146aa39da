#pragma once
// The switching rules of MIL-STD-105E over a history of lots: replayed from
// normal inspection, each lot is judged by the plan of the severity in force
// for its lot size, and its decision may switch the severity for the next
// lot:
//   4.7.1 normal → tightened: 2 lots rejected within 5 or fewer consecutive lots;
//   4.7.2 tightened → normal: 5 consecutive lots accepted;
//   4.7.3 normal → reduced: the preceding 10 lots (more where Table VIII asks)
//         on normal inspection all accepted, their defectives at or below the
//         limit number of Table VIII, and — judged by the user — steady
//         production and the responsible authority's consent;
//   4.7.4 reduced → normal: a lot rejected, or accepted with a count between
//         Ac and Re;
//   4.8   5 lots rejected on tightened inspection: acceptance stops until
//         corrective action; inspection then resumes on tightened.
// Only the results on original inspection count; the history holds those.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "design/standard_lookup.h"

namespace stp {

// One lot as inspected: its size and the nonconforming items found in the
// first sample and, where one was taken, the second.
struct LotResult {
    std::string lot;        // the lot's name as given (may be empty)
    std::int64_t line = 0;  // its line in the history file; 0 where entered by hand
    std::int32_t N = 0;
    std::int32_t defects1 = 0;
    std::optional<std::int32_t> defects2;
    bool operator==(const LotResult&) const = default;
};

struct SwitchingScheme {
    InspectionLevel level = InspectionLevel::II;
    int aql_column = 10;
    PlanKind kind = PlanKind::Single;
    // Conditions c and d of 4.7.3 (production at a steady rate, reduced
    // inspection considered desirable by the responsible authority): only
    // the user can judge them.
    bool reduced_allowed = false;
};

// A history that cannot belong to the plans in force: `text` names the lot
// and says why; `line` is the lot's line in the file (0 for lots entered by
// hand).
class HistoryError : public std::runtime_error {
public:
    HistoryError(std::int64_t line, const std::string& text) : std::runtime_error(text), line_(line) {}
    std::int64_t Line() const { return line_; }

private:
    std::int64_t line_;
};

enum class LotDecision {
    Accepted,
    AcceptedInGap,  // reduced inspection: a count above Ac and below Re
    Rejected,
};

enum class SwitchRule {
    None,
    NormalToTightened,        // 4.7.1
    TightenedToNormal,        // 4.7.2
    NormalToReduced,          // 4.7.3
    ReducedToNormalRejected,  // 4.7.4 a
    ReducedToNormalGap,       // 4.7.4 b
    Discontinued,             // 4.8
};
// "4.7.1" … "4.7.4 b", "4.8"; empty for None.
std::string RuleParagraph(SwitchRule rule);

// Conditions a and b of 4.7.3 at an accepted lot on normal inspection.
struct ReducedConditions {
    std::int32_t lots = 0;     // lots counted (10, or more where Table VIII asks for more)
    std::int64_t units = 0;    // sample units inspected in them, every sample counted
    std::int64_t defects = 0;  // nonconforming items found in those samples
    LimitNumber limit;         // Table VIII for `units`
    bool met = false;          // a and b hold
};

struct ReplayedLot {
    LotResult result;
    Severity severity = Severity::Normal;  // in force for this lot
    bool resumed = false;  // the first lot after acceptance was discontinued (corrective action taken)
    StandardLookup lookup;
    std::int64_t units = 0;    // items inspected
    std::int64_t defects = 0;  // nonconforming items found in them
    LotDecision decision = LotDecision::Accepted;
    // Conditions a and b of 4.7.3, taken at accepted lots on normal
    // inspection once 10 lots have been accepted there in a row.
    std::optional<ReducedConditions> reduced;
    SwitchRule rule = SwitchRule::None;
    // 4.7.1: the lot rejected before this one (index into the history).
    std::optional<std::size_t> earlier_rejection;
};

struct SwitchingReplay {
    SwitchingScheme scheme;
    std::vector<ReplayedLot> lots;
    Severity next_severity = Severity::Normal;
    bool discontinued = false;  // the last lot stopped acceptance until corrective action
    // The plan for a next lot of the last lot's size; none for an empty history.
    std::optional<StandardLookup> next_plan;
};

// Replays `lots` in order from normal inspection. Throws HistoryError for the
// first lot whose results cannot belong to the plan in force.
SwitchingReplay ReplaySwitching(const SwitchingScheme& scheme, const std::vector<LotResult>& lots);

// The replay in words: a line on the scheme, per lot its line (and a second
// line for a switch or a note), and last the severity and plan for the next
// lot.
std::vector<std::string> ReplayLines(const SwitchingReplay& replay, const std::string& sep);

}  // namespace stp
