#pragma once
// One hit of a 2D ray cast. Tests true when it hit something.
#include "engine/core/math/vector2.hpp"

namespace alder {

class Collider2D;
class Rigidbody2D;
class Transform;

struct RaycastHit2D {
  Vector2 point;
  Vector2 normal;  // for a ray that starts inside a collider: against the ray's direction
  Vector2 centroid;
  float distance = 0.0f;
  float fraction = 0.0f;  // of the cast's length (0 for a start inside)
  Collider2D* collider = nullptr;

  Rigidbody2D* rigidbody() const noexcept;
  Transform* transform() const noexcept;
  explicit operator bool() const noexcept { return collider != nullptr; }
};

}  // namespace alder
