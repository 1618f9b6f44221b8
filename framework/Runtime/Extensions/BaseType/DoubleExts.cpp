#include "framework/Runtime/Extensions/BaseType/DoubleExts.hpp"

#include <cmath>
#include <cstdint>

namespace CorvidFramework {

double DoubleExts::Digits8(double x) noexcept {
  const double scaled = x * 100000000;
  // 2^63: the first product outside the 64-bit range. Doubles that large (x above 9.2e10) lie
  // more than 1e-8 apart, so cutting at the eighth place would give x back anyway.
  constexpr double kInt64Limit = 0x1p63;
  if (!(std::fabs(scaled) < kInt64Limit)) return x;
  return static_cast<double>(static_cast<std::int64_t>(scaled)) * 0.00000001;
}

Decimal DoubleExts::ToDecimal(double x) { return Decimal::FromDouble(x); }

Decimal DoubleExts::ToDecimal(double x, int precision) {
  return Decimal::Round(Decimal::FromDouble(x), precision, MidpointRounding::ToEven);
}

Decimal DoubleExts::ToDecimal(float x) { return Decimal::FromSingle(x); }

Decimal DoubleExts::ToDecimal(float x, int precision) {
  return Decimal::Round(Decimal::FromSingle(x), precision, MidpointRounding::ToEven);
}

}  // namespace CorvidFramework
