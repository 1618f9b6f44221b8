#pragma once
// Numbers as text, the way the managed runtime writes them under the invariant culture
// ("." decimal point, "," group separator in groups of three, "-" sign, " %" percent).
//
// An empty format is the default text form: integers plainly; floating point as the shortest
// text that reads back to the same value, switching to "1E+20" notation from 10^15 (10^7 for
// float) and below 10^-4, "NaN", "Infinity", "-Infinity", and "-0" for negative zero.
//
// Standard formats (letter plus optional precision): D, X/x (integers only), F, N, P, E/e, G/g,
// R. Anything else is a custom pattern with 0 # . , % ‰ E0 E+0 E-0, quoted or backslashed
// literals and up to three ';'-separated sections (positive;negative;zero). With a precision or a
// pattern, a double is first taken to 15 significant digits (a float to 7) and then rounded half
// away from zero, so 2.675 with "F2" gives "2.68"; a value that rounds to zero shows no sign.
// Bad standard formats (and D or X on floating point) throw FormatException
// "Format specifier was invalid.".
#include <cstdint>
#include <string>
#include <string_view>

namespace alder::detail {

// `byteWidth` is the size of the integer type: hexadecimal writes negative values as that many
// bytes of two's complement, as the managed types do.
std::string FormatSignedInteger(std::int64_t value, int byteWidth, std::string_view format);
std::string FormatUnsignedInteger(std::uint64_t value, int byteWidth, std::string_view format);
std::string FormatDouble(double value, std::string_view format);
std::string FormatSingle(float value, std::string_view format);

}  // namespace alder::detail
