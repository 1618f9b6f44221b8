#pragma once
// The managed base-10 number: a 96-bit unsigned integer, a sign and a scale of 0 to 28 decimal
// places, so that 0.1 is exact and money adds up. Values keep their scale as the managed type
// does: 2.340 and 2.34 are equal, but print as "2.340" and "2.34".
//
//   Decimal price = Decimal::Parse("2.345");
//   Decimal::Round(price, 2, MidpointRounding::AwayFromZero).ToString();   // "2.35"
//   Decimal::FromDouble(2.345);   // 2.345: a double gives at most 15 significant digits
//
// Errors are the managed ones: OverflowException "Value was either too large or too small for a
// Decimal." for a value outside about +-7.9e28 (and for NaN and infinities), FormatException
// "Input string was not in a correct format." for a text that is no number.
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/Runtime/Extensions/BaseType/MidpointRounding.hpp"

namespace CorvidFramework {

class Decimal {
 public:
  __extension__ typedef unsigned __int128 UInt128;
  __extension__ typedef __int128 Int128;

  static constexpr int MaxScale = 28;

  constexpr Decimal() noexcept = default;
  explicit Decimal(std::int32_t value) noexcept : Decimal(static_cast<std::int64_t>(value)) {}
  explicit Decimal(std::int64_t value) noexcept;
  explicit Decimal(std::uint64_t value) noexcept;
  // The managed (lo, mid, hi, isNegative, scale) constructor: the 96-bit integer in three 32-bit
  // parts. A scale above 28 throws ArgumentOutOfRangeException "Decimal's scale value must be
  // between 0 and 28, inclusive.".
  Decimal(std::int32_t lo, std::int32_t mid, std::int32_t hi, bool isNegative, std::uint8_t scale);

  static Decimal MaxValue() noexcept;  // 79228162514264337593543950335
  static Decimal MinValue() noexcept;

  // The managed conversions: the double rounded to 15 significant digits (a float to 7), with
  // trailing zeros after the decimal point dropped; values below 1e-28 in size give 0.
  static Decimal FromDouble(double value);
  static Decimal FromSingle(float value);

  // Blanks around, a leading or trailing sign, "," between integer digits, a "." and up to 28
  // decimal places kept (further digits round to even); no exponent. The scale of the text is
  // kept: "2.50" has scale 2.
  static Decimal Parse(std::string_view text);
  static bool TryParse(std::string_view text, Decimal& result) noexcept;

  // Rounded to `decimals` places (0 to 28, else ArgumentOutOfRangeException "Decimal can only
  // round to between 0 and 28 digits of precision."); a value with fewer places is unchanged.
  static Decimal Round(Decimal value, int decimals, MidpointRounding mode);
  static Decimal Floor(Decimal value) noexcept;
  static Decimal Truncate(Decimal value) noexcept;

  // Toward zero; OverflowException "Value was either too large or too small for an Int32." (or
  // "... for an Int64.") outside the range.
  static std::int32_t ToInt32(Decimal value);
  static std::int64_t ToInt64(Decimal value);
  // The nearest double (and float).
  static double ToDouble(Decimal value) noexcept;
  static float ToSingle(Decimal value) noexcept;

  int Scale() const noexcept { return _scale; }
  // False for zero, whatever sign it was made with.
  bool IsNegative() const noexcept { return _negative; }
  bool IsZero() const noexcept { return _mantissa == 0; }
  // The digits without the decimal point: 2.345 gives 2345.
  UInt128 Mantissa() const noexcept { return _mantissa; }
  // The integer part toward zero; every decimal's fits.
  Int128 IntegerPart() const noexcept;

  Decimal operator-() const noexcept;
  friend bool operator==(const Decimal& a, const Decimal& b) noexcept { return Compare(a, b) == 0; }
  friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) noexcept {
    return Compare(a, b) <=> 0;
  }

  // The invariant text: "-12.340", "0.00"; every digit of the scale is written.
  std::string ToString() const;

 private:
  // Checked: the mantissa must fit in 96 bits and the scale in 0..28.
  static Decimal FromParts(UInt128 mantissa, int scale, bool negative) noexcept;
  static Decimal FromBinary(double value, int significantDigits);
  static int Compare(const Decimal& a, const Decimal& b) noexcept;

  UInt128 _mantissa = 0;
  std::uint8_t _scale = 0;
  bool _negative = false;
};

namespace detail {

inline constexpr const char* kDecimalOverflowMessage =
    "Value was either too large or too small for a Decimal.";
inline constexpr Decimal::UInt128 kDecimalMaxMantissa =
    (static_cast<Decimal::UInt128>(1) << 96) - 1;

// 10^exponent for 0 <= exponent <= 38.
Decimal::UInt128 PowerOfTen(int exponent) noexcept;
// ArgumentException "The value '{0}' is not valid for this usage of the type MidpointRounding."
// for a value that is neither rule.
void CheckRoundingMode(MidpointRounding mode);
// numerator / divisor with the remainder rounded by `mode` (ToEven or AwayFromZero).
Decimal::UInt128 DivideRounded(Decimal::UInt128 numerator, Decimal::UInt128 divisor,
                               MidpointRounding mode) noexcept;

}  // namespace detail

}  // namespace CorvidFramework
