#include "framework/Runtime/Utility/UtilAlgorithmRandom.hpp"

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/standard_errors.hpp"
#include "framework/Runtime/Utility/UtilSeededRandom.hpp"

namespace CorvidFramework::Util::detail {

namespace {

SeededRandom& random() {
  static SeededRandom shared = SeededRandom::FromEntropy();
  return shared;
}

void CheckRange(bool minBelowMax) {
  if (!minBelowMax)
    throw alder::ArgumentNullException(
        "minValue", "RandomRange : minValue is greater than or equal to maxValue");
}

// The largest number `length` decimal digits can spell that a 32-bit integer holds.
std::int32_t LargestOfDigits(std::int32_t length) {
  std::int64_t largest = 9;
  for (std::int32_t i = 1; i < length && largest <= std::numeric_limits<std::int32_t>::max(); ++i)
    largest = largest * 10 + 9;
  return largest > std::numeric_limits<std::int32_t>::max()
             ? std::numeric_limits<std::int32_t>::max()
             : static_cast<std::int32_t>(largest);
}

std::int64_t TenThousandths(double value, const char* paramName) {
  const double scaled = value * 10000.0;
  // Also false for NaN.
  if (!(scaled >= -0x1.0p63 && scaled < 0x1.0p63))
    throw alder::ArgumentOutOfRangeException(paramName);
  return static_cast<std::int64_t>(scaled);
}

constexpr double kSqrtTwoPi = 2.5066282746310002;

double NormalDensity(double x, double miu, double sigma) {
  const double distance = x - miu;
  return std::exp(-(distance * distance) / (2.0 * sigma * sigma)) / (kSqrtTwoPi * sigma);
}

}  // namespace

void AlgorithmRandom::SetRandomSeed(std::int32_t seed) {
  random() = SeededRandom(static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)));
}

std::int32_t AlgorithmRandom::RandomRange(std::int32_t length, std::int32_t minValue,
                                          std::int32_t maxValue) {
  CheckRange(minValue < maxValue);
  if (length <= 0) throw alder::BadFormatError();
  // A range outside every number the digits can spell would be drawn for ever.
  if (maxValue < 0 || minValue > LargestOfDigits(length))
    throw alder::ArgumentOutOfRangeException(
        "length", "RandomRange : no number of " + std::to_string(length) +
                      " digits lies between minValue and maxValue");

  for (;;) {
    std::uint64_t number = 0;
    bool tooLarge = false;
    for (std::int32_t i = 0; i < length; ++i) {
      const auto digit = static_cast<std::uint64_t>(random().Next(0, 10));
      if (!tooLarge) {
        number = number * 10 + digit;
        tooLarge = number > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
      }
    }
    if (tooLarge) throw alder::Int32OverflowError();
    const auto value = static_cast<std::int32_t>(number);
    if (value >= minValue && value <= maxValue) return value;
  }
}

std::int32_t AlgorithmRandom::RandomRange(std::int32_t minValue, std::int32_t maxValue) {
  CheckRange(minValue < maxValue);
  return SeededRandom::FromEntropy().Next(minValue, maxValue);
}

std::int64_t AlgorithmRandom::RandomRange(std::int64_t minValue, std::int64_t maxValue) {
  CheckRange(minValue < maxValue);
  // Drawn as an integer: a fraction times the width can round up to the width itself, one past
  // maxValue. The width wraps to 0 only for the whole 64-bit range, which NextBelow reads as 2^64.
  const std::uint64_t width =
      static_cast<std::uint64_t>(maxValue) - static_cast<std::uint64_t>(minValue) + 1;
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(minValue) +
                                   random().NextBelow(width));
}

double AlgorithmRandom::RandomDouble() { return random().NextDouble(); }

double AlgorithmRandom::AverageRandom(double minValue, double maxValue) {
  // Ten-thousandths in 64 bits: bounds beyond ±214748.3647 would wrap in 32.
  const std::int64_t low = TenThousandths(minValue, "minValue");
  const std::int64_t high = TenThousandths(maxValue, "maxValue");
  return static_cast<double>(random().NextInt64(low, high)) / 10000.0;
}

double AlgorithmRandom::NormalDistributionProbability(double x, double miu, double sigma) {
  const double logDistance = std::log(x) - miu;
  return 1.0 / (x * kSqrtTwoPi * sigma) *
         std::exp(-(logDistance * logDistance) / (2.0 * sigma * sigma));
}

double AlgorithmRandom::RandomNormalDistribution(double miu, double sigma, double min, double max) {
  if (!(sigma > 0.0) || !std::isfinite(sigma))
    throw alder::ArgumentOutOfRangeException(
        "sigma", "RandomNormalDistribution : sigma must be greater than 0");
  // The density's highest point within the range bounds every candidate's density, so the
  // acceptance test never cuts the peak off; outside the range the curve only falls.
  const double nearestToMean = miu < min ? min : (miu > max ? max : miu);
  const double peak = NormalDensity(nearestToMean, miu, sigma);
  for (;;) {
    const double candidate = AverageRandom(min, max);
    // A continuous threshold: four decimal places would flatten small densities to zero.
    const double threshold = RandomDouble() * peak;
    if (NormalDensity(candidate, miu, sigma) >= threshold) return candidate;
  }
}

std::int32_t AlgorithmRandom::OneOrMinusOne() { return random().Next(0, 2) * 2 - 1; }

double AlgorithmRandom::NextGauss(double mean, double stdDev) {
  const double u1 = random().NextDouble();
  const double u2 = random().NextDouble();
  const double z = std::sqrt(-2.0 * std::log(1.0 - u1)) * std::sin(6.283185307179586 * (1.0 - u2));
  return z * stdDev + mean;
}

}  // namespace CorvidFramework::Util::detail
