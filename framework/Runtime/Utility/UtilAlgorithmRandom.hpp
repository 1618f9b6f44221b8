#pragma once
// The random half of Util::Algorithm (reach it as Util::Algorithm, UtilAlgorithm.hpp).
//
// Most functions draw from one process-wide generator, made on first use from fresh entropy and
// re-seedable with SetRandomSeed for reproducible runs; it is not locked, so those functions
// belong to the main thread. The two-bound 32-bit RandomRange makes a fresh generator on every
// call and, like NormalDistributionProbability and the parity tests, may run on any thread.
//
// Every RandomRange throws alder::ArgumentNullException "RandomRange : minValue is greater than
// or equal to maxValue" when minValue >= maxValue, before drawing anything.
#include <cstdint>

namespace CorvidFramework::Util::detail {

class AlgorithmRandom {
 public:
  AlgorithmRandom() = delete;

  // Re-seeds the shared generator: the same seed gives the same draws from then on.
  static void SetRandomSeed(std::int32_t seed);

  // A number from minValue to maxValue inclusive, spelled by `length` random decimal digits
  // (leading zeros allowed), drawn again until it falls in the range. A `length` of 0 or less
  // throws alder::FormatException; a range holding no number of `length` digits throws
  // alder::ArgumentOutOfRangeException; a draw past the largest 32-bit value (10 digits and
  // more) throws alder::OverflowException.
  static std::int32_t RandomRange(std::int32_t length, std::int32_t minValue,
                                  std::int32_t maxValue);
  // From minValue inclusive to maxValue exclusive, from a freshly seeded generator.
  static std::int32_t RandomRange(std::int32_t minValue, std::int32_t maxValue);
  // From minValue to maxValue, both inclusive, every value equally likely.
  static std::int64_t RandomRange(std::int64_t minValue, std::int64_t maxValue);

  // From 0 inclusive to 1 exclusive.
  static double RandomDouble();
  // Four decimal places, from minValue inclusive to maxValue exclusive; minValue when both
  // scale to the same step. A lower bound above the upper one, or a bound whose ten-thousandths
  // do not fit in 64 bits, throws alder::ArgumentOutOfRangeException.
  static double AverageRandom(double minValue, double maxValue);

  // 1 / (x·√(2π)·sigma) · exp(−(ln x − miu)² / (2·sigma²)): despite its name, the density of
  // the log-normal distribution whose logarithm has mean miu and deviation sigma. Kept as
  // callers know it; RandomNormalDistribution does not use it.
  static double NormalDistributionProbability(double x, double miu, double sigma);
  // A value of AverageRandom(min, max) accepted with the probability of the normal density
  // (mean miu, deviation sigma) relative to its peak within the range: a normal distribution
  // cut to [min, max). A sigma that is not a positive number throws
  // alder::ArgumentOutOfRangeException.
  static double RandomNormalDistribution(double miu, double sigma, double min, double max);

  // −1 or 1, even odds.
  static std::int32_t OneOrMinusOne();
  // Box–Muller (sine branch): normally distributed with the given mean and deviation.
  static double NextGauss(double mean, double stdDev);

  static bool IsOdd(std::int64_t value) { return (static_cast<std::uint64_t>(value) & 1u) != 0; }
  static bool IsEven(std::int64_t value) { return !IsOdd(value); }
};

}  // namespace CorvidFramework::Util::detail
