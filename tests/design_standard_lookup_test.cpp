// Looking up the plan for a lot: the code letter, the arrows followed to the
// plan, the plan as the tables print it and as the program measures it, and
// the explanation the user reads. The expected plans were read off the
// tables by hand, arrow by arrow.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "design/standard_lookup.h"

namespace stp::testing {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

constexpr auto S = PlanKind::Single;
constexpr auto D = PlanKind::Double;
constexpr auto Nor = Severity::Normal;
constexpr auto Tig = Severity::Tightened;
constexpr auto Red = Severity::Reduced;

int Column(const char* aql) {
    const std::optional<int> column = AqlColumnOf(aql);
    EXPECT_TRUE(column) << aql;
    return column.value_or(0);
}

// The steps as "C v F" (down), "D ^ C" (up), "A x C" (off the table),
// "L *" (to the single table), joined by ", ".
std::string Trail(const std::vector<LookupStep>& steps) {
    std::string trail;
    for (const LookupStep& s : steps) {
        if (!trail.empty()) trail += ", ";
        trail += s.from;
        switch (s.kind) {
            case LookupStep::Kind::Down:
                trail += std::string(" v ") + s.to;
                break;
            case LookupStep::Kind::Up:
                trail += std::string(" ^ ") + s.to;
                break;
            case LookupStep::Kind::OffTable:
                trail += std::string(" x ") + s.to;
                break;
            case LookupStep::Kind::UseSingle:
                trail += " *";
                break;
        }
    }
    return trail;
}

TablePlan Single(int n, int Ac, int Re) { return {S, n, 0, Ac, Re, 0, 0}; }
TablePlan Double(int n, int Ac1, int Re1, int Ac2, int Re2) { return {D, n, n, Ac1, Re1, Ac2, Re2}; }

struct LookupCase {
    const char* what;
    std::int32_t N;
    InspectionLevel level;
    const char* aql;
    Severity severity;
    PlanKind kind;
    char code_letter;
    const char* trail;
    char letter_used;
    TablePlan plan;
    bool full_inspection;
};

TEST(StandardLookup, PlansFoundByFollowingTheArrows) {
    using L = InspectionLevel;
    const LookupCase cases[] = {
        // published look-ups
        {"lot 4000", 4000, L::II, "1.0", Nor, S, 'L', "", 'L', Single(200, 5, 6), false},
        {"lot 2000", 2000, L::II, "1.0", Nor, S, 'K', "", 'K', Single(125, 3, 4), false},
        {"lot 1000", 1000, L::II, "1.0", Nor, S, 'J', "", 'J', Single(80, 2, 3), false},
        {"lot 27, arrow up", 27, L::II, "2.5", Nor, S, 'D', "D ^ C", 'C', Single(5, 0, 1), false},
        // range ends of Table I
        {"lot 3200 ends row K", 3200, L::II, "1.0", Nor, S, 'K', "", 'K', Single(125, 3, 4), false},
        {"lot 3201 starts row L", 3201, L::II, "1.0", Nor, S, 'L', "", 'L', Single(200, 5, 6), false},
        // special levels
        {"S-2, long arrow down", 1000, L::S2, "0.65", Nor, S, 'C', "C v F", 'F', Single(20, 0, 1), false},
        {"S-4", 100000, L::S4, "4.0", Nor, S, 'J', "", 'J', Single(80, 7, 8), false},
        {"S-1, largest lots", 600000, L::S1, "2.5", Nor, S, 'D', "D ^ C", 'C', Single(5, 0, 1), false},
        // the top edge: the arrow up from A is followed down
        {"top edge, normal", 8, L::II, "10", Nor, S, 'A', "A x C", 'C', Single(5, 1, 2), false},
        {"top edge, reduced double to the single table", 8, L::II, "10", Red, D, 'A', "A x C, C *", 'C',
         Single(2, 0, 2), false},
        {"top edge, normal double", 8, L::II, "10", Nor, D, 'A', "A x C", 'C', Double(3, 0, 2, 1, 2), false},
        // the bottom edge: R's arrows point up
        {"bottom edge", 600000, L::III, "0.015", Nor, S, 'R', "R ^ P", 'P', Single(800, 0, 1), false},
        // tightened inspection: down from A without an n = 2 plan, and row S
        {"tightened A at AQL 10", 50, L::S1, "10", Tig, S, 'A', "A v D", 'D', Single(8, 1, 2), false},
        {"tightened row S", 600000, L::III, "0.025", Tig, S, 'R', "R v S", 'S', Single(3150, 1, 2), false},
        {"tightened row S, double", 600000, L::III, "0.025", Tig, D, 'R', "R v S", 'S', Double(2000, 0, 2, 1, 2),
         false},
        {"tightened next to row S", 600000, L::III, "0.015", Tig, S, 'R', "R ^ Q", 'Q', Single(1250, 0, 1), false},
        // arrows up at large AQLs
        {"up at AQL 100", 100, L::II, "100", Nor, S, 'F', "F ^ E", 'E', Single(13, 21, 22), false},
        {"up to B at AQL 1000", 4000, L::II, "1000", Nor, S, 'L', "L ^ B", 'B', Single(3, 44, 45), false},
        // reduced plans keep their gap
        {"reduced with a gap", 4000, L::II, "1.0", Red, S, 'L', "", 'L', Single(80, 2, 5), false},
        {"reduced double with a gap", 4000, L::II, "1.0", Red, D, 'L', "", 'L', Double(50, 0, 4, 3, 6), false},
        // double plans and "*"
        {"double", 4000, L::II, "1.0", Nor, D, 'L', "", 'L', Double(125, 2, 5, 6, 7), false},
        {"double: * gives the single plan", 4000, L::II, "0.065", Nor, D, 'L', "L *", 'L', Single(200, 0, 1), false},
        {"double: arrows down to *", 4000, L::II, "0.010", Nor, D, 'L', "L v Q, Q *", 'Q', Single(1250, 0, 1),
         false},
        {"double: row A has none", 5, L::II, "25", Nor, D, 'A', "A *", 'A', Single(2, 1, 2), false},
        {"double tightened", 3000, L::II, "0.40", Tig, D, 'K', "K v L", 'L', Double(125, 0, 2, 1, 2), false},
        {"double tightened, long arrow to *", 30, L::II, "0.40", Tig, D, 'D', "D v H, H *", 'H', Single(50, 0, 1),
         true},
        // the sample reaches the lot
        {"sample above the lot", 50, L::II, "0.10", Nor, S, 'D', "D v K", 'K', Single(125, 0, 1), true},
        {"tightened sample above a lot of 5", 5, L::II, "10", Tig, S, 'A', "A v D", 'D', Single(8, 1, 2), true},
        {"sample equal to the lot", 2, L::II, "6.5", Nor, S, 'A', "", 'A', Single(2, 0, 1), true},
        {"lot of one item", 1, L::S1, "1000", Nor, S, 'A', "", 'A', Single(2, 30, 31), true},
        {"double: both samples reach the lot", 3, L::III, "15", Nor, D, 'B', "", 'B', Double(2, 0, 2, 1, 2), true},
        {"double: both samples fit", 5, L::III, "15", Nor, D, 'B', "", 'B', Double(2, 0, 2, 1, 2), false},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.what);
        const StandardLookup got = LookUpStandardPlan({c.N, c.level, Column(c.aql), c.severity, c.kind});
        EXPECT_EQ(got.code_letter, c.code_letter);
        EXPECT_EQ(Trail(got.steps), c.trail);
        EXPECT_EQ(got.letter_used, c.letter_used);
        EXPECT_EQ(got.plan, c.plan) << TablePlanText(got.plan);
        EXPECT_EQ(got.full_inspection, c.full_inspection);
    }
}

// Every lot-size row, level, AQL, severity and plan kind leads to a plan
// that can decide: a rejection number above the acceptance number, and for
// double plans equal samples and a second stage that accepts and rejects no
// fewer than the first.
TEST(StandardLookup, EveryRequestEndsAtAPlan) {
    int lookups = 0;
    for (const LotSizeRange& range : CodeLetterTable())
        for (int level = 0; level < kInspectionLevelCount; ++level)
            for (int col = 0; col < kAqlColumnCount; ++col)
                for (const Severity sev : {Nor, Tig, Red})
                    for (const PlanKind kind : {S, D}) {
                        const StandardLookup got =
                            LookUpStandardPlan({range.lot_min, static_cast<InspectionLevel>(level), col, sev, kind});
                        const TablePlan& p = got.plan;
                        ASSERT_GE(p.n1, 2) << range.lot_min << " " << level << " " << col;
                        ASSERT_LT(p.Ac1, p.Re1);
                        if (p.kind == D) {
                            ASSERT_EQ(p.n1, p.n2);
                            ASSERT_LE(p.Ac1, p.Ac2);
                            ASSERT_LE(p.Re1, p.Re2);
                            ASSERT_LT(p.Ac2, p.Re2);
                        }
                        if (sev != Red) {
                            ASSERT_FALSE(HasReducedGap(p));
                        }
                        ++lookups;
                    }
    EXPECT_EQ(lookups, 15 * 7 * 26 * 3 * 2);
}

TEST(StandardLookup, MeasuredPlanCountsTheReducedGapAsAccepted) {
    EXPECT_EQ(MeasuredSinglePlan(Single(200, 5, 6)), (SinglePlan{200, 5}));
    EXPECT_EQ(MeasuredSinglePlan(Single(80, 2, 5)), (SinglePlan{80, 4}));
    EXPECT_EQ(MeasuredDoublePlan(Double(125, 2, 5, 6, 7)), (DoublePlan{125, 125, 2, 4, 6}));
    EXPECT_EQ(MeasuredDoublePlan(Double(50, 0, 4, 3, 6)), (DoublePlan{50, 50, 0, 3, 5}));
    EXPECT_EQ(MeasuredDoublePlan(Double(2, 0, 2, 0, 2)), (DoublePlan{2, 2, 0, 1, 1}));

    const StandardLookup single = LookUpStandardPlan({4000, InspectionLevel::II, Column("1.0"), Red, S});
    const std::optional<PlanSnapshot> found = SnapshotOf(single);
    ASSERT_TRUE(found);
    const PlanSnapshot& snapshot = *found;
    EXPECT_FALSE(snapshot.IsDouble());
    EXPECT_EQ(snapshot.N, 4000);
    EXPECT_EQ(snapshot.AsSingle(), (SinglePlan{80, 4}));

    const StandardLookup star = LookUpStandardPlan({4000, InspectionLevel::II, Column("0.065"), Nor, D});
    EXPECT_FALSE(SnapshotOf(star)->IsDouble()) << "\"*\" measures the single plan";

    const StandardLookup full = LookUpStandardPlan({50, InspectionLevel::II, Column("0.10"), Nor, S});
    EXPECT_FALSE(SnapshotOf(full));
}

TEST(StandardLookup, AqlFractionHasTheBitsOfTheTypedValue) {
    const double typed[kAqlColumnCount] = {0.0001, 0.00015, 0.00025, 0.0004, 0.00065, 0.001, 0.0015,
                                           0.0025, 0.004,   0.0065,  0.01,   0.015,   0.025, 0.04,
                                           0.065,  0.1,     0.15,    0.25,   0.4,     0.65,  1.0,
                                           1.5,    2.5,     4.0,     6.5,    10.0};
    for (int col = 0; col < kAqlColumnCount; ++col) EXPECT_EQ(AqlFraction(col), typed[col]) << AqlColumnText(col);
}

TEST(StandardLookup, MeasuresOnlyForPercentNonconformingAndASample) {
    const auto why = [](std::int32_t N, const char* aql, Severity sev) {
        return WhyNoMeasures(LookUpStandardPlan({N, InspectionLevel::II, Column(aql), sev, S}));
    };
    EXPECT_EQ(why(4000, "1.0", Nor), std::nullopt);
    EXPECT_EQ(why(4000, "10", Nor), std::nullopt);
    EXPECT_EQ(why(4000, "1.0", Red), std::nullopt);
    ASSERT_TRUE(why(4000, "15", Nor));
    EXPECT_THAT(*why(4000, "15", Nor), HasSubstr("je hundert Einheiten"));
    ASSERT_TRUE(why(50, "0.10", Nor));
    EXPECT_THAT(*why(50, "0.10", Nor), HasSubstr("100-%-Prüfung"));
}

TEST(StandardLookup, ExplanationNamesEveryStepAndConvention) {
    const auto explain = [](const StandardRequest& r) { return ExplainLookup(LookUpStandardPlan(r), ","); };
    {
        const auto lines = explain({4000, InspectionLevel::II, Column("1.0"), Nor, S});
        EXPECT_EQ(lines, (std::vector<std::string>{
                             "Kennbuchstabe L: Losumfang N = 4000 (Zeile 3201 bis 10000), Prüfniveau II.",
                             "Einfachplan, normale Prüfung (Tabelle II-A), AQL 1,0.",
                             "Plan von Kennbuchstabe L: n = 200, Ac = 5, Re = 6.",
                         }));
    }
    {
        const auto lines = explain({8, InspectionLevel::II, Column("10"), Red, D});
        EXPECT_THAT(lines, Contains(HasSubstr("Der Pfeil bei A zeigt aus der Tabelle hinaus. Die Norm lässt diesen "
                                              "Fall offen")));
        EXPECT_THAT(lines, Contains(HasSubstr("„*“ bei C: es gilt der Einfachplan")));
        EXPECT_THAT(lines, Contains("Plan von Kennbuchstabe C: n = 2, Ac = 0, Re = 2."));
        EXPECT_THAT(lines, Contains(HasSubstr("wird das Los angenommen, und ab dem nächsten Los gilt wieder normale "
                                              "Prüfung. Die Kenngrößen zählen ein solches Los als angenommen (c = Re "
                                              "− 1 = 1).")));
    }
    {
        const auto lines = explain({600000, InspectionLevel::S1, Column("1000"), Nor, S});
        EXPECT_EQ(lines.front(), "Kennbuchstabe D: Losumfang N = 600000 (Zeile ab 500001), Prüfniveau S-1.");
    }
    {
        const auto lines = explain({3, InspectionLevel::III, Column("15"), Nor, D});
        EXPECT_EQ(lines.back(),
                  "Die Stichprobe (4 Einheiten in beiden Stichproben) erreicht den Losumfang N = 3: "
                  "100-%-Prüfung, jede Einheit des Loses wird geprüft.");
    }
}

}  // namespace
}  // namespace stp::testing
