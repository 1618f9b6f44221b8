/*
 * Implements the Vector2 operations that rely on exceptions, number formatting or the damped
 * spring, plus stepping, clamping and angle measurement. No state is kept here between calls:
 * SmoothDamp passes its velocity back through the caller's reference.
 */
#include "engine/core/math/vector2.hpp"

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/number_format.hpp"
#include "engine/core/math/smooth_damp.hpp"

namespace alder {

float& Vector2::Invalid() { throw IndexOutOfRangeException("Invalid Vector2 index!"); }

std::string Vector2::ToString() const {
  std::string text = "(";
  for (int i = 0; i < 2; ++i) {
    if (i > 0) text += ", ";
    text += detail::FormatSingle((*this)[i], "F2");
  }
  return text + ")";
}

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
  const Vector2 toVector = target - current;
  const float sqDist = toVector.sqrMagnitude();
  // The zero test prevents 0 / 0 below, and the sign test stops a negative delta, whose square is
  // positive, from snapping to the target. From (0, 0) to (3, 4), delta 2 gives (1.2, 1.6) and
  // delta -5 gives (-3, -4).
  if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta))
    return target;
  return current + toVector / std::sqrt(sqDist) * maxDistanceDelta;
}

Vector2 Vector2::ClampMagnitude(Vector2 vector, float maxLength) {
  const float sqrMag = vector.sqrMagnitude();
  if (sqrMag <= maxLength * maxLength) return vector;
  return vector / std::sqrt(sqrMag) * maxLength;
}

float Vector2::Angle(Vector2 from, Vector2 to) {
  const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < kEpsilonNormalSqrt) return 0.0f;
  // Rounding can push the quotient just past 1, where acos would return NaN.
  const float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(dot) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
  // The 2D cross product supplies only the sign: from (1, 0) to (0, 1) it is 1, so the result is
  // +90.
  return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

Vector2 Vector2::SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
  return detail::SmoothDampVector(current, target, currentVelocity, smoothTime, maxSpeed,
                                  deltaTime);
}

}  // namespace alder
