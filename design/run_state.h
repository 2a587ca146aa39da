#pragma once
// What the program keeps from run to run: the design parameters offered as
// prompt defaults, the work tables, the summary lines and the regional
// settings. The window owns one; every test starts from a fresh one.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "design/regional.h"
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
    // never inside a UTF-8 character.
    void Set(int line, const std::string& text);
    const std::string& Get(int line) const;
    // Every line a single blank, as at the start of a run.
    void Reset();

private:
    std::array<std::string, kCount> lines_{};
};

// Lines 1 to 7 of the summary and three lines of a single blank.
std::array<std::string, 10> CopySummaryLines(const SummaryLines& summary);

// The plan that the last run looked at, for the charts.
struct PlanSnapshot {
    bool valid = false;
    std::int32_t kind = 1;  // 1 single, 2 double
    std::int32_t N = 0;
    std::int32_t n = 0, c = 0;
    std::int32_t n1 = 0, n2 = 0, c1 = 0, c2 = 0, c3 = 0;
    bool has_design_points = false;
    double palpha = 0.0, pbeta = 0.0, alpha = 0.0, beta = 0.0;
    double endwert = 0.0;

    static PlanSnapshot Single(std::int32_t N, std::int32_t n, std::int32_t c, double endwert = 0.0);
    static PlanSnapshot Double(std::int32_t N, std::int32_t n1, std::int32_t n2, std::int32_t c1, std::int32_t c2,
                               std::int32_t c3, double endwert = 0.0);
    // The same plan with the run's design points marked.
    PlanSnapshot WithDesignPoints(double palpha, double pbeta, double alpha, double beta) const;
};

struct RunState {
    DesignParameters params;
    Workspace work;
    SummaryLines summary;
    RegionalSettings regional;
    std::filesystem::path result_path = "erg.txt";
    // Whether the last run created the result file (the window then names it).
    bool result_written = false;
    PlanSnapshot last_plan;

    const std::string& Sep() const { return regional.decimal_separator; }
};

}  // namespace stp
