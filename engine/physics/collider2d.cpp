/*
 * Keeps a collider's Box2D fixtures in step with its fields while it is in the physics world.
 * Enabling registers the collider and builds its shapes, disabling undoes both, and the setters
 * rebuild in between. CreateShapes chooses the body and hands a ShapeSink to the subclass's
 * BuildShapes; the sink scales and places each shape and records its fixture in _fixtures, the
 * list that DestroyShapes, bounds and OverlapPoint work from.
 */
#include "engine/physics/collider2d.hpp"

#include <box2d/box2d.h>
#include <algorithm>

#include "engine/core/scene/component_lookup.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/physics/shape_sink.hpp"

#include "engine/core/reflection/reflect.hpp"

namespace alder {

// Copies the settings only. Fixtures, body, slot and serial keep their defaults, so the copy
// starts outside the world and takes its own serial when enabled.
Collider2D::Collider2D(const Collider2D& other)
    : Behaviour(other),
      _offset(other._offset),
      _isTrigger(other._isTrigger),
      _friction(other._friction),
      _bounciness(other._bounciness) {}

Collider2D::~Collider2D() {
  // Only an object freed without its destroy notice (engine shut-down) gets here in the world,
  // and its rigid body may be freed already: the shapes go without touching it.
  if (_inWorld && detail::PhysicsWorld::IfExists()) {
    if (_body)
      for (b2Fixture* f : _fixtures) _body->DestroyFixture(f);
    detail::PhysicsWorld::Get().RemoveCollider(*this);
  }
}

void Collider2D::set_offset(Vector2 value) {
  _offset = value;
  Rebuild();
}

void Collider2D::set_isTrigger(bool value) {
  // A rebuild destroys the fixtures and so ends their contacts; an unchanged value leaves them
  // alone.
  if (_isTrigger == value) return;
  _isTrigger = value;
  Rebuild();
}

void Collider2D::set_friction(float value) {
  _friction = value;
  Rebuild();
}

void Collider2D::set_bounciness(float value) {
  _bounciness = value;
  Rebuild();
}

void Collider2D::set_sharedMaterial(const PhysicsMaterial2D& material) {
  _friction = material.friction;
  _bounciness = material.bounciness;
  Rebuild();
}

Rigidbody2D* Collider2D::attachedRigidbody() const noexcept {
  // _rigidbody is set only while shapes exist, so outside the world the component is looked up
  // instead.
  if (_inWorld) return _rigidbody;
  return sceneObject() ? sceneObject()->GetComponent<Rigidbody2D>() : nullptr;
}

void Collider2D::Rebuild() {
  if (!_inWorld) return;
  DestroyShapes();
  CreateShapes();
}

void Collider2D::EngineEnable() {
  if (_inWorld) return;
  detail::PhysicsWorld& world = detail::PhysicsWorld::Get();
  // Taken once and kept through later disabling and enabling; 0 means none yet.
  if (_serial == 0) _serial = world.NextSerial();
  _inWorld = true;
  world.AddCollider(*this);
  CreateShapes();
}

void Collider2D::EngineDisable() {
  if (!_inWorld) return;
  DestroyShapes();
  detail::PhysicsWorld::Get().RemoveCollider(*this);
  _inWorld = false;
}

void Collider2D::EngineDestroy() { EngineDisable(); }

void Collider2D::CreateShapes() {
  detail::PhysicsWorld& world = detail::PhysicsWorld::Get();
  Rigidbody2D* rb = sceneObject()->GetComponent<Rigidbody2D>();
  // A rigid body that has no Box2D body yet counts as none, and the shapes go on the ground body.
  if (rb && !rb->_body) rb = nullptr;
  const Transform& t = *transform();
  const Vector3 scale = t.lossyScale();
  detail::ShapeSink sink{*this, rb ? rb->_body : world.ground(), b2Transform(), {scale.x, scale.y}};
  // Fixtures are local to their body, so on a rigid body the frame stays identity. On the ground
  // body it carries the object's own position and z rotation.
  sink.frame.SetIdentity();
  if (!rb) {
    _builtPosition = t.position();
    _builtRotation = t.rotation();
    _builtScale = scale;
    sink.frame.Set(b2Vec2(_builtPosition.x, _builtPosition.y),
                   _builtRotation.eulerAngles().z * Mathf::Deg2Rad);
  }
  _body = sink.body;
  _rigidbody = rb;
  _layer = sceneObject()->layer();
  BuildShapes(sink);
  ShapesBuilt();
  // Box2D recomputes a body's mass from its fixtures' densities as they are added, so this has to
  // follow BuildShapes.
  if (rb) rb->ApplyMass();
}

void Collider2D::DestroyShapes() {
  if (!_body) return;
  for (b2Fixture* f : _fixtures) _body->DestroyFixture(f);
  _fixtures.clear();
  Rigidbody2D* rb = _rigidbody;
  // Both fields are cleared before ApplyMass runs, hence the local copy of the rigid body.
  _body = nullptr;
  _rigidbody = nullptr;
  if (rb) rb->ApplyMass();
}

Bounds Collider2D::bounds() const {
  if (_fixtures.empty()) {
    const Vector3 at = transform() ? transform()->position() : Vector3::zero();
    return Bounds(Vector3(at.x, at.y, 0.0f), Vector3::zero());
  }
  b2AABB box{b2Vec2(0.0f, 0.0f), b2Vec2(0.0f, 0.0f)};
  // Combining with the initial zero box would stretch the result to the origin: shapes spanning x
  // 5 to 6 would report 0 to 6.
  bool first = true;
  for (const b2Fixture* f : _fixtures) {
    const b2Shape* shape = f->GetShape();
    for (int child = 0; child < shape->GetChildCount(); ++child) {
      b2AABB one;
      shape->ComputeAABB(&one, f->GetBody()->GetTransform(), child);
      if (first)
        box = one;
      else
        box.Combine(one);
      first = false;
    }
  }
  Bounds result;
  result.SetMinMax({box.lowerBound.x, box.lowerBound.y, 0.0f},
                   {box.upperBound.x, box.upperBound.y, 0.0f});
  return result;
}

bool Collider2D::OverlapPoint(Vector2 point) const {
  const b2Vec2 p(point.x, point.y);
  // Box2D's edge shapes contain no point, so a collider made only of edges answers false.
  return std::any_of(_fixtures.begin(), _fixtures.end(),
                     [&](const b2Fixture* f) { return f->TestPoint(p); });
}

}  // namespace alder

namespace alder::detail {

b2Vec2 ShapeSink::Place(Vector2 local) const {
  // The offset is scaled too: offset (1, 0) at scale (2, 2) lands at (2, 0) before the frame
  // rotates and moves it.
  const Vector2 scaled = (local + collider._offset) * scale;
  return b2Mul(frame, b2Vec2(scaled.x, scaled.y));
}

void ShapeSink::AddCircle(Vector2 center, float radius) {
  b2CircleShape circle;
  // A circle cannot become an ellipse: radius 0.5 at scale (2, -3) becomes 1.5.
  circle.m_radius = radius * std::max(std::abs(scale.x), std::abs(scale.y));
  // The negated test also rejects NaN.
  if (!(circle.m_radius > 0.0f)) return;
  circle.m_p = Place(center);
  Add(circle);
}

void ShapeSink::AddBox(Vector2 center, Vector2 halfExtents) {
  // Mirroring must not make an extent negative: 0.5 at scale -2 gives 1.
  const float hx = std::abs(halfExtents.x * scale.x);
  const float hy = std::abs(halfExtents.y * scale.y);
  // Box2D cannot make a polygon without area.
  if (!(hx > 0.0005f && hy > 0.0005f)) return;
  b2PolygonShape box;
  box.SetAsBox(hx, hy, Place(center), frame.q.GetAngle());
  Add(box);
}

void ShapeSink::AddEdge(Vector2 from, Vector2 to) {
  const b2Vec2 a = Place(from);
  const b2Vec2 b = Place(to);
  // Points that end up closer than Box2D's linear slop add no edge.
  if (b2DistanceSquared(a, b) < b2_linearSlop * b2_linearSlop) return;
  b2EdgeShape edge;
  edge.SetTwoSided(a, b);
  Add(edge);
}

void ShapeSink::Add(const b2Shape& shape) {
  b2FixtureDef def;
  def.shape = &shape;
  def.friction = collider._friction;
  def.restitution = collider._bounciness;
  // Unit density gives the shapes' inertia its proportions; the body scales it to its mass.
  def.density = 1.0f;
  def.isSensor = collider._isTrigger;
  def.userData.pointer = reinterpret_cast<std::uintptr_t>(&collider);
  // CreateFixture clones the shape, so the caller's can live on the stack.
  collider._fixtures.push_back(body->CreateFixture(&def));
}

}  // namespace alder::detail

ALDER_TYPE(alder::Collider2D, alder::Behaviour, "Alder.Collider2D", abstract(),
           fields(_offset, _isTrigger, _friction, _bounciness));
