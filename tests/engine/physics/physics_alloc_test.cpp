// Steady-state steps and the filling queries allocate nothing: contacts come and go within
// kept capacities, callbacks reuse their lists, the NonAlloc forms write the caller's array.
#include <array>

#include "engine/physics/tilemap_collider2d.hpp"
#include "engine/render/tilemap.hpp"
#include "tests/engine/physics/physics_fixture.hpp"
#include "tests/support/allocation_counter.hpp"

namespace alder::test {
namespace {

class PhysicsAllocTest : public PhysicsTest {
 protected:
  Sprite tile;
};

class Counter : public ActorBehaviour {
 public:
  int events = 0;

 protected:
  void OnCollisionEnter2D(Collision2D&) override { ++events; }
  void OnCollisionStay2D(Collision2D&) override { ++events; }
  void OnCollisionExit2D(Collision2D&) override { ++events; }
};

TEST_F(PhysicsAllocTest, BouncingBodiesOnATilemapStepWithoutAllocating) {
  SceneObject* level = Object("level", {-10.0f, -1.0f});
  auto* map = level->AddComponent<Tilemap>();
  for (int x = 0; x < 20; ++x) map->SetTile({x, 0}, &tile);
  for (int y = 1; y < 10; ++y) map->SetTile({0, y}, &tile), map->SetTile({19, y}, &tile);
  level->AddComponent<TilemapCollider2D>();
  std::vector<Counter*> counters;
  for (int i = 0; i < 40; ++i) {
    SceneObject* b =
        Ball("b", {-8.0f + static_cast<float>(i % 16), 1.0f + static_cast<float>(i / 16)}, 0.3f);
    b->GetComponent<Collider2D>()->set_sharedMaterial({0.0f, 1.0f});
    counters.push_back(b->AddComponent<Counter>());
  }
  StepPhysics(200);  // warm: every list has grown to what this scene needs
  int before = 0;
  for (Counter* c : counters) before += c->events;
  const long allocations = AllocationsDuring([] { StepPhysics(100); });
  int after = 0;
  for (Counter* c : counters) after += c->events;
  EXPECT_GT(after - before, 100);  // contacts were reported all along
  EXPECT_EQ(allocations, 0);
}

TEST_F(PhysicsAllocTest, FillingQueriesAllocateNothing) {
  for (int i = 0; i < 20; ++i) Ground("g", {static_cast<float>(i), 0.0f}, {0.5f, 0.5f});
  std::array<Collider2D*, 8> found;
  std::array<RaycastHit2D, 8> hits;
  Physics2D::RaycastNonAlloc({-1.0f, 0.0f}, {1.0f, 0.0f}, hits);  // warms the scratch list
  int total = 0;
  const long allocations = AllocationsDuring([&] {
    for (int i = 0; i < 100; ++i) {
      total += Physics2D::OverlapCircleNonAlloc({static_cast<float>(i % 20), 0.0f}, 1.0f, found);
      total += Physics2D::RaycastNonAlloc({-1.0f, 0.0f}, {1.0f, 0.0f}, hits);
      total += Physics2D::Raycast({-1.0f, 0.1f}, {1.0f, 0.0f}) ? 1 : 0;
      total += Physics2D::OverlapPoint({3.0f, 0.0f}) ? 1 : 0;
    }
  });
  EXPECT_GT(total, 1000);
  EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace alder::test
