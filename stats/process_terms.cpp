#include "stats/process_terms.h"

#include <algorithm>

#include "stats/count_distribution.h"

namespace stp {

namespace {

detail::CountLaw LawOf(Model model, std::int64_t n, double p) {
    return model == Model::Poisson ? detail::CountLaw::Poisson(n, p) : detail::CountLaw::Binomial(n, p);
}

// The running sums of the points: the lower tails at the counts kept.
std::vector<long double> LowerTails(const std::vector<long double>& points) {
    std::vector<long double> lower(points.size());
    detail::CompensatedSum sum;
    for (std::size_t i = 0; i < points.size(); ++i) {
        sum.Add(points[i]);
        lower[i] = sum.Value();
    }
    return lower;
}

long double TailAt(const std::vector<long double>& lower, std::int64_t from, std::int64_t c) {
    if (c < from) return 0.0L;
    if (c - from >= static_cast<std::int64_t>(lower.size())) return 1.0L;
    return lower[static_cast<std::size_t>(c - from)];
}

}  // namespace

DoubleOCTerms::DoubleOCTerms(Model model, std::int32_t n1, std::int32_t n2, double p) {
    detail::CountLaw::Window first = LawOf(model, n1, p).Bulk();
    const detail::CountLaw::Window second = LawOf(model, n2, p).Bulk();
    first_from_ = first.first;
    first_ = std::move(first.points);
    accept_first_ = LowerTails(first_);
    second_from_ = second.first;
    second_ = LowerTails(second.points);
}

long double DoubleOCTerms::AcceptFirst(std::int64_t c) const { return TailAt(accept_first_, first_from_, c); }
long double DoubleOCTerms::AcceptSecond(std::int64_t j) const { return TailAt(second_, second_from_, j); }

long double DoubleOCTerms::OC(std::int32_t c1, std::int32_t c2, std::int32_t c3) const {
    // Over the first sample's counts k = c1 + 1 … c2 (those kept): where
    // c3 − k lies above the second sample's counts kept, its tail is 1 and
    // the points add up to a difference of tails; below them it is 0.
    const std::int64_t first_last = first_from_ + static_cast<std::int64_t>(first_.size()) - 1;
    const std::int64_t second_last = second_from_ + static_cast<std::int64_t>(second_.size()) - 1;
    const std::int64_t lo = std::max<std::int64_t>(c1 + 1, first_from_);
    const std::int64_t hi = std::min<std::int64_t>(c2, first_last);
    long double second = 0.0L;
    if (lo <= hi) {
        // k below this has c3 − k above the second sample's counts kept
        const std::int64_t full_until = std::min<std::int64_t>(hi, c3 - second_last - 1);
        if (full_until >= lo) second = AcceptFirst(full_until) - AcceptFirst(lo - 1);
        const std::int64_t from = std::max(lo, full_until + 1);
        const std::int64_t to = std::min<std::int64_t>(hi, c3 - second_from_);
        for (std::int64_t k = from; k <= to; ++k)
            second += first_[static_cast<std::size_t>(k - first_from_)] *
                      second_[static_cast<std::size_t>(c3 - k - second_from_)];
    }
    return AcceptFirst(c1) + second;
}

}  // namespace stp
