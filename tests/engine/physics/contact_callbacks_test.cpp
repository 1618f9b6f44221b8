// Contact callbacks: what both objects hear, in which order, and what handlers may do to the
// world while they run.
#include <algorithm>

#include "engine/core/settings/project_settings.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

namespace alder::test {
namespace {

class ContactCallbacksTest : public PhysicsTest {
 protected:
  std::vector<std::string> log;

  // Steps until the log holds `text` (at most `limit` steps); the steps it took.
  int StepUntil(const std::string& text, int limit = 200) {
    for (int i = 1; i <= limit; ++i) {
      StepPhysics();
      if (std::find(log.begin(), log.end(), text) != log.end()) return i;
    }
    return -1;
  }
  long CountOf(const std::string& text) const { return std::count(log.begin(), log.end(), text); }
};

TEST_F(ContactCallbacksTest, EnterStayExitReachBothObjectsWithTheirSideOfTheContact) {
  SceneObject* floor = Ground("floor", {0.0f, 0.0f}, {10.0f, 1.0f});
  SceneObject* ball = Ball("ball", {0.0f, 1.2f});
  Record(floor, log);
  ContactRecorder* seen = Record(ball, log);
  ASSERT_GT(StepUntil("ball: Enter floor"), 0);
  EXPECT_EQ(CountOf("floor: Enter ball"), 1);
  // The ball's view: the floor pushes up, and moves up relative to the falling ball.
  EXPECT_NEAR(seen->lastNormal.y, 1.0f, 1e-4f);
  EXPECT_GT(seen->lastRelativeVelocity.y, 0.0f);
  EXPECT_GE(seen->lastContactCount, 1);

  log.clear();
  StepPhysics(3);
  EXPECT_EQ(CountOf("ball: Stay floor"), 3);
  EXPECT_EQ(CountOf("floor: Stay ball"), 3);
  EXPECT_EQ(log.size(), 6u);

  log.clear();
  ball->transform()->set_position(Vector3(0.0f, 5.0f, 0.0f));
  StepPhysics();
  EXPECT_EQ(log, (std::vector<std::string>{"floor: Exit ball", "ball: Exit floor"}));
  log.clear();
  StepPhysics(3);
  EXPECT_TRUE(log.empty());
}

TEST_F(ContactCallbacksTest, TriggersOnStaticCollidersAndRestingBodiesThatSleep) {
  SceneObject* zone = Ground("zone", {0.0f, 0.0f}, {2.0f, 2.0f});
  zone->GetComponent<Collider2D>()->set_isTrigger(true);
  SceneObject* floor = Ground("floor", {0.0f, -3.0f}, {10.0f, 1.0f});
  SceneObject* ball = Ball("ball", {0.0f, 2.0f}, 0.25f);
  Record(zone, log);
  Record(ball, log);
  (void)floor;
  ASSERT_GT(StepUntil("ball: TriggerEnter zone"), 0);
  EXPECT_EQ(CountOf("zone: TriggerEnter ball"), 1);
  ASSERT_GT(StepUntil("ball: TriggerExit zone"), 0);
  EXPECT_EQ(CountOf("zone: TriggerExit ball"), 1);
  EXPECT_GT(CountOf("ball: TriggerStay zone"), 0);
  EXPECT_EQ(CountOf("ball: TriggerStay zone"), CountOf("zone: TriggerStay ball"));
  // It lands on the floor (no recorder there, the ball hears it) and goes to sleep: no Stays then.
  ASSERT_GT(StepUntil("ball: Enter floor"), 0);
  StepPhysics(200);
  ASSERT_TRUE(ball->GetComponent<Rigidbody2D>()->IsSleeping());
  log.clear();
  StepPhysics(5);
  EXPECT_TRUE(log.empty());
}

TEST_F(ContactCallbacksTest, TheLayerMatrixDecidesWhatCollides) {
  ProjectSettings settings = ProjectSettings::Defaults();
  settings.layers[8] = "Ghost";
  settings.layers[9] = "Wall";
  settings.SetLayersCollide(8, 9, false);
  ProjectSettings::SetCurrent(settings);

  SceneObject* wall = Ground("wall", {0.0f, 0.0f}, {10.0f, 1.0f});
  wall->set_layer(9);
  SceneObject* ghost = Ball("ghost", {-2.0f, 1.2f});
  ghost->set_layer(8);
  SceneObject* solid = Ball("solid", {2.0f, 1.2f});
  Record(wall, log);
  StepPhysics(40);
  EXPECT_EQ(CountOf("wall: Enter solid"), 1);
  EXPECT_EQ(CountOf("wall: Enter ghost"), 0);
  EXPECT_LT(ghost->transform()->position().y, -0.5f);
  EXPECT_NEAR(solid->transform()->position().y, 1.0f, 0.02f);

  // A layer changed at run time refilters: the resting ball drops through.
  solid->set_layer(8);
  StepPhysics(30);
  EXPECT_EQ(CountOf("wall: Exit solid"), 1);
  EXPECT_LT(solid->transform()->position().y, -0.5f);

  // So does the matrix: both fall onto a lower wall that only collides once allowed.
  SceneObject* low = Ground("low", {0.0f, -20.0f}, {10.0f, 1.0f});
  low->set_layer(9);
  settings.SetLayersCollide(8, 9, true);
  ProjectSettings::SetCurrent(settings);
  StepPhysics(150);
  EXPECT_NEAR(ghost->transform()->position().y, -19.0f, 0.02f);
  EXPECT_NEAR(solid->transform()->position().y, -19.0f, 0.02f);
}

// Handlers change the world while callbacks are being delivered.
TEST_F(ContactCallbacksTest, HandlersDestroyAddRetypeDisableAndPushSafely) {
  SceneObject* floor = Ground("floor", {0.0f, 0.0f}, {40.0f, 1.0f});
  Record(floor, log);
  SceneObject* spawned = nullptr;
  struct Case {
    const char* name;
    std::function<void(ContactRecorder&, Collider2D* other)> onEnter;
  };
  SceneObject* ball = Ball("ball", {0.0f, 1.2f});
  ContactRecorder* r = Record(ball, log);

  // Destroys itself: the floor heard the Enter first (its collider is older), then nothing.
  r->handler = [](ContactRecorder& self, const char* kind, Collider2D*, Collision2D*) {
    if (std::string(kind) == "Enter") DestroyImmediate(self.sceneObject());
  };
  ASSERT_GT(StepUntil("ball: Enter floor"), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"floor: Enter ball", "ball: Enter floor"}));
  log.clear();
  StepPhysics(3);
  EXPECT_TRUE(log.empty());

  // Retypes itself to static: the contact ends in the same delivery.
  ball = Ball("ball", {0.0f, 1.2f});
  r = Record(ball, log);
  r->handler = [](ContactRecorder& self, const char* kind, Collider2D*, Collision2D*) {
    if (std::string(kind) == "Enter")
      self.GetComponent<Rigidbody2D>()->set_bodyType(RigidbodyType2D::Static);
  };
  ASSERT_GT(StepUntil("ball: Enter floor"), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"floor: Enter ball", "ball: Enter floor",
                                           "floor: Exit ball", "ball: Exit floor"}));
  EXPECT_EQ(ball->GetComponent<Rigidbody2D>()->velocity(), Vector2::zero());
  DestroyImmediate(ball);
  log.clear();

  // Pushes itself up and spawns a new body that lands later on its own.
  ball = Ball("ball", {5.0f, 1.2f});
  r = Record(ball, log);
  r->handler = [&](ContactRecorder& self, const char* kind, Collider2D*, Collision2D*) {
    if (std::string(kind) != "Enter" || spawned) return;
    self.GetComponent<Rigidbody2D>()->AddForce({0.0f, 20.0f}, ForceMode2D::Impulse);
    spawned = Ball("spawned", {-5.0f, 3.0f});
  };
  ASSERT_GT(StepUntil("ball: Enter floor"), 0);
  ASSERT_NE(spawned, nullptr);
  ASSERT_GT(StepUntil("floor: Exit ball"), 0);
  ASSERT_GT(StepUntil("floor: Enter spawned"), 0);
  DestroyImmediate(ball);
  DestroyImmediate(spawned);
  log.clear();

  // Disables the floor's collider: the Exit follows in the same delivery, then it falls.
  ball = Ball("ball", {0.0f, 1.2f});
  r = Record(ball, log);
  r->handler = [](ContactRecorder&, const char* kind, Collider2D* other, Collision2D*) {
    if (std::string(kind) == "Enter") other->set_enabled(false);
  };
  ASSERT_GT(StepUntil("ball: Enter floor"), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"floor: Enter ball", "ball: Enter floor",
                                           "floor: Exit ball", "ball: Exit floor"}));
  StepPhysics(40);
  EXPECT_LT(ball->transform()->position().y, 0.0f);
  floor->GetComponent<Collider2D>()->set_enabled(true);
  DestroyImmediate(ball);
  log.clear();

  // A handler on the floor destroys the other ball that lands in the same step: it hears
  // nothing more, and the survivor goes on.
  const Ref<SceneObject> a = Ball("a", {-3.0f, 1.2f});
  const Ref<SceneObject> b = Ball("b", {3.0f, 1.2f});
  Record(a.get(), log);
  Record(b.get(), log);
  ContactRecorder* floorRecorder = floor->GetComponent<ContactRecorder>();
  floorRecorder->handler = [&](ContactRecorder&, const char* kind, Collider2D* other,
                               Collision2D*) {
    if (std::string(kind) != "Enter") return;
    const Ref<SceneObject>& victim = other->sceneObject() == a.get() ? b : a;
    if (victim) DestroyImmediate(victim.get());
  };
  StepPhysics(20);
  const bool aLives = static_cast<bool>(a);
  const bool bLives = static_cast<bool>(b);
  EXPECT_NE(aLives, bLives);
  const std::string survivor = aLives ? "a" : "b";
  const std::string victim = aLives ? "b" : "a";
  EXPECT_EQ(CountOf(victim + ": Enter floor"), 0);
  EXPECT_EQ(CountOf("floor: Enter " + victim), 0);
  EXPECT_EQ(CountOf(survivor + ": Enter floor"), 1);
  EXPECT_GT(CountOf(survivor + ": Stay floor"), 0);
}

TEST_F(ContactCallbacksTest, AddingABodyInsideATriggerCallbackTakesOverItsColliders) {
  SceneObject* zone = Ground("zone", {0.0f, 0.0f}, {2.0f, 2.0f});
  zone->GetComponent<Collider2D>()->set_isTrigger(true);
  SceneObject* crate = Ground("crate", {10.0f, 5.0f}, {1.0f, 1.0f});
  SceneObject* ball = Ball("ball", {0.0f, 2.0f}, 0.25f);
  ContactRecorder* r = Record(ball, log);
  r->handler = [&](ContactRecorder&, const char* kind, Collider2D*, Collision2D*) {
    if (std::string(kind) == "TriggerEnter") {
      crate->AddComponent<Rigidbody2D>();
      EXPECT_EQ(crate->AddComponent<Rigidbody2D>(), nullptr);  // refused
    }
  };
  ASSERT_GT(StepUntil("ball: TriggerEnter zone"), 0);
  ASSERT_NE(crate->GetComponent<Rigidbody2D>(), nullptr);
  StepPhysics(10);
  EXPECT_LT(crate->transform()->position().y, 5.0f);
}

}  // namespace
}  // namespace alder::test
