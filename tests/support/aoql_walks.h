#pragma once
// Checks of an AOQL walk given a test of the printed digits, shared by the
// single and the double plan tests.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>

#include "stats/aoql.h"

namespace stp::testing {

// Seven decimals, cut off: every value between two that agree agrees too.
inline bool SameSevenDecimals(double a, double b) { return std::floor(a * 1e7) == std::floor(b * 1e7); }

// A walk whose test never holds (`kept`) is the full walk, bit for bit and
// with its lot quality. A walk with SameSevenDecimals (`printed`) lies at
// or below the full walk's value and agrees with it in those digits; where
// it ended on an enclosure, it has no lot quality and fewer computations.
// Returns whether `printed` ended on an enclosure.
inline bool ExpectWalkAsFarAsItPrints(const AoqlResult& full, const AoqlResult& kept, const AoqlResult& printed) {
    EXPECT_TRUE(kept.exact);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(kept.value), std::bit_cast<std::uint64_t>(full.value));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(kept.p), std::bit_cast<std::uint64_t>(full.p));
    EXPECT_LE(printed.value, full.value);
    EXPECT_TRUE(SameSevenDecimals(printed.value, full.value));
    if (printed.exact) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(printed.value), std::bit_cast<std::uint64_t>(full.value));
        return false;
    }
    EXPECT_EQ(printed.p, 0.0);
    EXPECT_LT(printed.evaluations, full.evaluations);
    return true;
}

}  // namespace stp::testing
