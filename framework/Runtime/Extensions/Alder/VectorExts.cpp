/*
 * Moves the pivot to the origin, applies the rotation matrix and moves back; (1, 0) turned by 90
 * degrees about (0, 0) gives (0, 1), up to float rounding.
 */
#include "framework/Runtime/Extensions/Alder/VectorExts.hpp"

#include <cmath>

#include "engine/core/math/mathf.hpp"

namespace CorvidFramework {

alder::Vector2 VectorExts::Rotate(const alder::Vector2& v, float angle,
                                  const alder::Vector2& pivot) {
  const float dx = v.x - pivot.x;
  const float dy = v.y - pivot.y;
  const float radians = angle * alder::Mathf::PI / 180.0f;
  const float cosine = std::cos(radians);
  const float sine = std::sin(radians);
  return {pivot.x + dx * cosine - dy * sine, pivot.y + dx * sine + dy * cosine};
}

}  // namespace CorvidFramework
