#pragma once
// Texts of numbers and fields in the machine-readable outputs.
#include <string>

namespace stp::cli {

// The shortest text that reads back to the same double, with a point.
std::string ShortestText(double value);

// A CSV field, quoted when it holds the separator, a quote or a line break.
std::string CsvField(const std::string& text);

}  // namespace stp::cli
