#pragma once
// Texts of numbers and fields in the machine-readable outputs.
#include <string>

namespace stp::cli {

// The shortest text that reads back to the same double, with a point.
std::string ShortestText(double value);

// A CSV field, quoted when it holds the separator, a quote or a line break
// (with a comma as the separator, a semicolon as well).
std::string CsvField(const std::string& text, char separator = ',');

// ShortestText with a decimal comma where `decimal_comma` is set.
std::string ShortestText(double value, bool decimal_comma);

}  // namespace stp::cli
