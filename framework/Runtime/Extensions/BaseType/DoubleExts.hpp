#pragma once
// Cutting and converting floating-point numbers.
//
//   DoubleExts::Digits8(1.123456789);        // 1.12345678
//   DoubleExts::ToDecimal(2.345, 2);         // 2.34: the decimal is exactly 2.345, ties go to even
#include "framework/Runtime/Extensions/BaseType/Decimal.hpp"

namespace CorvidFramework {

class DoubleExts {
 public:
  DoubleExts() = delete;

  // x cut toward zero to 8 decimal places: the 64-bit integer part of x * 100000000, times
  // 0.00000001. A value too large for that product to fit in 64 bits has no digits at the
  // eighth place left to cut and comes back unchanged, as do NaN and infinities.
  static double Digits8(double x) noexcept;

  // The managed conversions (15 significant digits for a double, 7 for a float), optionally
  // rounded to `precision` places (0 to 28) with midpoints to the even neighbour.
  // OverflowException "Value was either too large or too small for a Decimal." past about
  // 7.9e28, and for NaN and infinities.
  static Decimal ToDecimal(double x);
  static Decimal ToDecimal(double x, int precision);
  static Decimal ToDecimal(float x);
  static Decimal ToDecimal(float x, int precision);
};

}  // namespace CorvidFramework
