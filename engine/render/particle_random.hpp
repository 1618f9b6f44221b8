#pragma once
// The particle systems' random numbers: xorshift128 seeded through splitmix, the same sequence
// for the same seed on every platform (replays depend on it).
#include <cstdint>

namespace alder {

class ParticleRandom {
 public:
  explicit ParticleRandom(std::uint32_t seed = 0) noexcept { Seed(seed); }

  void Seed(std::uint32_t seed) noexcept {
    std::uint64_t s = seed;
    for (std::uint32_t& word : _state) {
      s += 0x9E3779B97F4A7C15ull;
      std::uint64_t z = s;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      word = static_cast<std::uint32_t>(z ^ (z >> 31));
    }
    if ((_state[0] | _state[1] | _state[2] | _state[3]) == 0) _state[0] = 1;
  }

  std::uint32_t NextUInt() noexcept {
    std::uint32_t t = _state[3];
    const std::uint32_t s = _state[0];
    _state[3] = _state[2];
    _state[2] = _state[1];
    _state[1] = s;
    t ^= t << 11;
    t ^= t >> 8;
    return _state[0] = t ^ s ^ (s >> 19);
  }
  // [0, 1)
  float Value() noexcept { return static_cast<float>(NextUInt() >> 8) * (1.0f / 16777216.0f); }
  float Range(float min, float max) noexcept { return min + (max - min) * Value(); }

  // A 0..1 value fixed by `seed` and `salt`: a particle's own picks without stored state.
  static float Hash01(std::uint32_t seed, std::uint32_t salt) noexcept {
    std::uint32_t h = seed ^ (salt * 0x9E3779B9u);
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
  }

 private:
  std::uint32_t _state[4] = {};
};

}  // namespace alder
