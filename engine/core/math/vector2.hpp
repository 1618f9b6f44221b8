/*
 * Provides a small value type whose arithmetic is inline and mostly constexpr, so it can be used
 * in constant expressions; the square-root helpers are ordinary functions. Operators and static
 * helpers take vectors by value and return new ones, while Normalize, Set, the one-argument Scale
 * and the compound assignments change the object in place. Lengths build on sqrMagnitude, and
 * normalisation and equality each apply their own tolerance to it.
 */
#pragma once
// Two-component float vector with the engine's familiar API.
#include <cmath>
#include <string>

#include "engine/core/math/mathf.hpp"

namespace alder {

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  // Below this length a vector counts as zero when normalised.
  static constexpr float kEpsilon = 0.00001f;
  // Squared-length threshold for ==: the engine's kEpsilon squared.
  static constexpr float kEqualitySqrEpsilon = 9.99999944e-11f;
  // Compared in Angle with the product of the two lengths, not with either one: lengths of 1e-8
  // and 1e-8 give 1e-16, which counts as zero.
  static constexpr float kEpsilonNormalSqrt = 1e-15f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
  static constexpr Vector2 one() { return {1.0f, 1.0f}; }
  static constexpr Vector2 up() { return {0.0f, 1.0f}; }
  static constexpr Vector2 down() { return {0.0f, -1.0f}; }
  static constexpr Vector2 left() { return {-1.0f, 0.0f}; }
  static constexpr Vector2 right() { return {1.0f, 0.0f}; }

  // Throws IndexOutOfRangeException("Invalid Vector2 index!") outside 0..1.
  constexpr float& operator[](int index) { return index == 0 ? x : index == 1 ? y : Invalid(); }
  // Reuses the mutable overload so the index check exists once; the cast is harmless because the
  // element is only read and returned by value.
  constexpr float operator[](int index) const { return const_cast<Vector2&>(*this)[index]; }

  // Enough for comparing lengths without a square root: (3, 4) gives 25 against a limit squared.
  // Components beyond about 1.8e19 overflow to infinity.
  constexpr float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Zero when the length is below kEpsilon.
  Vector2 normalized() const {
    const float mag = magnitude();
    // The comparison also fails for a NaN length, so such a vector becomes zero as well.
    return mag > kEpsilon ? Vector2(x / mag, y / mag) : zero();
  }
  void Normalize() { *this = normalized(); }
  void Set(float newX, float newY) {
    x = newX;
    y = newY;
  }
  constexpr void Scale(Vector2 scale) {
    x *= scale.x;
    y *= scale.y;
  }

  // "(x.xx, y.yy)": each component as the engine's "F2" number format writes it.
  std::string ToString() const;

  friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  // Component by component, not a dot product; use Dot for that.
  friend constexpr Vector2 operator*(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  // A zero component in b yields infinity or NaN for that component; nothing checks for it.
  friend constexpr Vector2 operator/(Vector2 a, Vector2 b) { return {a.x / b.x, a.y / b.y}; }
  friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
  friend constexpr Vector2 operator*(Vector2 a, float d) { return {a.x * d, a.y * d}; }
  friend constexpr Vector2 operator*(float d, Vector2 a) { return {a.x * d, a.y * d}; }
  friend constexpr Vector2 operator/(Vector2 a, float d) { return {a.x / d, a.y / d}; }
  constexpr Vector2& operator+=(Vector2 b) { return *this = *this + b; }
  constexpr Vector2& operator-=(Vector2 b) { return *this = *this - b; }
  constexpr Vector2& operator*=(float d) { return *this = *this * d; }
  constexpr Vector2& operator/=(float d) { return *this = *this / d; }
  // Approximate: true when the squared distance is below kEqualitySqrEpsilon.
  friend constexpr bool operator==(Vector2 a, Vector2 b) {
    // The tolerance is absolute and not transitive: x values 0, 0.000008 and 0.000016 are equal in
    // neighbouring pairs (6.4e-11), yet the outer two differ (2.56e-10). A NaN component makes the
    // result false.
    return (a - b).sqrMagnitude() < kEqualitySqrEpsilon;
  }

  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  // Works per component, so the result may be neither input: (1, 5) and (3, 2) give (1, 2).
  static constexpr Vector2 Min(Vector2 a, Vector2 b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
  }
  static constexpr Vector2 Max(Vector2 a, Vector2 b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
  }
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  // A t outside 0..1 extrapolates: from 0 to 10, t = 1.5 gives 15. At t = 1 rounding can leave the
  // result slightly off b.
  static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  // Rotated a quarter turn counter-clockwise.
  static constexpr Vector2 Perpendicular(Vector2 inDirection) {
    return {-inDirection.y, inDirection.x};
  }
  static constexpr Vector2 Reflect(Vector2 inDirection, Vector2 inNormal) {
    // Expects inNormal to have unit length, since the correction grows with its square. For (1,
    // -1) and normal (0, 1) the dot product is -1, the factor 2 and the result (1, 1).
    const float factor = -2.0f * Dot(inNormal, inDirection);
    return {factor * inNormal.x + inDirection.x, factor * inNormal.y + inDirection.y};
  }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
  static Vector2 ClampMagnitude(Vector2 vector, float maxLength);
  // Unsigned angle in degrees, 0..180; 0 when either vector is (near) zero.
  static float Angle(Vector2 from, Vector2 to);
  // Positive counter-clockwise.
  static float SignedAngle(Vector2 from, Vector2 to);
  // See Mathf::SmoothDamp; deltaTime is explicit.
  static Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime);

 private:
  // Returns a reference so that the call fits the conditional expression in operator[]; it is
  // evaluated only for a bad index, which keeps valid lookups usable in constant expressions.
  [[noreturn]] static float& Invalid();
};

}  // namespace alder
