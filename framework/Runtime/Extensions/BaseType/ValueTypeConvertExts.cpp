/*
 * Offers typed conversions and rounding on top of IConvertibleExts and Decimal. Text goes through
 * the Try conversion and falls back to the caller's default, whereas numeric conversions and
 * rounding report bad ranges by throwing. The pointer overloads exist to give a null text the
 * default as well.
 */
#include "framework/Runtime/Extensions/BaseType/ValueTypeConvertExts.hpp"

#include <cmath>
#include <limits>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/standard_errors.hpp"
#include "framework/Runtime/Extensions/BaseType/IConvertibleExts.hpp"

namespace CorvidFramework {

namespace {

template <class T>
T TextOrDefault(const std::string* text, const T& defaultValue) {
  if (text == nullptr) return defaultValue;
  // The const reference selects the overload that returns a value. A non-const T would bind to the
  // out form, which returns a bool.
  return IConvertibleExts::TryConvertTo<T>(*text, defaultValue);
}

}  // namespace

std::int32_t ValueTypeConvertExts::ToInt32(std::string_view text, std::int32_t defaultValue) {
  // The cast adds const for overload choice: the parameter itself is a modifiable variable and
  // would be taken as the out argument.
  return IConvertibleExts::TryConvertTo<std::int32_t>(
      std::string(text), static_cast<const std::int32_t&>(defaultValue));
}
std::int32_t ValueTypeConvertExts::ToInt32(const std::string* text, std::int32_t defaultValue) {
  return TextOrDefault(text, defaultValue);
}

std::int64_t ValueTypeConvertExts::ToInt64(std::string_view text, std::int64_t defaultValue) {
  return IConvertibleExts::TryConvertTo<std::int64_t>(
      std::string(text), static_cast<const std::int64_t&>(defaultValue));
}
std::int64_t ValueTypeConvertExts::ToInt64(const std::string* text, std::int64_t defaultValue) {
  return TextOrDefault(text, defaultValue);
}

double ValueTypeConvertExts::ToDouble(std::string_view text, double defaultValue) {
  return IConvertibleExts::TryConvertTo<double>(std::string(text),
                                                static_cast<const double&>(defaultValue));
}
double ValueTypeConvertExts::ToDouble(const std::string* text, double defaultValue) {
  return TextOrDefault(text, defaultValue);
}

Decimal ValueTypeConvertExts::ToDecimal(std::string_view text, Decimal defaultValue) {
  return IConvertibleExts::TryConvertTo<Decimal>(std::string(text),
                                                 static_cast<const Decimal&>(defaultValue));
}
Decimal ValueTypeConvertExts::ToDecimal(const std::string* text, Decimal defaultValue) {
  return TextOrDefault(text, defaultValue);
}

Decimal ValueTypeConvertExts::ToDecimal(std::string_view text, int round, Decimal defaultValue) {
  // The rounding happens outside the Try conversion, so it applies to the default too, and an
  // invalid number of places throws even when the text is bad.
  return Decimal::Round(ToDecimal(text, defaultValue), round, MidpointRounding::AwayFromZero);
}
Decimal ValueTypeConvertExts::ToDecimal(const std::string* text, int round, Decimal defaultValue) {
  return Decimal::Round(ToDecimal(text, defaultValue), round, MidpointRounding::AwayFromZero);
}

double ValueTypeConvertExts::ToDouble(Decimal value) noexcept { return Decimal::ToDouble(value); }

std::int32_t ValueTypeConvertExts::ToInt32(double value) {
  // The range check uses the floored value: 2147483647.9 becomes 2147483647 and passes, while
  // -2147483648.5 becomes -2147483649 and throws. NaN fails both comparisons, which is why the
  // condition is written negated.
  const double floor = std::floor(value);
  // Checked before the cast: converting a double outside the range is undefined in C++.
  if (!(floor >= std::numeric_limits<std::int32_t>::min() &&
        floor <= std::numeric_limits<std::int32_t>::max())) {
    throw alder::Int32OverflowError();
  }
  return static_cast<std::int32_t>(floor);
}

std::int32_t ValueTypeConvertExts::ToInt32(Decimal value) {
  // Flooring first makes negative fractions go down as in the double form, so -1.5 gives -2.
  return Decimal::ToInt32(Decimal::Floor(value));
}

// Exact, since a double represents every 32-bit integer.
double ValueTypeConvertExts::ToDouble(std::int32_t value) noexcept { return value; }

Decimal ValueTypeConvertExts::ToDecimal(std::int32_t value) noexcept { return Decimal(value); }

Decimal ValueTypeConvertExts::Round(Decimal value, int decimals, MidpointRounding mode) {
  return Decimal::Round(value, decimals, mode);
}

double ValueTypeConvertExts::Round(double value, int decimals, MidpointRounding mode) {
  // This check also guards the index into the table of powers below.
  if (decimals < 0 || decimals > 15) {
    throw alder::RoundingDigitsError();
  }
  // Runs before the early return, so the mode is checked for huge values and NaN too.
  detail::CheckRoundingMode(mode);
  // Beyond 1e16 a double has no fraction digits left to round (the managed limit).
  if (!(std::fabs(value) < 1e16)) return value;
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const double power = kPowersOfTen[decimals];
  double scaled = value * power;
  // Rounding 1.25 to one place scales it to 12.5, which splits into 12 and 0.5. Away from zero
  // gives 13 and so 1.3, and -1.25 gives -1.3 because copysign follows the fraction.
  if (mode == MidpointRounding::AwayFromZero) {
    double whole = 0;
    const double fraction = std::modf(scaled, &whole);
    scaled = std::fabs(fraction) >= 0.5 ? whole + std::copysign(1.0, fraction) : whole;
  } else {
    // Follows the current floating-point rounding mode. The default mode takes ties to even, so
    // 12.5 becomes 12 and the result is 1.2.
    scaled = std::nearbyint(scaled);
  }
  return scaled / power;
}

std::optional<Decimal> ValueTypeConvertExts::Round(const std::optional<Decimal>& value,
                                                   int decimals, MidpointRounding mode) {
  // Null returns before the other arguments are looked at, so an invalid number of places or mode
  // does not throw here.
  if (!value) return std::nullopt;
  return Round(*value, decimals, mode);
}

std::optional<double> ValueTypeConvertExts::Round(const std::optional<double>& value, int decimals,
                                                  MidpointRounding mode) {
  if (!value) return std::nullopt;
  return Round(*value, decimals, mode);
}

}  // namespace CorvidFramework
