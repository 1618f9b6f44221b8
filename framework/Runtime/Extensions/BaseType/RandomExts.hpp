#pragma once
// Two draws over pseudo-random generators. A generator is anything with NextDouble() (uniform
// in [0, 1), as the framework's own generators give it) or a standard uniform random bit
// generator such as std::mt19937.
//
//   std::mt19937 random(42);
//   double height = RandomExts::NextGauss(random, 170.0, 8.0);
#include <cmath>
#include <concepts>
#include <cstdint>
#include <numbers>
#include <random>

namespace CorvidFramework {

class RandomExts {
 public:
  RandomExts() = delete;

  // A draw in [0, maxValue) from a new generator seeded with the first four bytes of a new
  // random GUID; `random` is not used, so draws made in quick succession do not repeat the way
  // generators seeded from the clock would. 0 for a maxValue of 0 or 1; a negative one throws
  // ArgumentOutOfRangeException "'maxValue' must be greater than zero.".
  template <class Random>
  static std::int32_t StrictNext([[maybe_unused]] const Random& random, std::int32_t maxValue) {
    return StrictNext(maxValue);
  }
  static std::int32_t StrictNext(std::int32_t maxValue);

  // A normally distributed draw (Box-Muller): u1 and then u2 uniform in [0, 1) from `random`,
  // mean + stdDev * sqrt(-2 ln(1 - u1)) * sin(2 pi (1 - u2)). Uses the caller's generator, so
  // it is as thread-safe as that generator.
  template <class Random>
  static double NextGauss(Random& random, double mean, double stdDev) {
    const double u1 = Uniform(random);
    const double u2 = Uniform(random);
    // 1 - u1 lies in (0, 1], so the logarithm stays finite.
    return mean + stdDev * std::sqrt(-2.0 * std::log(1.0 - u1)) *
                      std::sin(2.0 * std::numbers::pi * (1.0 - u2));
  }

 private:
  template <class Random>
  static double Uniform(Random& random) {
    if constexpr (requires {
                    { random.NextDouble() } -> std::convertible_to<double>;
                  }) {
      return random.NextDouble();
    } else {
      static_assert(std::uniform_random_bit_generator<Random>,
                    "NextGauss needs NextDouble() or a random bit generator");
      const double u = std::uniform_real_distribution<double>(0.0, 1.0)(random);
      // The standard distribution may return its upper bound after rounding; [0, 1) is wanted.
      return u < 1.0 ? u : std::nextafter(1.0, 0.0);
    }
  }
};

}  // namespace CorvidFramework
