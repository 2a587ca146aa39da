#pragma once
// Measures of a double sampling plan (n1, n2, c1, c2, c3) for a lot of N
// items at a lot fraction nonconforming p. -1.0 marks an invalid plan or p.
#include <cstdint>

#include "stats/workspace.h"

namespace stp {

double DoubleOC(Workspace& ws, std::int32_t N, std::int32_t n1, std::int32_t n2, double p, std::int32_t c1,
                std::int32_t c2, std::int32_t c3);
void DoubleEffort(Workspace& ws, std::int32_t N, std::int32_t n1, std::int32_t n2, double p, std::int32_t c1,
                  std::int32_t c2, std::int32_t c3, double& UncurtailedEffort, double& CurtailedEffort);
double DoubleAOQ(Workspace& ws, std::int32_t N, std::int32_t n1, std::int32_t n2, double p, std::int32_t c1,
                 std::int32_t c2, std::int32_t c3);
double DoubleAOQL(Workspace& ws, std::int32_t N, std::int32_t n1, std::int32_t n2, std::int32_t c1,
                  std::int32_t c2, std::int32_t c3);

}  // namespace stp
