#pragma once
// The existence test of the double plan search: can the largest usable first
// sample (ne items) hold no nonconforming item at pbeta with a probability
// below beta? P0 is HypergeometricProbability(N, D, ne, 0), a product over
// ne items; for large lots it is decided and printed from an enclosure, and
// computed only where the enclosure leaves the outcome or the printed digits
// open.
#include <cstdint>
#include <string>

namespace stp {

struct ExistenceOutcome {
    bool exists = false;  // P0 < beta
    std::string p0_text;  // six-decimal field of P0, when asked for
};

// ne = 0 (a lot no larger than faktor) means an empty sample: P0 = 1.
ExistenceOutcome ExistenceTest(std::int32_t N, std::int32_t D, std::int32_t ne, double beta, bool want_text);

}  // namespace stp
