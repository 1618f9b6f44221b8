/*
 * Owns the Box2D world and advances it by one fixed step at a time. Get builds the world on first
 * use and hooks FixedStep into the engine's physics phase. A step carries transforms into bodies,
 * runs Box2D, carries poses back and then delivers contact events. Each body remembers the
 * transform pose last synced and the body pose last written out; comparing against these shows
 * which side has changed, so the sync's own writes are not mistaken for someone else's.
 */
#include "engine/physics/physics_world.hpp"

#include <cstring>

#include "engine/core/base/assert.hpp"
#include "engine/core/base/test_reset.hpp"
#include "engine/core/loop/engine.hpp"
#include "engine/core/loop/time.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/core/settings/project_settings.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics_callbacks.hpp"
#include "engine/physics/rigidbody2d.hpp"

namespace alder::detail {
namespace {

// A plain pointer, never freed at exit: the engine is torn down after this library's statics,
// and the components it destroys then still reach the world.
PhysicsWorld* g_world = nullptr;

// Exact comparisons: the pose a sync wrote reads back bit for bit until someone writes it.
bool Same(const Vector3& a, const Vector3& b) noexcept {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}
// A quaternion and its negation are the same turn but compare unequal here, which costs no more
// than a needless teleport.
bool Same(const Quaternion& a, const Quaternion& b) noexcept {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// Keeps the turn around z alone, in radians; Box2D has no place for a tilt around x or y.
float ZAngle(const Quaternion& q) { return q.eulerAngles().z * Mathf::Deg2Rad; }

}  // namespace

// Replaces Box2D's own category and mask test. It reads the cached _layer, which SyncBeforeStep
// refreshes, and bit lb of row la: layers 3 and 5 test bit 5 of masks[3]. Only one row is read, so
// the matrix has to be symmetric for the order of the pair not to matter.
bool LayerFilter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  const Collider2D* ca = ColliderOf(a);
  const Collider2D* cb = ColliderOf(b);
  if (!ca || !cb) return false;
  const int la = ca->_layer, lb = cb->_layer;
  return la >= 0 && la < 32 && lb >= 0 && lb < 32 && ((masks[la] >> lb) & 1u) != 0;
}

PhysicsWorld& PhysicsWorld::Get() {
  if (!g_world) {
    g_world = new PhysicsWorld();
    // One hook for the process: it survives engine resets and steps whichever world exists.
    static const bool hooked =
        (Engine::Instance().AddPermanentHook(FramePhase::Physics,
                                             [] {
                                               // IfExists rather than Get, so that after a reset
                                               // the hook stays idle until something uses physics,
                                               // instead of building a world itself.
                                               if (PhysicsWorld* w = IfExists())
                                                 w->FixedStep(Time::fixedDeltaTime());
                                             }),
         true);
    (void)hooked;
  }
  return *g_world;
}

PhysicsWorld* PhysicsWorld::IfExists() noexcept { return g_world; }

void PhysicsWorld::Reset() {
  if (PhysicsWorld* w = IfExists()) {
    ALDER_ASSERT(w->_bodies.empty() && w->_colliders.empty(),
                 "the physics reset runs after every scene object is gone");
  }
  delete g_world;
  g_world = nullptr;
}
// After the world's reset (the components), before the settings' (read again on next use).
ALDER_REGISTER_RESET(reset_order::kWorld + 50, &PhysicsWorld::Reset);

PhysicsWorld::PhysicsWorld() {
  const ProjectSettings& settings = ProjectSettings::Current();
  const Vector2 g = settings.physics2D.gravity;
  _world = std::make_unique<b2World>(b2Vec2(g.x, g.y));
  // Box2D keeps bare pointers to the listener and the filter, both members of this object.
  _world->SetContactListener(&_contacts);
  _world->SetContactFilter(&_filter);
  // This copy is also what SyncBeforeStep compares with the settings to notice an edited matrix.
  std::memcpy(_filter.masks.data(), settings.collisionMasks.data(), sizeof(_filter.masks));
  queriesHitTriggers = settings.physics2D.queriesHitTriggers;
  queriesStartInColliders = settings.physics2D.queriesStartInColliders;
  b2BodyDef def;
  def.type = b2_staticBody;
  _ground = _world->CreateBody(&def);
  _bodies.reserve(256);
  _colliders.reserve(256);
  rayScratch.reserve(64);
}

// Members are destroyed in reverse order of declaration, so _contacts is gone before _world; the
// listener must be detached before that.
PhysicsWorld::~PhysicsWorld() {
  // Box2D reports nothing while it frees its world.
  _world->SetContactListener(nullptr);
}

// The slot is the body's index in the list, which lets RemoveBody find it without a search. The
// list does not own the body.
void PhysicsWorld::AddBody(Rigidbody2D& body) {
  body._slot = _bodies.size();
  _bodies.push_back(&body);
}

void PhysicsWorld::RemoveBody(Rigidbody2D& body) {
  const std::size_t slot = body._slot;
  ALDER_ASSERT(slot < _bodies.size() && _bodies[slot] == &body, "a listed body knows its place");
  // Swap-remove: the walk's order only decides which transform is written first, and it is
  // the same for the same changes.
  _bodies[slot] = _bodies.back();
  // Removing A from A, B, C leaves C, B with C's slot now 0. When the removed body is itself the
  // last, this write hits its own slot, so the reset to -1 has to come afterwards.
  _bodies[slot]->_slot = slot;
  _bodies.pop_back();
  body._slot = static_cast<std::size_t>(-1);
}

void PhysicsWorld::AddCollider(Collider2D& collider) {
  collider._slot = _colliders.size();
  _colliders.push_back(&collider);
}

void PhysicsWorld::RemoveCollider(Collider2D& collider) {
  const std::size_t slot = collider._slot;
  ALDER_ASSERT(slot < _colliders.size() && _colliders[slot] == &collider,
               "a listed collider knows its place");
  // Swap-remove as in RemoveBody; the moved collider must learn its new slot or its own removal
  // would fail the check above.
  _colliders[slot] = _colliders.back();
  _colliders[slot]->_slot = slot;
  _colliders.pop_back();
  collider._slot = static_cast<std::size_t>(-1);
}

void PhysicsWorld::SyncBeforeStep(float dt) {
  const auto& masks = ProjectSettings::Current().collisionMasks;
  // A changed matrix can affect any pair, so every collider is refiltered, not just those whose
  // layer changed.
  const bool matrixChanged =
      std::memcmp(_filter.masks.data(), masks.data(), sizeof(_filter.masks)) != 0;
  if (matrixChanged) std::memcpy(_filter.masks.data(), masks.data(), sizeof(_filter.masks));
  // Rebuilding keeps a collider in its place in the list.
  for (std::size_t i = 0; i < _colliders.size(); ++i) {
    Collider2D& c = *_colliders[i];
    const int layer = c.sceneObject()->layer();
    if (matrixChanged || layer != c._layer) {
      c._layer = layer;
      // Refilter only marks contacts for a new check. ShouldCollide runs later, during Step, when
      // the masks and every _layer are up to date.
      for (b2Fixture* f : c._fixtures) f->Refilter();
    }
    bool outdated = c.ShapesOutdated();
    // Without a rigidbody the walk over bodies below never moves this collider, so a changed
    // position, rotation or scale reaches its shapes only through a rebuild.
    if (!outdated && !c._rigidbody) {
      const Transform& t = *c.transform();
      outdated = !Same(t.position(), c._builtPosition) || !Same(t.rotation(), c._builtRotation) ||
                 !Same(t.lossyScale(), c._builtScale);
    }
    if (outdated) c.Rebuild();
  }
  for (Rigidbody2D* rb : _bodies) {
    b2Body* body = rb->_body;
    const Transform& t = *rb->transform();
    const Vector3 position = t.position();
    const Quaternion rotation = t.rotation();
    // A difference means someone other than the sync wrote the transform, and that write wins over
    // the simulated pose.
    if (!Same(position, rb->_syncedPosition) || !Same(rotation, rb->_syncedRotation)) {
      body->SetTransform(b2Vec2(position.x, position.y), ZAngle(rotation));
      // SetTransform does not wake a sleeping body, and the step would leave it where it was put.
      body->SetAwake(true);
      rb->_syncedPosition = position;
      rb->_syncedRotation = rotation;
    }
    if (rb->_movePosition || rb->_moveRotation) {
      // A move is a velocity for one step (what it meets is pushed), then the pose is set to
      // the target (Box2D caps a step's travel) and the body's own velocity is put back.
      rb->_moving = true;
      rb->_savedVelocity = {body->GetLinearVelocity().x, body->GetLinearVelocity().y};
      rb->_savedAngularVelocity = body->GetAngularVelocity();
      if (rb->_movePosition) {
        const b2Vec2 target(rb->_moveTarget.x, rb->_moveTarget.y);
        // A target 0.5 away with dt 0.02 needs a velocity of 25, which covers 0.5 in the step.
        // FixedStep guarantees that dt is above 0.
        body->SetLinearVelocity((1.0f / dt) * (target - body->GetPosition()));
      }
      // Angles are in radians and the difference is not wrapped: going from 350 to 10 degrees
      // turns back by 340.
      if (rb->_moveRotation) body->SetAngularVelocity((rb->_moveAngle - body->GetAngle()) / dt);
    }
    if (HasConstraint(rb->_constraints, RigidbodyConstraints2D::FreezePositionX) ||
        HasConstraint(rb->_constraints, RigidbodyConstraints2D::FreezePositionY)) {
      // Taken after any teleport above, so writing the transform of a frozen body moves the place
      // it is held at.
      rb->_heldPosition = {body->GetPosition().x, body->GetPosition().y};
    }
  }
}

void PhysicsWorld::SyncAfterStep(float /*dt*/) {
  for (Rigidbody2D* rb : _bodies) {
    b2Body* body = rb->_body;
    if (rb->_moving) {
      rb->_moving = false;
      const b2Vec2 target =
          rb->_movePosition ? b2Vec2(rb->_moveTarget.x, rb->_moveTarget.y) : body->GetPosition();
      const float angle = rb->_moveRotation ? rb->_moveAngle : body->GetAngle();
      // Cleared before the contact callbacks run, so a move flagged by a handler is kept for the
      // next step.
      rb->_movePosition = rb->_moveRotation = false;
      if (target != body->GetPosition() || angle != body->GetAngle())
        body->SetTransform(target, angle);
      // This is the velocity from before the step; what gravity and contacts added during a move
      // is dropped.
      body->SetLinearVelocity(b2Vec2(rb->_savedVelocity.x, rb->_savedVelocity.y));
      body->SetAngularVelocity(rb->_savedAngularVelocity);
    }
    const bool holdX = HasConstraint(rb->_constraints, RigidbodyConstraints2D::FreezePositionX);
    const bool holdY = HasConstraint(rb->_constraints, RigidbodyConstraints2D::FreezePositionY);
    // Comes after the move has been settled, so a frozen axis wins over a move target. The free
    // axis keeps its position and velocity.
    if (holdX || holdY) {
      b2Vec2 p = body->GetPosition();
      b2Vec2 v = body->GetLinearVelocity();
      if (holdX) p.x = rb->_heldPosition.x, v.x = 0.0f;
      if (holdY) p.y = rb->_heldPosition.y, v.y = 0.0f;
      if (p != body->GetPosition()) body->SetTransform(p, body->GetAngle());
      body->SetLinearVelocity(v);
    }
    const b2Vec2 p = body->GetPosition();
    const float angle = body->GetAngle();
    // A body at rest leaves its transform unwritten. The comparison is with the pose last written
    // out, so a teleport also counts as a change.
    if (p.x == rb->_bodyX && p.y == rb->_bodyY && angle == rb->_bodyAngle) continue;
    rb->_bodyX = p.x;
    rb->_bodyY = p.y;
    rb->_bodyAngle = angle;
    Transform& t = *rb->transform();
    // Box2D has no depth, so z comes from the last synced position.
    t.set_position(Vector3(p.x, p.y, rb->_syncedPosition.z));
    t.set_rotation(Quaternion::Euler(0.0f, 0.0f, angle * Mathf::Rad2Deg));
    // Read back instead of reusing the values just set, because the transform may return them
    // slightly rounded and Same compares exactly.
    rb->_syncedPosition = t.position();
    rb->_syncedRotation = t.rotation();
  }
}

void PhysicsWorld::FixedStep(float dt) {
  // Also refuses NaN. A zero dt would divide by zero in SyncBeforeStep.
  if (!(dt > 0.0f)) return;
  SyncBeforeStep(dt);
  _contacts.BeginStep();
  _world->Step(dt, velocityIterations, positionIterations);
  SyncAfterStep(dt);
  _contacts.CollectStays();
  // Delivery comes last, outside Step and both walks: Box2D is locked against adding or removing
  // bodies and fixtures while it steps, and a handler that removes a body reorders _bodies.
  if (!_contacts.events().empty()) PhysicsCallbacks::Dispatch(_contacts);
}

}  // namespace alder::detail
