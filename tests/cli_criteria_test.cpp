// The design criteria on the command line: "run --criterion", its refusals,
// JSON and result file, and the "criterion" column of "table", which gives
// the same plans as single runs.
#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "design/criteria_model.h"
#include "design/criteria_search.h"
#include "stats/double_plan.h"
#include "stats/single_plan.h"
#include "support/cli_fixture.h"

namespace stp::testing {
namespace {

using ::testing::HasSubstr;

class CriterionCommandTest : public CliFixture {
protected:
    nlohmann::json Json(const std::vector<std::string>& args) {
        std::vector<std::string> all = args;
        all.push_back("--json");
        const CliResult r = Cli(all);
        EXPECT_EQ(r.status, 0) << r.err;
        return nlohmann::json::parse(r.out);
    }
};

TEST_F(CriterionCommandTest, LtpdPlanAsJsonIsTheSearchesPlanWithItsAtiAndAoql) {
    const nlohmann::json j = Json({"run", "--criterion", "ltpd", "--N", "4000", "--pt", "0.04", "--beta", "0.1",
                                   "--pbar", "0.01"});
    Workspace ws;
    ws.SizeFor(4000);
    HypergeometricModel model(ws, 4000);
    RectifyingLimit limit;
    limit.pt = 0.04;
    limit.beta = 0.1;
    limit.pbar = 0.01;
    const auto found = RectifyingSinglePlan(model, limit);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(j["mode"], "criterion");
    EXPECT_EQ(j["design"], nlohmann::json::parse(R"({"N":4000,"pt":0.04,"beta":0.1,"pbar":0.01})"));
    EXPECT_EQ(j["plan"]["n"], found->plan.n);
    EXPECT_EQ(j["plan"]["c"], found->plan.c);
    EXPECT_EQ(j["plan"]["Re"], found->plan.c + 1);
    EXPECT_EQ(j["criterion"]["name"], "ltpd");
    EXPECT_EQ(j["criterion"]["ati_pbar"].get<double>(), found->ati);
    EXPECT_EQ(j["criterion"]["aoql"].get<double>(), SingleAOQL(ws, 4000, found->plan));
    EXPECT_EQ(j["criterion"]["L_pt"].get<double>(), SingleOC(ws, 4000, found->plan, 0.04));
}

TEST_F(CriterionCommandTest, BestFaktorOfAnAoqlDoublePlanAndTheBestFaktorCriterion) {
    const nlohmann::json aoql = Json({"run", "--criterion", "aoql", "--plan", "double", "--faktor", "best", "--N",
                                      "2000", "--aoql", "0.02", "--pbar", "0.005"});
    ASSERT_TRUE(aoql["criterion"]["found"].get<bool>());
    EXPECT_TRUE(aoql["criterion"]["best_faktor"].get<bool>());
    const int faktor = aoql["criterion"]["faktor"];
    EXPECT_EQ(aoql["plan"]["n2"].get<int>(), faktor * aoql["plan"]["n1"].get<int>());
    // The same faktor asked on its own gives the same plan.
    const nlohmann::json one = Json({"run", "--criterion", "aoql", "--plan", "double", "--faktor",
                                     std::to_string(faktor), "--N", "2000", "--aoql", "0.02", "--pbar", "0.005"});
    EXPECT_EQ(one["plan"], aoql["plan"]);
    EXPECT_EQ(one["criterion"]["ati_pbar"], aoql["criterion"]["ati_pbar"]);

    const nlohmann::json best = Json({"run", "--criterion", "best-faktor"});
    EXPECT_EQ(best["plan_kind"], "double");
    ASSERT_EQ(best["criterion"]["faktors"].size(), 5u);
    int marked = 0;
    for (const auto& row : best["criterion"]["faktors"])
        if (row["best"].get<bool>()) {
            ++marked;
            EXPECT_EQ(row["plan"]["n1"], best["plan"]["n1"]);
            EXPECT_EQ(row["asn_palpha"], best["criterion"]["asn_palpha"]);
        }
    EXPECT_EQ(marked, 1);
}

TEST_F(CriterionCommandTest, BadValuesNeverStartARun) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"run", "--criterion", "ltpd", "--pt", "1.5"}, 1, "Eingabe pt= \"1.5\": Wert muss zwischen 0 und 1 liegen"},
        {{"run", "--criterion", "ltpd", "--pt", "0.04", "--pbar", "0.04"}, 1, "Parameter pquer und/oder pt falsch!"},
        {{"run", "--criterion", "aoql", "--aoql", "x"}, 1, "Eingabe AOQL= \"x\": keine Zahl"},
        {{"run", "--criterion", "fixed-c", "--N", "100", "--c", "99"}, 1,
         "Eingabe c= \"99\": Wert muss zwischen 0 und 98 liegen"},
        {{"run", "--criterion", "fixed-c", "--plan", "double", "--faktor", "best"}, 1,
         "Faktor \"best\" nur für die Kriterien ltpd und aoql"},
        {{"run", "--criterion", "ltpd", "--plan", "double", "--faktor", "11"}, 1,
         "Eingabe Faktor= \"11\": Wert muss zwischen 1 und 10 liegen"},
        {{"run", "--criterion", "ltpd", "--model", "binomial"}, 1, "Die Entwurfskriterien rechnen im Modell hypergeometric"},
        {{"run", "--criterion", "maximal"}, 64, ""},
        {{"run", "--criterion", "ltpd", "--mode", "values"}, 64, ""},
    };
    for (const Case& k : cases) {
        const std::filesystem::path out = Dir("out" + std::to_string(&k - cases.data()));
        std::vector<std::string> args = k.args;
        args.insert(args.end(), {"--print", "2", "--out", out.string()});
        const CliResult r = Cli(args);
        EXPECT_EQ(r.status, k.status) << k.args[2];
        if (!k.err.empty()) {
            EXPECT_THAT(r.err, HasSubstr(k.err));
        }
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_FALSE(std::filesystem::exists(out / "erg.txt")) << k.args[2];
    }
}

TEST_F(CriterionCommandTest, ResultBlockInTheResultFile) {
    const std::filesystem::path out = Dir("out");
    const CliResult r = Cli({"run", "--criterion", "fixed-c", "--c", "0", "--print", "2", "--out", out.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(ReadBytes(out / "erg.txt"));
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[5], "Annahmezahl vorgegeben  c=0  pbeta=  0.040000  beta=  0.100000  palpha=  0.010000  alpha=  "
                        "0.050000\r");
    EXPECT_EQ(lines[6], "##### optimaler Plan:\r");
    // The summary lines on standard output name the same plan.
    EXPECT_EQ(lines[7].substr(0, lines[7].size() - 1) , "c=0  n=" + Lines(r.out)[2].substr(9));
}

TEST_F(CriterionCommandTest, TableWithACriterionColumnGivesTheSamePlansAsSingleRuns) {
    const std::filesystem::path file = WriteText(
        "designs.csv",
        "criterion,plan,N,pt,beta,pbar,aoql,c,faktor,palpha,pbeta\n"
        "ltpd,single,4000,0.04,0.1,0.01,,,,,\n"
        "aoql,double,2000,,,0.005,0.02,,best,,\n"
        "fixed-c,double,4000,,0.1,,,1,2,0.01,0.04\n"
        ",single,4000,,,,,,,0.01,0.04\n"
        "ltpd,single,4000,0.04,0.1,0.05,,,,,\n");
    const CliResult table = Cli({"table", file.string(), "--threads", "2"});
    EXPECT_EQ(table.status, 1);  // the last row's process average is refused
    EXPECT_THAT(table.err, HasSubstr(":6: Parameter pquer und/oder pt falsch!"));
    const std::vector<std::string> rows = Lines(table.out);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_THAT(rows[0], HasSubstr(",criterion,pt,pbar,aoql_limit,c,ati_pbar,L_pt\r"));
    const std::vector<std::vector<std::string>> runs = {
        {"run", "--criterion", "ltpd", "--N", "4000", "--pt", "0.04", "--beta", "0.1", "--pbar", "0.01"},
        {"run", "--criterion", "aoql", "--plan", "double", "--N", "2000", "--pbar", "0.005", "--aoql", "0.02",
         "--faktor", "best"},
        {"run", "--criterion", "fixed-c", "--plan", "double", "--N", "4000", "--beta", "0.1", "--c", "1",
         "--faktor", "2"},
        {"run", "--plan", "single", "--N", "4000"},
    };
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const nlohmann::json j = Json(runs[i]);
        EXPECT_THAT(rows[i + 1], HasSubstr(",\"" + j["result"].get<std::string>() + "\",")) << rows[i + 1];
    }
    // The criterion, its values and its measures in the last columns.
    const nlohmann::json ltpd = Json(runs[0]);
    const std::string& row = rows[1];
    EXPECT_THAT(row, HasSubstr(",ltpd,0.04,0.01,,,"));
    const std::size_t l_pt = row.rfind(','), ati = row.rfind(',', l_pt - 1);
    EXPECT_EQ(std::stod(row.substr(ati + 1, l_pt - ati - 1)), ltpd["criterion"]["ati_pbar"].get<double>());
    EXPECT_EQ(std::stod(row.substr(l_pt + 1)), ltpd["criterion"]["L_pt"].get<double>());
    EXPECT_THAT(rows[4], HasSubstr(",,,,,,,\r"));  // the two-point design has none of them
}

}  // namespace
}  // namespace stp::testing
