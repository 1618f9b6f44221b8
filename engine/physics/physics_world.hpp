#pragma once
// The library's own: the one Box2D world behind the 2D components, its static body, the lists
// the fixed step walks, and the step itself. Made on first use; the test reset drops it after
// the scene objects are gone, so the next use reads the project settings again.
//
// One fixed step (the engine's Physics hook, after FixedUpdate): transforms written since the
// last step teleport their bodies (static colliders that moved, tilemaps whose tiles changed
// and layers that changed are rebuilt or refiltered), the world steps, poses go back to the
// transforms, then the contact callbacks run (PhysicsCallbacks).
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <box2d/box2d.h>

#include "engine/physics/contact_tracker.hpp"

namespace alder {

class Collider2D;
class Rigidbody2D;

namespace detail {

class LayerFilter final : public b2ContactFilter {
 public:
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
  std::array<std::uint32_t, 32> masks{};
};

class PhysicsWorld {
 public:
  static PhysicsWorld& Get();
  static PhysicsWorld* IfExists() noexcept;
  // Test reset: every physics component is gone by then.
  static void Reset();

  PhysicsWorld();
  ~PhysicsWorld();

  b2World& world() noexcept { return *_world; }
  b2Body* ground() noexcept { return _ground; }
  ContactTracker& contacts() noexcept { return _contacts; }

  void AddBody(Rigidbody2D& body);
  void RemoveBody(Rigidbody2D& body);
  void AddCollider(Collider2D& collider);
  void RemoveCollider(Collider2D& collider);
  std::uint32_t NextSerial() noexcept { return ++_serial; }

  void FixedStep(float dt);

  bool queriesHitTriggers = true;
  bool queriesStartInColliders = true;
  int velocityIterations = 8;
  int positionIterations = 3;
  // Query scratch: kept between calls so the NonAlloc forms allocate nothing once warm.
  struct RayCandidate {
    Collider2D* collider;
    float fraction;
    b2Vec2 point;
    b2Vec2 normal;
  };
  std::vector<RayCandidate> rayScratch;

 private:
  void SyncBeforeStep(float dt);
  void SyncAfterStep(float dt);

  std::unique_ptr<b2World> _world;
  b2Body* _ground = nullptr;
  LayerFilter _filter;
  ContactTracker _contacts;
  std::vector<Rigidbody2D*> _bodies;
  std::vector<Collider2D*> _colliders;
  std::uint32_t _serial = 0;
};

inline Collider2D* ColliderOf(const b2Fixture* fixture) noexcept {
  return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

}  // namespace detail
}  // namespace alder
