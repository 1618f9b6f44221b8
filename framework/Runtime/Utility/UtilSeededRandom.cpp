/*
 * Produces repeatable pseudo-random numbers from four 64-bit words of state. The constructor
 * expands a seed into those words, and NextUInt64 is the one step that advances them. The bounded
 * and floating-point methods derive their results from it, so each draw changes what later calls
 * return.
 */
#include "framework/Runtime/Utility/UtilSeededRandom.hpp"

#include <random>

#include "engine/core/base/exceptions.hpp"

namespace CorvidFramework::Util::detail {

namespace {

// Advances the caller's state by a fixed step and returns a mixed copy of it. That is why the
// constructor's loop gets a different word from each call.
std::uint64_t SplitMix64(std::uint64_t& state) noexcept {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The shift must lie between 1 and 63: at 0 the right shift would be by 64 bits, which is
// undefined.
constexpr std::uint64_t RotateLeft(std::uint64_t value, int shift) noexcept {
  return (value << shift) | (value >> (64 - shift));
}

[[noreturn]] void ThrowMinAboveMax() {
  throw alder::ArgumentOutOfRangeException("minValue",
                                           "'minValue' cannot be greater than maxValue.");
}

}  // namespace

SeededRandom::SeededRandom(std::uint64_t seed) noexcept {
  for (auto& word : _state) word = SplitMix64(seed);
}

SeededRandom SeededRandom::FromEntropy() {
  // One device per thread: opening it is the costly part, and a device is not shared safely.
  thread_local std::random_device device;
  const std::uint64_t high = device();
  const std::uint64_t low = device();
  // The device yields 32-bit values, so the two halves do not overlap and both reach the seed
  // whole.
  return SeededRandom((high << 32) ^ low);
}

std::uint64_t SeededRandom::NextUInt64() noexcept {
  const std::uint64_t result = RotateLeft(_state[1] * 5, 7) * 9;
  // Saved now, like result, because both need _state[1] as it was before the steps below change
  // it.
  const std::uint64_t shifted = _state[1] << 17;
  _state[2] ^= _state[0];
  _state[3] ^= _state[1];
  _state[1] ^= _state[2];
  _state[0] ^= _state[3];
  _state[2] ^= shifted;
  _state[3] = RotateLeft(_state[3], 45);
  return result;
}

std::uint64_t SeededRandom::NextBelow(std::uint64_t bound) noexcept {
  if (bound == 0) return NextUInt64();
  // Values below 2^64 mod bound would make the low results more likely; draw again instead.
  const std::uint64_t threshold = (0 - bound) % bound;
  // For bound 10, 2^64 mod 10 is 6, so draws from 0 to 5 are repeated. The 2^64 - 6 values left
  // divide evenly among the ten results.
  for (;;) {
    const std::uint64_t value = NextUInt64();
    if (value >= threshold) return value % bound;
  }
}

std::int32_t SeededRandom::Next(std::int32_t minValue, std::int32_t maxValue) {
  // The narrowing loses nothing, since the result lies between two 32-bit limits.
  return static_cast<std::int32_t>(NextInt64(minValue, maxValue));
}

std::int64_t SeededRandom::NextInt64(std::int64_t minValue, std::int64_t maxValue) {
  if (minValue > maxValue) ThrowMinAboveMax();
  if (minValue == maxValue) return minValue;
  // Unsigned arithmetic wraps where a signed difference could overflow. From -5 to 5 the width is
  // 10; a draw of 3 is added to the wrapped -5 and converts back to -2.
  const auto width = static_cast<std::uint64_t>(maxValue) - static_cast<std::uint64_t>(minValue);
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(minValue) + NextBelow(width));
}

double SeededRandom::NextDouble() noexcept {
  // Dropping 11 bits leaves 53, which a double holds exactly. The largest result is (2^53 - 1) /
  // 2^53, still below 1.
  return static_cast<double>(NextUInt64() >> 11) * 0x1.0p-53;
}

}  // namespace CorvidFramework::Util::detail
