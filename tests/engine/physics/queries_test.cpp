// Physics2D queries: overlaps and ray casts with layer masks, triggers, contact filters and
// rays that start inside a collider.
#include <array>

#include "engine/physics/capsule_collider2d.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

namespace alder::test {
namespace {

// Asks Physics2D what rays and shapes touch in a small fixed scene and compares the answers with
// distances worked out from the box edges. SetUp places the colliders without rigid bodies, so
// they stay put and the four pointers can serve as expected results. Some tests change a
// query-wide setting partway through, so the checks above that point depend on the starting value
// and must stay above it.
class QueriesTest : public PhysicsTest {
 protected:
  // Three boxes along x at 2, 4 and 6 (1 wide), a trigger circle at (4, 3), layers 0, 8, 0.
  void SetUp() override {
    PhysicsTest::SetUp();
    Physics2D::set_gravity(Vector2::zero());
    near = Ground("near", {2.0f, 0.0f}, {1.0f, 1.0f})->GetComponent<Collider2D>();
    mid = Ground("mid", {4.0f, 0.0f}, {1.0f, 1.0f})->GetComponent<Collider2D>();
    // Mid is alone on layer 8, so the masks ~1 and 1 << 8 both single it out along the row.
    mid->sceneObject()->set_layer(8);
    far = Ground("far", {6.0f, 0.0f}, {1.0f, 1.0f})->GetComponent<Collider2D>();
    SceneObject* t = Object("trigger", {4.0f, 3.0f});
    trigger = t->AddComponent<CircleCollider2D>();
    trigger->set_isTrigger(true);
    StepPhysics();  // layers reach the filter cache
  }
  Collider2D *near = nullptr, *mid = nullptr, *far = nullptr, *trigger = nullptr;
};

TEST_F(QueriesTest, RaycastFindsTheNearestHitWithinMaskAndDistance) {
  RaycastHit2D hit = Physics2D::Raycast({0.0f, 0.0f}, {1.0f, 0.0f});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider, near);
  // Near is 1 wide and centred at 2, so its left face is at 2 - 0.5 = 1.5.
  EXPECT_NEAR(hit.point.x, 1.5f, 1e-4f);
  EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-5f);
  EXPECT_EQ(hit.transform(), near->transform());
  EXPECT_EQ(hit.rigidbody(), nullptr);

  // Too short, masked out, pointing away, zero direction.
  EXPECT_FALSE(Physics2D::Raycast({0.0f, 0.0f}, {1.0f, 0.0f}, 1.0f));
  hit = Physics2D::Raycast({0.0f, 0.0f}, {2.0f, 0.0f}, 100.0f, ~1);  // everything but layer 0
  EXPECT_EQ(hit.collider, mid);
  // The direction is normalized first: mid's face at 3.5 over a reach of 100 gives 0.035. If the
  // length 2 counted, it would be 0.0175.
  EXPECT_NEAR(hit.fraction, 3.5f / 100.0f, 1e-6f);
  EXPECT_FALSE(Physics2D::Raycast({0.0f, 0.0f}, {-1.0f, 0.0f}));
  EXPECT_FALSE(Physics2D::Raycast({0.0f, 0.0f}, {0.0f, 0.0f}));
}

TEST_F(QueriesTest, RaysStartingInsideHitAtFractionZeroUnlessSwitchedOff) {
  RaycastHit2D hit = Physics2D::Raycast({4.1f, 0.2f}, {1.0f, 0.0f});
  EXPECT_EQ(hit.collider, mid);
  EXPECT_EQ(hit.fraction, 0.0f);
  EXPECT_EQ(hit.distance, 0.0f);
  EXPECT_EQ(hit.point, Vector2(4.1f, 0.2f));
  // A ray that starts inside has no surface to take a normal from, so it gets the reversed ray
  // direction.
  EXPECT_EQ(hit.normal, Vector2(-1.0f, 0.0f));

  std::array<RaycastHit2D, 8> hits;
  // Mid holds the start point and far lies ahead; near is behind the origin and is not counted.
  EXPECT_EQ(Physics2D::RaycastNonAlloc({4.1f, 0.2f}, {1.0f, 0.0f}, hits), 2);
  EXPECT_EQ(hits[0].collider, mid);
  EXPECT_EQ(hits[1].collider, far);

  // The collider around the start is now skipped, so the first hit is far's left face: 5.5 - 4.1 =
  // 1.4.
  Physics2D::set_queriesStartInColliders(false);
  hit = Physics2D::Raycast({4.1f, 0.2f}, {1.0f, 0.0f});
  EXPECT_EQ(hit.collider, far);
  EXPECT_NEAR(hit.distance, 1.4f, 1e-4f);
  EXPECT_EQ(Physics2D::RaycastNonAlloc({4.1f, 0.2f}, {1.0f, 0.0f}, hits), 1);
}

TEST_F(QueriesTest, RaycastAllAndNonAllocAreSortedAndBounded) {
  std::vector<RaycastHit2D> all = Physics2D::RaycastAll({0.0f, 0.0f}, {1.0f, 0.0f});
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].collider, near);
  EXPECT_EQ(all[1].collider, mid);
  EXPECT_EQ(all[2].collider, far);
  EXPECT_LT(all[0].distance, all[1].distance);

  std::array<RaycastHit2D, 2> two;
  // Three boxes lie on the ray but there are two slots. They must hold the two nearest hits, in
  // order, not whichever two were met first.
  EXPECT_EQ(Physics2D::RaycastNonAlloc({0.0f, 0.0f}, {1.0f, 0.0f}, two), 2);
  EXPECT_EQ(two[0].collider, near);
  EXPECT_EQ(two[1].collider, mid);
  // With no room there is nothing to write, and the count is 0.
  EXPECT_EQ(Physics2D::RaycastNonAlloc({0.0f, 0.0f}, {1.0f, 0.0f}, std::span<RaycastHit2D>()), 0);

  ContactFilter2D filter;
  filter.SetLayerMask(1 << 8);
  std::array<RaycastHit2D, 4> filtered;
  EXPECT_EQ(Physics2D::Raycast({0.0f, 0.0f}, {1.0f, 0.0f}, filter, filtered), 1);
  EXPECT_EQ(filtered[0].collider, mid);

  // Through the trigger: hit by the plain forms (queries hit triggers), not by a default filter.
  EXPECT_EQ(Physics2D::Raycast({0.0f, 3.0f}, {1.0f, 0.0f}).collider, trigger);
  EXPECT_EQ(Physics2D::Raycast({0.0f, 3.0f}, {1.0f, 0.0f}, ContactFilter2D(), filtered), 0);
  EXPECT_EQ(Physics2D::Raycast({0.0f, 3.0f}, {1.0f, 0.0f}, ContactFilter2D::NoFilter(), filtered),
            1);
  // This setting governs the plain forms, so it is switched last, after the trigger has been hit
  // with it on.
  Physics2D::set_queriesHitTriggers(false);
  EXPECT_FALSE(Physics2D::Raycast({0.0f, 3.0f}, {1.0f, 0.0f}));
}

TEST_F(QueriesTest, OverlapsFindEachColliderOnce) {
  std::array<Collider2D*, 8> found{};
  // Radius 0.6 covers x from 2.4 to 3.6 and so reaches near's face at 2.5 and mid's at 3.5. Radius
  // 0.4 covers 2.6 to 3.4 and fits in the gap.
  EXPECT_EQ(Physics2D::OverlapCircle({3.0f, 0.0f}, 0.6f, 1), near);  // layer 0 only
  EXPECT_EQ(Physics2D::OverlapCircleNonAlloc({3.0f, 0.0f}, 0.6f, found), 2);
  EXPECT_EQ(Physics2D::OverlapCircleNonAlloc({3.0f, 0.0f}, 0.6f, found, 1), 1);  // layer 0 only
  EXPECT_EQ(found[0], near);
  EXPECT_EQ(Physics2D::OverlapCircleNonAlloc({3.0f, 0.0f}, 0.4f, found), 0);
  // The circle covers all four colliders, but the returned count is what was written, capped by
  // the span.
  EXPECT_EQ(Physics2D::OverlapCircleNonAlloc({3.0f, 0.0f}, 10.0f, std::span(found).first(2)), 2);
  EXPECT_EQ(Physics2D::OverlapCircleAll({4.0f, 1.5f}, 1.2f).size(), 2u);  // mid and trigger
  // The circle's lowest point, 0.3, is below mid's top at 0.5. The default filter drops the
  // trigger and leaves mid.
  EXPECT_EQ(Physics2D::OverlapCircle({4.0f, 1.5f}, 1.2f, ContactFilter2D(), found), 1);
  EXPECT_EQ(found[0], mid);
  // Width 1.2 covers x from 4.4 to 5.6, past mid's edge at 4.5 and far's at 5.5. Turned by 90
  // degrees the box is 0.2 wide, 4.9 to 5.1, and touches neither.
  EXPECT_EQ(Physics2D::OverlapBox({5.0f, 0.0f}, {1.2f, 0.2f}, 0.0f, 1 << 8), mid);
  EXPECT_EQ(Physics2D::OverlapBoxNonAlloc({5.0f, 0.0f}, {1.2f, 0.2f}, 0.0f, found), 2);
  EXPECT_EQ(Physics2D::OverlapBoxNonAlloc({5.0f, 0.0f}, {1.2f, 0.2f}, 90.0f, found), 0);
  EXPECT_EQ(Physics2D::OverlapPoint({6.4f, 0.4f}), far);
  EXPECT_EQ(Physics2D::OverlapPointNonAlloc({5.0f, 0.0f}, found), 0);

  // A capsule is three shapes but one collider.
  SceneObject* o = Object("cap", {0.0f, 10.0f});
  auto* cap = o->AddComponent<CapsuleCollider2D>();
  cap->set_size({1.0f, 3.0f});
  // The circle encloses the whole capsule, so counting shapes would give 3. The collider is found
  // without a step after its creation.
  EXPECT_EQ(Physics2D::OverlapCircleNonAlloc({0.0f, 10.0f}, 3.0f, found), 1);
}

}  // namespace
}  // namespace alder::test
