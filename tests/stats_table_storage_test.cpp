// The work tables store only the counts a measure writes. Whatever the rest
// of a table holds (here: NaN in every entry of a fully stored table), every
// measure gives the same bits as with fresh, sparsely stored tables.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "stats/double_plan.h"
#include "stats/single_plan.h"
#include "support/reference.h"

namespace stp {
namespace {

using testing::Bits;

struct Lot {
    std::int32_t N;
    std::int32_t n, c;                   // single plan
    std::int32_t n1, n2, c1, c2, c3;     // double plan
};

std::vector<double> AllMeasures(Workspace& ws, const Lot& l) {
    std::vector<double> out;
    for (double p : {0.0, 0.001, 0.01, 0.04, 0.1, 0.35, 0.5, 1.0}) {
        out.push_back(SingleOC(ws, l.N, {l.n, l.c}, p));
        out.push_back(SingleAOQ(ws, l.N, {l.n, l.c}, p));
        out.push_back(SingleCurtailedEffort(ws, l.N, {l.n, l.c}, p));
        out.push_back(DoubleOC(ws, l.N, {l.n1, l.n2, l.c1, l.c2, l.c3}, p));
        out.push_back(DoubleAOQ(ws, l.N, {l.n1, l.n2, l.c1, l.c2, l.c3}, p));
        double u = 0.0, c = 0.0;
        const DoubleEfforts e = DoubleEffort(ws, l.N, {l.n1, l.n2, l.c1, l.c2, l.c3}, p);
        u = e.uncurtailed;
        c = e.curtailed;
        out.push_back(u);
        out.push_back(c);
    }
    out.push_back(SingleAOQL(ws, l.N, {l.n, l.c}));
    out.push_back(DoubleAOQL(ws, l.N, {l.n1, l.n2, l.c1, l.c2, l.c3}));
    return out;
}

TEST(TableStorage, MeasuresDoNotDependOnEntriesTheyDidNotWrite) {
    const std::vector<Lot> lots = {
        {10, 4, 1, 2, 2, 0, 1, 1},         {11, 5, 2, 2, 3, 0, 2, 3},
        {4000, 196, 4, 99, 99, 0, 3, 4},   {4001, 57, 0, 60, 120, 1, 4, 6},
        {99999, 500, 10, 300, 300, 2, 8, 12}, {1000000, 3900, 7, 800, 1600, 1, 5, 9},
    };
    for (const auto& lot : lots) {
        SCOPED_TRACE(::testing::Message() << "N=" << lot.N);
        Workspace fresh;
        fresh.SizeFor(lot.N);
        Workspace filled;
        filled.SizeFor(lot.N);
        for (std::int64_t k = 0; k <= lot.N; ++k) {
            filled.primary.Set(k, std::numeric_limits<double>::quiet_NaN());
            filled.secondary.Set(k, std::numeric_limits<double>::quiet_NaN());
        }
        const auto a = AllMeasures(fresh, lot);
        const auto b = AllMeasures(filled, lot);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(Bits(a[i]), Bits(b[i])) << "measure " << i;
        // The fresh tables stored only a few counts, however large the lot.
        EXPECT_LE(fresh.primary.CapacityBytes() + fresh.secondary.CapacityBytes(), 64u * 1024u);
    }
}

TEST(TableStorage, IndexesPastTheLotAreRangeErrors) {
    Workspace ws;
    ws.SizeFor(10);
    EXPECT_THROW(ws.primary.Set(11, 1.0), RangeError);
    EXPECT_THROW(ws.secondary.Get(-1), RangeError);
    EXPECT_EQ(ws.primary.Get(10), 0.0);
    ws.SizeFor(100000000);
    EXPECT_EQ(ws.primary.Get(100000000), 0.0);
    ws.primary.Set(3, 0.5);
    EXPECT_LE(ws.primary.CapacityBytes(), 64u);
}

}  // namespace
}  // namespace stp
