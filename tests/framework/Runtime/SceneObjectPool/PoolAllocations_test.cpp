// A pooled clone's round trip, once its pool holds it, allocates nothing: spawn and despawn
// with the interface callbacks, and a delayed despawn counted down by the settings module; also
// for a clone with children.
#include <gtest/gtest.h>

#include "tests/support/allocation_counter.hpp"
#include "tests/support/framework/pool_fixture.hpp"

namespace CorvidFramework::test {
namespace {

using Core::SceneObjectPool;

class PoolAllocationsTest : public PoolTest {};

TEST_F(PoolAllocationsTest, ASteadyRoundTripAllocatesNothing) {
  auto* templateObject = MakeTemplate();
  for (int i = 0; i < 3; ++i) {  // the pool, its clone, its request room
    SceneObjectPool::Despawn(SceneObjectPool::Spawn(templateObject), 0.01f);
    Step(0.02f);
  }
  const long allocations = alder::test::AllocationsDuring([&] {
    for (int i = 0; i < 100; ++i) {
      alder::SceneObject* clone = SceneObjectPool::Spawn(templateObject);
      SceneObjectPool::Despawn(clone);
      SceneObjectPool::Despawn(SceneObjectPool::Spawn(templateObject), 0.01f);
      Step(0.02f);
    }
  });
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(Counter(SceneObjectPool::Spawn(templateObject)).spawns, 204);
}

// Activating and deactivating a clone walks its children too; that walk holds them without
// allocating.
TEST_F(PoolAllocationsTest, ARoundTripOfACloneWithChildrenAllocatesNothing) {
  auto* templateObject = MakeTemplate();
  for (const char* name : {"Trail", "Spark"})
    MakeTemplate(name)->transform()->SetParent(templateObject->transform(), false);
  SceneObjectPool::Despawn(SceneObjectPool::Spawn(templateObject));
  const long allocations = alder::test::AllocationsDuring([&] {
    for (int i = 0; i < 100; ++i) SceneObjectPool::Despawn(SceneObjectPool::Spawn(templateObject));
  });
  EXPECT_EQ(allocations, 0);
  alder::SceneObject* clone = SceneObjectPool::Spawn(templateObject);
  ASSERT_EQ(clone->transform()->childCount(), 2);
  EXPECT_TRUE(clone->transform()->GetChild(1)->sceneObject()->activeInHierarchy());
}

}  // namespace
}  // namespace CorvidFramework::test
