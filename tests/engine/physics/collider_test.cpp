// Colliders: their shapes, the static body they sit on without a rigid body, and the rigid body
// that takes them over when it is added at run time.
#include "engine/physics/capsule_collider2d.hpp"
#include "engine/physics/edge_collider2d.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

namespace alder::test {
namespace {

// Adds nothing to PhysicsTest; gtest names a suite after its fixture, so this gives the collider
// tests a suite of their own.
class ColliderTest : public PhysicsTest {};

TEST_F(ColliderTest, ShapesBoundsAndPointTests) {
  // Bounds and points are in the object's own space, before it is moved and scaled. Most outside
  // points lie within the bounds but off the shape: for the circle, (0.4, 0.4) is 0.57 from the
  // centre, past the radius of 0.5, so a plain box test would fail.
  struct Case {
    const char* name;
    std::function<Collider2D*(SceneObject*)> make;
    int shapes;
    Vector2 min, max;
    Vector2 inside, outside;
  };
  const Case cases[] = {
      {"circle",
       [](SceneObject* o) { return o->AddComponent<CircleCollider2D>(); },
       1,
       {-0.5f, -0.5f},
       {0.5f, 0.5f},
       {0.3f, 0.3f},
       {0.4f, 0.4f}},
      {"box with offset",
       [](SceneObject* o) {
         auto* b = o->AddComponent<BoxCollider2D>();
         b->set_size({2.0f, 1.0f});
         // The offset moves the box's centre to x = 1, so its width of 2 spans 0 to 2.
         b->set_offset({1.0f, 0.0f});
         return b;
       },
       1,
       {0.0f, -0.5f},
       {2.0f, 0.5f},
       {1.9f, 0.4f},
       {-0.1f, 0.0f}},
      {"vertical capsule: a box and two circles",
       [](SceneObject* o) {
         auto* c = o->AddComponent<CapsuleCollider2D>();
         // Width 1 gives end circles of radius 0.5 centred at y = 1 and -1, with a box of height 2
         // between them. The outside point (0.45, 1.45) is 0.64 from the upper centre, so it falls
         // in the rounded-off corner.
         c->set_size({1.0f, 3.0f});
         return c;
       },
       3,
       {-0.5f, -1.5f},
       {0.5f, 1.5f},
       {0.0f, 1.4f},
       {0.45f, 1.45f}},
      {"horizontal capsule",
       [](SceneObject* o) {
         auto* c = o->AddComponent<CapsuleCollider2D>();
         c->set_size({3.0f, 1.0f});
         c->set_direction(CapsuleDirection2D::Horizontal);
         return c;
       },
       3,
       {-1.5f, -0.5f},
       {1.5f, 0.5f},
       {1.4f, 0.0f},
       {1.45f, 0.45f}},
      {"capsule no longer than wide is a circle",
       [](SceneObject* o) {
         auto* c = o->AddComponent<CapsuleCollider2D>();
         // With equal sides no straight part is left between the ends, so one circle replaces the
         // three shapes.
         c->set_size({1.0f, 1.0f});
         return c;
       },
       1,
       {-0.5f, -0.5f},
       {0.5f, 0.5f},
       {0.0f, 0.45f},
       {0.45f, 0.45f}},
      {"edge through three points",
       [](SceneObject* o) {
         auto* e = o->AddComponent<EdgeCollider2D>();
         const Vector2 pts[] = {{-1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}};
         EXPECT_TRUE(e->SetPoints(pts));
         // A single point makes no segment and is refused. The two shapes expected below show that
         // the earlier three points stay in place.
         EXPECT_FALSE(e->SetPoints(std::span<const Vector2>(pts, 1)));
         return e;
       },
       2,
       {-1.0f, 0.0f},
       {1.0f, 1.0f},
       {9.0f, 9.0f},
       {0.0f, 0.5f}},
  };
  // Expected values become world values as (10, 0) + 2 * local: the circle's left edge at -0.5 is
  // expected at x = 9.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Reset();
    // Placed by its transform on the static body: moved 10 right, scaled by 2.
    SceneObject* o = Object("o", {10.0f, 0.0f});
    o->transform()->set_localScale(Vector3(2.0f, 2.0f, 1.0f));
    Collider2D* c = k.make(o);
    EXPECT_EQ(c->shapeCount(), k.shapes);
    EXPECT_EQ(c->attachedRigidbody(), nullptr);
    const Bounds b = c->bounds();
    const float slop = 0.011f;  // Box2D pads polygons by its skin
    EXPECT_NEAR(b.min().x, 10.0f + 2.0f * k.min.x, slop);
    EXPECT_NEAR(b.min().y, 2.0f * k.min.y, slop);
    EXPECT_NEAR(b.max().x, 10.0f + 2.0f * k.max.x, slop);
    EXPECT_NEAR(b.max().y, 2.0f * k.max.y, slop);
    const Vector2 in = Vector2(10.0f, 0.0f) + 2.0f * k.inside;
    const Vector2 out = Vector2(10.0f, 0.0f) + 2.0f * k.outside;
    // An edge encloses no area and has no inside point. Its (9, 9) marks that, and this check
    // skips it.
    if (k.inside.x < 5.0f) {
      EXPECT_TRUE(c->OverlapPoint(in));
    }
    EXPECT_FALSE(c->OverlapPoint(out));
  }
}

TEST_F(ColliderTest, StaticCollidersFollowTheirTransformAndStopBodies) {
  SceneObject* floor = Ground("floor", {0.0f, 0.0f}, {4.0f, 1.0f});
  auto* box = floor->GetComponent<BoxCollider2D>();
  SceneObject* ball = Ball("ball", {0.0f, 2.0f});
  StepPhysics(100);
  // Resting on the floor's top (0.5) with the ball's radius (0.5), within Box2D's slop.
  EXPECT_NEAR(ball->transform()->position().y, 1.0f, 0.02f);

  // Moving the transform of a collider without a rigid body must carry its shape along by the next
  // step: the old place has to be empty as well as the new one filled.
  floor->transform()->set_position(Vector3(20.0f, 0.0f, 0.0f));
  StepPhysics();
  EXPECT_TRUE(box->OverlapPoint({20.0f, 0.0f}));
  EXPECT_FALSE(box->OverlapPoint({0.0f, 0.0f}));
  // The ball had come to rest, so losing its support has to set it moving again, from a height of
  // 1 to below 0.
  StepPhysics(30);
  EXPECT_LT(ball->transform()->position().y, 0.0f);  // nothing under it now
}

TEST_F(ColliderTest, ABodyAddedAtRunTimeTakesOverAndRemovedGivesBack) {
  SceneObject* o = Object("crate", {0.0f, 5.0f});
  auto* box = o->AddComponent<BoxCollider2D>();
  auto* circle = o->AddComponent<CircleCollider2D>();
  circle->set_offset({0.0f, 1.0f});
  StepPhysics(5);
  // Exact comparison is fine here: a static body is not moved by gravity, so no rounding enters.
  EXPECT_EQ(o->transform()->position().y, 5.0f);  // static body: stays

  auto* rb = o->AddComponent<Rigidbody2D>();
  rb->set_mass(3.0f);
  // Both existing colliders must move to the new body at once, before any step.
  EXPECT_EQ(box->attachedRigidbody(), rb);
  EXPECT_EQ(circle->attachedRigidbody(), rb);
  EXPECT_EQ(rb->attachedColliderCount(), 2);
  // The centre is weighted by area: the box has area 1 at y = 5, the circle 0.785 at y = 6, which
  // gives about 5.44. The mass of 3 scales both parts alike and does not shift it.
  EXPECT_NEAR(rb->worldCenterOfMass().y, 5.0f + 1.0f * 3.14159f * 0.25f / (1.0f + 3.14159f * 0.25f),
              1e-3f);
  StepPhysics(5);
  const float fallen = o->transform()->position().y;
  EXPECT_LT(fallen, 5.0f);
  // The circle's offset of 1 is kept relative to the falling object, so its centre is looked for
  // above the new height.
  EXPECT_TRUE(circle->OverlapPoint({0.0f, fallen + 1.0f}));

  // The colliders return to a static body where the object is now, not at its starting height of
  // 5, and stay there through further steps.
  DestroyImmediate(rb);
  EXPECT_EQ(box->attachedRigidbody(), nullptr);
  EXPECT_EQ(box->shapeCount(), 1);
  StepPhysics(5);
  EXPECT_EQ(o->transform()->position().y, fallen);
  EXPECT_TRUE(circle->OverlapPoint({0.0f, fallen + 1.0f}));
}

TEST_F(ColliderTest, PropertyChangesAndEnableSwitchRebuildShapes) {
  SceneObject* o = Object("o", {0.0f, 0.0f});
  auto* c = o->AddComponent<CircleCollider2D>();
  // The default radius is below 0.8, so the same point is first outside and then inside. No step
  // runs in this test: each change must show in the very next query.
  EXPECT_FALSE(c->OverlapPoint({0.8f, 0.0f}));
  c->set_radius(1.0f);
  EXPECT_TRUE(c->OverlapPoint({0.8f, 0.0f}));
  c->set_enabled(false);
  // Disabling removes the shapes themselves, so world queries miss the collider too, and enabling
  // builds them again.
  EXPECT_EQ(c->shapeCount(), 0);
  EXPECT_EQ(Physics2D::OverlapPoint({0.8f, 0.0f}), nullptr);
  c->set_enabled(true);
  EXPECT_EQ(Physics2D::OverlapPoint({0.8f, 0.0f}), c);
  c->set_isTrigger(true);
  EXPECT_TRUE(c->isTrigger());
  EXPECT_EQ(Physics2D::OverlapPoint({0.8f, 0.0f}), c);  // queries hit triggers by default
  // This setting belongs to the whole of Physics2D: the collider is unchanged and still a trigger,
  // but queries now pass over it.
  Physics2D::set_queriesHitTriggers(false);
  EXPECT_EQ(Physics2D::OverlapPoint({0.8f, 0.0f}), nullptr);
}

TEST_F(ColliderTest, BouncinessAndFrictionReachTheContacts) {
  // Without gravity only the wall can change the ball's velocity, so the final speed shows the
  // bounce alone.
  Physics2D::set_gravity(Vector2::zero());
  Ground("wall", {3.0f, 0.0f}, {1.0f, 10.0f})->GetComponent<Collider2D>()->set_bounciness(1.0f);
  SceneObject* ball = Ball("ball", {0.0f, 0.0f});
  // The material is friction first, then bounciness: no friction and a full bounce.
  ball->GetComponent<Collider2D>()->set_sharedMaterial({0.0f, 1.0f});
  auto* rb = ball->GetComponent<Rigidbody2D>();
  // The ball touches the wall when its centre reaches x = 2. The speed is well above the threshold
  // under which Box2D lets an impact die without a bounce, so it comes back at -5.
  rb->set_velocity({5.0f, 0.0f});
  StepPhysics(40);
  EXPECT_NEAR(rb->velocity().x, -5.0f, 1e-3f);
  EXPECT_EQ(ball->GetComponent<Collider2D>()->friction(), 0.0f);
}

}  // namespace
}  // namespace alder::test
