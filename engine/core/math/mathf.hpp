#pragma once
// Scalar math with the engine's familiar semantics (single precision unless stated).
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <span>

namespace alder {

struct Mathf {
  Mathf() = delete;

  static constexpr float PI = 3.14159274f;
  static constexpr float Infinity = std::numeric_limits<float>::infinity();
  static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
  static constexpr float Deg2Rad = PI * 2.0f / 360.0f;
  static constexpr float Rad2Deg = 1.0f / Deg2Rad;
  // The smallest normal float: the engine runs with denormals flushed to zero.
  static constexpr float Epsilon = 1.17549435E-38f;

  static constexpr float Abs(float f) { return f < 0.0f ? -f : (f == 0.0f ? 0.0f : f); }
  static constexpr int Abs(int value) {
    return value < 0 ? static_cast<int>(0u - static_cast<unsigned>(value)) : value;
  }

  // The int overloads are chosen only when every argument is an int, so that mixed calls such as
  // Clamp(x, 0, 1) with a float x resolve to the float overload, as they do in the engine's
  // language.
  static constexpr float Min(float a, float b) { return a < b ? a : b; }
  template <std::same_as<int> A, std::same_as<int> B>
  static constexpr int Min(A a, B b) {
    return a < b ? a : b;
  }
  static constexpr float Max(float a, float b) { return a > b ? a : b; }
  template <std::same_as<int> A, std::same_as<int> B>
  static constexpr int Max(A a, B b) {
    return a > b ? a : b;
  }

  // Over a list: 0 for an empty one, as the engine's params overloads return.
  static constexpr float Min(std::span<const float> values) { return Reduce(values, true); }
  static constexpr float Min(std::initializer_list<float> values) {
    return Min(std::span<const float>(values.begin(), values.size()));
  }
  static constexpr int Min(std::span<const int> values) { return Reduce(values, true); }
  static constexpr int Min(std::initializer_list<int> values) {
    return Min(std::span<const int>(values.begin(), values.size()));
  }
  static constexpr float Max(std::span<const float> values) { return Reduce(values, false); }
  static constexpr float Max(std::initializer_list<float> values) {
    return Max(std::span<const float>(values.begin(), values.size()));
  }
  static constexpr int Max(std::span<const int> values) { return Reduce(values, false); }
  static constexpr int Max(std::initializer_list<int> values) {
    return Max(std::span<const int>(values.begin(), values.size()));
  }

  static constexpr float Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
  }
  template <std::same_as<int> V, std::same_as<int> A, std::same_as<int> B>
  static constexpr int Clamp(V value, A min, B max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
  }
  static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

  static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // 0 when a == b (no division by zero).
  static constexpr float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
  }
  static constexpr float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
  }
  static constexpr float MoveTowards(float current, float target, float maxDelta) {
    if (Abs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
  }

  // Angles in degrees.
  static float Repeat(float t, float length);
  static float PingPong(float t, float length);
  static float DeltaAngle(float current, float target);
  static float LerpAngle(float a, float b, float t);
  static float MoveTowardsAngle(float current, float target, float maxDelta);

  // Critically damped spring toward target. deltaTime is explicit (pass Time's delta); there is
  // no hidden clock. maxSpeed limits the speed (Mathf::Infinity for none).
  static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                          float maxSpeed, float deltaTime);
  static float SmoothDampAngle(float current, float target, float& currentVelocity,
                               float smoothTime, float maxSpeed, float deltaTime);

  // 1 for zero and positive values, -1 for negative ones.
  static constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }
  static constexpr bool Approximately(float a, float b) {
    return Abs(b - a) < Max(0.000001f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
  }

  static float Floor(float f);
  static float Ceil(float f);
  // Halves go to the even neighbour (2.5 -> 2, 3.5 -> 4).
  static float Round(float f);
  // Values out of int range (and NaN) give INT_MIN, as the engine's conversion yields on x86.
  static int FloorToInt(float f);
  static int CeilToInt(float f);
  static int RoundToInt(float f);

  static float Sqrt(float f);
  static float Pow(float f, float p);
  static float Exp(float power);
  static float Log(float f);
  static float Log(float f, float p);
  static float Log10(float f);
  static float Sin(float f);
  static float Cos(float f);
  static float Tan(float f);
  static float Asin(float f);
  static float Acos(float f);
  static float Atan(float f);
  static float Atan2(float y, float x);

  // Bit tests on the 32-bit pattern, as the engine does: IsPowerOfTwo(0) is true and
  // NextPowerOfTwo(0) is 0.
  static constexpr bool IsPowerOfTwo(int value) {
    const auto v = static_cast<std::uint32_t>(value);
    return (v & (v - 1u)) == 0u;
  }
  static constexpr int NextPowerOfTwo(int value) {
    auto v = static_cast<std::uint32_t>(value) - 1u;
    v |= v >> 16;
    v |= v >> 8;
    v |= v >> 4;
    v |= v >> 2;
    v |= v >> 1;
    return static_cast<int>(v + 1u);
  }
  static constexpr int ClosestPowerOfTwo(int value) {
    const auto v = static_cast<std::uint32_t>(value);
    const auto next = static_cast<std::uint32_t>(NextPowerOfTwo(value));
    const auto prev = next >> 1;
    return static_cast<int>(v - prev < next - v ? prev : next);
  }

  // The exact sRGB transfer curves.
  static float GammaToLinearSpace(float value);
  static float LinearToGammaSpace(float value);

  // Improved Perlin noise sampled in the plane, roughly in [0, 1] (may stray slightly outside);
  // 0.5 at every integer lattice point. Deterministic, but not bit-identical to any other engine.
  static float PerlinNoise(float x, float y);

 private:
  template <class T>
  static constexpr T Reduce(std::span<const T> values, bool min) {
    if (values.empty()) return T{};
    T result = values[0];
    for (const T v : values.subspan(1)) {
      if (min ? v < result : v > result) result = v;
    }
    return result;
  }
};

}  // namespace alder
