#pragma once
// Extension functions over 2D and 3D vectors. The 2D forms of the 3D plane are its x and z:
// (x, y, z) becomes (x, z) and (x, y) becomes (x, 0, y).
#include "engine/core/math/vector2.hpp"
#include "engine/core/math/vector3.hpp"

namespace CorvidFramework {

class VectorExts {
 public:
  VectorExts() = delete;

  static alder::Vector2 ConvertToVector2(const alder::Vector3& v) { return {v.x, v.z}; }
  static alder::Vector3 ConvertToVector3(const alder::Vector2& v) { return {v.x, 0.0f, v.y}; }
  // (x, y, the vector's y).
  static alder::Vector3 ConvertToVector3(const alder::Vector2& v, float y) { return {v.x, y, v.y}; }
  // Turned about `pivot` by `angle` degrees, counter-clockwise for a positive angle (x right, y
  // up).
  static alder::Vector2 Rotate(const alder::Vector2& v, float angle, const alder::Vector2& pivot);
};

}  // namespace CorvidFramework
