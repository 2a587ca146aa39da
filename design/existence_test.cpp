#include "design/existence_test.h"

#include <optional>

#include "design/number_texts.h"
#include "stats/bounds.h"
#include "stats/kernel.h"

namespace stp {

ExistenceOutcome ExistenceTest(std::int32_t N, std::int32_t D, std::int32_t ne, double beta, bool want_text) {
    // An empty sample holds no nonconforming item for certain.
    const Enclosure p0 = ne == 0 ? Enclosure{1.0, 1.0, true} : EncloseNoneInSample(N, D, ne);
    std::optional<double> value;
    if (p0.exact) value = p0.low;
    const auto computed = [&] {
        if (!value) value = HypergeometricProbability(N, D, ne, 0);
        return *value;
    };

    ExistenceOutcome out;
    if (p0.high < beta) {
        out.exists = true;
    } else if (p0.low >= beta) {
        out.exists = false;
    } else {
        out.exists = computed() < beta;
    }
    if (want_text) {
        // The field rounds monotonically: equal texts at both ends are the
        // text of every value between them.
        if (!value) {
            std::string low = SixDecimalField(p0.low);
            if (low == SixDecimalField(p0.high)) out.p0_text = std::move(low);
        }
        if (out.p0_text.empty()) out.p0_text = SixDecimalField(computed());
    }
    return out;
}

}  // namespace stp
