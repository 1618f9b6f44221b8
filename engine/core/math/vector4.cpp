/*
 * Moves the index failure, the text form and the distance-limited step of Vector4 out of line.
 */
#include "engine/core/math/vector4.hpp"

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/number_format.hpp"

namespace alder {

float& Vector4::Invalid() { throw IndexOutOfRangeException("Invalid Vector4 index!"); }

std::string Vector4::ToString() const {
  std::string text = "(";
  for (int i = 0; i < 4; ++i) {
    if (i > 0) text += ", ";
    text += detail::FormatSingle((*this)[i], "F2");
  }
  return text + ")";
}

Vector4 Vector4::MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta) {
  const Vector4 toVector = target - current;
  const float sqDist = toVector.sqrMagnitude();
  // Covers two cases: coinciding points, where the division would be by zero, and a step that
  // reaches target (gap 5, step 6: 25 <= 36). A negative step moves away from target.
  if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta))
    return target;
  return current + toVector / std::sqrt(sqDist) * maxDistanceDelta;
}

}  // namespace alder
