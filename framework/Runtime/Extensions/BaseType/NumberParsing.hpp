#pragma once
// Reading numbers and Booleans from text the way the managed parsers of the conversion
// functions read them, with the one culture of the engine ("." decimal point, "," between
// groups of digits). Blanks are the space and the control characters tab to carriage return.
//
//   integers   blanks, an optional "+" or "-", digits, blanks (no group separators, no point)
//   floating   blanks, an optional sign, digits with "," between them, an optional "." and
//              digits, an optional exponent ("e" or "E", optional sign, digits), blanks; or
//              "NaN", "Infinity", "-Infinity" in any letter case. Too large gives infinity.
//   Boolean    "True" or "False" in any letter case, with blanks around
#include <string_view>

#include "framework/Runtime/Extensions/BaseType/Decimal.hpp"

namespace CorvidFramework::detail {

enum class ParseStatus { Ok, Format, Overflow };

bool IsNumberBlank(char c) noexcept;
// Without blanks (and trailing NUL characters, which the managed parsers ignore) at both ends.
std::string_view TrimNumberBlanks(std::string_view text) noexcept;

// Overflow when the number lies outside [minimum, maximum].
ParseStatus ParseInteger(std::string_view text, Decimal::Int128 minimum, Decimal::Int128 maximum,
                         Decimal::Int128& value) noexcept;
bool ParseFloatingPoint(std::string_view text, double& value) noexcept;
bool ParseFloatingPoint(std::string_view text, float& value) noexcept;
bool ParseBoolean(std::string_view text, bool& value) noexcept;

}  // namespace CorvidFramework::detail
