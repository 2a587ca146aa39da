#pragma once
// The names of the probability models: as the command line and the files
// take them ("hypergeometric", "binomial", "poisson") and as the user reads
// them in the window and the summaries.
#include <optional>
#include <string>

#include "stats/model.h"

namespace stp {

// "hypergeometric", "binomial", "poisson".
std::string ModelKey(Model model);
// The model of a key, case ignored; none for any other text.
std::optional<Model> ModelOfKey(const std::string& key);

// "Los (hypergeometrisch)", "Prozess (binomial)", "Poisson".
std::string ModelDisplayName(Model model);

// "Modell: Prozess (binomial)": the line that names the model of a run.
std::string ModelLine(Model model);

}  // namespace stp
