// "--model" on the command line: the lot stays the default, with the same
// bytes; the binomial and Poisson runs report the plans of their searches and
// the values of their measures, with and without a lot; the design table's
// model column and "standard" under a model.
#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "cli/number_csv.h"
#include "design/model_names.h"
#include "design/model_search.h"
#include "design/number_texts.h"
#include "stats/process_plan.h"
#include "support/cli_fixture.h"

namespace stp::testing {
namespace {

using ::testing::HasSubstr;
using Json = nlohmann::json;

// `text` between `before` and `after`, built by appending (GCC 12 warns
// wrongly of overlapping copies in "…" + text + "…").
std::string Between(const char* before, const std::string& text, const char* after) {
    std::string out = before;
    out += text;
    out += after;
    return out;
}

class CommandLineModelTest : public CliFixture {};

TEST_F(CommandLineModelTest, TheLotIsTheDefaultModelWithTheSameOutput) {
    const std::vector<std::vector<std::string>> runs = {
        {"run"},
        {"run", "--plan", "double", "--print", "2", "--N", "1500", "--faktor", "2"},
        {"run", "--mode", "values", "--n", "196", "--c", "4"},
        {"run", "--plan", "double", "--mode", "values", "--n1", "50", "--n2", "100", "--c1", "0", "--c2", "2", "--c3", "3"},
        {"run", "--mode", "table", "--n", "60", "--c", "1", "--nstuetz", "20"},
    };
    for (std::vector<std::string> args : runs) {
        SCOPED_TRACE(args.size());
        for (const bool json : {false, true}) {
            std::vector<std::string> plain = args, chosen = args;
            plain.insert(plain.end(), {"--out", Dir("plain").string()});
            chosen.insert(chosen.end(), {"--out", Dir("chosen").string(), "--model", "hypergeometric"});
            if (json) {
                plain.push_back("--json");
                chosen.push_back("--json");
            }
            const CliResult a = Cli(plain);
            const CliResult b = Cli(chosen);
            ASSERT_EQ(a.status, 0) << a.err;
            ASSERT_EQ(b.status, 0) << b.err;
            EXPECT_EQ(ReadBytes(dir_ / "plain" / "erg.txt"), ReadBytes(dir_ / "chosen" / "erg.txt"));
            if (!json) {
                EXPECT_EQ(a.out, b.out);
                continue;
            }
            // the chosen model is named, right after the plan kind; nothing else differs
            const nlohmann::ordered_json with = nlohmann::ordered_json::parse(b.out);
            EXPECT_EQ(std::next(with.begin()).key(), "model");
            EXPECT_EQ(with["model"], "hypergeometric");
            nlohmann::ordered_json without = with;
            without.erase("model");
            EXPECT_EQ(without.dump(2) + "\n", a.out);
        }
    }
    // the design table: a model column only where a model is chosen
    const auto table = WriteText("designs.csv", "plan,palpha,pbeta,N\nsingle,0.01,0.04,2000\ndouble,0.02,0.06,900\n");
    const CliResult plain = Cli({"table", table.string(), "--threads", "1"});
    const CliResult chosen = Cli({"table", table.string(), "--threads", "1", "--model", "hypergeometric"});
    ASSERT_EQ(plain.status, 0);
    ASSERT_EQ(chosen.status, 0);
    const std::vector<std::string> a = Lines(plain.out), b = Lines(chosen.out);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(a[0].find(",model,"), std::string::npos);
    for (std::size_t i = 0; i < a.size(); ++i) {
        // "line,plan," then the model, then the same fields
        const std::size_t after_plan = a[i].find(',', a[i].find(',') + 1) + 1;
        std::string expected = a[i].substr(0, after_plan);
        expected += i == 0 ? "model," : "hypergeometric,";
        expected += a[i].substr(after_plan);
        EXPECT_EQ(b[i], expected);
    }
}

struct ModelCase {
    Model model;
    std::vector<std::string> args;  // after "run"
    bool double_plan;
    std::int32_t N;  // 0: no lot given
    std::int32_t faktor;
};

TEST_F(CommandLineModelTest, ProcessRunsReportTheirSearchesAndMeasures) {
    const std::vector<ModelCase> cases = {
        {Model::Binomial, {}, false, 0, 1},
        {Model::Binomial, {"--N", "4000"}, false, 4000, 1},
        {Model::Poisson, {"--palpha", "0.02", "--pbeta", "0.07", "--N", "900"}, false, 900, 1},
        {Model::Binomial, {"--plan", "double", "--faktor", "2"}, true, 0, 2},
        {Model::Poisson, {"--plan", "double", "--N", "3000"}, true, 3000, 1},
    };
    for (const ModelCase& c : cases) {
        std::vector<std::string> args = {"run", "--model", ModelKey(c.model), "--json"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(::testing::Message() << ModelKey(c.model) << " " << (c.double_plan ? "double" : "single")
                                          << " N = " << c.N);
        const CliResult r = Cli(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const Json j = Json::parse(r.out);
        EXPECT_EQ(j["model"], ModelKey(c.model));
        const double palpha = j["design"]["palpha"], pbeta = j["design"]["pbeta"];
        const double alpha = j["design"]["alpha"], beta = j["design"]["beta"];
        EXPECT_EQ(j["design"].contains("N"), c.N > 0) << "N is asked only where it is given";
        EXPECT_EQ(j["summary"][0], ModelLine(c.model));
        const Json& m = j["measures"];
        Workspace ws;
        if (c.double_plan) {
            const ModelDoubleSearchResult found =
                WalkModelDoublePlans(ws, c.model, {c.N, c.faktor, palpha, pbeta, alpha, beta});
            ASSERT_TRUE(found.found);
            const DoublePlan plan{found.best.n, c.faktor * found.best.n, found.best.c1, found.best.c2, found.best.c3};
            EXPECT_EQ(j["plan"]["n1"], plan.n1);
            EXPECT_EQ(j["plan"]["n2"], plan.n2);
            EXPECT_EQ(j["plan"]["c3"], plan.c3);
            EXPECT_EQ(m["L_pbeta"], ProcessDoubleOC(c.model, c.N, plan, pbeta));
            EXPECT_EQ(m["curtailed_effort_palpha"], ProcessDoubleEffort(c.model, c.N, plan, palpha).curtailed);
            EXPECT_EQ(m["effort_pbeta"], ProcessDoubleEffort(c.model, c.N, plan, pbeta).uncurtailed);
            if (c.N > 0) {
                EXPECT_EQ(m["aoql"], ProcessDoubleAOQL(c.model, c.N, plan).value);
            }
        } else {
            SingleSearchPosition at;
            WalkModelSinglePlans(ws, c.model, {c.N, palpha, pbeta, alpha, beta}, at);
            const SinglePlan plan{at.n, at.c};
            EXPECT_EQ(j["plan"]["n"], plan.n);
            EXPECT_EQ(j["plan"]["c"], plan.c);
            EXPECT_EQ(m["L_palpha"], ProcessSingleOC(c.model, c.N, plan, palpha));
            EXPECT_EQ(m["L_pbeta"], ProcessSingleOC(c.model, c.N, plan, pbeta));
            EXPECT_EQ(m["curtailed_effort_pbeta"], ProcessSingleCurtailedEffort(c.model, c.N, plan, pbeta));
            if (c.N > 0) {
                EXPECT_EQ(m["aoql"], ProcessSingleAOQL(c.model, c.N, plan).value);
            }
        }
        if (c.N > 0) {
            EXPECT_EQ(j["plan"]["N"], c.N);
            EXPECT_GT(m["aoql"].get<double>(), 0.0);
        } else {
            // no lot: no lot size, no AOQL, and the summary says so
            EXPECT_TRUE(j["plan"]["N"].is_null());
            EXPECT_TRUE(m["aoql"].is_null());
            EXPECT_TRUE(m["aoql_p"].is_null());
            EXPECT_THAT(j["summary"][1].get<std::string>(), ::testing::StartsWith("ohne Losumfang palpha="));
            EXPECT_THAT(r.out, HasSubstr("maximaler Durchschlupf: ohne Losumfang N nicht bestimmt"));
        }
        // the summary lines alone, without --json
        args.erase(args.begin() + 3);
        const CliResult text = Cli(args);
        ASSERT_EQ(text.status, 0);
        std::vector<std::string> lines = Lines(text.out);
        ASSERT_EQ(lines.size(), 7u);
        for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], j["summary"][i]);
    }
}

TEST_F(CommandLineModelTest, ProcessRunsRefuseWhatTheyCannotTake) {
    struct Refused {
        std::vector<std::string> args;
        const char* message;
    };
    const std::vector<Refused> cases = {
        {{"--model", "binomial", "--palpha", "1.5"}, "Eingabe palpha= \"1.5\": Wert muss zwischen 0 und 1 liegen"},
        {{"--model", "poisson", "--palpha", "150"}, "Eingabe palpha= \"150\": Wert muss zwischen 0 und 100 liegen"},
        {{"--model", "binomial", "--palpha", "0.05", "--pbeta", "0.05"}, "Parameter palpha und/oder pbeta falsch!"},
        {{"--model", "poisson", "--N", "0"}, "Parameter N falsch!"},
        {{"--model", "binomial", "--mode", "values", "--n", "10", "--c", "10"}, "++++ falsche Eingabe"},
        {{"--model", "binomial", "--mode", "values", "--n", "50", "--c", "2", "--N", "50"}, "++++ falsche Eingabe"},
        {{"--model", "poisson", "--mode", "table", "--nstuetz", "0"}, "Parameter nstuetz falsch!"},
        {{"--model", "poisson", "--mode", "table", "--endwert", "0"}, "Eingabe Endwert p= \"0\": Wert muss größer als 0 sein"},
        {{"--model", "binomial", "--plan", "double", "--beta", "0"},
         "Kein Doppelplan erfüllt L(pbeta) < beta = 0: beta muss größer als 0 sein."},
    };
    for (const Refused& c : cases) {
        std::vector<std::string> args = {"run"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult r = Cli(args);
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_THAT(r.err, HasSubstr(c.message));
        EXPECT_EQ(r.out, "");
    }
    // more than one nonconformity per unit is a Poisson design
    const CliResult r = Cli({"run", "--model", "poisson", "--palpha", "1.5", "--pbeta", "4", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Json::parse(r.out)["plan"]["c"].get<int>() >= 0, true);
    EXPECT_EQ(Cli({"run", "--model", "lot"}).status, 64);
}

TEST_F(CommandLineModelTest, FunctionTableUnderAModel) {
    for (const bool with_lot : {false, true}) {
        std::vector<std::string> args = {"run",      "--model", "binomial", "--mode", "table", "--n", "80",
                                         "--c",      "2",       "--nstuetz", "8",     "--endwert", "0.08",
                                         "--out",    Dir(with_lot ? "lot" : "none").string()};
        if (with_lot) args.insert(args.end(), {"--N", "1000"});
        const CliResult r = Cli(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Lines(r.out)[0], "Funktionsberechnung abgeschlossen. Ergebnis auf Datei.");
        EXPECT_EQ(Lines(r.out)[1], "Modell: Prozess (binomial)");
        const std::vector<std::string> file = Lines(ReadBytes(dir_ / (with_lot ? "lot" : "none") / "erg.txt"));
        ASSERT_GE(file.size(), 16u);
        EXPECT_EQ(file[3], "Modell: Prozess (binomial)\r");
        // eight rows p = 0.01 … 0.08: OC, AOQ (-1 without a lot) and effort as printed from the measures
        const std::int32_t N = with_lot ? 1000 : 0;
        const SinglePlan plan{80, 2};
        for (int i = 1; i <= 8; ++i) {
            const std::string& row = file[7 + i - 1];
            const double p = static_cast<double>(static_cast<long double>(0.01) * i);
            SCOPED_TRACE(row);
            std::istringstream fields(row);
            std::string text_p, oc, aoq, effort;
            fields >> text_p >> oc >> aoq >> effort;
            EXPECT_EQ(oc, FormatReal(10, ProcessSingleOC(Model::Binomial, N, plan, std::stod(text_p)), "."));
            EXPECT_EQ(aoq, FormatReal(10, ProcessSingleAOQ(Model::Binomial, N, plan, std::stod(text_p)), "."));
            EXPECT_EQ(effort,
                      FormatReal(10, ProcessSingleCurtailedEffort(Model::Binomial, N, plan, std::stod(text_p)), "."));
            EXPECT_NEAR(std::stod(text_p), p, 1e-12);
            if (!with_lot) {
                EXPECT_EQ(aoq, FormatReal(10, -1.0, "."));
            }
        }
    }
}

// A fraction nonconforming ends at 1; nonconformities per unit go on.
TEST_F(CommandLineModelTest, FunctionTableRowsEndAtOneForTheBinomial) {
    for (const auto& [model, rows] : {std::pair{"binomial", 2}, {"poisson", 4}}) {
        const std::string out = Dir(model).string();
        const CliResult r = Cli({"run", "--model", model, "--mode", "table", "--endwert", "2", "--nstuetz", "4", "--n",
                                 "5", "--c", "1", "--out", out});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> file = Lines(ReadBytes(dir_ / model / "erg.txt"));
        // header (6 lines), table title, the rows, the closing empty line
        ASSERT_EQ(file.size(), static_cast<std::size_t>(7 + rows + 1)) << model;
        EXPECT_THAT(file[7 + rows - 1], ::testing::StartsWith(rows == 2 ? "1.0000 " : "2.0000 "));
    }
}

TEST_F(CommandLineModelTest, DesignTableWithAModelColumn) {
    const auto table = WriteText("designs.csv",
                                 "plan,model,palpha,pbeta,N\n"
                                 "single,binomial,0.01,0.04,\n"
                                 "double,poisson,0.01,0.04,4000\n"
                                 "single,,0.01,0.04,4000\n"
                                 "single,Gauss,0.01,0.04,\n");
    const CliResult r = Cli({"table", table.string(), "--threads", "2"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, table.string() + ":5: Modell \"Gauss\" unbekannt (hypergeometric, binomial oder poisson)\n");
    const std::vector<std::string> rows = Lines(r.out);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_THAT(rows[0], ::testing::StartsWith("line,plan,model,palpha,"));
    // each row as "run --model … --json" reports it
    const std::vector<std::vector<std::string>> runs = {
        {"run", "--model", "binomial", "--json"},
        {"run", "--model", "poisson", "--plan", "double", "--N", "4000", "--json"},
        {"run", "--json"},
    };
    const std::vector<std::string> expected_model = {"binomial", "poisson", "hypergeometric"};
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Json j = Json::parse(Cli(runs[i]).out);
        const std::string& row = rows[i + 1];
        SCOPED_TRACE(row);
        EXPECT_THAT(row, HasSubstr(Between(",", expected_model[i], ",")));
        EXPECT_THAT(row, HasSubstr(Between("\"", j["result"].get<std::string>(), "\"")));
        EXPECT_THAT(row, HasSubstr(cli::ShortestText(j["measures"]["L_pbeta"].get<double>())));
        if (j["measures"]["aoql"].is_null()) {
            EXPECT_THAT(row, ::testing::EndsWith(",,\r"));  // no AOQL, no p
        } else {
            EXPECT_THAT(row, HasSubstr(cli::ShortestText(j["measures"]["aoql"].get<double>())));
        }
    }
    // a model for the rows without one
    const auto plain = WriteText("plain.csv", "plan,palpha,pbeta\nsingle,0.01,0.04\n");
    const CliResult poisson = Cli({"table", plain.string(), "--model", "poisson"});
    ASSERT_EQ(poisson.status, 0) << poisson.err;
    const Json j = Json::parse(Cli({"run", "--model", "poisson", "--json"}).out);
    EXPECT_THAT(Lines(poisson.out)[1], HasSubstr(Between(",poisson,0.01,0.04,0.05,0.1,,,\"", j["result"].get<std::string>(), "")));
}

TEST_F(CommandLineModelTest, StandardPlanUnderAModel) {
    for (Model model : {Model::Binomial, Model::Poisson}) {
        const CliResult lot = Cli({"standard", "--N", "4000", "--aql", "1.0", "--json"});
        const CliResult r = Cli({"standard", "--N", "4000", "--aql", "1.0", "--model", ModelKey(model), "--json"});
        ASSERT_EQ(r.status, 0) << r.err;
        const Json j = Json::parse(r.out);
        EXPECT_EQ(j["model"], ModelKey(model));
        EXPECT_EQ(j["plan"], Json::parse(lot.out)["plan"]);
        const SinglePlan plan{j["plan"]["n"].get<std::int32_t>(), j["plan"]["c"].get<std::int32_t>()};
        EXPECT_EQ(j["measures"]["L_palpha"], ProcessSingleOC(model, 4000, plan, 0.01));
        EXPECT_EQ(j["measures"]["aoql"], ProcessSingleAOQL(model, 4000, plan).value);
        const CliResult text = Cli({"standard", "--N", "4000", "--aql", "1.0", "--model", ModelKey(model)});
        EXPECT_THAT(text.out, HasSubstr(Between("\n", ModelLine(model), "\n")));
    }
}

}  // namespace
}  // namespace stp::testing
