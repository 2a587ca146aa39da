#include "design/model_names.h"

#include <algorithm>
#include <cctype>

namespace stp {

namespace {
constexpr const char* kModelLabel = "Modell: ";
}  // namespace

std::string ModelKey(Model model) {
    switch (model) {
        case Model::Binomial:
            return "binomial";
        case Model::Poisson:
            return "poisson";
        case Model::Hypergeometric:
            break;
    }
    return "hypergeometric";
}

std::optional<Model> ModelOfKey(const std::string& key) {
    std::string lower = key;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (Model model : {Model::Hypergeometric, Model::Binomial, Model::Poisson})
        if (lower == ModelKey(model)) return model;
    return std::nullopt;
}

std::string ModelDisplayName(Model model) {
    switch (model) {
        case Model::Binomial:
            return "Prozess (binomial)";
        case Model::Poisson:
            return "Poisson";
        case Model::Hypergeometric:
            break;
    }
    return "Los (hypergeometrisch)";
}

std::string ModelLine(Model model) { return kModelLabel + ModelDisplayName(model); }

}  // namespace stp
