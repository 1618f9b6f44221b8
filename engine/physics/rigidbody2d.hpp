#pragma once
// A 2D rigid body: puts its object under the physics world's control. The colliders on its
// object become its shapes; each fixed step moves the body and then writes its pose back to the
// object's transform. Writing the transform between steps teleports the body. Main thread only.
//
// Units: positions in world units, rotation and angularVelocity in degrees (per second), mass
// in kilograms, torque in the world's radian units. One per object: a second is refused.
#include <cstdint>

#include "engine/core/math/quaternion.hpp"
#include "engine/core/math/vector2.hpp"
#include "engine/core/math/vector3.hpp"
#include "engine/core/reflection/reflect_access.hpp"
#include "engine/core/scene/component.hpp"

class b2Body;

namespace alder {

class Collider2D;

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D { Force = 0, Impulse = 1 };
enum class RigidbodyConstraints2D {
  None = 0,
  FreezePositionX = 1,
  FreezePositionY = 2,
  FreezeRotation = 4,
  FreezePosition = 3,
  FreezeAll = 7,
};
constexpr RigidbodyConstraints2D operator|(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
  return static_cast<RigidbodyConstraints2D>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasConstraint(RigidbodyConstraints2D set, RigidbodyConstraints2D flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

namespace detail {
class PhysicsWorld;
}

class Rigidbody2D : public Component {
  ALDER_REFLECT_FRIEND(Rigidbody2D);

 public:
  Rigidbody2D() = default;
  Rigidbody2D(const Rigidbody2D& other);
  ~Rigidbody2D() override;

  // Switching to Static stops the body (its velocities become zero); switching back keeps the
  // authored mass.
  RigidbodyType2D bodyType() const noexcept { return _bodyType; }
  void set_bodyType(RigidbodyType2D value);
  bool isKinematic() const noexcept { return _bodyType == RigidbodyType2D::Kinematic; }

  // The authored mass; the rotational inertia follows the shapes, scaled to it.
  float mass() const noexcept { return _mass; }
  void set_mass(float value);
  float inertia() const;
  float gravityScale() const noexcept { return _gravityScale; }
  void set_gravityScale(float value);
  // Linear and angular damping: each step divides the velocity by (1 + dt * drag).
  float drag() const noexcept { return _drag; }
  void set_drag(float value);
  float angularDrag() const noexcept { return _angularDrag; }
  void set_angularDrag(float value);

  Vector2 velocity() const;
  void set_velocity(Vector2 value);
  float angularVelocity() const;
  void set_angularVelocity(float degreesPerSecond);

  // The body's pose (the transform shows it after the next step).
  Vector2 position() const;
  void set_position(Vector2 value);
  float rotation() const;
  void set_rotation(float degrees);
  // Moves a body to `position` over the next step (kinematic bodies push what they meet on the
  // way); its velocity is what it was before.
  void MovePosition(Vector2 position);
  void MoveRotation(float degrees);

  // Whether the body takes part in the world at all (contacts, queries, steps).
  bool simulated() const noexcept { return _simulated; }
  void set_simulated(bool value);
  RigidbodyConstraints2D constraints() const noexcept { return _constraints; }
  void set_constraints(RigidbodyConstraints2D value);
  bool IsAwake() const;
  bool IsSleeping() const { return !IsAwake(); }
  void WakeUp();

  void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddForceAtPosition(Vector2 force, Vector2 position, ForceMode2D mode = ForceMode2D::Force);
  void AddRelativeForce(Vector2 relativeForce, ForceMode2D mode = ForceMode2D::Force);
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

  // The world position of the centre of mass.
  Vector2 worldCenterOfMass() const;
  int attachedColliderCount() const;

 protected:
  void EngineAwake() override;
  void EngineEnable() override;
  void EngineDisable() override;
  void EngineDestroy() override;
  bool EngineOnePerObject() const override { return true; }

 private:
  friend class detail::PhysicsWorld;
  friend class Collider2D;
  void ApplyMass();
  void ApplyEnabled();
  void ApplyConstraints();

  RigidbodyType2D _bodyType = RigidbodyType2D::Dynamic;
  float _mass = 1.0f;
  float _gravityScale = 1.0f;
  float _drag = 0.0f;
  float _angularDrag = 0.05f;
  bool _simulated = true;
  RigidbodyConstraints2D _constraints = RigidbodyConstraints2D::None;

  b2Body* _body = nullptr;
  bool _active = false;  // its object is active (enable/disable notices)
  std::size_t _slot = static_cast<std::size_t>(-1);  // place in the world's body list
  // The transform's pose as the last sync left it: a different one is a teleport.
  Vector3 _syncedPosition;
  Quaternion _syncedRotation;
  // The body's pose as the last sync saw it: a step that left it alone writes nothing back.
  float _bodyX = 0.0f, _bodyY = 0.0f, _bodyAngle = 0.0f;
  // A pending MovePosition / MoveRotation, and the velocities to put back after the step.
  bool _moving = false;
  bool _movePosition = false;
  bool _moveRotation = false;
  Vector2 _moveTarget;
  float _moveAngle = 0.0f;
  Vector2 _savedVelocity;
  float _savedAngularVelocity = 0.0f;
  Vector2 _heldPosition;  // FreezePositionX/Y: where the step started
};

}  // namespace alder
