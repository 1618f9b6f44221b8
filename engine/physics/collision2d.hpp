#pragma once
// What a collision callback receives (OnCollisionEnter2D and its kin). Seen from the receiving
// object: `collider` and `rigidbody` are the other side's, `otherCollider` and `otherRigidbody`
// its own, and contact normals point from the other side toward the receiver. Valid only
// during the callback: keep Refs, not these pointers.
#include <array>

#include "engine/core/math/vector2.hpp"

namespace alder {

class Collider2D;
class Rigidbody2D;
class SceneObject;
class Transform;

struct ContactPoint2D {
  Vector2 point;
  Vector2 normal;
  float separation = 0.0f;
  float normalImpulse = 0.0f;
  float tangentImpulse = 0.0f;
};

class Collision2D {
 public:
  Collider2D* collider() const noexcept { return _collider; }
  Collider2D* otherCollider() const noexcept { return _otherCollider; }
  Rigidbody2D* rigidbody() const noexcept { return _rigidbody; }
  Rigidbody2D* otherRigidbody() const noexcept { return _otherRigidbody; }
  SceneObject* gameObject() const noexcept;
  Transform* transform() const noexcept;
  // The other side's velocity relative to the receiver's, at the moment of the event.
  Vector2 relativeVelocity() const noexcept { return _relativeVelocity; }
  int contactCount() const noexcept { return _contactCount; }
  // Points of the first touching shape pair (at most two); an exit has none.
  const ContactPoint2D& GetContact(int index) const { return _contacts.at(index); }

 private:
  friend class PhysicsCallbacks;
  Collider2D* _collider = nullptr;
  Collider2D* _otherCollider = nullptr;
  Rigidbody2D* _rigidbody = nullptr;
  Rigidbody2D* _otherRigidbody = nullptr;
  Vector2 _relativeVelocity;
  std::array<ContactPoint2D, 2> _contacts{};
  int _contactCount = 0;
};

}  // namespace alder
