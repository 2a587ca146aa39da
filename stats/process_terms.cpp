#include "stats/process_terms.h"

#include "stats/count_distribution.h"

namespace stp {

namespace {

detail::CountLaw LawOf(Model model, std::int64_t n, double p) {
    return model == Model::Poisson ? detail::CountLaw::Poisson(n, p) : detail::CountLaw::Binomial(n, p);
}

}  // namespace

DoubleOCTerms::DoubleOCTerms(Model model, std::int32_t n1, std::int32_t n2, double p, std::int32_t max_c2,
                             std::int32_t max_c3)
    : max_c2_(max_c2), max_c3_(max_c3) {
    const detail::CountLaw first = LawOf(model, n1, p);
    const detail::CountLaw second = LawOf(model, n2, p);
    const auto counts1 = static_cast<std::size_t>(max_c2) + 1;
    const auto counts2 = static_cast<std::size_t>(max_c3) + 1;
    accept_first_.resize(counts1);
    first_.resize(counts1);
    second_.resize(counts2);
    std::vector<long double> upper(std::max(counts1, counts2));
    first.TailsRange(0, max_c2, accept_first_.data(), upper.data());
    first.Points(0, max_c2, first_.data());
    second.TailsRange(0, max_c3, second_.data(), upper.data());
}

long double DoubleOCTerms::OC(std::int32_t c1, std::int32_t c2, std::int32_t c3) const {
    long double second = 0.0L;
    for (std::int32_t k = c1 + 1; k <= c2; ++k)
        second += first_[static_cast<std::size_t>(k)] * second_[static_cast<std::size_t>(c3 - k)];
    return accept_first_[static_cast<std::size_t>(c1)] + second;
}

}  // namespace stp
