#pragma once
// What the program keeps from run to run: the design parameters offered as
// prompt defaults, the work tables, the summary lines and the regional
// settings. The window owns one; every test starts from a fresh one.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "design/criteria.h"
#include "design/plan_snapshot.h"
#include "design/printed_measures.h"
#include "design/regional.h"
#include "design/run_kinds.h"
#include "stats/aoql.h"
#include "stats/workspace.h"

namespace stp {

struct DesignParameters {
    double palpha = 0.0;
    double pbeta = 0.0;
    double alpha = 0.0;
    double beta = 0.0;
    std::int32_t N = 0;
    std::int32_t nstuetz = 0;
    std::int32_t n = 0, c = 0;
    std::int32_t n1 = 0, n2 = 0, c1 = 0, c2 = 0, c3 = 0;
    bool DefaultsSet = false;
};

// Seven text lines, numbered 1 to 7, of at most 255 bytes each.
class SummaryLines {
public:
    static constexpr int kCount = 7;
    static constexpr std::size_t kMaxBytes = 255;

    // Assigns a whole line; a longer text is cut to its first 255 bytes,
    // never inside a UTF-8 character. The line numbers are the program's
    // own: a number outside 1 … 7 is ignored.
    void Set(int line, const std::string& text);
    // Line 1 … 7; an empty text for any other number.
    const std::string& Get(int line) const;
    // Every line a single blank, as at the start of a run.
    void Reset();

private:
    std::array<std::string, kCount> lines_{};
};

// Lines 1 to 7 of the summary and three lines of a single blank.
std::array<std::string, 10> CopySummaryLines(const SummaryLines& summary);

// The measures of the last plan that its run computed, with the lot
// qualities it took them at: whoever asks for them again at the same
// qualities (the command line's report) takes these bits instead of
// computing them a second time. Empty where the run did not compute one.
struct KnownMeasures {
    double palpha = 0.0, pbeta = 0.0;
    std::optional<double> L_palpha, L_pbeta;
    std::optional<double> effort_palpha, effort_pbeta;  // double plans: without curtailed inspection
    std::optional<double> curtailed_effort_palpha, curtailed_effort_pbeta;
    std::optional<double> aoql, aoql_p;

    void KnowOC(double at_palpha, double at_pbeta) {
        L_palpha = at_palpha;
        L_pbeta = at_pbeta;
    }
    // Efforts the run printed: only computed values are known.
    void KnowCurtailedEfforts(const PrintedEffort& at_palpha, const PrintedEffort& at_pbeta) {
        if (at_palpha.exact) curtailed_effort_palpha = at_palpha.value;
        if (at_pbeta.exact) curtailed_effort_pbeta = at_pbeta.value;
    }
    void KnowEfforts(const PrintedDoubleEfforts& at_palpha, const PrintedDoubleEfforts& at_pbeta) {
        effort_palpha = at_palpha.uncurtailed;
        effort_pbeta = at_pbeta.uncurtailed;
        KnowCurtailedEfforts(at_palpha.curtailed, at_pbeta.curtailed);
    }
    void KnowAoql(const AoqlResult& walk) {
        if (!walk.exact) return;  // a value that prints as the AOQL does
        aoql = walk.value;
        aoql_p = walk.p;
    }
};

struct RunState {
    DesignParameters params;
    Workspace work;
    SummaryLines summary;
    RegionalSettings regional;
    std::filesystem::path result_path = "erg.txt";
    // Whether the last run created the result file (the window then names it).
    bool result_written = false;
    // The plan that the last run found or evaluated, for the charts; none
    // when it ended without one.
    std::optional<PlanSnapshot> last_plan;
    KnownMeasures last_measures;  // of last_plan; emptied with every plan remembered
    CriterionState criteria;      // the design criteria's values and last outcome

    const std::string& Sep() const { return regional.decimal_separator; }
};

}  // namespace stp
