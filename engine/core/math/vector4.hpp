/*
 * Implements a four-float value type, nearly all of it inline and constexpr. The compound
 * operators are written through the binary ones, so a change to + also changes +=. Length,
 * normalising, distance and approximate equality rest on sqrMagnitude, while Lerp clamps t and
 * hands over to LerpUnclamped.
 */
#pragma once
// Four-component float vector with the engine's familiar API.
#include <cmath>
#include <string>

#include "engine/core/math/mathf.hpp"
#include "engine/core/math/vector2.hpp"
#include "engine/core/math/vector3.hpp"

namespace alder {

struct Vector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  static constexpr float kEpsilon = 0.00001f;
  // Compared with a squared distance, so it stands for a distance of about 0.00001. A gap of
  // 0.000001 squares to 1e-12 and counts as equal; 0.0001 squares to 1e-8 and does not.
  static constexpr float kEqualitySqrEpsilon = 9.99999944e-11f;

  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr Vector4(float x_, float y_, float z_) : x(x_), y(y_), z(z_), w(0.0f) {}
  constexpr Vector4(float x_, float y_) : x(x_), y(y_), z(0.0f), w(0.0f) {}
  // Implicit both ways with the smaller vectors, as in the engine: missing components are 0.
  constexpr Vector4(Vector3 v)
      : x(v.x), y(v.y), z(v.z), w(0.0f) {}  // NOLINT(google-explicit-constructor)
  constexpr Vector4(Vector2 v)
      : x(v.x), y(v.y), z(0.0f), w(0.0f) {}                 // NOLINT(google-explicit-constructor)
  // Drops w without dividing by it: (2, 4, 6, 2) becomes (2, 4, 6).
  constexpr operator Vector3() const { return {x, y, z}; }  // NOLINT(google-explicit-constructor)
  constexpr operator Vector2() const { return {x, y}; }     // NOLINT(google-explicit-constructor)

  static constexpr Vector4 zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
  static constexpr Vector4 one() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

  // Throws IndexOutOfRangeException("Invalid Vector4 index!") outside 0..3.
  constexpr float& operator[](int index) {
    // Invalid is declared to return float& so that every branch is an lvalue and the result can be
    // assigned to.
    return index == 0 ? x : index == 1 ? y : index == 2 ? z : index == 3 ? w : Invalid();
  }
  // The cast only reuses the lookup above; the component is read and returned by value, so a const
  // vector is not changed.
  constexpr float operator[](int index) const { return const_cast<Vector4&>(*this)[index]; }

  constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector4 normalized() const {
    const float mag = magnitude();
    // (0, 3, 0, 4) has length 5 and gives (0, 0.6, 0, 0.8). A NaN length fails the comparison and
    // gives zero too.
    return mag > kEpsilon ? Vector4(x / mag, y / mag, z / mag, w / mag) : zero();
  }
  void Normalize() { *this = normalized(); }
  void Set(float newX, float newY, float newZ, float newW) {
    x = newX;
    y = newY;
    z = newZ;
    w = newW;
  }
  constexpr void Scale(Vector4 scale) {
    x *= scale.x;
    y *= scale.y;
    z *= scale.z;
    w *= scale.w;
  }

  // "(x.xx, y.yy, z.zz, w.ww)", as Vector3::ToString.
  std::string ToString() const;

  friend constexpr Vector4 operator+(Vector4 a, Vector4 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
  }
  friend constexpr Vector4 operator-(Vector4 a, Vector4 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
  }
  friend constexpr Vector4 operator-(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
  friend constexpr Vector4 operator*(Vector4 a, float d) {
    return {a.x * d, a.y * d, a.z * d, a.w * d};
  }
  friend constexpr Vector4 operator*(float d, Vector4 a) {
    return {a.x * d, a.y * d, a.z * d, a.w * d};
  }
  friend constexpr Vector4 operator/(Vector4 a, float d) {
    return {a.x / d, a.y / d, a.z / d, a.w / d};
  }
  constexpr Vector4& operator+=(Vector4 b) { return *this = *this + b; }
  constexpr Vector4& operator-=(Vector4 b) { return *this = *this - b; }
  constexpr Vector4& operator*=(float d) { return *this = *this * d; }
  constexpr Vector4& operator/=(float d) { return *this = *this / d; }
  // Being approximate, this is not transitive: a == b and b == c do not prove a == c. A vector
  // with a NaN component does not even equal itself.
  friend constexpr bool operator==(Vector4 a, Vector4 b) {
    return (a - b).sqrMagnitude() < kEqualitySqrEpsilon;
  }

  static constexpr float Dot(Vector4 a, Vector4 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  static constexpr Vector4 Scale(Vector4 a, Vector4 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
  }
  static constexpr Vector4 Min(Vector4 a, Vector4 b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
  }
  static constexpr Vector4 Max(Vector4 a, Vector4 b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
  }
  static constexpr Vector4 Lerp(Vector4 a, Vector4 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  // t is used as given, so values outside 0..1 extrapolate: from 10 to 20, t = 1.5 gives 25.
  static constexpr Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
            a.w + (b.w - a.w) * t};
  }
  // b need not have unit length, because the dot product is divided by its squared length. For a =
  // (3, 4, 0, 0) and b = (2, 0, 0, 0) the factor is 6 / 4 = 1.5, giving (3, 0, 0, 0). The early
  // return keeps a zero b out of the division.
  static constexpr Vector4 Project(Vector4 a, Vector4 b) {
    const float sqrMag = Dot(b, b);
    if (sqrMag < Mathf::Epsilon) return zero();
    return b * (Dot(a, b) / sqrMag);
  }
  static float Distance(Vector4 a, Vector4 b) { return (a - b).magnitude(); }
  static Vector4 MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta);

 private:
  [[noreturn]] static float& Invalid();
};

}  // namespace alder
