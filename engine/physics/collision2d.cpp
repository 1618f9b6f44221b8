/*
 * Resolves a collision's object and transform, and a raycast hit's rigid body and transform,
 * through the stored collider, giving null when there is none.
 */
#include "engine/physics/collision2d.hpp"

#include "engine/physics/collider2d.hpp"
#include "engine/physics/raycast_hit2d.hpp"

namespace alder {

SceneObject* Collision2D::gameObject() const noexcept {
  return _collider ? _collider->sceneObject() : nullptr;
}

Transform* Collision2D::transform() const noexcept {
  return _collider ? _collider->transform() : nullptr;
}

Rigidbody2D* RaycastHit2D::rigidbody() const noexcept {
  return collider ? collider->attachedRigidbody() : nullptr;
}

Transform* RaycastHit2D::transform() const noexcept {
  return collider ? collider->transform() : nullptr;
}

}  // namespace alder
