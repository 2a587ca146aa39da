#pragma once
// Every number the system shows or writes goes through one of these texts.
// The file fields always use a point; the second family takes the regional
// decimal separator.
#include <cstdint>
#include <string>

#include "design/regional.h"

namespace stp {

// Decimal digits, a minus sign before a negative value.
std::string PlainInteger(std::int64_t value);

// File fields, point as separator.
std::string ScientificField(double value);   // 22 characters: " 4.00000000000000E+003"
std::string SixDecimalField(double value);   // "  0.956170"
std::string OneDecimalField(double value);   // "     160.2"
// Whether SixDecimalField gives a and b the same text.
bool SameSixDecimalField(double a, double b);
// Whether a and b have the same digits with one decimal (OneDecimalField,
// OneDecimalText): then so has every value between them.
bool SameOneDecimal(double a, double b);

// Second family, regional separator `sep`.
std::string FixedText(double value, int decimals, const std::string& sep);
std::string ExponentText(double value, int digits, const std::string& sep);
std::string GeneralText(double value, const std::string& sep);
std::string FormatReal(std::int32_t digits, double value, const std::string& sep);

inline std::string ThreeDecimalText(double value, const std::string& sep) { return FixedText(value, 3, sep); }
inline std::string OneDecimalText(double value, const std::string& sep) { return FixedText(value, 1, sep); }

// Local date and time in the regional short date and long time formats; at
// exactly 00:00:00 the blank and the time are left out.
std::string DateTimeText(const RegionalSettings& regional);
std::string DateTimeText(const RegionalSettings& regional, const LocalDateTime& moment);

}  // namespace stp
