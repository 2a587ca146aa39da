#pragma once
// Measures of a single sampling plan (n, c) for a lot of N items at a lot
// fraction nonconforming p. -1.0 marks an invalid plan or p.
#include <cstdint>

#include "stats/workspace.h"

namespace stp {

double SingleOC(Workspace& ws, std::int32_t N, std::int32_t n, std::int32_t c, double p);
double SingleCurtailedEffort(Workspace& ws, std::int32_t N, std::int32_t n, std::int32_t c, double p);
double SingleAOQ(Workspace& ws, std::int32_t N, std::int32_t n, std::int32_t c, double p);
double SingleAOQL(Workspace& ws, std::int32_t N, std::int32_t n, std::int32_t c);

}  // namespace stp
