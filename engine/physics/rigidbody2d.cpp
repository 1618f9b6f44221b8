/*
 * Keeps one Box2D body in step with the component's authored settings. EngineAwake creates the
 * body disabled, moves the object's colliders onto it and fixes its mass; the enable and disable
 * notices then switch it on and off, and EngineDestroy takes the shapes off before dropping it.
 * Setters for authored values store first and forward to the body if there is one, so values set
 * before EngineAwake take effect there. Velocity and force writes go straight to the body and are
 * dropped without one.
 */
#include "engine/physics/rigidbody2d.hpp"

#include <box2d/box2d.h>

#include "engine/core/scene/component_lookup.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics_world.hpp"

#include "engine/core/reflection/reflect.hpp"

namespace alder {
namespace {

// Dynamic shares the final return, so a value outside the enum also becomes a dynamic body.
b2BodyType ToBox2D(RigidbodyType2D type) {
  switch (type) {
    case RigidbodyType2D::Kinematic:
      return b2_kinematicBody;
    case RigidbodyType2D::Static:
      return b2_staticBody;
    case RigidbodyType2D::Dynamic:
      break;
  }
  return b2_dynamicBody;
}

// The component count is read once, so a visitor must not add or remove components.
template <class F>
void ForEachCollider(const SceneObject& object, F&& visit) {
  const std::size_t n = object.GetComponentCount();
  for (std::size_t i = 0; i < n; ++i)
    if (auto* c = dynamic_cast<Collider2D*>(object.GetComponentAtIndex(i))) visit(*c);
}

}  // namespace

// Copies only the authored values. The body, slot and sync state keep their defaults, so the copy
// does not share the other's b2Body and gets its own in EngineAwake.
Rigidbody2D::Rigidbody2D(const Rigidbody2D& other)
    : Component(other),
      _bodyType(other._bodyType),
      _mass(other._mass),
      _gravityScale(other._gravityScale),
      _drag(other._drag),
      _angularDrag(other._angularDrag),
      _simulated(other._simulated),
      _constraints(other._constraints) {}

Rigidbody2D::~Rigidbody2D() {
  // Only an object freed without its destroy notice (engine shut-down) gets here with a body.
  // Its sibling colliders may still be freed after it and take their shapes off the body, so
  // the body stays (inert) until the world goes.
  if (_body && detail::PhysicsWorld::IfExists()) {
    detail::PhysicsWorld::Get().RemoveBody(*this);
    _body->SetEnabled(false);
  }
}

void Rigidbody2D::EngineAwake() {
  detail::PhysicsWorld& world = detail::PhysicsWorld::Get();
  const Transform& t = *transform();
  _syncedPosition = t.position();
  _syncedRotation = t.rotation();
  b2BodyDef def;
  def.type = ToBox2D(_bodyType);
  def.position.Set(_syncedPosition.x, _syncedPosition.y);
  def.angle = _syncedRotation.eulerAngles().z * Mathf::Deg2Rad;
  def.gravityScale = _gravityScale;
  def.linearDamping = _drag;
  def.angularDamping = _angularDrag;
  def.enabled = false;  // until its object's enable notice
  def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
  _body = world.world().CreateBody(&def);
  // The same numbers the body was created with, so a first step that leaves it still counts as no
  // movement.
  _bodyX = def.position.x;
  _bodyY = def.position.y;
  _bodyAngle = def.angle;
  world.AddBody(*this);
  // Comes before ApplyMass because changing fixed rotation makes Box2D recompute the mass from the
  // shapes.
  ApplyConstraints();
  // The object's colliders leave the static body for this one.
  ForEachCollider(*sceneObject(), [](Collider2D& c) { c.Rebuild(); });
  // Needs the rebuilt shapes, whose mass data gives the inertia to scale.
  ApplyMass();
}

void Rigidbody2D::EngineEnable() {
  _active = true;
  ApplyEnabled();
}

void Rigidbody2D::EngineDisable() {
  _active = false;
  ApplyEnabled();
}

void Rigidbody2D::EngineDestroy() {
  if (!_body) return;
  detail::PhysicsWorld& world = detail::PhysicsWorld::Get();
  SceneObject& object = *sceneObject();
  // Shapes go while the body still exists, since DestroyBody would free the fixtures under the
  // colliders.
  ForEachCollider(object, [](Collider2D& c) { c.DestroyShapes(); });
  world.RemoveBody(*this);
  world.world().DestroyBody(_body);
  _body = nullptr;
  // Colliders that stay go back to the static body.
  ForEachCollider(object, [](Collider2D& c) {
    if (c._inWorld) c.CreateShapes();
  });
}

void Rigidbody2D::ApplyEnabled() {
  if (_body) _body->SetEnabled(_simulated && _active);
}

void Rigidbody2D::ApplyConstraints() {
  if (_body)
    _body->SetFixedRotation(HasConstraint(_constraints, RigidbodyConstraints2D::FreezeRotation));
}

void Rigidbody2D::ApplyMass() {
  if (!_body || _body->GetType() != b2_dynamicBody) return;
  // Starts from the shapes' own mass, so repeated calls do not scale an already scaled inertia.
  // With shapes of 4 kg and inertia 2, an authored mass of 10 gives 2 * 10 / 4 = 5.
  _body->ResetMassData();
  b2MassData data;
  _body->GetMassData(&data);
  // Zero or a negative mass counts as 1 on the body, while mass() still returns the authored
  // value.
  const float mass = _mass > 0.0f ? _mass : 1.0f;
  if (data.mass > 0.0f) {
    // Inertia about the origin scales with the mass when the shapes keep their proportions.
    data.I *= mass / data.mass;
  } else {
    // Shapes without mass give no proportion to scale, so the body becomes a point mass at its
    // origin.
    data.I = 0.0f;
    data.center.SetZero();
  }
  data.mass = mass;
  _body->SetMassData(&data);
}

void Rigidbody2D::set_bodyType(RigidbodyType2D value) {
  if (_bodyType == value) return;
  _bodyType = value;
  if (!_body) return;
  // Box2D stops a body made static; the mass it recomputes is put back to the authored one.
  _body->SetType(ToBox2D(value));
  ApplyMass();
}

void Rigidbody2D::set_mass(float value) {
  _mass = value;
  ApplyMass();
}

float Rigidbody2D::inertia() const { return _body ? _body->GetInertia() : 0.0f; }

void Rigidbody2D::set_gravityScale(float value) {
  _gravityScale = value;
  if (_body) _body->SetGravityScale(value);
}

void Rigidbody2D::set_drag(float value) {
  _drag = value;
  if (_body) _body->SetLinearDamping(value);
}

void Rigidbody2D::set_angularDrag(float value) {
  _angularDrag = value;
  if (_body) _body->SetAngularDamping(value);
}

Vector2 Rigidbody2D::velocity() const {
  if (!_body) return {};
  const b2Vec2 v = _body->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::set_velocity(Vector2 value) {
  if (_body) _body->SetLinearVelocity(b2Vec2(value.x, value.y));
}

float Rigidbody2D::angularVelocity() const {
  return _body ? _body->GetAngularVelocity() * Mathf::Rad2Deg : 0.0f;
}

void Rigidbody2D::set_angularVelocity(float degreesPerSecond) {
  if (_body) _body->SetAngularVelocity(degreesPerSecond * Mathf::Deg2Rad);
}

Vector2 Rigidbody2D::position() const {
  if (!_body)
    return transform() ? Vector2(transform()->position().x, transform()->position().y) : Vector2();
  const b2Vec2 p = _body->GetPosition();
  return {p.x, p.y};
}

void Rigidbody2D::set_position(Vector2 value) {
  if (_body) _body->SetTransform(b2Vec2(value.x, value.y), _body->GetAngle());
}

float Rigidbody2D::rotation() const { return _body ? _body->GetAngle() * Mathf::Rad2Deg : 0.0f; }

void Rigidbody2D::set_rotation(float degrees) {
  // Angles are not wrapped: 450 degrees is stored as about 7.854 radians and reads back as about
  // 450.
  if (_body) _body->SetTransform(_body->GetPosition(), degrees * Mathf::Deg2Rad);
}

void Rigidbody2D::MovePosition(Vector2 position) {
  // Only records the target; the pose is unchanged on return, and a later call before the step
  // replaces it.
  _movePosition = true;
  _moveTarget = position;
}

void Rigidbody2D::MoveRotation(float degrees) {
  _moveRotation = true;
  _moveAngle = degrees * Mathf::Deg2Rad;
}

void Rigidbody2D::set_simulated(bool value) {
  _simulated = value;
  ApplyEnabled();
}

void Rigidbody2D::set_constraints(RigidbodyConstraints2D value) {
  _constraints = value;
  ApplyConstraints();
  // SetFixedRotation may have reset the mass to the shapes' own, so the authored one is put back.
  ApplyMass();
}

bool Rigidbody2D::IsAwake() const { return _body && _body->IsAwake(); }

void Rigidbody2D::WakeUp() {
  if (_body) _body->SetAwake(true);
}

// A force acts over the coming step, an impulse at once: on 2 kg, 10 as a force for 0.02 s adds
// 0.1 to the velocity, as an impulse 5. Either wakes the body.
void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
  if (!_body) return;
  const b2Vec2 f(force.x, force.y);
  if (mode == ForceMode2D::Impulse)
    _body->ApplyLinearImpulseToCenter(f, true);
  else
    _body->ApplyForceToCenter(f, true);
}

void Rigidbody2D::AddForceAtPosition(Vector2 force, Vector2 position, ForceMode2D mode) {
  if (!_body) return;
  const b2Vec2 f(force.x, force.y);
  const b2Vec2 p(position.x, position.y);
  if (mode == ForceMode2D::Impulse)
    _body->ApplyLinearImpulse(f, p, true);
  else
    _body->ApplyForce(f, p, true);
}

void Rigidbody2D::AddRelativeForce(Vector2 relativeForce, ForceMode2D mode) {
  if (!_body) return;
  // Rotates without translating: (1, 0) on a body turned 90 degrees becomes (0, 1).
  const b2Vec2 f = _body->GetWorldVector(b2Vec2(relativeForce.x, relativeForce.y));
  AddForce({f.x, f.y}, mode);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (!_body) return;
  if (mode == ForceMode2D::Impulse)
    _body->ApplyAngularImpulse(torque, true);
  else
    _body->ApplyTorque(torque, true);
}

Vector2 Rigidbody2D::worldCenterOfMass() const {
  if (!_body) return position();
  const b2Vec2 c = _body->GetWorldCenter();
  return {c.x, c.y};
}

int Rigidbody2D::attachedColliderCount() const {
  int count = 0;
  if (sceneObject())
    ForEachCollider(*sceneObject(), [&](Collider2D& c) { count += c._rigidbody == this; });
  return count;
}

}  // namespace alder

// The same seven values the copy constructor takes; a new authored field belongs in both.
ALDER_TYPE(alder::Rigidbody2D, alder::Component, "Alder.Rigidbody2D",
           fields(_bodyType, _mass, _gravityScale, _drag, _angularDrag, _simulated, _constraints));
