#include "design/unmeetable_points.h"

#include "design/number_texts.h"
#include "stats/kernel.h"

namespace stp {

namespace {

using LD = long double;

// How far a computed OC value may lie from the true one, taken generously:
// the kernel's values are good to about 10^-9 where their start values come
// from the log-space path, far better elsewhere.
constexpr LD kComputedOcMargin = 1e-6L;

constexpr const char* kNoPlan = "Kein Plan erfüllt beide Entwurfspunkte: ";

std::string Count(std::int64_t D) { return PlainInteger(D); }

}  // namespace

std::optional<std::string> UnmeetablePoints(PlanKind kind, std::int32_t N, const DesignPoints& points,
                                            const std::string& sep) {
    const std::int32_t Da = DefectCount(N, points.palpha);
    const std::int32_t Db = DefectCount(N, points.pbeta);
    if (Db <= Da)
        return kNoPlan + std::string("palpha = ") + GeneralText(points.palpha, sep) + " und pbeta = " +
               GeneralText(points.pbeta, sep) + " stehen bei N = " + PlainInteger(N) +
               " für dieselbe Anzahl fehlerhafter Einheiten im Los (" + Count(Db) + ").";
    if (kind == PlanKind::Double && points.beta <= 0.0)
        return "Kein Doppelplan erfüllt L(pbeta) < beta = " + GeneralText(points.beta, sep) +
               ": beta muss größer als 0 sein.";
    if (Db == static_cast<std::int64_t>(Da) + 1 && Da < N) {
        const LD D = Da, n = N;
        const LD factor = (D + 1) / (n - D);
        const LD producer = 1.0L - points.alpha - D / n;  // what t(D) must add to L(palpha)
        const LD bound = factor * producer;
        // the computed values may each be off by the margin in the user's favour
        const LD bound_computed = factor * (producer - kComputedOcMargin);
        if (bound_computed > points.beta + kComputedOcMargin)
            return kNoPlan + std::string("palpha und pbeta stehen bei N = ") + PlainInteger(N) + " für " +
                   Count(Da) + " und " + Count(Db) +
                   " fehlerhafte Einheiten im Los; selbst wer N − 1 Einheiten prüft, hat mit L(palpha) ≥ 1 − alpha = " +
                   GeneralText(static_cast<double>(1.0L - points.alpha), sep) + " ein L(pbeta) von mindestens " +
                   FormatReal(4, static_cast<double>(bound), sep) + " > beta = " + GeneralText(points.beta, sep) + ".";
    }
    return std::nullopt;
}

}  // namespace stp
