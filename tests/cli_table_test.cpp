// "stichprobenplaner table FILE.csv": reading the design table, bad rows,
// and whole tables against single "run" calls for one and several threads.
#include <gmock/gmock.h>

#include <algorithm>

#include <charconv>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "cli/design_table.h"
#include "design/number_texts.h"
#include "support/cli_fixture.h"

namespace stp::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;
using ::testing::UnorderedElementsAre;

cli::DesignTable Read(const std::string& text) {
    std::istringstream in(text);
    return cli::ReadDesignTable(in);
}

TEST(DesignTableTest, ColumnsByNameWithAnySeparatorQuotesAndLineEnds) {
    struct Case {
        const char* name;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"comma", "plan,palpha,pbeta,alpha,beta,N,faktor\ndouble,0.01,0.04,0.05,0.1,4000,2\n"},
        {"semicolon, comma decimals, CR LF", "plan;palpha;pbeta;alpha;beta;N;faktor\r\ndouble;0,01;0,04;0,05;0,1;4000;2\r\n"},
        {"tab, no last line end", "plan\tpalpha\tpbeta\talpha\tbeta\tN\tfaktor\ndouble\t0.01\t0.04\t0.05\t0.1\t4000\t2"},
        {"quoted, byte-order mark, other case", "\xEF\xBB\xBF\"Plan\",\"PALPHA\", pbeta ,alpha,beta,n,Faktor\n"
                                               "\"double\",\"0.01\",0.04,0.05,0.1,\"4000\",2\n"},
        {"blank lines", "\nplan,palpha,pbeta,alpha,beta,N,faktor\n\ndouble,0.01,0.04,0.05,0.1,4000,2\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cli::DesignTable t = Read(c.text);
        ASSERT_EQ(t.header_error, "");
        ASSERT_EQ(t.rows.size(), 1u);
        const cli::DesignRow& row = t.rows[0];
        EXPECT_EQ(row.error, "");
        EXPECT_EQ(row.request.kind, PlanKind::Double);
        EXPECT_EQ(row.request.mode, CalcMode::OptimalPlan);
        EXPECT_EQ(row.request.level, PrintLevel::None);
        EXPECT_EQ(row.request.given.size(), 6u);
        EXPECT_EQ(row.request.given.at("N"), "4000");
        EXPECT_EQ(row.request.given.at("faktor"), "2");
    }
}

TEST(DesignTableTest, EmptyFieldsAndMissingColumnsTakeTheDefaults) {
    const cli::DesignTable t = Read("N,pbeta\n500,\n,0.05\n");
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0].request.kind, PlanKind::Single);
    EXPECT_THAT(t.rows[0].request.given, ElementsAre(Pair("N", "500")));
    EXPECT_THAT(t.rows[1].request.given, ElementsAre(Pair("pbeta", "0.05")));
}

TEST(DesignTableTest, RowsThatCannotBeRunNameTheirLine) {
    const cli::DesignTable t = Read(
        "plan,N,palpha\n"
        "single,500,0.01\n"
        "triple,500,0.01\n"
        "double,500\n"
        "single,\"multi\nline\",0.01\n"
        "double,500,0.01,7\n"
        "\"double,500,0.01\n"
        "single,500,0.01\n");
    ASSERT_EQ(t.header_error, "");
    ASSERT_EQ(t.rows.size(), 6u);
    const std::vector<std::pair<std::int64_t, std::string>> expected = {
        {2, ""},
        {3, "Planart \"triple\" unbekannt (single oder double)"},
        {4, "2 Felder, die Kopfzeile hat 3"},
        {5, ""},  // a quoted line break stays in its field
        {7, "4 Felder, die Kopfzeile hat 3"},
        {8, "Anführungszeichen nicht geschlossen"},  // and takes the rest of the file
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(t.rows[i].line, expected[i].first) << i;
        EXPECT_EQ(t.rows[i].error, expected[i].second) << i;
    }
}

// A spreadsheet saves the empty rows below a table as separators alone:
// they are no designs, and the rows after them keep their line numbers.
TEST(DesignTableTest, RowsOfSeparatorsAndBlanksAreSkipped) {
    for (const char* text : {"plan;N\r\n;\r\nsingle;500\r\n ; \r\n;\r\n", "plan,N\n,\nsingle,500\n , \n\"\",\n",
                             "plan\tN\n\t\nsingle\t500\n\t \n"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(text)));
        const cli::DesignTable t = Read(text);
        ASSERT_EQ(t.header_error, "");
        ASSERT_EQ(t.rows.size(), 1u);
        EXPECT_EQ(t.rows[0].line, 3);
        EXPECT_EQ(t.rows[0].error, "");
    }
}

TEST(DesignTableTest, DialectIsTheSeparatorAndTheDecimalMarkOfTheNumbers) {
    struct Case {
        const char* text;
        char separator;
        bool decimal_comma;
    };
    const std::vector<Case> cases = {
        {"plan,palpha\nsingle,0.01\n", ',', false},
        {"plan;palpha\nsingle;0,01\n", ';', true},
        {"plan;palpha\nsingle;0.01\n", ';', false},
        {"plan;N\nsingle;500\n", ';', true},  // no decimals: a spreadsheet of a comma region
        {"plan\tpalpha\nsingle\t0,01\n", '\t', true},
        {"plan\tN\nsingle\t500\n", '\t', false},
        {"\xEF\xBB\xBF\r\nplan;palpha\r\nsingle;1,5E-2\r\n", ';', true},
        {"plan,palpha\nsingle,\"0,01\"\n", ',', false},  // a comma table writes a point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        const cli::DesignTable t = Read(c.text);
        ASSERT_EQ(t.header_error, "");
        EXPECT_EQ(t.dialect.separator, c.separator);
        EXPECT_EQ(t.dialect.decimal_comma, c.decimal_comma);
    }
}

TEST(DesignTableTest, QuotedFieldsMayHoldLineBreaks) {
    const cli::DesignTable t = Read("plan,N\nsingle,\"5\n00\"\ndouble,3\n");
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0].request.given.at("N"), "5\n00");  // refused later by the prompt
    EXPECT_EQ(t.rows[1].line, 4);
}

TEST(DesignTableTest, HeaderErrors) {
    EXPECT_EQ(Read("").header_error, "keine Kopfzeile");
    EXPECT_EQ(Read("\n\n").header_error, "keine Kopfzeile");
    EXPECT_EQ(Read("plan,N,lot\n").header_error,
              "unbekannte Spalte \"lot\" (erlaubt: plan, model, palpha, pbeta, alpha, beta, N, faktor)");
    EXPECT_EQ(Read("N,palpha,n\n").header_error, "Spalte \"N\" doppelt");
}

class CommandLineTableTest : public CliFixture {};

TEST_F(CommandLineTableTest, BadRowsAreReportedWithTheirLineAndTheOthersGoOn) {
    const auto file = WriteText("designs.csv",
                                "plan,palpha,pbeta,alpha,beta,N,faktor\n"
                                "single,0.01,0.04,0.05,0.1,1000,\n"
                                "single,0.05,0.04,0.05,0.1,1000,\n"
                                "double,0.01,0.04,0.3,0.1,1000,2\n"
                                "double,0.01,0.04,0.05,0.1,800,x\n"
                                "quadruple,0.01,0.04,0.05,0.1,800,1\n"
                                "double,0.01,0.1,0.05,0.1,10,1\n"
                                "single,0.01,0.04,0.05,0.1,0,\n"
                                "double,0.01,0.04,0.05,0.1,800,1\n"
                                "double,0.01,0.04,0.05,0.1,10,1\n");
    const CliResult r = Cli({"table", file.string(), "--threads", "3"});
    EXPECT_EQ(r.status, 1);
    const std::string f = file.string();
    EXPECT_EQ(r.err, f + ":3: Parameter palpha und/oder pbeta falsch!\n" +
                         f + ":4: Eingabe alpha= \"0.3\": Wert muss zwischen 0 und 0.2 liegen\n" +
                         f + ":5: Eingabe Faktor= \"x\": keine Zahl\n" +
                         f + ":6: Planart \"quadruple\" unbekannt (single oder double)\n" +
                         f + ":8: Parameter N falsch!\n" +
                         f + ":10: Kein Plan erfüllt beide Entwurfspunkte: palpha = 0.01 und pbeta = 0.04 stehen bei "
                             "N = 10 für dieselbe Anzahl fehlerhafter Einheiten im Los (0).\n");
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_THAT(lines[0], ::testing::StartsWith("line,plan,palpha,pbeta,alpha,beta,N,faktor,result,n,c,"));
    EXPECT_THAT(lines[1], ::testing::StartsWith("2,single,0.01,0.04,0.05,0.1,1000,,\"n = "));
    EXPECT_THAT(lines[2], ::testing::StartsWith("7,double,0.01,0.1,0.05,0.1,10,1,kein Plan,"));
    EXPECT_THAT(lines[3], ::testing::StartsWith("9,double,0.01,0.04,0.05,0.1,800,1,\"n1 = "));
    for (const std::string& line : lines) EXPECT_EQ(line.back(), '\r') << "CR LF lines";
}

TEST_F(CommandLineTableTest, MissingFileAndBadHeader) {
    {
        const CliResult r = Cli({"table", (dir_ / "nowhere.csv").string()});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "Die Entwurfstabelle kann nicht gelesen werden: \"" + (dir_ / "nowhere.csv").string() +
                             "\": No such file or directory\n");
        EXPECT_EQ(r.out, "");
    }
    {
        const auto file = WriteText("bad.csv", "plan,N,Los\nsingle,100,1\n");
        const CliResult r = Cli({"table", file.string()});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, file.string() + ":1: unbekannte Spalte \"Los\" (erlaubt: plan, model, palpha, pbeta, alpha, beta, N, faktor)\n");
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(CommandLineTableTest, ProgressLineOnlyWhenStandardErrorIsATerminal) {
    const auto file = WriteText("designs.csv", "N\n100\n200\n300\n");
    const auto run = [&](bool terminal) {
        std::ostringstream out, err;
        cli::Console console{out, err, terminal, regional};
        const std::string path = file.string();
        const char* argv[] = {"stichprobenplaner", "table", path.c_str(), "--threads", "2", nullptr};
        EXPECT_EQ(cli::CommandLineMain(5, argv, console), 0);
        EXPECT_EQ(Lines(out.str()).size(), 4u);
        return err.str();
    };
    EXPECT_EQ(run(false), "");
    const std::string shown = run(true);
    EXPECT_THAT(shown, HasSubstr("\rZeile 3 von 3 berechnet"));
    // The line is wiped at the end, so that the shell prompt starts clean.
    EXPECT_THAT(shown, ::testing::EndsWith("\r\x1b[K"));
}

// The value of `column` in a CSV row without quoted commas in front of it.
std::map<std::string, std::string> RowFields(const std::string& header, const std::string& row, char sep = ',') {
    std::vector<std::string> names, fields;
    std::string field;
    std::istringstream h(header);
    while (std::getline(h, field, sep)) names.push_back(field);
    bool quoted = false;
    field.clear();
    for (const char ch : row) {
        if (ch == '"') {
            quoted = !quoted;
        } else if (ch == sep && !quoted) {
            fields.push_back(field);
            field.clear();
        } else if (ch != '\r') {
            field += ch;
        }
    }
    fields.push_back(field);
    std::map<std::string, std::string> out;
    for (std::size_t i = 0; i < names.size() && i < fields.size(); ++i) {
        std::string name = names[i];
        if (!name.empty() && name.back() == '\r') name.pop_back();
        out[name] = fields[i];
    }
    return out;
}

std::string Shortest(const nlohmann::json& value) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value.get<double>());
    return std::string(buf, r.ptr);
}

TEST_F(CommandLineTableTest, GeneratedDesignsGiveTheSamePlansAsSingleRunsWhateverTheThreads) {
    std::mt19937 random(20261216);
    const auto pick = [&](std::initializer_list<const char*> values) {
        std::uniform_int_distribution<std::size_t> d(0, values.size() - 1);
        return std::string(values.begin()[d(random)]);
    };
    std::string csv = "plan,palpha,pbeta,alpha,beta,N,faktor\n";
    struct Design {
        std::string plan, palpha, pbeta, alpha, beta, N, faktor;
    };
    std::vector<Design> designs;
    for (int i = 0; i < 300; ++i) {
        // Design points at least four apart: closer ones make double searches
        // that take seconds each.
        const std::string points = pick({"0.005 0.02", "0.005 0.05", "0.01 0.04", "0.01 0.1", "0.02 0.08",
                                         "0.02 0.15", "0.03 0.12"});
        const std::size_t blank = points.find(' ');
        Design d{pick({"single", "double"}), points.substr(0, blank), points.substr(blank + 1),
                 pick({"0.01", "0.05", "0.1"}), pick({"0.05", "0.1", "0.2"}), pick({"8", "60", "200", "500", "1200"}),
                 pick({"1", "2", "3", "10"})};
        designs.push_back(d);
        csv += d.plan + "," + d.palpha + "," + d.pbeta + "," + d.alpha + "," + d.beta + "," + d.N + "," + d.faktor + "\n";
    }
    const auto file = WriteText("generated.csv", csv);

    // The small lots hold designs whose points no plan can meet: those rows
    // are refused, the others go on.
    const CliResult one = Cli({"table", file.string(), "--threads", "1"});
    ASSERT_EQ(one.status, 1) << one.err;
    const CliResult four = Cli({"table", file.string(), "--threads", "4"});
    EXPECT_EQ(four.status, 1);
    EXPECT_EQ(four.out, one.out);
    EXPECT_EQ(four.err, one.err);
    const CliResult all = Cli({"table", file.string()});
    EXPECT_EQ(all.out, one.out);

    const std::vector<std::string> lines = Lines(one.out);
    std::size_t next = 1;  // the next row of the output
    for (std::size_t i = 0; i < designs.size(); ++i) {
        const Design& d = designs[i];
        SCOPED_TRACE("row " + std::to_string(i + 2));
        std::vector<std::string> args = {"run", "--json", "--plan", d.plan, "--palpha", d.palpha, "--pbeta", d.pbeta,
                                         "--alpha", d.alpha, "--beta", d.beta, "--N", d.N, "--faktor", d.faktor};
        const CliResult single = Cli(args);
        if (single.status == 1) {
            EXPECT_THAT(one.err, HasSubstr(file.string() + ":" + std::to_string(i + 2) + ": " + single.err));
            continue;
        }
        ASSERT_EQ(single.status, 0) << single.err;
        const auto j = nlohmann::json::parse(single.out);
        ASSERT_LT(next, lines.size());
        auto row = RowFields(lines[0], lines[next++]);
        EXPECT_EQ(row["line"], std::to_string(i + 2));
        EXPECT_EQ(row["result"], j["result"].get<std::string>());
        if (j["plan"].is_null()) {
            EXPECT_EQ(row["n"] + row["n1"], "");
            continue;
        }
        for (const char* key : {"n", "c", "n1", "n2", "c1", "c2", "c3"})
            if (j["plan"].contains(key)) {
                EXPECT_EQ(row[key], std::to_string(j["plan"][key].get<int>())) << key;
            }
        for (const char* key : {"L_palpha", "L_pbeta", "curtailed_effort_palpha", "curtailed_effort_pbeta", "aoql"})
            EXPECT_EQ(row[key], Shortest(j["measures"][key])) << key;
        if (d.plan == "double") {
            EXPECT_EQ(row["effort_palpha"], Shortest(j["measures"]["effort_palpha"]));
            EXPECT_EQ(row["effort_pbeta"], Shortest(j["measures"]["effort_pbeta"]));
        }
    }
    EXPECT_EQ(next, lines.size()) << "a row in the output that its run refused";
    EXPECT_LT(next, designs.size() + 1) << "some designs are refused";
}

// A table saved by a spreadsheet of a comma region comes back as it went
// in: semicolons, decimal commas, CR LF; one of a point region with commas
// and points. The numbers are the same.
TEST_F(CommandLineTableTest, OutputInTheDialectOfTheInput) {
    const auto german = WriteText("german.csv",
                                  "\xEF\xBB\xBFplan;palpha;pbeta;alpha;beta;N;faktor\r\n"
                                  "double;0,01;0,04;0,05;0,1;2000;2\r\n;;;;;;\r\n;;;;;;\r\n");
    const auto english = WriteText("english.csv",
                                   "plan,palpha,pbeta,alpha,beta,N,faktor\r\ndouble,0.01,0.04,0.05,0.1,2000,2\r\n,,,,,,\r\n");
    const CliResult g = Cli({"table", german.string()});
    const CliResult e = Cli({"table", english.string()});
    ASSERT_EQ(g.status, 0) << g.err;
    ASSERT_EQ(e.status, 0) << e.err;
    EXPECT_EQ(g.err, "");
    const std::vector<std::string> g_lines = Lines(g.out), e_lines = Lines(e.out);
    ASSERT_EQ(g_lines.size(), 2u) << "the rows of separators are no designs";
    ASSERT_EQ(e_lines.size(), 2u);
    EXPECT_THAT(g_lines[0], ::testing::StartsWith("line;plan;palpha;pbeta;alpha;beta;N;faktor;result;"));
    EXPECT_THAT(g_lines[1], ::testing::StartsWith("2;double;0,01;0,04;0,05;0,1;2000;2;\"n1 = "));
    EXPECT_THAT(e_lines[1], ::testing::StartsWith("2,double,0.01,0.04,0.05,0.1,2000,2,\"n1 = "));
    // The same fields, the comma for the point and the semicolon for the comma.
    auto g_row = RowFields(g_lines[0], g_lines[1], ';');
    auto e_row = RowFields(e_lines[0], e_lines[1], ',');
    ASSERT_EQ(g_row.size(), e_row.size());
    for (auto& [name, value] : e_row) {
        std::string expected = value;
        std::replace(expected.begin(), expected.end(), '.', ',');
        EXPECT_EQ(g_row[name], expected) << name;
    }
    EXPECT_NE(g_row["L_palpha"].find(','), std::string::npos);
    for (const std::string& line : g_lines) EXPECT_EQ(line.back(), '\r') << "CR LF lines";
}

}  // namespace
}  // namespace stp::testing
