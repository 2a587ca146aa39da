#pragma once
// The probability model under which a plan is evaluated or designed.
//
// Hypergeometric: a lot of N items of which D = N·p are nonconforming, the
// samples drawn without replacement (the lot, type A).
// Binomial: items from a process running at fraction nonconforming p, each
// nonconforming independently of the others (the process, type B).
// Poisson: nonconformities per unit, p per unit, the count in m units
// Poisson distributed with mean m·p; also the binomial's approximation for
// small p.
#include <cstdint>

namespace stp {

enum class Model : std::int32_t { Hypergeometric = 1, Binomial = 2, Poisson = 3 };

// Whether the model draws from a process rather than from a finite lot: the
// lot size then serves only the rectified items (AOQ, AOQL, ATI).
inline bool IsProcessModel(Model model) { return model != Model::Hypergeometric; }

}  // namespace stp
