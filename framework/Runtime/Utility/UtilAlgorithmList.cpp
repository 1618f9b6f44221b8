/*
 * Weights each element by the power of ten of its position and sums the terms, range-checking each
 * term but not the total.
 */
#include "framework/Runtime/Utility/UtilAlgorithmList.hpp"

#include <cmath>

#include "engine/core/base/standard_errors.hpp"

namespace CorvidFramework::Util::detail {

std::int32_t AlgorithmList::ConvertIntArrayToInt(std::span<const std::int32_t> array) {
  // Unsigned, since signed overflow would be undefined where this wraps.
  std::uint32_t sum = 0;
  const auto count = static_cast<double>(array.size());
  for (std::size_t i = 0; i < array.size(); ++i) {
    // {4, -5} gives 4 * 10 + 5 * 1 = 45; widening before fabs lets the lowest 32-bit value be
    // negated.
    const double term = std::fabs(static_cast<double>(array[i])) *
                        std::pow(10.0, count - 1.0 - static_cast<double>(i));
    // Nearest, halves to even, as the managed conversion rounds; NaN fails the test too.
    const double rounded = std::nearbyint(term);
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) throw alder::Int32OverflowError();
    sum += static_cast<std::uint32_t>(static_cast<std::int32_t>(rounded));
  }
  return static_cast<std::int32_t>(sum);
}

}  // namespace CorvidFramework::Util::detail
