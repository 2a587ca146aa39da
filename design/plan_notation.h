#pragma once
// A plan in the notation of the sampling standards: per sample its size, the
// acceptance number Ac and the rejection number Re. The program's own
// acceptance numbers c (single) and c1, c2, c3 (double) map onto it:
// single Ac = c, Re = c + 1; double Ac1 = c1, Re1 = c2 + 1, Ac2 = c3,
// Re2 = c3 + 1 (after the first sample the lot is accepted up to c1 and
// rejected beyond c2; after both it is accepted up to c3 in all).
#include <cstdint>
#include <string>

#include "design/plan_snapshot.h"

namespace stp {

struct SingleNotation {
    std::int32_t n = 0;
    std::int32_t Ac = 0;
    std::int64_t Re = 0;  // c + 1 stays whole for every 32-bit c
};

struct DoubleNotation {
    std::int32_t n1 = 0, n2 = 0;
    std::int32_t Ac1 = 0;
    std::int64_t Re1 = 0;
    std::int32_t Ac2 = 0;
    std::int64_t Re2 = 0;
};

SingleNotation UsualNotation(const SinglePlan& plan);
DoubleNotation UsualNotation(const DoublePlan& plan);

// "n = 80, Ac = 2, Re = 3"
std::string UsualNotationText(const SingleNotation& plan);
// "n1 = 50, Ac1 = 0, Re1 = 3; n2 = 100, Ac2 = 3, Re2 = 4"
std::string UsualNotationText(const DoubleNotation& plan);
// The plan of a snapshot in the usual notation.
std::string UsualNotationText(const PlanSnapshot& plan);

}  // namespace stp
