/*
 * Rounds by scaling with a power of ten, rounding to an integer and scaling back: 0.125 to two
 * places becomes 12.5, then 12, then 0.12.
 */
#include "framework/Runtime/Utility/Internal/DigitRounding.hpp"

#include <cmath>

#include "engine/core/base/standard_errors.hpp"

namespace CorvidFramework::Util::Internal {

double RoundHalfToEven(double value, int decimals) {
  if (decimals < 0 || decimals > 15) throw alder::RoundingDigitsError();
  // Written as a negation so that NaN is returned unchanged too.
  if (!(std::fabs(value) < 1e16)) return value;
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const double power = kPowersOfTen[decimals];
  // The default rounding mode is to nearest, ties to even.
  return std::nearbyint(value * power) / power;
}

}  // namespace CorvidFramework::Util::Internal
