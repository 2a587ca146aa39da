#pragma once
// The attribute sampling tables of MIL-STD-105E (the same as ANSI/ASQ Z1.4
// and ISO 2859-1:1989 for these parts) as the program's own data: the code
// letters by lot size and inspection level (Table I), the six master tables
// of single and double plans for normal, tightened and reduced inspection
// (Tables II-A/B/C, III-A/B/C) and the limit numbers for reduced inspection
// (Table VIII). Cells keep what the tables print: arrows, the mark "use the
// single plan" and acceptance and rejection numbers as printed (double plans
// count Ac2/Re2 over both samples; reduced plans may leave a gap between Ac
// and Re). Following the arrows is the look-up's job (standard_lookup.h).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "design/run_kinds.h"

namespace stp {

// The seven inspection levels of Table I, in its column order.
enum class InspectionLevel : std::uint8_t { S1, S2, S3, S4, I, II, III };
inline constexpr int kInspectionLevelCount = 7;

enum class Severity : std::uint8_t { Normal, Tightened, Reduced };

// "S-1" … "S-4", "I", "II", "III".
std::string_view InspectionLevelName(InspectionLevel level);
// The level named by `text` as above (case and blanks around it ignored).
std::optional<InspectionLevel> InspectionLevelOf(std::string_view text);

// The 26 AQL columns of the master tables, 0 = "0.010" … 25 = "1000".
inline constexpr int kAqlColumnCount = 26;
// The column heading as the tables print it ("0.010", "1.0", "1000").
std::string_view AqlColumnText(int column);
// The AQL of a column as a number (0.01 … 1000).
double AqlColumnValue(int column);
// The column whose AQL `text` names: "1.0", "1", "1,0" and "1.00" all name
// column "1.0"; a value that is not a column gives none.
std::optional<int> AqlColumnOf(std::string_view text);

// Table I: one row per range of lot sizes.
struct LotSizeRange {
    std::int32_t lot_min = 0;
    std::int32_t lot_max = 0;  // 0: "and over"
    std::array<char, kInspectionLevelCount> letters{};
};
std::span<const LotSizeRange> CodeLetterTable();
// The code letter for a lot of N items (N ≥ 1; a lot of one item takes the
// first row, whose samples all reach the lot).
char CodeLetter(std::int32_t N, InspectionLevel level);

// What a master table prints in one cell.
enum class CellKind : std::uint8_t {
    Blank,      // nothing printed (row S outside its one column)
    Down,       // use the first plan below the arrow
    Up,         // use the first plan above the arrow
    UseSingle,  // "*" in a double table: the single plan of the same severity, letter and AQL
    Plan,
};

struct MasterCell {
    CellKind kind = CellKind::Blank;
    // Single plans use Ac1 and Re1 only; double plans count Ac2 and Re2
    // over both samples.
    std::uint8_t Ac1 = 0, Re1 = 0, Ac2 = 0, Re2 = 0;
};

struct MasterRow {
    char letter = 'A';
    // The sample size of a single table; the first sample size of a double
    // table (0 where the letter has no double plan).
    std::int32_t n1 = 0;
    std::int32_t n2 = 0;  // second sample size; 0 in single tables
    std::array<MasterCell, kAqlColumnCount> cells{};
};

// The master table of a plan kind and severity, its rows from A to R (and
// the extra row S of the tightened tables).
std::span<const MasterRow> MasterTable(PlanKind kind, Severity severity);

// Table VIII: the limit number for the sample units inspected in the last
// ten lots and the AQL column.
struct LimitNumber {
    enum class Kind : std::uint8_t {
        Number,         // `value` holds the limit
        MoreLots,       // "*": too few sample units for this AQL; more lots may be counted
        NotTabulated,   // nothing printed for so many units at this AQL
    };
    Kind kind = Kind::NotTabulated;
    std::int32_t value = 0;
    bool operator==(const LimitNumber&) const = default;
};
struct LimitNumberRow {
    std::int32_t units_min = 0;
    std::int32_t units_max = 0;  // 0: "and over"
    std::array<std::int16_t, kAqlColumnCount> cells{};  // the limit, or one of the two marks below
};
inline constexpr std::int16_t kLimitMoreLots = -1;
inline constexpr std::int16_t kLimitNotTabulated = -2;
std::span<const LimitNumberRow> LimitNumberTable();
// The limit number for `units` sample units (fewer than the first row's 20
// count as too few).
LimitNumber LimitNumberFor(std::int64_t units, int aql_column);

}  // namespace stp
