// Rigid bodies against the closed forms of the world's integrator. Box2D integrates
// semi-implicitly: v' = (v + h (g s + F / m)) / (1 + h c), then x' = x + h v'. So from rest,
// after n steps, v_n = n h g and y_n = y_0 + h^2 g n (n + 1) / 2; with damping alone
// v_n = v_0 / (1 + h c)^n; an impulse J changes v by J / m at once; a force F held for one step
// by F h / m.
#include <cmath>
#include <cstring>

#include "engine/core/loop/time.hpp"
#include "engine/core/routine/yield.hpp"
#include "engine/core/settings/project_settings.hpp"
#include "tests/engine/physics/physics_fixture.hpp"
#include "tests/support/log_capture.hpp"

namespace alder::test {
namespace {

// Acts on bodies through Rigidbody2D, runs a counted number of fixed steps and compares velocity
// and pose with values worked out in the test. The first tests cover forces and damping; later
// ones cover type switches, the exchange of poses between body and transform, constraints,
// callback order, bodies leaving the world and repeatability. Gravity and time scale are set
// engine-wide, so tests set them before the steps they affect, and those that need several fresh
// worlds call Reset.
class RigidbodyTest : public PhysicsTest {};

TEST_F(RigidbodyTest, FreeFallFollowsTheDiscreteFormulaAndReachesTheTransform) {
  SceneObject* ball = Ball("ball", {0.0f, 10.0f});
  auto* rb = ball->GetComponent<Rigidbody2D>();
  const float g = Physics2D::gravity().y;
  ASSERT_FLOAT_EQ(g, -9.81f);
  for (int n = 1; n <= 40; ++n) {
    StepPhysics();
    // For n = 2 the sum 1 + 2 = 3 gives 10 - 0.0004 * 9.81 * 3 = 9.988228. The continuous formula
    // g t^2 / 2 would miss this by more than the tolerance.
    const float expectedY = 10.0f + kH * kH * g * static_cast<float>(n * (n + 1)) / 2.0f;
    ASSERT_NEAR(rb->velocity().y, n * kH * g, 1e-4f) << "step " << n;
    ASSERT_NEAR(rb->position().y, expectedY, 1e-4f) << "step " << n;
    // Exact equality: the transform must hold the body's own value after each step, with no
    // rounding on the way.
    ASSERT_EQ(ball->transform()->position().y, rb->position().y);
  }
  EXPECT_EQ(rb->velocity().x, 0.0f);
}

TEST_F(RigidbodyTest, GravityScaleAndWorldGravityScaleTheFall) {
  Physics2D::set_gravity({0.0f, -4.0f});
  auto* rb = Ball("ball", {0.0f, 0.0f})->GetComponent<Rigidbody2D>();
  rb->set_gravityScale(0.5f);
  StepPhysics(10);
  // The factors multiply: -4 * 0.5 = -2, and ten steps of 0.02 make -0.4.
  EXPECT_NEAR(rb->velocity().y, 10 * kH * -2.0f, 1e-5f);
}

TEST_F(RigidbodyTest, DampingForcesImpulsesAndTorquesMatchClosedForms) {
  struct Case {
    const char* name;
    std::function<void(Rigidbody2D&)> act;
    // Zero steps means the result must be readable straight after the call, which is how impulses
    // are told from forces.
    int steps;
    float vx, omegaDegrees;
  };
  const float m = 2.0f, c = 0.5f, v0 = 10.0f;
  // Inertia of a disc of radius 0.5 and mass 2 about its centre: m r^2 / 2.
  const float inertia = 0.5f * m * 0.25f;
  const Case cases[] = {
      {"damping",
       [&](Rigidbody2D& rb) {
         // 1 + 0.02 * 0.5 = 1.01 divides the speed on each step, so 25 steps bring 10 down to
         // about 7.8.
         rb.set_drag(c), rb.set_velocity({v0, 0.0f});
       },
       25, v0 / std::pow(1.0f + kH * c, 25.0f), 0.0f},
      {"impulse",
       [](Rigidbody2D& rb) {
         rb.AddForce({3.0f, 0.0f}, ForceMode2D::Impulse);
       },
       0, 3.0f / m, 0.0f},
      {"force for one step",
       [](Rigidbody2D& rb) {
         // Without a mode the force acts over the step: 3 * 0.02 / 2 = 0.03.
         rb.AddForce({3.0f, 0.0f});
       },
       1, 3.0f * kH / m, 0.0f},
      {"force is cleared after the step",
       [](Rigidbody2D& rb) {
         // The speed stays at 0.03 after five steps; a force that was kept would have reached
         // 0.15.
         rb.AddForce({3.0f, 0.0f});
       },
       5, 3.0f * kH / m, 0.0f},
      {"torque", [](Rigidbody2D& rb) { rb.AddTorque(0.5f); }, 1, 0.0f,
       0.5f * kH / inertia * Mathf::Rad2Deg},
      {"angular impulse", [](Rigidbody2D& rb) { rb.AddTorque(0.5f, ForceMode2D::Impulse); }, 0,
       0.0f, 0.5f / inertia * Mathf::Rad2Deg},
      {"impulse off the centre also turns",
       [](Rigidbody2D& rb) {
         // A push along +x applied 0.5 above the centre has a moment of -0.5 * 3 = -1.5, so the
         // disc turns clockwise at 1.5 / 0.25 = 6 radians per second.
         rb.AddForceAtPosition({3.0f, 0.0f}, {0.0f, 0.5f}, ForceMode2D::Impulse);
       },
       0, 3.0f / m, -0.5f * 3.0f / inertia * Mathf::Rad2Deg},
      {"relative force on a turned body",
       [](Rigidbody2D& rb) {
         // A quarter turn maps the local direction (0, -1) to world (1, 0), so the body's downward
         // push must come out along +x.
         rb.set_rotation(90.0f);
         rb.AddRelativeForce({0.0f, -3.0f}, ForceMode2D::Impulse);
       },
       0, 3.0f / m, 0.0f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A new world for each row keeps one row's velocity and drag out of the next.
    Reset();
    Physics2D::set_gravity(Vector2::zero());
    auto* rb = Ball("ball", {0.0f, 0.0f})->GetComponent<Rigidbody2D>();
    rb->set_mass(m);
    // Angular drag would shrink the torque row's result during its step.
    rb->set_angularDrag(0.0f);
    // Setting the mass must rescale the inertia too, since the angular rows divide by it.
    EXPECT_NEAR(rb->inertia(), inertia, 1e-6f);
    k.act(*rb);
    StepPhysics(k.steps);
    EXPECT_NEAR(rb->velocity().x, k.vx, 1e-5f);
    EXPECT_NEAR(rb->angularVelocity(), k.omegaDegrees, 1e-3f);
  }
}

TEST_F(RigidbodyTest, BodyTypesSwitchAtRunTime) {
  SceneObject* ball = Ball("ball", {0.0f, 0.0f});
  auto* rb = ball->GetComponent<Rigidbody2D>();
  rb->set_mass(4.0f);
  StepPhysics(5);
  // The body has to be falling, or the stop checked next would prove nothing.
  ASSERT_LT(rb->velocity().y, 0.0f);

  // Static: stopped at once, and stays put.
  rb->set_bodyType(RigidbodyType2D::Static);
  EXPECT_EQ(rb->velocity(), Vector2::zero());
  const float y = rb->position().y;
  // A static body ignores this write: both pose and velocity are checked after the steps.
  rb->set_velocity({1.0f, 1.0f});
  StepPhysics(5);
  EXPECT_EQ(rb->position().y, y);
  EXPECT_EQ(rb->velocity(), Vector2::zero());

  // Kinematic: no gravity, keeps its velocity.
  rb->set_bodyType(RigidbodyType2D::Kinematic);
  EXPECT_TRUE(rb->isKinematic());
  rb->set_velocity({1.0f, 0.0f});
  StepPhysics(10);
  EXPECT_NEAR(rb->position().x, 10 * kH, 1e-5f);
  EXPECT_EQ(rb->position().y, y);
  EXPECT_EQ(rb->velocity(), Vector2(1.0f, 0.0f));

  // Dynamic again: the authored mass holds (an impulse gives J / m).
  rb->set_bodyType(RigidbodyType2D::Dynamic);
  // Clears the velocity kept from the kinematic phase, so the impulse alone shows: 8 / 4 = 2. A
  // mass lost in the type switches would change that figure.
  rb->set_velocity(Vector2::zero());
  rb->AddForce({8.0f, 0.0f}, ForceMode2D::Impulse);
  EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-6f);
  StepPhysics();
  EXPECT_NEAR(rb->velocity().y, kH * -9.81f, 1e-5f);
}

TEST_F(RigidbodyTest, TransformWritesTeleportAndMovePositionArrivesInOneStep) {
  SceneObject* ball = Ball("ball", {0.0f, 0.0f});
  auto* rb = ball->GetComponent<Rigidbody2D>();
  // With no gravity, the teleport and the set velocity are all that move the body.
  rb->set_gravityScale(0.0f);
  rb->set_velocity({1.0f, 0.0f});
  StepPhysics();
  ball->transform()->set_position(Vector3(5.0f, 5.0f, 2.0f));
  ball->transform()->set_rotation(Quaternion::Euler(0.0f, 0.0f, 30.0f));
  StepPhysics();
  // The new pose is taken over before the step integrates, so one step at speed 1 is added: 5 +
  // 0.02.
  EXPECT_NEAR(rb->position().x, 5.0f + kH, 1e-5f);
  EXPECT_NEAR(rb->position().y, 5.0f, 1e-6f);
  EXPECT_NEAR(rb->rotation(), 30.0f, 1e-3f);
  EXPECT_EQ(ball->transform()->position().z, 2.0f);  // depth is the transform's own
  EXPECT_EQ(rb->velocity(), Vector2(1.0f, 0.0f));    // a teleport keeps the velocity

  rb->set_bodyType(RigidbodyType2D::Kinematic);
  rb->MovePosition({7.0f, 6.0f});
  StepPhysics();
  EXPECT_NEAR(rb->position().x, 7.0f, 1e-4f);
  EXPECT_NEAR(rb->position().y, 6.0f, 1e-4f);
  // Covering about 2 units in x in one step needs a speed near 100. None of it may remain in the
  // velocity read afterwards.
  EXPECT_EQ(rb->velocity(), Vector2(1.0f, 0.0f));

  // A child's world pose is what the body gets and what comes back.
  SceneObject* parent = Object("parent", {1.0f, 1.0f});
  SceneObject* child = Ball("child", {0.0f, 0.0f});
  // Passing false keeps the local position at (0, 0), so the child's world position becomes the
  // parent's (1, 1).
  child->transform()->SetParent(parent->transform(), false);
  StepPhysics();
  auto* childBody = child->GetComponent<Rigidbody2D>();
  EXPECT_NEAR(childBody->position().x, 1.0f, 1e-6f);
  // Gravity is on for the child, so y has already dropped; it is compared with the body's value,
  // not with 1.
  EXPECT_NEAR(child->transform()->position().y, childBody->position().y, 1e-5f);
}

TEST_F(RigidbodyTest, ConstraintsFreezeRotationAndPosition) {
  Physics2D::set_gravity(Vector2::zero());
  auto* rb = Ball("ball", {0.0f, 0.0f})->GetComponent<Rigidbody2D>();
  rb->set_constraints(RigidbodyConstraints2D::FreezeRotation);
  rb->AddTorque(5.0f, ForceMode2D::Impulse);
  StepPhysics(3);
  EXPECT_EQ(rb->rotation(), 0.0f);
  // The zero tolerance makes this exact: freezing rotation must not disturb the mass.
  EXPECT_NEAR(rb->mass(), 1.0f, 0.0f);

  // This replaces the earlier constraint. x must stay at exactly 0 despite a speed of 3, while y
  // moves 3 * 0.02 * 2 = 0.12.
  rb->set_constraints(RigidbodyConstraints2D::FreezePositionX);
  rb->set_velocity({3.0f, 2.0f});
  StepPhysics(3);
  EXPECT_EQ(rb->position().x, 0.0f);
  EXPECT_NEAR(rb->position().y, 3 * kH * 2.0f, 1e-5f);
}

TEST_F(RigidbodyTest, NothingStepsAtTimeScaleZeroAndStepsFollowTheFixedOrder) {
  std::vector<std::string> order;
  class Stepper : public ActorBehaviour {
   public:
    std::vector<std::string>* order = nullptr;
    Rigidbody2D* rb = nullptr;

   protected:
    void FixedUpdate() override {
      order->push_back("FixedUpdate y=" + std::to_string(rb->position().y));
    }
  };
  SceneObject* ball = Ball("ball", {0.0f, 0.0f});
  auto* stepper = ball->AddComponent<Stepper>();
  stepper->order = &order;
  stepper->rb = ball->GetComponent<Rigidbody2D>();
  // The pointers come in as parameters because a coroutine copies those into its frame; captures
  // would stay in the lambda object and depend on its lifetime.
  auto watch = [](std::vector<std::string>* out, Rigidbody2D* rb) -> Routine {
    // Two waits but one step: the second wait must still be pending at the end, or order would
    // hold a third entry.
    for (int i = 0; i < 2; ++i) {
      co_yield WaitForFixedUpdate{};
      out->push_back("WaitForFixedUpdate y=" + std::to_string(rb->position().y));
    }
  };
  Step(0.0f);  // Start
  stepper->StartCoroutine(watch(&order, stepper->rb));
  Time::set_timeScale(0.0f);
  Frames(10, kH);
  // This also shows that the zero-length frame which ran Start made no fixed step.
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(stepper->rb->position().y, 0.0f);
  Time::set_timeScale(1.0f);
  StepPhysics();
  // FixedUpdate sees the pose before the step, the routine the pose after it.
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0], "FixedUpdate y=0.000000");
  // Both sides go through std::to_string, so they are compared to six decimals: one step of fall
  // is -0.003924.
  EXPECT_EQ(order[1], "WaitForFixedUpdate y=" + std::to_string(kH * kH * -9.81f));
}

TEST_F(RigidbodyTest, SimulatedAndInactiveBodiesLeaveTheWorld) {
  Ground("floor", {0.0f, -1.0f}, {10.0f, 1.0f});
  SceneObject* ball = Ball("ball", {0.0f, 3.0f});
  auto* rb = ball->GetComponent<Rigidbody2D>();
  rb->set_simulated(false);
  StepPhysics(5);
  EXPECT_EQ(rb->position().y, 3.0f);
  // A body that is not simulated takes its collider out of queries as well.
  EXPECT_EQ(Physics2D::OverlapPoint({0.0f, 3.0f}), nullptr);
  rb->set_simulated(true);
  // Switching it back on takes effect at once, with no step in between.
  EXPECT_EQ(Physics2D::OverlapPoint({0.0f, 3.0f}), ball->GetComponent<Collider2D>());
  ball->SetActive(false);
  StepPhysics(5);
  EXPECT_EQ(rb->position().y, 3.0f);
  ball->SetActive(true);
  // A single step is enough to show the reactivated body falling again.
  StepPhysics();
  EXPECT_LT(rb->position().y, 3.0f);
}

TEST_F(RigidbodyTest, ASecondBodyIsRefusedWithTheEnginesError) {
  LogCapture logs;
  SceneObject* ball = Ball("Hero", {0.0f, 0.0f});
  auto* first = ball->GetComponent<Rigidbody2D>();
  EXPECT_EQ(ball->AddComponent<Rigidbody2D>(), nullptr);
  EXPECT_TRUE(logs.Contains(LogType::Error,
                            "Can't add component 'Rigidbody2D' to Hero because such a component is "
                            "already added to the game object!"));
  // The refused add must leave the first body as it was: still the one component, still attached
  // to the collider and still falling.
  EXPECT_EQ(ball->GetComponents<Rigidbody2D>().size(), 1u);
  EXPECT_EQ(ball->GetComponent<Collider2D>()->attachedRigidbody(), first);
  StepPhysics();
  EXPECT_LT(first->position().y, 0.0f);
}

// Same scene, same steps: the same poses, bit for bit.
TEST_F(RigidbodyTest, SameStepsGiveBitIdenticalPoses) {
  auto run = [this] {
    // Both runs must start from an equally empty world, or leftovers of the first would change the
    // second.
    Reset();
    Ground("floor", {0.0f, -1.0f}, {20.0f, 1.0f});
    std::vector<Rigidbody2D*> bodies;
    // Six columns and five rows. Ball 7 is in column 1, row 1, at x = 0.9 - 2.5 = -1.6 and y =
    // 2.1, with radius 0.41. Diameters stay at or below 0.84 against a spacing of 0.9, so no balls
    // overlap at the start.
    for (int i = 0; i < 30; ++i) {
      SceneObject* b = Ball("b" + std::to_string(i),
                            {static_cast<float>(i % 6) * 0.9f - 2.5f, 1.0f + (i / 6) * 1.1f},
                            0.4f + 0.01f * static_cast<float>(i % 3));
      b->GetComponent<Collider2D>()->set_bounciness(0.3f);
      bodies.push_back(b->GetComponent<Rigidbody2D>());
      // Uneven spins from 0 to 0.4 make the columns behave differently and give the contact solver
      // varied work.
      bodies.back()->AddTorque(0.1f * static_cast<float>(i % 5), ForceMode2D::Impulse);
    }
    StepPhysics(150);
    // Poses are copied out as plain floats because the next Reset replaces the world these
    // pointers refer to.
    std::vector<float> poses;
    for (Rigidbody2D* rb : bodies) {
      poses.push_back(rb->position().x);
      poses.push_back(rb->position().y);
      poses.push_back(rb->rotation());
    }
    return poses;
  };
  const std::vector<float> first = run();
  const std::vector<float> second = run();
  ASSERT_EQ(first.size(), second.size());
  // Comparing bytes is stricter than ==, which would let 0.0 match -0.0. The size assertion above
  // keeps the read within both vectors.
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace alder::test
