// The switching rules over a history of lots: which rule each history
// triggers at which lot, the boundaries of the rules, the plan for the next
// lot, and the histories that cannot belong to the plans in force.
#include <gmock/gmock.h>

#include <sstream>
#include <string>
#include <vector>

#include "design/lot_history.h"
#include "design/switching_rules.h"

namespace stp::testing {
namespace {

using ::testing::HasSubstr;

// Lot size 4000 at level II and AQL 1.0 gives letter L everywhere:
// normal n = 200, Ac 5, Re 6; tightened n = 200, Ac 3, Re 4; reduced n = 80,
// Ac 2, Re 5. So 0 nonconforming items accept on every severity, 6 reject on
// every severity, and 3 accept on normal and tightened inspection and fall
// into the reduced plan's gap.
std::vector<LotResult> Lots(const std::vector<int>& defects, std::int32_t N = 4000) {
    std::vector<LotResult> lots;
    for (std::size_t i = 0; i < defects.size(); ++i)
        lots.push_back({std::to_string(i + 1), static_cast<std::int64_t>(i) + 2, N, defects[i], std::nullopt});
    return lots;
}

// Per lot: the severity in force (n, t, r), the decision (a accepted,
// g accepted in the reduced gap, x rejected) and the rule it triggers
// (1 = 4.7.1, 2 = 4.7.2, 3 = 4.7.3, 4a, 4b, 8), separated by blanks;
// "+" before a lot resumed after discontinuation.
std::string Course(const SwitchingReplay& replay) {
    std::string course;
    for (const ReplayedLot& lot : replay.lots) {
        if (!course.empty()) course += ' ';
        if (lot.resumed) course += '+';
        course += lot.severity == Severity::Normal ? 'n' : lot.severity == Severity::Tightened ? 't' : 'r';
        course += lot.decision == LotDecision::Accepted ? 'a' : lot.decision == LotDecision::Rejected ? 'x' : 'g';
        switch (lot.rule) {
            case SwitchRule::NormalToTightened:
                course += '1';
                break;
            case SwitchRule::TightenedToNormal:
                course += '2';
                break;
            case SwitchRule::NormalToReduced:
                course += '3';
                break;
            case SwitchRule::ReducedToNormalRejected:
                course += "4a";
                break;
            case SwitchRule::ReducedToNormalGap:
                course += "4b";
                break;
            case SwitchRule::Discontinued:
                course += '8';
                break;
            case SwitchRule::None:
                break;
        }
    }
    return course;
}

struct HistoryCase {
    const char* what;
    std::vector<int> defects;
    bool reduced_allowed;
    const char* course;
    Severity next;
    bool discontinued;
};

const std::vector<int> kTenClean(10, 0);

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(SwitchingRules, HistoriesTriggerEachRuleAtItsBoundary) {
    constexpr auto N = Severity::Normal;
    constexpr auto T = Severity::Tightened;
    constexpr auto R = Severity::Reduced;
    const HistoryCase cases[] = {
        {"no lot", {}, false, "", N, false},
        {"two rejections in a row", {0, 6, 6}, false, "na nx nx1", T, false},
        {"two rejections within five lots", {6, 0, 0, 0, 6}, false, "nx na na na nx1", T, false},
        {"two rejections exactly five lots apart", {6, 0, 0, 0, 0, 6}, false, "nx na na na na nx", N, false},
        {"the fifth consecutive acceptance relaxes", {6, 6, 0, 0, 0, 0, 0, 0}, false, "nx nx1 ta ta ta ta ta2 na", N,
         false},
        {"four acceptances, then a rejection starts the count anew", {6, 6, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0}, false,
         "nx nx1 ta ta ta ta tx ta ta ta ta ta2", N, false},
        {"the fifth rejection on tightened discontinues", {6, 6, 6, 6, 6, 6, 6}, false, "nx nx1 tx tx tx tx tx8", T,
         true},
        {"rejections on tightened count cumulatively", {6, 6, 6, 0, 6, 0, 6, 0, 6, 0, 6}, false,
         "nx nx1 tx ta tx ta tx ta tx ta tx8", T, true},
        {"four rejections on tightened do not", {6, 6, 6, 0, 6, 0, 6, 0, 6}, false, "nx nx1 tx ta tx ta tx ta tx", T,
         false},
        {"resumed on tightened after corrective action", {6, 6, 6, 6, 6, 6, 6, 0, 6}, false,
         "nx nx1 tx tx tx tx tx8 +ta tx", T, false},
        {"ten clean lots, reduced allowed", Join(kTenClean, {0}), true, "na na na na na na na na na na3 ra", R,
         false},
        {"nine clean lots are not enough", std::vector<int>(9, 0), true, "na na na na na na na na na", N, false},
        {"ten clean lots, reduced not allowed", Join(kTenClean, {0}), false, "na na na na na na na na na na na", N,
         false},
        {"defectives at Table VIII's limit (14 in 2000 units)", {2, 2, 2, 2, 2, 2, 1, 1, 0, 0}, true,
         "na na na na na na na na na na3", R, false},
        {"one defective above the limit", {2, 2, 2, 2, 2, 2, 1, 1, 1, 0, 0}, true, "na na na na na na na na na na na3",
         R, false},
        {"a rejection restarts the ten lots", Join({0, 0, 0, 0, 0, 6}, kTenClean), true,
         "na na na na na nx na na na na na na na na na na3", R, false},
        {"reduced back to normal by a rejection", Join(kTenClean, {0, 6, 0}), true,
         "na na na na na na na na na na3 ra rx4a na", N, false},
        {"reduced back to normal by a count between Ac and Re", Join(kTenClean, {3, 0}), true,
         "na na na na na na na na na na3 rg4b na", N, false},
        {"normal lots after the return count anew", Join(Join(kTenClean, {3}), std::vector<int>(9, 0)), true,
         "na na na na na na na na na na3 rg4b na na na na na na na na na", N, false},
    };
    for (const HistoryCase& c : cases) {
        SCOPED_TRACE(c.what);
        const SwitchingReplay replay = ReplaySwitching({InspectionLevel::II, 10, PlanKind::Single, c.reduced_allowed},
                                                       Lots(c.defects));
        EXPECT_EQ(Course(replay), c.course);
        EXPECT_EQ(replay.next_severity, c.next);
        EXPECT_EQ(replay.discontinued, c.discontinued);
        ASSERT_EQ(replay.next_plan.has_value(), !c.defects.empty());
        if (replay.next_plan) {
            EXPECT_EQ(replay.next_plan->request.severity, c.next);
            EXPECT_EQ(replay.next_plan->request.N, 4000);
        }
    }
}

TEST(SwitchingRules, TighteningNamesTheEarlierRejection) {
    const SwitchingReplay replay =
        ReplaySwitching({InspectionLevel::II, 10, PlanKind::Single, false}, Lots({6, 0, 0, 0, 6}));
    ASSERT_EQ(replay.lots.size(), 5u);
    EXPECT_EQ(replay.lots[4].earlier_rejection, std::optional<std::size_t>(0));
    EXPECT_EQ(replay.lots[4].lookup.plan, (TablePlan{PlanKind::Single, 200, 0, 5, 6}));
    EXPECT_EQ(replay.next_plan->plan, (TablePlan{PlanKind::Single, 200, 0, 3, 4})) << "tightened L";
}

// At AQL 0.10 the plan is K (n = 125): ten lots give 1250 sample units, for
// which Table VIII has no limit number ("*"); sixteen lots reach 2000 units
// and the limit 0.
TEST(SwitchingRules, TableVIIICountsMoreLotsWhereItAsksForMore) {
    const SwitchingReplay replay =
        ReplaySwitching({InspectionLevel::II, 5, PlanKind::Single, true}, Lots(std::vector<int>(17, 0)));
    ASSERT_EQ(replay.lots.size(), 17u);
    for (std::size_t i = 0; i < 15; ++i) EXPECT_EQ(replay.lots[i].rule, SwitchRule::None) << "lot " << i + 1;
    ASSERT_TRUE(replay.lots[9].reduced);
    EXPECT_EQ(replay.lots[9].reduced->lots, 10);
    EXPECT_EQ(replay.lots[9].reduced->limit.kind, LimitNumber::Kind::MoreLots);
    EXPECT_FALSE(replay.lots[9].reduced->met);
    const ReplayedLot& sixteenth = replay.lots[15];
    EXPECT_EQ(sixteenth.rule, SwitchRule::NormalToReduced);
    ASSERT_TRUE(sixteenth.reduced);
    EXPECT_EQ(sixteenth.reduced->lots, 16);
    EXPECT_EQ(sixteenth.reduced->units, 16 * 125);
    EXPECT_EQ(sixteenth.reduced->limit, (LimitNumber{LimitNumber::Kind::Number, 0}));
    EXPECT_EQ(replay.lots[16].severity, Severity::Reduced);
}

// Double plans at lot size 4000, AQL 1.0: normal L 125 + 125, Ac1 2, Re1 5,
// Ac2 6, Re2 7; reduced L 50 + 50, Ac1 0, Re1 4, Ac2 3, Re2 6.
TEST(SwitchingRules, DoublePlansJudgeBothSamplesAndCountEverySample) {
    std::vector<LotResult> lots;
    const auto add = [&](int d1, std::optional<int> d2) {
        lots.push_back({std::to_string(lots.size() + 1), 0, 4000, d1, d2});
    };
    add(3, 3);             // 6 over both samples: accepted
    add(3, 4);             // 7: rejected
    add(5, std::nullopt);  // rejected on the first sample; the second rejection within five lots
    const SwitchingReplay tightened = ReplaySwitching({InspectionLevel::II, 10, PlanKind::Double, false}, lots);
    EXPECT_EQ(Course(tightened), "na nx nx1");
    EXPECT_EQ(tightened.lots[0].units, 250);
    EXPECT_EQ(tightened.lots[0].defects, 6);
    EXPECT_EQ(tightened.lots[2].units, 125);

    lots.clear();
    for (int i = 0; i < 9; ++i) add(0, std::nullopt);  // accepted on the first sample
    add(3, 0);  // both samples: 9 × 125 + 250 = 1375 units, 3 defectives; Table VIII's limit 7
    add(1, 3);  // reduced: 4 over both samples lies between Ac2 3 and Re2 6
    const SwitchingReplay reduced = ReplaySwitching({InspectionLevel::II, 10, PlanKind::Double, true}, lots);
    EXPECT_EQ(Course(reduced), "na na na na na na na na na na3 rg4b");
    ASSERT_TRUE(reduced.lots[9].reduced);
    EXPECT_EQ(reduced.lots[9].reduced->units, 1375);
    EXPECT_EQ(reduced.lots[9].reduced->defects, 3);
    EXPECT_EQ(reduced.lots[9].reduced->limit, (LimitNumber{LimitNumber::Kind::Number, 7}));
}

// A lot whose sample reaches its size is inspected in full and judged by the
// numbers of the plan; the lot size may change from lot to lot.
TEST(SwitchingRules, EachLotTakesThePlanOfItsOwnSize) {
    std::vector<LotResult> lots = {{"a", 2, 50, 1, std::nullopt}, {"b", 3, 50, 2, std::nullopt},
                                   {"c", 4, 4000, 6, std::nullopt}};
    // AQL 0.10: lot 50 (letter D) points to K, n = 125 > 50: 100 % inspection, Ac 0, Re 1
    const SwitchingReplay replay = ReplaySwitching({InspectionLevel::II, 5, PlanKind::Single, false}, lots);
    EXPECT_EQ(Course(replay), "nx nx1 tx");
    EXPECT_TRUE(replay.lots[0].lookup.full_inspection);
    EXPECT_EQ(replay.lots[0].units, 50);
    EXPECT_FALSE(replay.lots[2].lookup.full_inspection);
    EXPECT_EQ(replay.lots[2].lookup.letter_used, 'L');
}

TEST(SwitchingRules, ResultsThatCannotBelongToThePlanAreRefusedWithTheLot) {
    const auto S = PlanKind::Single;
    const auto D = PlanKind::Double;
    const struct {
        const char* what;
        PlanKind kind;
        int aql_column;
        std::vector<LotResult> lots;
        std::int64_t line;
        const char* message;
    } cases[] = {
        {"more than the sample", S, 10, {{"1", 2, 4000, 0, {}}, {"7", 3, 4000, 201, {}}}, 3,
         "Los 7: 201 fehlerhafte Einheiten, aber die Stichprobe hat nur n = 200 Einheiten."},
        {"a second sample on a single plan", S, 10, {{"1", 2, 4000, 0, 1}}, 2,
         "Los 1: der Plan in Kraft ist ein Einfachplan (n = 200, Ac = 5, Re = 6); eine zweite Stichprobe gibt es "
         "nicht."},
        {"a second sample where the first decided", D, 10, {{"x", 5, 4000, 1, 0}}, 5,
         "Los x: die erste Stichprobe entscheidet schon (1 fehlerhafte, Ac1 = 2, Re1 = 5); eine zweite wird nicht "
         "genommen."},
        {"no second sample where the first did not decide", D, 10, {{"x", 5, 4000, 3, {}}}, 5,
         "Los x: die erste Stichprobe entscheidet nicht (3 fehlerhafte, Ac1 = 2, Re1 = 5); die Zahl der zweiten "
         "Stichprobe fehlt."},
        {"more than the second sample", D, 10, {{"x", 5, 4000, 3, 126}}, 5,
         "Los x: 126 fehlerhafte Einheiten in der zweiten Stichprobe, aber sie hat nur n2 = 125 Einheiten."},
        {"more than the first sample", D, 10, {{"x", 5, 4000, 126, {}}}, 5,
         "Los x: 126 fehlerhafte Einheiten, aber die erste Stichprobe hat nur n1 = 125 Einheiten."},
        {"\"*\" at AQL 0.010 means a single plan", D, 0, {{"", 9, 4000, 0, 0}}, 9,
         "Los Nr. 1: der Plan in Kraft ist ein Einfachplan (n = 1250, Ac = 0, Re = 1); eine zweite Stichprobe gibt "
         "es nicht."},
        {"more than the lot under full inspection", S, 10, {{"k", 4, 5, 6, {}}}, 4,
         "Los k: 6 fehlerhafte Einheiten, aber das Los hat nur 5 Einheiten."},
        {"a lot of no items", S, 10, {{"z", 0, 0, 0, {}}}, 0, "Los z: Losumfang N = 0 ist kleiner als 1."},
        {"a negative count", S, 10, {{"z", 8, 4000, -1, {}}}, 8, "Los z: eine Zahl fehlerhafter Einheiten ist negativ."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            ReplaySwitching({InspectionLevel::II, c.aql_column, c.kind, false}, c.lots);
            ADD_FAILURE() << "not refused";
        } catch (const HistoryError& e) {
            EXPECT_EQ(e.Line(), c.line);
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(SwitchingRules, ReplayInWords) {
    const SwitchingReplay replay =
        ReplaySwitching({InspectionLevel::II, 10, PlanKind::Single, false}, Lots({6, 0, 0, 0, 6, 0}));
    const std::vector<std::string> lines = ReplayLines(replay, ",");
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Prüfniveau II, AQL 1,0, Einfachplan; Beginn mit normaler Prüfung.",
                         "Los 1: N = 4000, normale Prüfung, L: n = 200, Ac = 5, Re = 6; 6 fehlerhaft → zurückgewiesen",
                         "Los 2: N = 4000, normale Prüfung, L: n = 200, Ac = 5, Re = 6; 0 fehlerhaft → angenommen",
                         "Los 3: N = 4000, normale Prüfung, L: n = 200, Ac = 5, Re = 6; 0 fehlerhaft → angenommen",
                         "Los 4: N = 4000, normale Prüfung, L: n = 200, Ac = 5, Re = 6; 0 fehlerhaft → angenommen",
                         "Los 5: N = 4000, normale Prüfung, L: n = 200, Ac = 5, Re = 6; 6 fehlerhaft → zurückgewiesen",
                         "  → 2 von höchstens 5 aufeinanderfolgenden Losen zurückgewiesen (Los 1 und dieses): ab dem "
                         "nächsten Los verschärfte Prüfung (4.7.1)",
                         "Los 6: N = 4000, verschärfte Prüfung, L: n = 200, Ac = 3, Re = 4; 0 fehlerhaft → angenommen",
                         "Nächstes Los (N = 4000 wie das letzte): verschärfte Prüfung, L: n = 200, Ac = 3, Re = 4.",
                     }));

    const SwitchingReplay noted =
        ReplaySwitching({InspectionLevel::II, 10, PlanKind::Single, false}, Lots(std::vector<int>(12, 0)));
    const std::vector<std::string> noted_lines = ReplayLines(noted, ",");
    int notes = 0;
    for (const std::string& line : noted_lines)
        if (line.find("4.7.3 c, d") != std::string::npos) ++notes;
    EXPECT_EQ(notes, 1) << "the unconfirmed conditions are said once";

    const SwitchingReplay stopped =
        ReplaySwitching({InspectionLevel::II, 10, PlanKind::Single, false}, Lots({6, 6, 6, 6, 6, 6, 6}));
    EXPECT_THAT(ReplayLines(stopped, ",").back(),
                HasSubstr("Nächstes Los (N = 4000 wie das letzte): Annahme ruht bis zur Abhilfe, danach verschärfte Prüfung"));
}

// Reading the history file.

std::vector<LotResult> Read(const std::string& text) {
    std::istringstream in(text);
    return ReadLotHistory(in);
}

TEST(LotHistoryFile, ReadsCommaAndSemicolonTablesWithTheirQuirks) {
    const std::vector<LotResult> want = {{"A-1", 2, 4000, 3, 2}, {"A,2", 3, 500, 0, std::nullopt}};
    EXPECT_EQ(Read("lot,N,defects1,defects2\nA-1,4000,3,2\n\"A,2\",500,0,\n"), want);
    EXPECT_EQ(Read("\xEF\xBB\xBFLot;n;Defects1;DEFECTS2\r\nA-1;4000;3;2\r\n\r\nA,2;500;0;\r\n"),
              (std::vector<LotResult>{{"A-1", 2, 4000, 3, 2}, {"A,2", 4, 500, 0, std::nullopt}}));
    EXPECT_EQ(Read("defects1,lot,N\n3, A-1 ,+4000\n"), (std::vector<LotResult>{{"A-1", 2, 4000, 3, std::nullopt}}));
    EXPECT_EQ(Read("lot,N,defects1,defects2\n"), std::vector<LotResult>{});
}

TEST(LotHistoryFile, MalformedFilesNameTheLineAndTheFault) {
    const struct {
        const char* text;
        std::int64_t line;
        const char* message;
    } cases[] = {
        {"", 1, "keine Kopfzeile (erwartet: lot, N, defects1, defects2)."},
        {"\n\n", 1, "keine Kopfzeile (erwartet: lot, N, defects1, defects2)."},
        {"lot,N,defects,defects2\n", 1, "unbekannte Spalte \"defects\" (erwartet: lot, N, defects1, defects2)."},
        {"lot,N,N,defects1\n", 1, "Spalte \"N\" doppelt."},
        {"lot,defects1\n", 1, "Spalte \"N\" fehlt."},
        {"lot,N,defects1\n1,4000\n", 2, "2 Felder statt 3."},
        {"lot,N,defects1\n1,4000,0,0\n", 2, "4 Felder statt 3."},
        {"lot,N,defects1\n1,4000.5,0\n", 2, "N = \"4000.5\": ganze Zahl erwartet."},
        {"lot,N,defects1\n1,,0\n", 2, "N fehlt."},
        {"lot,N,defects1\n1,3000000000,0\n", 2, "N = \"3000000000\" liegt außerhalb des Zahlenbereichs."},
        {"lot,N,defects1\n1,0,0\n", 2, "N = 0 ist kleiner als 1."},
        {"lot,N,defects1\n1,10,-2\n", 2, "eine Zahl fehlerhafter Einheiten ist negativ."},
        {"lot,N,defects1,defects2\n1,10,1,x\n", 2, "defects2 = \"x\": ganze Zahl erwartet."},
        {"lot,N,defects1\n\"1,10,1\n", 2, "Anführungszeichen nicht geschlossen."},
        {"lot;N;defects1\n1;10;1,5\n", 2, "defects1 = \"1,5\": ganze Zahl erwartet."},
    };
    for (const auto& c : cases) {
        try {
            Read(c.text);
            ADD_FAILURE() << "not refused: " << c.text;
        } catch (const HistoryError& e) {
            EXPECT_EQ(e.Line(), c.line) << c.text;
            EXPECT_EQ(std::string(e.what()), c.message) << c.text;
        }
    }
}

TEST(LotHistoryFile, WrittenHistoryReadsBack) {
    const std::vector<LotResult> lots = {{"1", 2, 4000, 3, 2}, {"Los \"B\"; Halle 2", 3, 125, 0, std::nullopt},
                                         {"", 4, 1, 1, std::nullopt}};
    std::ostringstream out;
    WriteLotHistory(out, lots);
    EXPECT_EQ(out.str(), "lot,N,defects1,defects2\r\n1,4000,3,2\r\n\"Los \"\"B\"\"; Halle 2\",125,0,\r\n,1,1,\r\n");
    EXPECT_EQ(Read(out.str()), lots);
}

}  // namespace
}  // namespace stp::testing
