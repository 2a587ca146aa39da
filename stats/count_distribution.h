#pragma once
// Binomial and Poisson distributions of the count in a sample: point
// probabilities and both tails, each within a few units in the last place of
// a double for sample sizes up to 2^31 and every p. Neither tail is formed as
// one minus the other where it is small: the tail on the far side of the
// mode is summed directly, and only the one that holds the mode is taken as
// its complement, which then lies at or above about one half.
#include <cstdint>
#include <vector>

namespace stp {

// P(X ≤ c) and P(X > c).
struct Tails {
    double lower = 0.0;
    double upper = 0.0;
};

// X ~ Bin(n, p): nonconforming items among n, each at fraction p;
// n ≥ 0, 0 ≤ p ≤ 1.
double BinomialProbability(std::int64_t n, double p, std::int64_t x);
Tails BinomialTails(std::int64_t n, double p, std::int64_t c);

// X ~ Poisson(n·p): nonconformities in n units at p per unit; n ≥ 0, p ≥ 0
// finite. The mean n·p is taken exactly, not as its rounded product.
double PoissonProbability(std::int64_t n, double p, std::int64_t x);
Tails PoissonTails(std::int64_t n, double p, std::int64_t c);

namespace detail {

// Kahan's compensated sum: the roundings of a long run of additions stay at
// about one of 2^-64 instead of one per term.
class CompensatedSum {
public:
    explicit CompensatedSum(long double start = 0.0L) : sum_(start) {}
    void Add(long double v) {
        const long double y = v - comp_;
        const long double t = sum_ + y;
        comp_ = (t - sum_) - y;
        sum_ = t;
    }
    long double Value() const { return sum_ - comp_; }

private:
    long double sum_ = 0.0L;
    long double comp_ = 0.0L;
};

// The law of the count with its values in extended precision, for the plan
// measures that combine many of them before rounding once.
class CountLaw {
public:
    static CountLaw Binomial(std::int64_t n, double p);
    static CountLaw Poisson(std::int64_t n, double p);

    // P(X = x).
    long double Point(std::int64_t x) const;
    // P(X ≤ c) and P(X > c).
    struct LongTails {
        long double lower = 0.0L;
        long double upper = 0.0L;
    };
    LongTails TailsAt(std::int64_t c) const;
    // P(X = x) for x = first … last, written to out[x − first].
    void Points(std::int64_t first, std::int64_t last, long double* out) const;
    // Both tails at every c = first … last, written to lower[c − first] and
    // upper[c − first].
    void TailsRange(std::int64_t first, std::int64_t last, long double* lower, long double* upper) const;
    // Σ P(X = x) / (M − x) over x ≤ c, for M > c: an accepted sample's
    // share of the items left in the lot after x are taken out.
    long double LowerOverRemaining(std::int64_t c, long double M) const;

    // The points that matter to within an absolute 2^-90: P(X = x) for
    // x = first … first + points.size() − 1; every count outside holds less
    // than 2^-90 in all, on each side.
    struct Window {
        std::int64_t first = 0;
        std::vector<long double> points;
    };
    Window Bulk() const;

    // The largest count with a positive probability (Poisson: none).
    std::int64_t Top() const;

private:
    // Mass at a single count: p = 0 or 1, n = 0, a Poisson mean of 0.
    bool degenerate_ = false;
    std::int64_t at_ = 0;
    bool poisson_ = false;
    // A binomial with p > 1/2 is taken as its mirror n − X at 1 − p, whose
    // fraction is below one half and whose 1 − p is exact.
    bool mirrored_ = false;
    std::int64_t n_ = 0;
    long double p_ = 0.0L, q_ = 1.0L;  // binomial fraction (≤ 1/2) and 1 − p
    long double mean_hi_ = 0.0L, mean_lo_ = 0.0L;  // n·p exactly, as hi + lo
    long double rest_hi_ = 0.0L, rest_lo_ = 0.0L;  // binomial n·q = n − n·p
    std::int64_t mode_ = 0;

    std::int64_t Mirror(std::int64_t x) const { return mirrored_ ? n_ - x : x; }
    // The law in its own (unmirrored) counts.
    long double LogPointOwn(std::int64_t x) const;
    long double PointOwn(std::int64_t x) const;
    long double UpOwn(std::int64_t x) const;    // P(x + 1) / P(x)
    long double DownOwn(std::int64_t x) const;  // P(x − 1) / P(x)
    long double LowerSumOwn(std::int64_t c) const;  // P(X ≤ c), c below the mode
    long double UpperSumOwn(std::int64_t c) const;  // P(X > c), c at or above the mode
    LongTails TailsOwn(std::int64_t c) const;
    void PointsOwn(std::int64_t first, std::int64_t last, long double* out) const;
    void TailsRangeOwn(std::int64_t first, std::int64_t last, long double* lower, long double* upper) const;
    std::int64_t TopOwn() const;
};

}  // namespace detail

}  // namespace stp
