#pragma once
// A plan in the notation of the sampling standards: sample sizes with their
// acceptance (Ac) and rejection (Re) numbers.
#include <string>

#include "design/run_state.h"

namespace stp {

// "n = 125, Ac = 3, Re = 4" or
// "n1 = 50, n2 = 100, Ac1 = 0, Re1 = 3, Ac2 = 3, Re2 = 4".
std::string PlanNotation(const PlanSnapshot& plan);

}  // namespace stp
