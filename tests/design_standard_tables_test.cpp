// The sampling tables the program carries, cell by cell against the
// project's copies of the transcribed tables (tests/data/standard-tables),
// and the names by which levels and AQL columns are given.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "design/standard_tables.h"

namespace stp::testing {
namespace {

const std::filesystem::path kTablesDir = std::filesystem::path(STP_TEST_DATA_DIR) / "standard-tables";

// The records of a CSV copy, comment lines and the header left out.
std::vector<std::vector<std::string>> CsvRecords(const std::string& name) {
    std::ifstream in(kTablesDir / name);
    EXPECT_TRUE(in) << "cannot read " << (kTablesDir / name);
    std::vector<std::vector<std::string>> records;
    bool header = true;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (header) {
            header = false;
            continue;
        }
        std::vector<std::string> fields;
        std::string field;
        std::istringstream fs(line);
        while (std::getline(fs, field, ',')) fields.push_back(field);
        if (!line.empty() && line.back() == ',') fields.emplace_back();
        records.push_back(fields);
    }
    return records;
}

int Int(const std::string& text) { return text.empty() ? 0 : std::stoi(text); }

// The cell of a table copy in the program's terms.
MasterCell CellOf(const std::string& text) {
    if (text.empty()) return {};
    if (text == "down") return {CellKind::Down};
    if (text == "up") return {CellKind::Up};
    if (text == "*") return {CellKind::UseSingle};
    static const std::regex single(R"((\d+)/(\d+))");
    static const std::regex two(R"((\d+)/(\d+);(\d+)/(\d+))");
    std::smatch m;
    if (std::regex_match(text, m, two))
        return {CellKind::Plan, static_cast<std::uint8_t>(std::stoi(m[1])), static_cast<std::uint8_t>(std::stoi(m[2])),
                static_cast<std::uint8_t>(std::stoi(m[3])), static_cast<std::uint8_t>(std::stoi(m[4]))};
    if (std::regex_match(text, m, single))
        return {CellKind::Plan, static_cast<std::uint8_t>(std::stoi(m[1])), static_cast<std::uint8_t>(std::stoi(m[2]))};
    ADD_FAILURE() << "unknown cell \"" << text << "\"";
    return {};
}

std::string Describe(const MasterCell& c) {
    switch (c.kind) {
        case CellKind::Blank:
            return "blank";
        case CellKind::Down:
            return "down";
        case CellKind::Up:
            return "up";
        case CellKind::UseSingle:
            return "*";
        case CellKind::Plan:
            break;
    }
    return std::to_string(c.Ac1) + "/" + std::to_string(c.Re1) + ";" + std::to_string(c.Ac2) + "/" +
           std::to_string(c.Re2);
}

TEST(StandardTables, CodeLettersAreTableIOfTheCopy) {
    const auto records = CsvRecords("code-letters.csv");
    const std::span<const LotSizeRange> table = CodeLetterTable();
    ASSERT_EQ(table.size(), records.size());
    for (std::size_t r = 0; r < records.size(); ++r) {
        const auto& rec = records[r];
        ASSERT_EQ(rec.size(), 9u);
        EXPECT_EQ(table[r].lot_min, Int(rec[0])) << "row " << r;
        EXPECT_EQ(table[r].lot_max, Int(rec[1])) << "row " << r;
        for (int level = 0; level < kInspectionLevelCount; ++level) {
            ASSERT_EQ(rec[2 + level].size(), 1u);
            EXPECT_EQ(table[r].letters[level], rec[2 + level][0]) << "row " << r << ", level " << level;
            // the look-up by lot size reads the same cell at both ends of the range
            const auto lvl = static_cast<InspectionLevel>(level);
            EXPECT_EQ(CodeLetter(table[r].lot_min, lvl), rec[2 + level][0]);
            if (table[r].lot_max != 0) {
                EXPECT_EQ(CodeLetter(table[r].lot_max, lvl), rec[2 + level][0]);
            }
        }
    }
}

struct MasterCase {
    const char* file;
    PlanKind kind;
    Severity severity;
};

TEST(StandardTables, EveryCellOfTheSixMasterTablesIsTheCopys) {
    const MasterCase cases[] = {
        {"single-normal.csv", PlanKind::Single, Severity::Normal},
        {"single-tightened.csv", PlanKind::Single, Severity::Tightened},
        {"single-reduced.csv", PlanKind::Single, Severity::Reduced},
        {"double-normal.csv", PlanKind::Double, Severity::Normal},
        {"double-tightened.csv", PlanKind::Double, Severity::Tightened},
        {"double-reduced.csv", PlanKind::Double, Severity::Reduced},
    };
    int cells_compared = 0;
    for (const MasterCase& c : cases) {
        SCOPED_TRACE(c.file);
        const auto records = CsvRecords(c.file);
        const std::span<const MasterRow> table = MasterTable(c.kind, c.severity);
        ASSERT_EQ(table.size(), records.size());
        const bool two = c.kind == PlanKind::Double;
        const std::size_t first_cell = two ? 4 : 2;
        for (std::size_t r = 0; r < records.size(); ++r) {
            const auto& rec = records[r];
            ASSERT_EQ(rec.size(), first_cell + kAqlColumnCount) << "row " << r;
            const MasterRow& row = table[r];
            EXPECT_EQ(std::string(1, row.letter), rec[0]);
            EXPECT_EQ(row.n1, Int(rec[1])) << rec[0];
            if (two) {
                EXPECT_EQ(row.n2, Int(rec[2])) << rec[0];
                EXPECT_EQ(row.n1 + row.n2, Int(rec[3])) << rec[0];
            } else {
                EXPECT_EQ(row.n2, 0) << rec[0];
            }
            for (int col = 0; col < kAqlColumnCount; ++col) {
                const MasterCell want = CellOf(rec[first_cell + col]);
                const MasterCell& have = row.cells[col];
                const bool same = want.kind == have.kind && want.Ac1 == have.Ac1 && want.Re1 == have.Re1 &&
                                  want.Ac2 == have.Ac2 && want.Re2 == have.Re2;
                EXPECT_TRUE(same) << rec[0] << " / " << AqlColumnText(col) << ": program " << Describe(have)
                                  << ", copy \"" << rec[first_cell + col] << "\"";
                ++cells_compared;
            }
        }
    }
    // 16 letters in four tables, 17 in the two tightened ones
    EXPECT_EQ(cells_compared, (4 * 16 + 2 * 17) * kAqlColumnCount);
}

// Table VIII's rows of the copy (a Markdown table in switching-rules.md).
TEST(StandardTables, EveryLimitNumberIsTableVIIIOfTheCopy) {
    std::ifstream in(kTablesDir / "switching-rules.md");
    ASSERT_TRUE(in);
    static const std::regex row_start(R"(^\| (\d+)(-(\d+)| & over) \|)");
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, row_start)) rows.push_back(line);
    const std::span<const LimitNumberRow> table = LimitNumberTable();
    ASSERT_EQ(table.size(), rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::vector<std::string> cells;
        std::istringstream fs(rows[r].substr(1));
        for (std::string cell; std::getline(fs, cell, '|');) {
            const std::size_t a = cell.find_first_not_of(' ');
            const std::size_t b = cell.find_last_not_of(' ');
            cells.push_back(a == std::string::npos ? std::string() : cell.substr(a, b - a + 1));
        }
        ASSERT_EQ(cells.size(), 1u + kAqlColumnCount) << rows[r];
        std::smatch m;
        ASSERT_TRUE(std::regex_search(rows[r], m, row_start));
        EXPECT_EQ(table[r].units_min, std::stoi(m[1]));
        EXPECT_EQ(table[r].units_max, m[3].matched ? std::stoi(m[3]) : 0);
        for (int col = 0; col < kAqlColumnCount; ++col) {
            std::string text = cells[1 + col];
            // the one cell read from a garbled source is marked "40?"; the
            // program takes the 40 that the table's structure gives
            if (!text.empty() && text.back() == '?') text.pop_back();
            const std::int16_t want = text == "*"    ? kLimitMoreLots
                                      : text.empty() ? kLimitNotTabulated
                                                     : static_cast<std::int16_t>(std::stoi(text));
            EXPECT_EQ(table[r].cells[col], want) << cells[0] << " / " << AqlColumnText(col);
        }
    }
}

// The limit numbers depend on sample units times AQL: ranges a tenfold
// apart with the same leading digits hold the same numbers five columns
// (one decade of AQL) apart. This is how the one doubtful cell was read.
TEST(StandardTables, LimitNumbersRepeatEveryDecade) {
    const std::span<const LimitNumberRow> table = LimitNumberTable();
    int pairs = 0;
    for (const LimitNumberRow& low : table) {
        for (const LimitNumberRow& high : table) {
            if (high.units_min != 10 * low.units_min) continue;
            ++pairs;
            for (int col = 5; col < kAqlColumnCount; ++col) {
                const std::int16_t a = low.cells[col], b = high.cells[col - 5];
                if (a == kLimitNotTabulated || b == kLimitNotTabulated) continue;
                EXPECT_EQ(a, b) << low.units_min << " units at " << AqlColumnText(col) << " vs " << high.units_min
                                << " units at " << AqlColumnText(col - 5);
            }
        }
    }
    // 20 → 200 → 2000 → 20000, 50 → 500 → 5000, 80 → 800 → 8000, 1250 → 12500, 3150 → 31500
    EXPECT_EQ(pairs, 9);
}

TEST(StandardTables, LimitNumberForSampleUnits) {
    struct Case {
        std::int64_t units;
        const char* aql;
        LimitNumber want;
    };
    using K = LimitNumber::Kind;
    const Case cases[] = {
        {19, "1000", {K::MoreLots, 0}},       // below the first row: too few units
        {20, "1000", {K::Number, 181}},       // first row, last column
        {29, "10", {K::Number, 0}},
        {30, "6.5", {K::Number, 0}},
        {49, "6.5", {K::Number, 0}},
        {50, "1000", {K::NotTabulated, 0}},   // beyond the printed band
        {1250, "4.0", {K::Number, 40}},       // the doubtful cell
        {1999, "0.10", {K::MoreLots, 0}},
        {31499, "0.010", {K::Number, 0}},
        {31500, "0.010", {K::Number, 0}},
        {31500, "0.015", {K::Number, 1}},
        {10000000, "0.65", {K::Number, 186}},  // the last row has no upper end
    };
    for (const Case& c : cases) {
        const std::optional<int> column = AqlColumnOf(c.aql);
        ASSERT_TRUE(column) << c.aql;
        EXPECT_EQ(LimitNumberFor(c.units, *column), c.want) << c.units << " units, AQL " << c.aql;
    }
}

TEST(StandardTables, AqlColumnsByTheirValue) {
    const struct {
        const char* text;
        std::optional<int> column;
    } cases[] = {
        {"0.010", 0}, {"0.01", 0},  {"0,01", 0},     {".01", 0},    {"0.015", 1},    {"0.10", 5},
        {"0.1", 5},   {"1.0", 10},  {"1", 10},       {"1,00", 10},  {" 2.5 ", 12},   {"6.5", 14},
        {"10", 15},   {"10.0", 15}, {"1000", 25},    {"0.02", {}},  {"2", {}},       {"0", {}},
        {"", {}},     {"abc", {}},  {"1.0.0", {}},   {"-1", {}},    {"1e3", {}},     {"10000", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(AqlColumnOf(c.text), c.column) << "\"" << c.text << "\"";
    for (int col = 0; col < kAqlColumnCount; ++col) {
        EXPECT_EQ(AqlColumnOf(AqlColumnText(col)), col);
        EXPECT_EQ(AqlColumnValue(col), std::stod(std::string(AqlColumnText(col))));
    }
}

TEST(StandardTables, InspectionLevelsByName) {
    const struct {
        const char* text;
        std::optional<InspectionLevel> level;
    } cases[] = {
        {"S-1", InspectionLevel::S1}, {"s-4", InspectionLevel::S4}, {"I", InspectionLevel::I},
        {"ii", InspectionLevel::II},  {" III ", InspectionLevel::III}, {"S1", {}},
        {"IV", {}},                   {"", {}},                     {"2", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(InspectionLevelOf(c.text), c.level) << "\"" << c.text << "\"";
    for (int i = 0; i < kInspectionLevelCount; ++i) {
        const auto level = static_cast<InspectionLevel>(i);
        EXPECT_EQ(InspectionLevelOf(InspectionLevelName(level)), level);
    }
}

}  // namespace
}  // namespace stp::testing
