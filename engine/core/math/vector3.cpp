/*
 * Carries out the three-component versions of text output, stepping, length limiting, angles and
 * damping. SignedAngle takes its size from Angle and its sign from a reference axis, and
 * SmoothDamp delegates to the spring template shared with Vector2.
 */
#include "engine/core/math/vector3.hpp"

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/number_format.hpp"
#include "engine/core/math/smooth_damp.hpp"

namespace alder {

float& Vector3::Invalid() { throw IndexOutOfRangeException("Invalid Vector3 index!"); }

std::string Vector3::ToString() const {
  std::string text = "(";
  for (int i = 0; i < 3; ++i) {
    if (i > 0) text += ", ";
    text += detail::FormatSingle((*this)[i], "F2");
  }
  return text + ")";
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
  const Vector3 toVector = target - current;
  const float sqDist = toVector.sqrMagnitude();
  if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta))
    return target;
  return current + toVector / std::sqrt(sqDist) * maxDistanceDelta;
}

Vector3 Vector3::ClampMagnitude(Vector3 vector, float maxLength) {
  const float sqrMag = vector.sqrMagnitude();
  // A zero vector leaves here, since 0 is never above a square, so the division below cannot be by
  // zero.
  if (sqrMag <= maxLength * maxLength) return vector;
  return vector / std::sqrt(sqrMag) * maxLength;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
  const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < kEpsilonNormalSqrt) return 0.0f;
  const float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(dot) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  // The axis decides only the sign, not the plane of measurement: (1, 0, 0) to (0, 1, 0) has cross
  // product (0, 0, 1), giving +90 about (0, 0, 1) and -90 about (0, 0, -1).
  return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
  // currentVelocity is both read and overwritten, so the caller must keep it between steps of the
  // same motion.
  return detail::SmoothDampVector(current, target, currentVelocity, smoothTime, maxSpeed,
                                  deltaTime);
}

}  // namespace alder
