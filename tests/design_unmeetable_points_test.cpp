// Design points that no plan can meet: the reasons the run gives, and on
// small lots, where every plan can be tried, that no refused design has a
// plan whose computed OC values meet both points.
#include <gmock/gmock.h>

#include <cstdint>
#include <vector>

#include "design/unmeetable_points.h"
#include "stats/double_plan.h"
#include "stats/kernel.h"
#include "stats/single_plan.h"
#include "support/run_fixture.h"

namespace stp::testing {
namespace {

using ::testing::HasSubstr;

TEST(UnmeetablePointsTest, ReasonsForEachKindOfDesign) {
    struct Case {
        const char* name;
        PlanKind kind;
        std::int32_t N;
        DesignPoints points;
        const char* reason;  // nullptr: a plan may exist
    };
    const std::vector<Case> cases = {
        {"defaults", PlanKind::Single, 4000, {0.01, 0.04, 0.05, 0.1}, nullptr},
        {"both points stand for no item", PlanKind::Single, 3, {0.01, 0.04, 0.05, 0.1},
         "Kein Plan erfüllt beide Entwurfspunkte: palpha = 0.01 und pbeta = 0.04 stehen bei N = 3 für dieselbe "
         "Anzahl fehlerhafter Einheiten im Los (0)."},
        {"both points stand for 40 items", PlanKind::Double, 4000, {0.01, 0.0101, 0.05, 0.1},
         "Kein Plan erfüllt beide Entwurfspunkte: palpha = 0.01 und pbeta = 0.0101 stehen bei N = 4000 für "
         "dieselbe Anzahl fehlerhafter Einheiten im Los (40)."},
        {"one item apart, too close for any plan", PlanKind::Single, 1000, {0.3, 0.301, 0.05, 0.1},
         "Kein Plan erfüllt beide Entwurfspunkte: palpha und pbeta stehen bei N = 1000 für 300 und 301 fehlerhafte "
         "Einheiten im Los; selbst wer N − 1 Einheiten prüft, hat mit L(palpha) ≥ 1 − alpha = 0.95 ein L(pbeta) "
         "von mindestens 0.2795 > beta = 0.1."},
        {"one item apart, a whole-lot sample suffices", PlanKind::Double, 100000, {0.01, 0.01001, 0.05, 0.1}, nullptr},
        {"one item apart in a lot of one", PlanKind::Single, 1, {0.01, 0.6, 0.05, 0.1},
         "Kein Plan erfüllt beide Entwurfspunkte: palpha und pbeta stehen bei N = 1 für 0 und 1 fehlerhafte "
         "Einheiten im Los; selbst wer N − 1 Einheiten prüft, hat mit L(palpha) ≥ 1 − alpha = 0.95 ein L(pbeta) "
         "von mindestens 0.9500 > beta = 0.1."},
        {"beta = 0 for a double plan", PlanKind::Double, 4000, {0.01, 0.04, 0.05, 0.0},
         "Kein Doppelplan erfüllt L(pbeta) < beta = 0: beta muss größer als 0 sein."},
        // A single plan may reach L(pbeta) = 0: a sample that must hold
        // more nonconforming items than c.
        {"beta = 0 for a single plan", PlanKind::Single, 4000, {0.01, 0.04, 0.05, 0.0}, nullptr},
        // Points with a plan: every item of the lot nonconforming at pbeta,
        // or no risk at palpha.
        {"pbeta = 1", PlanKind::Double, 4000, {0.01, 1.0, 0.05, 0.1}, nullptr},
        {"alpha = 0", PlanKind::Double, 4000, {0.01, 0.9, 0.0, 0.1}, nullptr},
        {"pbeta = 1 and alpha = 0", PlanKind::Double, 4000, {0.01, 1.0, 0.0, 0.1}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reason = UnmeetablePoints(c.kind, c.N, c.points, ".");
        if (c.reason)
            EXPECT_EQ(reason.value_or("(none)"), c.reason);
        else
            EXPECT_FALSE(reason.has_value()) << *reason;
    }
    // The numbers in the user's notation.
    EXPECT_THAT(UnmeetablePoints(PlanKind::Single, 3, {0.01, 0.04, 0.05, 0.1}, ",").value_or(""),
                HasSubstr("palpha = 0,01 und pbeta = 0,04"));
}

// Every plan of a small lot, its computed OC at every count D.
struct SmallLot {
    std::int32_t N;
    std::vector<std::vector<double>> single_oc, double_oc;  // [plan][D]

    explicit SmallLot(std::int32_t lot) : N(lot) {
        Workspace ws;
        ws.SizeFor(N);
        const auto at_every_count = [&](auto oc) {
            std::vector<double> values;
            for (std::int32_t D = 0; D <= N; ++D) values.push_back(oc(LotQuality(N, D)));
            return values;
        };
        for (std::int32_t n = 1; n < N; ++n)
            for (std::int32_t c = 0; c <= n; ++c)
                single_oc.push_back(at_every_count([&](double p) { return SingleOC(ws, N, {n, c}, p); }));
        for (std::int32_t n1 = 1; n1 < N; ++n1)
            for (std::int32_t n2 = 1; n1 + n2 < N; ++n2)
                for (std::int32_t c1 = 0; c1 < n1; ++c1)
                    for (std::int32_t c2 = c1 + 1; c2 <= n1; ++c2)
                        for (std::int32_t c3 = c2; c3 <= n1 + n2; ++c3) {
                            const DoublePlan plan{n1, n2, c1, c2, c3};
                            double_oc.push_back(at_every_count([&](double p) { return DoubleOC(ws, N, plan, p); }));
                        }
    }

    // Whether some plan meets the points as the searches compare: single
    // L(pbeta) ≤ beta, double L(pbeta) < beta, both L(palpha) ≥ 1 − alpha in
    // extended precision.
    bool SomePlanMeets(PlanKind kind, std::int32_t Da, std::int32_t Db, double alpha, double beta) const {
        const bool single = kind == PlanKind::Single;
        for (const auto& oc : single ? single_oc : double_oc) {
            const bool producer = static_cast<long double>(oc[Da]) >= 1.0L - alpha;
            const bool consumer = single ? oc[Db] <= beta : oc[Db] < beta;
            if (producer && consumer) return true;
        }
        return false;
    }
};

TEST(UnmeetablePointsTest, NoRefusedDesignOfASmallLotHasAPlan) {
    const double risks[] = {0.0, 0.01, 0.05, 0.1, 0.2};
    int refused = 0, refused_one_apart = 0;
    for (std::int32_t N = 1; N <= 12; ++N) {
        SCOPED_TRACE(::testing::Message() << "N = " << N);
        const SmallLot lot(N);
        for (std::int32_t Da = 0; Da < N; ++Da)
            for (std::int32_t Db = Da; Db <= std::min(N, Da + 2); ++Db)
                for (const double alpha : risks)
                    for (const double beta : risks)
                        for (const PlanKind kind : {PlanKind::Single, PlanKind::Double}) {
                            // lot qualities that stand for Da and Db; equal
                            // counts from two different qualities
                            const double palpha = LotQuality(N, Da);
                            const double pbeta = Db == Da ? std::nextafter(palpha, 2.0) : LotQuality(N, Db);
                            const auto reason = UnmeetablePoints(kind, N, {palpha, pbeta, alpha, beta}, ".");
                            if (!reason) continue;
                            ++refused;
                            if (Db == Da + 1 && beta > 0) ++refused_one_apart;
                            EXPECT_FALSE(lot.SomePlanMeets(kind, Da, Db, alpha, beta))
                                << "refused although a plan meets the points: " << *reason << " (alpha " << alpha
                                << ", beta " << beta << ")";
                        }
    }
    EXPECT_GT(refused_one_apart, 100) << "the bound for points one item apart is tried";
    EXPECT_GT(refused, refused_one_apart);
}

class UnmeetablePointsRunTest : public RunFixture {};

TEST_F(UnmeetablePointsRunTest, RefusedBeforeTheFileIsWrittenOrTheFactorAsked) {
    WriteFile("from before");
    auto dialog = Run(PlanKind::Double, PrintLevel::Full, CalcMode::OptimalPlan,
                      {Ok(), Ok(), Ok(), V(0.0), Ok()});
    EXPECT_EQ(outcome.end, RunEnd::Refused);
    EXPECT_EQ(outcome.reason, "Kein Doppelplan erfüllt L(pbeta) < beta = 0: beta muss größer als 0 sein.");
    EXPECT_THAT(dialog.messages, ::testing::ElementsAre(outcome.reason));
    EXPECT_THAT(dialog.PromptTexts(), ::testing::ElementsAre("Eingabe palpha=", "Eingabe pbeta=", "Eingabe alpha=",
                                                             "Eingabe beta=", "Eingabe N="));
    EXPECT_EQ(FileText(), "from before");
    // "Einzelwerte" of the same points evaluates its plan as before.
    Run(PlanKind::Double, PrintLevel::None, CalcMode::IndividualValues,
        {Ok(), Ok(), Ok(), V(50), V(100), V(0), V(2), V(3)});
    EXPECT_EQ(outcome.end, RunEnd::Finished);
}

}  // namespace
}  // namespace stp::testing
