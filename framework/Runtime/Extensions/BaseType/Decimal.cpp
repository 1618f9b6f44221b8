/*
 * Holds a decimal as an unsigned mantissa, a count of decimal places (the scale) and a sign, so
 * 12.5 is mantissa 125 with scale 1. Arithmetic works on magnitudes in 128 bits, and the sign is
 * put back at the end. Results are mostly built through FromParts, which also keeps zero from
 * being negative, a rule Compare depends on. Conversions to integers go through IntegerPart, those
 * to floating point through the text of ToString.
 */
#include "framework/Runtime/Extensions/BaseType/Decimal.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/format.hpp"
#include "engine/core/base/standard_errors.hpp"

namespace CorvidFramework {

namespace detail {

// The exponent must be 0 to 38 and is not checked; 10^38 is the largest power of ten that fits 128
// bits.
Decimal::UInt128 PowerOfTen(int exponent) noexcept {
  static const std::array<Decimal::UInt128, 39> powers = [] {
    std::array<Decimal::UInt128, 39> table{};
    table[0] = 1;
    for (std::size_t i = 1; i < table.size(); ++i) table[i] = table[i - 1] * 10;
    return table;
  }();
  return powers[static_cast<std::size_t>(exponent)];
}

// Takes magnitudes, so both signs round alike. For 25 / 10 the quotient is 2 and twice the
// remainder equals the divisor, a tie: ToEven keeps 2, AwayFromZero gives 3.
Decimal::UInt128 DivideRounded(Decimal::UInt128 numerator, Decimal::UInt128 divisor,
                               MidpointRounding mode) noexcept {
  Decimal::UInt128 quotient = numerator / divisor;
  const Decimal::UInt128 remainder = numerator % divisor;
  // remainder < divisor <= 10^38 < 2^127, so doubling it cannot wrap.
  const Decimal::UInt128 twice = remainder * 2;
  if (twice > divisor) {
    ++quotient;
  } else if (twice == divisor && remainder != 0) {
    if (mode == MidpointRounding::AwayFromZero || (quotient & 1) != 0) ++quotient;
  }
  return quotient;
}

// An enum can hold a number that names no member; DivideRounded would treat such a mode as ToEven
// without notice.
void CheckRoundingMode(MidpointRounding mode) {
  if (mode != MidpointRounding::ToEven && mode != MidpointRounding::AwayFromZero) {
    throw alder::ArgumentException(
        alder::Format("The value '{0}' is not valid for this usage of the type MidpointRounding.",
                      static_cast<int>(mode)),
        "mode");
  }
}

}  // namespace detail

namespace {

using detail::kDecimalMaxMantissa;
using detail::PowerOfTen;

[[noreturn]] void ThrowDecimalOverflow() {
  throw alder::OverflowException(detail::kDecimalOverflowMessage);
}

std::uint64_t Magnitude(std::int64_t value) noexcept {
  // Negating in unsigned arithmetic: the smallest int64 has no positive twin.
  const auto bits = static_cast<std::uint64_t>(value);
  // For -1 the bits are all ones, so ~bits + 1 is 1; the smallest int64 gives 2^63.
  return value < 0 ? ~bits + 1 : bits;
}

}  // namespace

Decimal::Decimal(std::int64_t value) noexcept : _mantissa(Magnitude(value)), _negative(value < 0) {}

Decimal::Decimal(std::uint64_t value) noexcept : _mantissa(value) {}

Decimal::Decimal(std::int32_t lo, std::int32_t mid, std::int32_t hi, bool isNegative,
                 std::uint8_t scale) {
  if (scale > MaxScale) {
    throw alder::ArgumentOutOfRangeException(
        "scale", "Decimal's scale value must be between 0 and 28, inclusive.");
  }
  // Each part passes through uint32 first, because widening a negative int32 directly would fill
  // the higher bits with ones; lo = -1 must add just 4294967295.
  _mantissa = static_cast<UInt128>(static_cast<std::uint32_t>(hi)) << 64 |
              static_cast<UInt128>(static_cast<std::uint32_t>(mid)) << 32 |
              static_cast<std::uint32_t>(lo);
  _scale = scale;
  _negative = isNegative && _mantissa != 0;
}

Decimal Decimal::MaxValue() noexcept { return FromParts(kDecimalMaxMantissa, 0, false); }
Decimal Decimal::MinValue() noexcept { return FromParts(kDecimalMaxMantissa, 0, true); }

// Checks nothing: the caller must supply a scale from 0 to 28 and a mantissa within
// kDecimalMaxMantissa. The sign of a zero is dropped.
Decimal Decimal::FromParts(UInt128 mantissa, int scale, bool negative) noexcept {
  Decimal value;
  value._mantissa = mantissa;
  value._scale = static_cast<std::uint8_t>(scale);
  value._negative = negative && mantissa != 0;
  return value;
}

Decimal Decimal::FromDouble(double value) { return FromBinary(value, 15); }

Decimal Decimal::FromSingle(float value) { return FromBinary(static_cast<double>(value), 7); }

// Reads mantissa and exponent from scientific text. 1234.5 with 15 digits prints as
// 1.23450000000000e+03: mantissa 123450000000000, scale 14 - 3 = 11, and removing ten zeros leaves
// 12345 with scale 1.
Decimal Decimal::FromBinary(double value, int significantDigits) {
  if (!std::isfinite(value)) ThrowDecimalOverflow();
  if (value == 0) return Decimal();
  // printf rounds the exact binary value to the wanted number of significant digits.
  char text[64];
  const int length =
      std::snprintf(text, sizeof text, "%.*e", significantDigits - 1, std::fabs(value));
  UInt128 mantissa = 0;
  int position = 0;
  for (; position < length && text[position] != 'e'; ++position) {
    if (text[position] != '.')
      mantissa = mantissa * 10 + static_cast<unsigned>(text[position] - '0');
  }
  int exponent = 0;
  // from_chars accepts a minus sign but no plus, so a plus after the 'e' is skipped.
  std::from_chars(text + position + 1 + (text[position + 1] == '+'), text + length, exponent);

  int scale = significantDigits - 1 - exponent;
  if (scale < 0) {
    // Beyond 10^28 times a nonzero mantissa lies past the largest decimal.
    if (-scale > MaxScale || mantissa > kDecimalMaxMantissa / PowerOfTen(-scale))
      ThrowDecimalOverflow();
    // The test above divides the limit instead of multiplying the mantissa, so this product cannot
    // wrap.
    mantissa *= PowerOfTen(-scale);
    scale = 0;
  } else if (scale > MaxScale) {
    const int dropped = scale - MaxScale;
    // The mantissa has `significantDigits` digits, so dropping more leaves under a tenth of the
    // last place, which rounds to zero. Dropping exactly that many can still round up to 1.
    if (dropped > significantDigits) return Decimal();
    mantissa = detail::DivideRounded(mantissa, PowerOfTen(dropped), MidpointRounding::ToEven);
    scale = MaxScale;
  }
  while (scale > 0 && mantissa % 10 == 0) {
    mantissa /= 10;
    --scale;
  }
  return FromParts(mantissa, scale, value < 0);
}

// Rounding keeps the requested places: 1.995 to 2 places is 2.00, with scale 2.
Decimal Decimal::Round(Decimal value, int decimals, MidpointRounding mode) {
  if (decimals < 0 || decimals > MaxScale) {
    throw alder::ArgumentOutOfRangeException(
        "decimals", "Decimal can only round to between 0 and 28 digits of precision.");
  }
  detail::CheckRoundingMode(mode);
  // Shorter values are not padded, and past this line the exponent passed to PowerOfTen is
  // positive.
  if (value._scale <= decimals) return value;
  const UInt128 rounded =
      detail::DivideRounded(value._mantissa, PowerOfTen(value._scale - decimals), mode);
  return FromParts(rounded, decimals, value._negative);
}

Decimal Decimal::Floor(Decimal value) noexcept {
  if (value._scale == 0) return value;
  const UInt128 divisor = PowerOfTen(value._scale);
  UInt128 whole = value._mantissa / divisor;
  // Cutting the fraction moves a negative value up, so one is added to the magnitude: -2.5 becomes
  // -3, while -2.0 stays -2.
  if (value._negative && value._mantissa % divisor != 0) ++whole;
  return FromParts(whole, 0, value._negative);
}

Decimal Decimal::Truncate(Decimal value) noexcept {
  return FromParts(value._mantissa / PowerOfTen(value._scale), 0, value._negative);
}

// Cuts toward zero: -2.9 gives -2.
Decimal::Int128 Decimal::IntegerPart() const noexcept {
  const auto magnitude = static_cast<Int128>(_mantissa / PowerOfTen(_scale));
  return _negative ? -magnitude : magnitude;
}

// The fraction is cut before the range check, so 2147483647.9 passes as 2147483647; ChangeType
// rounds first and would overflow.
std::int32_t Decimal::ToInt32(Decimal value) {
  const Int128 whole = value.IntegerPart();
  if (whole < std::numeric_limits<std::int32_t>::min() ||
      whole > std::numeric_limits<std::int32_t>::max()) {
    throw alder::Int32OverflowError();
  }
  return static_cast<std::int32_t>(whole);
}

std::int64_t Decimal::ToInt64(Decimal value) {
  const Int128 whole = value.IntegerPart();
  if (whole < std::numeric_limits<std::int64_t>::min() ||
      whole > std::numeric_limits<std::int64_t>::max()) {
    throw alder::Int64OverflowError();
  }
  return static_cast<std::int64_t>(whole);
}

double Decimal::ToDouble(Decimal value) noexcept {
  // Reading the exact decimal text back is the correctly rounded conversion.
  const std::string text = value.ToString();
  double result = 0;
  std::from_chars(text.data(), text.data() + text.size(), result);
  return result;
}

float Decimal::ToSingle(Decimal value) noexcept {
  const std::string text = value.ToString();
  float result = 0;
  std::from_chars(text.data(), text.data() + text.size(), result);
  return result;
}

Decimal Decimal::operator-() const noexcept { return FromParts(_mantissa, _scale, !_negative); }

int Decimal::Compare(const Decimal& a, const Decimal& b) noexcept {
  // Sound only because zero is never negative; otherwise 0 and -0 would differ.
  if (a._negative != b._negative) return a._negative ? -1 : 1;
  // Whole parts first, then the fractions brought to 28 places (below 10^28, so no overflow).
  const UInt128 wholeA = a._mantissa / PowerOfTen(a._scale);
  const UInt128 wholeB = b._mantissa / PowerOfTen(b._scale);
  int order = 0;
  if (wholeA != wholeB) {
    order = wholeA < wholeB ? -1 : 1;
  } else {
    // At 28 places 1.5 and 1.50 both have the fraction 5 * 10^27 and compare equal.
    const UInt128 fractionA = a._mantissa % PowerOfTen(a._scale) * PowerOfTen(MaxScale - a._scale);
    const UInt128 fractionB = b._mantissa % PowerOfTen(b._scale) * PowerOfTen(MaxScale - b._scale);
    if (fractionA != fractionB) order = fractionA < fractionB ? -1 : 1;
  }
  // The order so far is that of the magnitudes, which is reversed between two negatives.
  return a._negative ? -order : order;
}

std::string Decimal::ToString() const {
  std::string digits;
  UInt128 rest = _mantissa;
  // Runs at least once, so zero gives "0".
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(rest % 10)));
    rest /= 10;
  } while (rest != 0);
  // Leaves a digit before the point: mantissa 5 with scale 3 is padded to "0005" and becomes
  // "0.005".
  if (digits.size() <= _scale) digits.insert(0, _scale + 1 - digits.size(), '0');
  if (_scale > 0) digits.insert(digits.size() - _scale, 1, '.');
  if (_negative) digits.insert(digits.begin(), '-');
  return digits;
}

}  // namespace CorvidFramework
