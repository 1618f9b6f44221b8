#pragma once
// Rotation quaternion (x, y, z, w) with the engine's familiar API. Angles are in degrees.
#include <cmath>

#include "engine/core/math/mathf.hpp"
#include "engine/core/math/vector3.hpp"

namespace alder {

struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  // == holds when the dot product exceeds 1 - kEpsilon.
  static constexpr float kEpsilon = 0.000001f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

  // Rotation by z degrees about z, then x about x, then y about y: Euler = qy * qx * qz.
  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(Vector3 euler) { return Euler(euler.x, euler.y, euler.z); }
  // The inverse of Euler, each angle in [0, 360). Near x = +-90 (gimbal lock) z is 0 and y takes
  // the whole turn about the vertical.
  Vector3 eulerAngles() const;

  static Quaternion AngleAxis(float angle, Vector3 axis);
  // Smallest angle in degrees between two rotations; 0 when they are equal.
  static float Angle(Quaternion a, Quaternion b);
  static constexpr float Dot(Quaternion a, Quaternion b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // The true inverse (conjugate over squared norm); the conjugate for a unit quaternion.
  static constexpr Quaternion Inverse(Quaternion q) {
    const float n = Dot(q, q);
    if (n == 0.0f) return {-q.x, -q.y, -q.z, q.w};
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
  }
  // Identity when the norm is below Mathf::Epsilon.
  static Quaternion Normalize(Quaternion q);
  void Normalize() { *this = Normalize(*this); }
  Quaternion normalized() const { return Normalize(*this); }

  // Spherical interpolation along the shorter arc.
  static Quaternion Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
  // Normalised linear interpolation along the shorter arc; t is clamped to [0, 1].
  static Quaternion Lerp(Quaternion a, Quaternion b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
  // Turns from toward to by at most maxDegreesDelta (a negative delta turns away).
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
  // Rotation whose forward (z) is along forward and whose up is as close to upwards as possible.
  // A zero forward gives the identity; an upwards parallel to forward gives
  // FromToRotation(Vector3::forward(), forward).
  static Quaternion LookRotation(Vector3 forward, Vector3 upwards = Vector3::up());
  // Shortest rotation turning the direction fromDirection into toDirection.
  static Quaternion FromToRotation(Vector3 fromDirection, Vector3 toDirection);

  // Applies rhs first, then lhs.
  friend constexpr Quaternion operator*(Quaternion lhs, Quaternion rhs) {
    return {lhs.w * rhs.x + lhs.x * rhs.w + lhs.y * rhs.z - lhs.z * rhs.y,
            lhs.w * rhs.y + lhs.y * rhs.w + lhs.z * rhs.x - lhs.x * rhs.z,
            lhs.w * rhs.z + lhs.z * rhs.w + lhs.x * rhs.y - lhs.y * rhs.x,
            lhs.w * rhs.w - lhs.x * rhs.x - lhs.y * rhs.y - lhs.z * rhs.z};
  }
  constexpr Quaternion& operator*=(Quaternion rhs) { return *this = *this * rhs; }
  // Rotates point by rotation (assumed unit length).
  friend constexpr Vector3 operator*(Quaternion rotation, Vector3 point) {
    const float x2 = rotation.x * 2.0f, y2 = rotation.y * 2.0f, z2 = rotation.z * 2.0f;
    const float xx = rotation.x * x2, yy = rotation.y * y2, zz = rotation.z * z2;
    const float xy = rotation.x * y2, xz = rotation.x * z2, yz = rotation.y * z2;
    const float wx = rotation.w * x2, wy = rotation.w * y2, wz = rotation.w * z2;
    return {(1.0f - (yy + zz)) * point.x + (xy - wz) * point.y + (xz + wy) * point.z,
            (xy + wz) * point.x + (1.0f - (xx + zz)) * point.y + (yz - wx) * point.z,
            (xz - wy) * point.x + (yz + wx) * point.y + (1.0f - (xx + yy)) * point.z};
  }
  // Approximate, by the dot product: q and -q (the same rotation) do not compare equal.
  friend constexpr bool operator==(Quaternion a, Quaternion b) {
    return Dot(a, b) > 1.0f - kEpsilon;
  }
};

}  // namespace alder
