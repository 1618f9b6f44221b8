#pragma once
// The shape of an object in the 2D physics world. A collider belongs to the rigid body on its
// object, or, when the object has none, to the world's one static body (then it is placed by
// its transform, and moving the transform moves it). Property changes rebuild its shapes at
// once; shapes take the object's scale when they are built. Main thread only.
#include <cstdint>
#include <vector>

#include "engine/core/math/bounds.hpp"
#include "engine/core/math/quaternion.hpp"
#include "engine/core/math/vector2.hpp"
#include "engine/core/math/vector3.hpp"
#include "engine/core/reflection/reflect_access.hpp"
#include "engine/core/scene/component.hpp"

class b2Body;
class b2Fixture;
class b2Shape;

namespace alder {

class Rigidbody2D;
class PhysicsCallbacks;
class Physics2D;
namespace detail {
class PhysicsWorld;
class ContactTracker;
class LayerFilter;
struct ShapeSink;
}  // namespace detail

// Friction and bounciness shared by colliders (a collider's own fields start from the default).
struct PhysicsMaterial2D {
  float friction = 0.4f;
  float bounciness = 0.0f;
};

class Collider2D : public Behaviour {
  ALDER_REFLECT_FRIEND(Collider2D);

 public:
  ~Collider2D() override;

  const Vector2& offset() const noexcept { return _offset; }
  void set_offset(Vector2 value);
  bool isTrigger() const noexcept { return _isTrigger; }
  void set_isTrigger(bool value);
  float friction() const noexcept { return _friction; }
  void set_friction(float value);
  float bounciness() const noexcept { return _bounciness; }
  void set_bounciness(float value);
  PhysicsMaterial2D sharedMaterial() const noexcept { return {_friction, _bounciness}; }
  void set_sharedMaterial(const PhysicsMaterial2D& material);

  // The rigid body this collider moves with; null on the static body.
  Rigidbody2D* attachedRigidbody() const noexcept;
  // The world box around its shapes (empty and centred on the object when it has none).
  Bounds bounds() const;
  bool OverlapPoint(Vector2 point) const;
  // Box2D shapes it is made of (a capsule is three, a tilemap one per merged rectangle).
  int shapeCount() const noexcept { return static_cast<int>(_fixtures.size()); }

 protected:
  Collider2D() = default;
  Collider2D(const Collider2D& other);

  // Appends this collider's shapes, in its object's local frame without the object's scale:
  // the sink applies scale, the offset and the body's frame.
  virtual void BuildShapes(detail::ShapeSink& sink) const = 0;
  // Called before each step: true when the shapes must be built again (a tilemap's tiles).
  virtual bool ShapesOutdated() const { return false; }
  virtual void ShapesBuilt() {}
  // Rebuilds the shapes when the collider is in the world (property setters call it).
  void Rebuild();

  void EngineEnable() override;
  void EngineDisable() override;
  void EngineDestroy() override;

 private:
  friend class detail::PhysicsWorld;
  friend class detail::ContactTracker;
  friend class detail::LayerFilter;
  friend class PhysicsCallbacks;
  friend class Physics2D;
  friend class Rigidbody2D;
  friend struct detail::ShapeSink;
  void CreateShapes();
  void DestroyShapes();

  Vector2 _offset;
  bool _isTrigger = false;
  float _friction = PhysicsMaterial2D{}.friction;
  float _bounciness = PhysicsMaterial2D{}.bounciness;

  std::vector<b2Fixture*> _fixtures;
  b2Body* _body = nullptr;  // the body its shapes are on (null: not in the world)
  Rigidbody2D* _rigidbody = nullptr;
  bool _inWorld = false;
  std::size_t _slot = static_cast<std::size_t>(-1);  // place in the world's collider list
  std::uint32_t _serial = 0;                         // names it in contact pairs
  int _layer = 0;                                    // the object's layer its filter last saw
  // Its object's pose when the shapes were built on the static body.
  Vector3 _builtPosition;
  Quaternion _builtRotation;
  Vector3 _builtScale;
};

}  // namespace alder
