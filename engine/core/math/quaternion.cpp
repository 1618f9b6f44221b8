#include "engine/core/math/quaternion.hpp"

#include <cmath>

namespace alder {

namespace {

constexpr double kDegToRadD = 3.14159265358979323846 / 180.0;

// Rotation matrix (orthonormal columns right, up, forward) to quaternion, choosing the
// numerically safest of the four branches.
Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward) {
  const float m00 = right.x, m10 = right.y, m20 = right.z;
  const float m01 = up.x, m11 = up.y, m21 = up.z;
  const float m02 = forward.x, m12 = forward.y, m22 = forward.z;
  const float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return Quaternion::Normalize(q);
}

float WrapDegrees(double degrees) {
  double wrapped = std::fmod(degrees, 360.0);
  if (wrapped < 0.0) wrapped += 360.0;
  auto result = static_cast<float>(wrapped);
  // A value a hair below 360 can round up to 360 in float.
  if (result >= 360.0f) result -= 360.0f;
  return result == 0.0f ? 0.0f : result;
}

}  // namespace

Quaternion Quaternion::Euler(float x, float y, float z) {
  const float hx = x * Mathf::Deg2Rad * 0.5f;
  const float hy = y * Mathf::Deg2Rad * 0.5f;
  const float hz = z * Mathf::Deg2Rad * 0.5f;
  const Quaternion qx(std::sin(hx), 0.0f, 0.0f, std::cos(hx));
  const Quaternion qy(0.0f, std::sin(hy), 0.0f, std::cos(hy));
  const Quaternion qz(0.0f, 0.0f, std::sin(hz), std::cos(hz));
  return qy * qx * qz;
}

Vector3 Quaternion::eulerAngles() const {
  // Read the angles off the rotation matrix R = Ry * Rx * Rz, in double: near the poles the
  // result divides small quantities.
  double qx = x, qy = y, qz = z, qw = w;
  const double norm = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
  if (norm == 0.0) return Vector3::zero();
  qx /= norm;
  qy /= norm;
  qz /= norm;
  qw /= norm;
  const double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
  const double m02 = 2.0 * (qx * qz + qw * qy);
  const double m10 = 2.0 * (qx * qy + qw * qz);
  const double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
  const double m12 = 2.0 * (qy * qz - qw * qx);
  const double m20 = 2.0 * (qx * qz - qw * qy);
  const double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);

  // cos(x) from the well-conditioned pair rather than from sqrt(1 - sin^2).
  const double cosX = std::sqrt(m10 * m10 + m11 * m11);
  const double angleX = std::atan2(-m12, cosX);
  double angleY;
  double angleZ;
  // Below this, y and z are each ill-defined (only their sum or difference is): put the whole
  // turn into y. The bound balances rounding noise in the general branch against the error
  // of dropping z, both well under 0.05 degrees for float input.
  constexpr double kGimbalCos = 3e-4;
  if (cosX > kGimbalCos) {
    angleY = std::atan2(m02, m22);
    angleZ = std::atan2(m10, m11);
  } else {
    angleY = std::atan2(-m20, m00);
    angleZ = 0.0;
  }
  return {WrapDegrees(angleX / kDegToRadD), WrapDegrees(angleY / kDegToRadD),
          WrapDegrees(angleZ / kDegToRadD)};
}

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) {
  const float mag = axis.magnitude();
  if (mag < Vector3::kEpsilon) return identity();
  const float half = angle * Mathf::Deg2Rad * 0.5f;
  const float s = std::sin(half) / mag;
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  const float dot = Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0f);
  return dot > 1.0f - kEpsilon ? 0.0f : std::acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Normalize(Quaternion q) {
  const float mag = std::sqrt(Dot(q, q));
  if (mag < Mathf::Epsilon) return identity();
  return {q.x / mag, q.y / mag, q.z / mag, q.w / mag};
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  float dot = Dot(a, b);
  if (dot < 0.0f) {
    dot = -dot;
    b = {-b.x, -b.y, -b.z, -b.w};
  }
  float wa;
  float wb;
  if (dot > 0.9995f) {
    // Nearly parallel: sin(angle) is too small to divide by; the chord is the arc.
    wa = 1.0f - t;
    wb = t;
  } else {
    const float angle = std::acos(dot);
    const float invSin = 1.0f / std::sin(angle);
    wa = std::sin((1.0f - t) * angle) * invSin;
    wb = std::sin(t * angle) * invSin;
  }
  return Normalize(
      {wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w});
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
  if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  return Normalize(
      {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) {
  const float mag = forward.magnitude();
  if (mag < Vector3::kEpsilon) return identity();
  const Vector3 zAxis = forward / mag;
  Vector3 xAxis = Vector3::Cross(upwards, zAxis);
  const float xMag = xAxis.magnitude();
  if (xMag < Vector3::kEpsilon) return FromToRotation(Vector3::forward(), zAxis);
  xAxis /= xMag;
  return FromBasis(xAxis, Vector3::Cross(zAxis, xAxis), zAxis);
}

Quaternion Quaternion::FromToRotation(Vector3 fromDirection, Vector3 toDirection) {
  const float fromMag = fromDirection.magnitude();
  const float toMag = toDirection.magnitude();
  if (fromMag < Vector3::kEpsilon || toMag < Vector3::kEpsilon) return identity();
  const Vector3 from = fromDirection / fromMag;
  const Vector3 to = toDirection / toMag;
  const float dot = Vector3::Dot(from, to);
  if (dot < -0.999999f) {
    // Opposite: any axis perpendicular to from does; take one away from from's main component.
    Vector3 axis = Vector3::Cross(Vector3::right(), from);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), from);
    axis.Normalize();
    return {axis.x, axis.y, axis.z, 0.0f};
  }
  const Vector3 c = Vector3::Cross(from, to);
  return Normalize({c.x, c.y, c.z, 1.0f + dot});
}

}  // namespace alder
