#pragma once
// The pseudo-random generator behind the utility library's random functions: seedable, uniform,
// and cheap to make (xoshiro256**, its state spread from the seed by SplitMix64). The same seed
// gives the same sequence on every platform.
//
// FromEntropy() stands where the framework seeds a new generator with the hash of a newly made
// random GUID: generators made in quick succession, or on several threads, start apart.
// One generator must not be used by two threads at once.
#include <cstdint>

namespace CorvidFramework::Util::detail {

class SeededRandom {
 public:
  explicit SeededRandom(std::uint64_t seed) noexcept;
  static SeededRandom FromEntropy();

  std::uint64_t NextUInt64() noexcept;
  // Uniform from 0 inclusive to `bound` exclusive, without modulo bias; a bound of 0 stands for
  // 2^64 (any 64-bit value).
  std::uint64_t NextBelow(std::uint64_t bound) noexcept;
  // Uniform from `minValue` inclusive to `maxValue` exclusive; `minValue` when the two are
  // equal. A lower bound above the upper one is an ArgumentOutOfRangeException, as the managed
  // generator raises it.
  std::int32_t Next(std::int32_t minValue, std::int32_t maxValue);
  std::int64_t NextInt64(std::int64_t minValue, std::int64_t maxValue);
  // Uniform from 0 inclusive to 1 exclusive, in steps of 2^-53.
  double NextDouble() noexcept;

 private:
  std::uint64_t _state[4];
};

}  // namespace CorvidFramework::Util::detail
