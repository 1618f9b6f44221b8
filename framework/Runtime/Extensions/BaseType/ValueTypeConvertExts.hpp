#pragma once
// Conversions between texts, integers, doubles and decimals, and rounding, for the plain value
// types. The text forms never throw: a text that does not convert gives the default value
// (a null text, nullptr, too). Texts are read as IConvertibleExts reads them: "12" is an
// integer, "12.5" is not.
//
//   ValueTypeConvertExts::ToInt32("12", 0);                        // 12
//   ValueTypeConvertExts::ToDecimal("2.345", 2, Decimal());        // 2.35, midpoints away from
//   zero ValueTypeConvertExts::ToInt32(-1.5);                           // -2 (floor)
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/Runtime/Extensions/BaseType/Decimal.hpp"
#include "framework/Runtime/Extensions/BaseType/MidpointRounding.hpp"

namespace CorvidFramework {

class ValueTypeConvertExts {
 public:
  ValueTypeConvertExts() = delete;

  static std::int32_t ToInt32(std::string_view text, std::int32_t defaultValue);
  static std::int32_t ToInt32(const std::string* text, std::int32_t defaultValue);
  static std::int64_t ToInt64(std::string_view text, std::int64_t defaultValue);
  static std::int64_t ToInt64(const std::string* text, std::int64_t defaultValue);
  static double ToDouble(std::string_view text, double defaultValue);
  static double ToDouble(const std::string* text, double defaultValue);
  static Decimal ToDecimal(std::string_view text, Decimal defaultValue);
  static Decimal ToDecimal(const std::string* text, Decimal defaultValue);
  // The converted value or the default, rounded to `round` places with midpoints away from zero.
  static Decimal ToDecimal(std::string_view text, int round, Decimal defaultValue);
  static Decimal ToDecimal(const std::string* text, int round, Decimal defaultValue);

  static double ToDouble(Decimal value) noexcept;
  // The floor. Past the 32-bit range (and for NaN) OverflowException "Value was either too
  // large or too small for an Int32.", as the decimal form raises it.
  static std::int32_t ToInt32(double value);
  static std::int32_t ToInt32(Decimal value);
  static double ToDouble(std::int32_t value) noexcept;
  static Decimal ToDecimal(std::int32_t value) noexcept;

  // `decimals` 0 to 28 (ArgumentOutOfRangeException "Decimal can only round to between 0 and
  // 28 digits of precision.").
  static Decimal Round(Decimal value, int decimals, MidpointRounding mode);
  // `decimals` 0 to 15 (ArgumentOutOfRangeException "Rounding digits must be between 0 and 15,
  // inclusive."); values of 1e16 and more in size, NaN and infinities come back unchanged.
  static double Round(double value, int decimals, MidpointRounding mode);
  static std::optional<Decimal> Round(const std::optional<Decimal>& value, int decimals,
                                      MidpointRounding mode);
  static std::optional<double> Round(const std::optional<double>& value, int decimals,
                                     MidpointRounding mode);
};

}  // namespace CorvidFramework
