#include "stats/count_distribution.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "stats/binomial.h"
#include "stats/run_control.h"

namespace stp {
namespace detail {
namespace {

using LD = long double;

constexpr LD kLnSqrtTwoPi = 0.918938533204672741780329736405617639861L;
constexpr LD kLnTwoPi = 1.837877066409345483560659472811235279723L;

// Points are stepped from a computed one by their ratios; every this many
// steps the point is computed afresh, so that the roundings of the ratios
// (about five of 2^-64 each) never add up to more than a fraction of a
// double's last place.
constexpr std::int64_t kAnchorSteps = 64;

// A tail stops where what is left of it lies below this share of its sum.
constexpr LD kNegligible = 0x1p-70L;

// a + b as an unevaluated sum hi + lo, exactly.
struct Pair {
    LD hi = 0.0L;
    LD lo = 0.0L;
};

Pair TwoSum(LD a, LD b) {
    const LD s = a + b;
    const LD bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// n·p exactly: p's 53 bits are cut into a top of 26 and a rest of 27, whose
// products with an n below 2^31 fit the 64-bit significand.
Pair ExactProduct(std::int64_t n, double p) {
    if (p == 0.0 || n == 0) return {};
    int e = 0;
    const double m = std::frexp(p, &e);
    const double top = std::ldexp(std::floor(std::ldexp(m, 26)), e - 26);
    const double rest = p - top;  // exact: the low bits of p
    return TwoSum(static_cast<LD>(n) * top, static_cast<LD>(n) * rest);
}

// The largest integer not above hi + lo.
std::int64_t FloorOf(const Pair& v) {
    LD f = floorl(v.hi);
    if (f == v.hi && v.lo < 0.0L) f -= 1.0L;
    return static_cast<std::int64_t>(f);
}

// stirlerr(m) = ln m! − [ln √(2π) + (m + 1/2) ln m − m]: the error of
// Stirling's formula, which the saddle-point form of the densities needs
// without the cancellation of the large logarithms around it.
LD StirlingError(std::int64_t m) {
    constexpr std::int64_t kTable = 50;
    static const std::array<LD, kTable + 1> small = [] {
        std::array<LD, kTable + 1> t{};
        for (std::int64_t k = 1; k <= kTable; ++k) {
            const LD x = static_cast<LD>(k);
            t[static_cast<std::size_t>(k)] = LogGamma(x + 1.0L) - (x + 0.5L) * logl(x) + x - kLnSqrtTwoPi;
        }
        return t;
    }();
    if (m <= kTable) return small[static_cast<std::size_t>(m)];
    // The asymptotic series; beyond m = 50 its first omitted term is below 10^-27.
    const LD x = static_cast<LD>(m);
    const LD xx = 1.0L / (x * x);
    constexpr LD s0 = 1.0L / 12, s1 = 1.0L / 360, s2 = 1.0L / 1260, s3 = 1.0L / 1680, s4 = 1.0L / 1188,
                 s5 = 691.0L / 360360, s6 = 1.0L / 156;
    return (s0 - (s1 - (s2 - (s3 - (s4 - (s5 - s6 * xx) * xx) * xx) * xx) * xx) * xx) / x;
}

// bd0(x, M) = x ln(x / M) + M − x, for a mean M given as an exact sum. Near
// x = M the plain form cancels; there the series in v = (x − M)/(x + M),
// whose terms share one sign after the first, is exact to the last bits.
LD Deviance(LD x, const Pair& M) {
    const LD d = (x - M.hi) - M.lo;
    const LD s = (x + M.hi) + M.lo;
    if (fabsl(d) < 0.5L * s) {
        const LD v = d / s;
        LD sum = d * v;
        LD ej = 2.0L * x * v;
        const LD v2 = v * v;
        for (int j = 1; j < 400; ++j) {
            ej *= v2;
            const LD next = sum + ej / static_cast<LD>(2 * j + 1);
            if (next == sum) break;
            sum = next;
        }
        return sum;
    }
    return x * logl(x / M.hi) - x * log1pl(M.lo / M.hi) + (M.hi - x) + M.lo;
}

}  // namespace

CountLaw CountLaw::Binomial(std::int64_t n, double p) {
    CountLaw law;
    law.n_ = n;
    if (n == 0 || p == 0.0) {
        law.degenerate_ = true;
        law.at_ = 0;
        return law;
    }
    if (p == 1.0) {
        law.degenerate_ = true;
        law.at_ = n;
        return law;
    }
    law.mirrored_ = p > 0.5;
    const double own = law.mirrored_ ? 1.0 - p : p;  // exact above one half
    law.p_ = own;
    law.q_ = 1.0L - static_cast<LD>(own);
    const Pair mean = ExactProduct(n, own);
    law.mean_hi_ = mean.hi;
    law.mean_lo_ = mean.lo;
    const Pair rest = TwoSum(static_cast<LD>(n), -mean.hi);
    law.rest_hi_ = rest.hi;
    law.rest_lo_ = rest.lo - mean.lo;
    law.mode_ = FloorOf(ExactProduct(n + 1, own));
    return law;
}

CountLaw CountLaw::Poisson(std::int64_t n, double p) {
    CountLaw law;
    law.poisson_ = true;
    law.n_ = n;
    const Pair mean = ExactProduct(n, p);
    if (mean.hi == 0.0L) {
        law.degenerate_ = true;
        law.at_ = 0;
        return law;
    }
    law.mean_hi_ = mean.hi;
    law.mean_lo_ = mean.lo;
    law.mode_ = FloorOf(mean);
    return law;
}

std::int64_t CountLaw::TopOwn() const { return poisson_ ? std::numeric_limits<std::int64_t>::max() : n_; }

std::int64_t CountLaw::Top() const {
    if (degenerate_) return poisson_ ? std::numeric_limits<std::int64_t>::max() : n_;
    return TopOwn();
}

LD CountLaw::LogPointOwn(std::int64_t x) const {
    const Pair mean{mean_hi_, mean_lo_};
    const LD xx = static_cast<LD>(x);
    if (poisson_) {
        if (x == 0) return -(mean_hi_ + mean_lo_);
        return -StirlingError(x) - Deviance(xx, mean) - 0.5L * (kLnTwoPi + logl(xx));
    }
    const LD nn = static_cast<LD>(n_);
    if (x == 0) return nn * log1pl(-p_);
    if (x == n_) return nn * logl(p_);
    const LD lc = StirlingError(n_) - StirlingError(x) - StirlingError(n_ - x) - Deviance(xx, mean) -
                  Deviance(static_cast<LD>(n_ - x), Pair{rest_hi_, rest_lo_});
    const LD lf = kLnTwoPi + logl(xx) + logl(static_cast<LD>(n_ - x)) - logl(nn);
    return lc - 0.5L * lf;
}

LD CountLaw::PointOwn(std::int64_t x) const {
    if (x < 0 || x > TopOwn()) return 0.0L;
    return expl(LogPointOwn(x));
}

LD CountLaw::UpOwn(std::int64_t x) const {
    if (poisson_) return mean_hi_ / static_cast<LD>(x + 1);
    return (static_cast<LD>(n_ - x) * p_) / (static_cast<LD>(x + 1) * q_);
}

LD CountLaw::DownOwn(std::int64_t x) const {
    if (poisson_) return static_cast<LD>(x) / mean_hi_;
    return (static_cast<LD>(x) * q_) / (static_cast<LD>(n_ - x + 1) * p_);
}

LD CountLaw::LowerSumOwn(std::int64_t c) const {
    LD t = PointOwn(c);
    CompensatedSum sum(t);
    for (std::int64_t x = c; x > 0;) {
        const LD r = DownOwn(x);
        // below the mode the ratios only fall further, so what is left is
        // at most a geometric series from here
        if (r < 1.0L && (t == 0.0L || t * r <= sum.Value() * (1.0L - r) * kNegligible)) break;
        --x;
        t = (c - x) % kAnchorSteps == 0 ? PointOwn(x) : t * r;
        sum.Add(t);
        PollCancelEvery(c - x);
    }
    return sum.Value();
}

LD CountLaw::UpperSumOwn(std::int64_t c) const {
    const std::int64_t top = TopOwn();
    const std::int64_t first = c + 1;
    LD t = PointOwn(first);
    CompensatedSum sum(t);
    for (std::int64_t x = first; x < top;) {
        const LD r = UpOwn(x);
        if (r < 1.0L && (t == 0.0L || t * r <= sum.Value() * (1.0L - r) * kNegligible)) break;
        ++x;
        t = (x - first) % kAnchorSteps == 0 ? PointOwn(x) : t * r;
        sum.Add(t);
        PollCancelEvery(x - first);
    }
    return sum.Value();
}

CountLaw::LongTails CountLaw::TailsOwn(std::int64_t c) const {
    if (c < 0) return {0.0L, 1.0L};
    if (c >= TopOwn()) return {1.0L, 0.0L};
    if (c < mode_) {
        const LD lower = LowerSumOwn(c);
        return {lower, 1.0L - lower};
    }
    const LD upper = UpperSumOwn(c);
    return {1.0L - upper, upper};
}

void CountLaw::PointsOwn(std::int64_t first, std::int64_t last, LD* out) const {
    if (last < first) return;
    const std::int64_t top = TopOwn();
    for (std::int64_t x = first; x <= last; ++x)
        if (x < 0 || x > top) out[x - first] = 0.0L;
    const std::int64_t lo = std::max<std::int64_t>(first, 0);
    const std::int64_t hi = std::min(last, top);
    if (hi < lo) return;
    // from the largest point of the range outward, so that a point that
    // underflows is never the start of larger ones
    const std::int64_t start = std::clamp(mode_, lo, hi);
    const LD at_start = PointOwn(start);
    out[start - first] = at_start;
    LD t = at_start;
    for (std::int64_t x = start; x < hi; ++x) {
        t = (x + 1 - start) % kAnchorSteps == 0 ? PointOwn(x + 1) : t * UpOwn(x);
        out[x + 1 - first] = t;
        PollCancelEvery(x - start);
    }
    t = at_start;
    for (std::int64_t x = start; x > lo; --x) {
        t = (start - x + 1) % kAnchorSteps == 0 ? PointOwn(x - 1) : t * DownOwn(x);
        out[x - 1 - first] = t;
        PollCancelEvery(start - x);
    }
}

void CountLaw::TailsRangeOwn(std::int64_t first, std::int64_t last, LD* lower, LD* upper) const {
    const std::int64_t top = TopOwn();
    for (std::int64_t c = first; c <= last; ++c) {
        if (c < 0) {
            lower[c - first] = 0.0L;
            upper[c - first] = 1.0L;
        } else if (c >= top) {
            lower[c - first] = 1.0L;
            upper[c - first] = 0.0L;
        }
    }
    std::vector<LD> points;
    // Below the mode: the lower tail at the first count, then point by point upward.
    const std::int64_t a0 = std::max<std::int64_t>(first, 0);
    const std::int64_t a1 = std::min({last, mode_ - 1, top - 1});
    if (a0 <= a1) {
        CompensatedSum sum(LowerSumOwn(a0));
        lower[a0 - first] = sum.Value();
        if (a1 > a0) {
            points.resize(static_cast<std::size_t>(a1 - a0));
            PointsOwn(a0 + 1, a1, points.data());
        }
        for (std::int64_t c = a0 + 1; c <= a1; ++c) {
            sum.Add(points[static_cast<std::size_t>(c - a0 - 1)]);
            lower[c - first] = sum.Value();
        }
        for (std::int64_t c = a0; c <= a1; ++c) upper[c - first] = 1.0L - lower[c - first];
    }
    // At and above the mode: the upper tail at the last count, then point by point downward.
    const std::int64_t b0 = std::max({first, mode_, std::int64_t{0}});
    const std::int64_t b1 = std::min(last, top - 1);
    if (b0 <= b1) {
        CompensatedSum sum(UpperSumOwn(b1));
        upper[b1 - first] = sum.Value();
        if (b1 > b0) {
            points.resize(static_cast<std::size_t>(b1 - b0));
            PointsOwn(b0 + 1, b1, points.data());
        }
        for (std::int64_t c = b1 - 1; c >= b0; --c) {
            sum.Add(points[static_cast<std::size_t>(c + 1 - b0 - 1)]);
            upper[c - first] = sum.Value();
        }
        for (std::int64_t c = b0; c <= b1; ++c) lower[c - first] = 1.0L - upper[c - first];
    }
}

LD CountLaw::Point(std::int64_t x) const {
    if (degenerate_) return x == at_ ? 1.0L : 0.0L;
    return PointOwn(Mirror(x));
}

CountLaw::LongTails CountLaw::TailsAt(std::int64_t c) const {
    if (degenerate_) return at_ <= c ? LongTails{1.0L, 0.0L} : LongTails{0.0L, 1.0L};
    if (!mirrored_) return TailsOwn(c);
    // X ≤ c exactly when the mirror n − X > n − c − 1
    const LongTails own = TailsOwn(n_ - c - 1);
    return {own.upper, own.lower};
}

void CountLaw::Points(std::int64_t first, std::int64_t last, LD* out) const {
    if (last < first) return;
    if (degenerate_) {
        for (std::int64_t x = first; x <= last; ++x) out[x - first] = x == at_ ? 1.0L : 0.0L;
        return;
    }
    if (!mirrored_) return PointsOwn(first, last, out);
    PointsOwn(n_ - last, n_ - first, out);
    std::reverse(out, out + (last - first + 1));
}

void CountLaw::TailsRange(std::int64_t first, std::int64_t last, LD* lower, LD* upper) const {
    if (last < first) return;
    if (degenerate_) {
        for (std::int64_t c = first; c <= last; ++c) {
            lower[c - first] = at_ <= c ? 1.0L : 0.0L;
            upper[c - first] = at_ <= c ? 0.0L : 1.0L;
        }
        return;
    }
    if (!mirrored_) return TailsRangeOwn(first, last, lower, upper);
    // the mirror's tails at n − c − 1, for c from last down to first
    const std::int64_t count = last - first + 1;
    TailsRangeOwn(n_ - last - 1, n_ - first - 1, upper, lower);
    std::reverse(lower, lower + count);
    std::reverse(upper, upper + count);
}

CountLaw::Window CountLaw::Bulk() const {
    Window w;
    if (degenerate_) {
        w.first = at_;
        w.points = {1.0L};
        return w;
    }
    // Out from the mode on both sides until what is left is a geometric
    // series below 2^-90 (the ratios only fall further out).
    constexpr LD kBelow = 0x1p-90L;
    const std::int64_t top = TopOwn();
    // own counts from the mode down, then reversed, then from the mode up
    std::vector<LD>& points = w.points;
    const LD at_mode = PointOwn(mode_);
    LD t = at_mode;
    for (std::int64_t x = mode_; x > 0; --x) {
        const LD r = DownOwn(x);
        if (r < 1.0L && t * r <= (1.0L - r) * kBelow) break;
        t = (mode_ - x + 1) % kAnchorSteps == 0 ? PointOwn(x - 1) : t * r;
        points.push_back(t);
        PollCancelEvery(mode_ - x);
    }
    std::reverse(points.begin(), points.end());
    w.first = mode_ - static_cast<std::int64_t>(points.size());
    t = at_mode;
    points.push_back(t);
    for (std::int64_t x = mode_; x < top; ++x) {
        const LD r = UpOwn(x);
        if (r < 1.0L && t * r <= (1.0L - r) * kBelow) break;
        t = (x + 1 - mode_) % kAnchorSteps == 0 ? PointOwn(x + 1) : t * r;
        points.push_back(t);
        PollCancelEvery(x - mode_);
    }
    if (mirrored_) {
        std::reverse(w.points.begin(), w.points.end());
        w.first = n_ - (w.first + static_cast<std::int64_t>(w.points.size()) - 1);
    }
    return w;
}

LD CountLaw::LowerOverRemaining(std::int64_t c, LD M) const {
    if (c < 0) return 0.0L;
    if (degenerate_) return at_ <= c ? 1.0L / (M - static_cast<LD>(at_)) : 0.0L;
    c = std::min(c, Top());
    const std::int64_t mode = Mirror(mode_);
    const auto weight = [M](std::int64_t x) { return 1.0L / (M - static_cast<LD>(x)); };
    constexpr std::int64_t kBlock = 256;
    std::vector<LD> block(kBlock);
    CompensatedSum sum;
    // At and below the mode the points fall as x falls, by ratios that fall
    // too, and so do the weights: from min(c, mode) down until the rest is
    // a negligible geometric series.
    bool done = false;
    for (std::int64_t hi = std::min(c, mode); hi >= 0 && !done;) {
        const std::int64_t lo = std::max<std::int64_t>(hi - kBlock + 1, 0);
        Points(lo, hi, block.data());
        for (std::int64_t x = hi; x >= lo; --x) {
            const LD point = block[static_cast<std::size_t>(x - lo)];
            const LD term = point * weight(x);
            sum.Add(term);
            if (point == 0.0L) {
                done = true;
                break;
            }
            if (x < hi) {
                const LD r = point / block[static_cast<std::size_t>(x + 1 - lo)];
                if (r < 1.0L && term * r <= sum.Value() * (1.0L - r) * kNegligible) {
                    done = true;
                    break;
                }
            }
        }
        hi = lo - 1;
    }
    // Above the mode up to c the points fall as x grows; the weights grow,
    // but never beyond that of c.
    done = false;
    for (std::int64_t first = mode + 1; first <= c && !done;) {
        const std::int64_t last = std::min(first + kBlock - 1, c);
        Points(first, last, block.data());
        for (std::int64_t x = first; x <= last; ++x) {
            const LD point = block[static_cast<std::size_t>(x - first)];
            sum.Add(point * weight(x));
            if (point == 0.0L) {
                done = true;
                break;
            }
            if (x > first) {
                const LD r = point / block[static_cast<std::size_t>(x - 1 - first)];
                if (r < 1.0L && point * r * weight(c) <= sum.Value() * (1.0L - r) * kNegligible) {
                    done = true;
                    break;
                }
            }
        }
        first = last + 1;
    }
    return sum.Value();
}

}  // namespace detail

namespace {

bool ValidBinomial(std::int64_t n, double p) { return n >= 0 && p >= 0.0 && p <= 1.0; }
bool ValidPoisson(std::int64_t n, double p) { return n >= 0 && p >= 0.0 && std::isfinite(p); }

Tails Rounded(const detail::CountLaw::LongTails& t) {
    return {static_cast<double>(t.lower), static_cast<double>(t.upper)};
}

}  // namespace

double BinomialProbability(std::int64_t n, double p, std::int64_t x) {
    if (!ValidBinomial(n, p)) return -1.0;
    return static_cast<double>(detail::CountLaw::Binomial(n, p).Point(x));
}

Tails BinomialTails(std::int64_t n, double p, std::int64_t c) {
    if (!ValidBinomial(n, p)) return {-1.0, -1.0};
    return Rounded(detail::CountLaw::Binomial(n, p).TailsAt(c));
}

double PoissonProbability(std::int64_t n, double p, std::int64_t x) {
    if (!ValidPoisson(n, p)) return -1.0;
    return static_cast<double>(detail::CountLaw::Poisson(n, p).Point(x));
}

Tails PoissonTails(std::int64_t n, double p, std::int64_t c) {
    if (!ValidPoisson(n, p)) return {-1.0, -1.0};
    return Rounded(detail::CountLaw::Poisson(n, p).TailsAt(c));
}

}  // namespace stp
