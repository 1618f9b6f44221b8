#pragma once
// Scene builders and a callback recorder shared by the physics tests. Frames are one fixed step
// long (Step(kH) runs exactly one step), so a test counts steps as frames.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/math/vector2.hpp"
#include "engine/core/scene/actor_behaviour.hpp"
#include "engine/core/scene/component_lookup.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/circle_collider2d.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/collision2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "tests/support/engine_fixture.hpp"

namespace alder::test {

inline constexpr float kH = 0.02f;  // the engine's fixed step

// Logs every contact callback as "<Kind> <other object's name>" into a shared list, and runs
// an optional handler after logging.
class ContactRecorder : public ActorBehaviour {
 public:
  std::vector<std::string>* log = nullptr;
  std::function<void(ContactRecorder&, const char* kind, Collider2D* other, Collision2D*)> handler;
  Vector2 lastNormal;
  Vector2 lastRelativeVelocity;
  int lastContactCount = 0;

 protected:
  void Record(const char* kind, Collider2D* other, Collision2D* collision) {
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->IsAlive());
    if (log)
      log->push_back(sceneObject()->name() + ": " + kind + " " + other->sceneObject()->name());
    if (collision) {
      lastContactCount = collision->contactCount();
      if (lastContactCount > 0) lastNormal = collision->GetContact(0).normal;
      lastRelativeVelocity = collision->relativeVelocity();
      EXPECT_EQ(collision->otherCollider()->sceneObject(), sceneObject());
    }
    if (handler) handler(*this, kind, other, collision);
  }
  void OnTriggerEnter2D(Collider2D* other) override { Record("TriggerEnter", other, nullptr); }
  void OnTriggerStay2D(Collider2D* other) override { Record("TriggerStay", other, nullptr); }
  void OnTriggerExit2D(Collider2D* other) override { Record("TriggerExit", other, nullptr); }
  void OnCollisionEnter2D(Collision2D& c) override { Record("Enter", c.collider(), &c); }
  void OnCollisionStay2D(Collision2D& c) override { Record("Stay", c.collider(), &c); }
  void OnCollisionExit2D(Collision2D& c) override { Record("Exit", c.collider(), &c); }
};

class PhysicsTest : public EngineTest {
 protected:
  static void StepPhysics(int steps = 1) { Engine::Instance().StepFrames(steps, kH); }

  static SceneObject* Object(const std::string& name, Vector2 at) {
    SceneObject* o = SceneObject::Create(name);
    o->transform()->set_position(Vector3(at.x, at.y, 0.0f));
    return o;
  }
  // A dynamic ball with a circle collider.
  static SceneObject* Ball(const std::string& name, Vector2 at, float radius = 0.5f) {
    SceneObject* o = Object(name, at);
    o->AddComponent<CircleCollider2D>()->set_radius(radius);
    o->AddComponent<Rigidbody2D>();
    return o;
  }
  // A box on the static body (no rigid body).
  static SceneObject* Ground(const std::string& name, Vector2 at, Vector2 size) {
    SceneObject* o = Object(name, at);
    o->AddComponent<BoxCollider2D>()->set_size(size);
    return o;
  }
  static ContactRecorder* Record(SceneObject* o, std::vector<std::string>& log) {
    auto* r = o->AddComponent<ContactRecorder>();
    r->log = &log;
    return r;
  }
};

}  // namespace alder::test
