// One template's pool: filling, handing out, the behaviours at capacity, putting clones away
// and the counts.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/scene/object_ops.hpp"
#include "tests/support/framework/pool_fixture.hpp"

namespace CorvidFramework::test {
namespace {

using Core::BehaviourOnCapacityReached;
using Core::CorvidSceneObjectPool;
using Core::DespawnType;
using Core::PoolableStatus;
using Core::SceneObjectPool;

class CorvidSceneObjectPoolTest : public PoolTest {
 protected:
  // The pool the first spawn makes for the template, with the given room and behaviour.
  CorvidSceneObjectPool* PoolFor(alder::SceneObject* templateObject, int capacity,
                                 BehaviourOnCapacityReached behaviour) {
    // The settings go to the global object before the pool is made, because a new pool takes its
    // capacity and behaviour from there. The check below confirms that it did.
    global->SetCapacity(capacity);
    global->SetBehaviourOnCapacityReached(behaviour);
    auto* pool = SceneObjectPool::GetPoolByTemplateOrCreate(templateObject);
    EXPECT_EQ(pool->Capacity(), capacity);
    return pool;
  }
};

TEST_F(CorvidSceneObjectPoolTest, AnAuthoredPoolFillsOnAwakeUpToItsCapacity) {
  auto* templateObject = MakeTemplate();
  auto* object = alder::SceneObject::Create("Authored pool");
  // Kept inactive while the pool is configured, so that Awake runs only at the final
  // SetActive(true) and finds template, capacity and preload already set.
  object->SetActive(false);
  auto* pool = object->AddComponent<CorvidSceneObjectPool>();
  pool->SetTemplate(templateObject);
  pool->SetCapacity(2);
  // Asks for 5 clones with room for 2, so the fill has to stop at 2.
  pool->SetPreload(Core::PreloadType::OnAwake, 5);
  object->SetActive(true);

  EXPECT_EQ(pool->DespawnedClonesCount(), 2);
  EXPECT_EQ(pool->AllClonesCount(), 2);
  EXPECT_EQ(SceneObjectPool::GetPoolByTemplate(templateObject), pool);
}

TEST_F(CorvidSceneObjectPoolTest, TheBehaviourAtCapacityDecidesTheNextSpawn) {
  struct Case {
    BehaviourOnCapacityReached behaviour;
    bool yieldsClone;
    bool sameClone;
    int callbacks;  // spawn callbacks the extra clone gets
  };
  // ThrowException is expected to yield no clone here, the same as the nullable behaviour; an
  // exception leaving Spawn would fail the test.
  const Case cases[] = {
      {BehaviourOnCapacityReached::ReturnNullableClone, false, false, 0},
      {BehaviourOnCapacityReached::ThrowException, false, false, 0},
      {BehaviourOnCapacityReached::Instantiate, true, false, 0},
      {BehaviourOnCapacityReached::InstantiateWithCallbacks, true, false, 1},
      {BehaviourOnCapacityReached::Recycle, true, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.behaviour));
    // A new template per case gives each its own pool, so neither the behaviour nor the counts
    // carry over from the case before.
    auto* templateObject = MakeTemplate();
    auto* pool = PoolFor(templateObject, 1, c.behaviour);
    auto* first = SceneObjectPool::Spawn(templateObject);
    ASSERT_NE(first, nullptr);
    const int spawnsBefore = pool->SpawnsCount();
    auto* next = SceneObjectPool::Spawn(templateObject);
    EXPECT_EQ(next != nullptr, c.yieldsClone);
    // Stays 1 for each behaviour: a clone made over capacity is not counted, and a recycled one
    // already was. The spawn counter does rise for both.
    EXPECT_EQ(pool->AllClonesCount(), 1);
    EXPECT_EQ(pool->SpawnsCount(), spawnsBefore + (c.yieldsClone ? 1 : 0));
    if (!next) continue;
    EXPECT_EQ(next == first, c.sameClone);
    // A recycled clone shows 2 callbacks, one from its first spawn and one from being handed out
    // again. Plain Instantiate gives none.
    EXPECT_EQ(Counter(next).spawns, c.callbacks);
    if (c.sameClone) {
      EXPECT_EQ(SceneObjectPool::GetCloneStatus(next), PoolableStatus::Spawned);
      continue;
    }
    // Made over capacity: in no list, destroyed at once when despawned.
    EXPECT_EQ(SceneObjectPool::GetCloneStatus(next), PoolableStatus::SpawnedOverCapacity);
    // Taken before the despawn because the raw pointer is no use afterwards; the Ref turns false
    // once the object is destroyed.
    const alder::Ref<alder::SceneObject> extra(next);
    SceneObjectPool::Despawn(next);
    EXPECT_FALSE(extra);
    EXPECT_FALSE(SceneObjectPool::IsClone(extra.get()));
  }
}

TEST_F(CorvidSceneObjectPoolTest, RecycleHandsOutTheOldestSpawnAgain) {
  auto* templateObject = MakeTemplate();
  PoolFor(templateObject, 3, BehaviourOnCapacityReached::Recycle);
  auto* a = SceneObjectPool::Spawn(templateObject);
  auto* b = SceneObjectPool::Spawn(templateObject);
  SceneObjectPool::Spawn(templateObject);
  // The pool is full with three clones, so the oldest comes back. It then counts as the newest,
  // which is why the next spawn gives b and not a again.
  EXPECT_EQ(SceneObjectPool::Spawn(templateObject), a);
  EXPECT_EQ(SceneObjectPool::Spawn(templateObject), b);
}

TEST_F(CorvidSceneObjectPoolTest, WaitingClonesGoOutFirstThenFromTheEnd) {
  auto* templateObject = MakeTemplate();
  auto* pool = PoolFor(templateObject, 8, BehaviourOnCapacityReached::InstantiateWithCallbacks);
  std::vector<alder::SceneObject*> made;
  // The listener has to be in place before PopulatePool, so that made lists the clones in order of
  // creation.
  pool->SceneObjectInstantiated.AddListener(alder::Action<alder::SceneObject*>(
      [&](alder::SceneObject* clone) { made.push_back(clone); }));
  pool->PopulatePool(3);
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(SceneObjectPool::Spawn(templateObject), made[0]);
  // Of the waiting clones 0, 1 and 2 the first spawn took 0; this one takes 2 from the end and not
  // 1. Code must not count on clones leaving in creation order.
  EXPECT_EQ(SceneObjectPool::Spawn(templateObject), made[2]);
  // Still 3, so both spawns reused waiting clones instead of making new ones.
  EXPECT_EQ(pool->InstantiatesCount(), 3);
}

TEST_F(CorvidSceneObjectPoolTest, SetCapacityClampsThePreloadSize) {
  auto* pool = alder::SceneObject::Create("pool")->AddComponent<CorvidSceneObjectPool>();
  ASSERT_EQ(pool->PreloadSize(), 16);
  // The default preload of 16 does not fit into a capacity of 4, so it is cut to 4.
  pool->SetCapacity(4);
  EXPECT_EQ(pool->PreloadSize(), 4);
  pool->SetPreload(Core::PreloadType::Disabled, 16);
  // Raising the capacity only sets a higher limit: the preload stays at the 16 requested above and
  // does not grow to 40.
  pool->SetCapacity(40);
  EXPECT_EQ(pool->PreloadSize(), 16);
}

TEST_F(CorvidSceneObjectPoolTest, ResetCountsKeepsTheClonesCountedAgainstTheCapacity) {
  auto* templateObject = MakeTemplate();
  auto* pool = PoolFor(templateObject, 3, BehaviourOnCapacityReached::ReturnNullableClone);
  for (int i = 0; i < 3; ++i) SceneObjectPool::Spawn(templateObject);
  // The fourth spawn returns null because the pool is full, and Despawn is given that null without
  // changing the clone counts checked below.
  SceneObjectPool::Despawn(SceneObjectPool::Spawn(templateObject));  // full: nothing
  // Clears only the action statistics. If the three living clones were forgotten as well, the pool
  // would hand out more than its capacity.
  pool->ResetCounts();

  EXPECT_EQ(pool->AllClonesCount(), 3);
  EXPECT_EQ(pool->SpawnedClonesCount(), 3);
  EXPECT_EQ(pool->SpawnsCount(), 0);
  EXPECT_EQ(pool->InstantiatesCount(), 0);
  EXPECT_EQ(pool->TotalActionsCount(), 0);
  EXPECT_EQ(SceneObjectPool::Spawn(templateObject), nullptr);  // still full
}

TEST_F(CorvidSceneObjectPoolTest, TheDespawnTypeDecidesWhereAReturnedCloneGoes) {
  struct Case {
    DespawnType type;
    bool underPool;
  };
  for (const Case c : {Case{DespawnType::DeactivateAndHide, true},
                       Case{DespawnType::DeactivateAndSetNullParent, false},
                       Case{DespawnType::OnlyDeactivate, false}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    auto* templateObject = MakeTemplate();
    global->SetDespawnType(c.type);
    auto* parent = alder::SceneObject::Create("parent");
    // The parent is moved away from the origin so that world and local positions differ; the clone
    // must still be at (1, 2, 3) in world space after the despawn.
    parent->transform()->set_position({5, 0, 0});
    // Only the OnlyDeactivate case spawns under a parent, because it is the one expected to leave
    // the clone where it was.
    auto* clone = SceneObjectPool::Spawn(
        templateObject, {1, 2, 3}, alder::Quaternion::identity(),
        c.type == DespawnType::OnlyDeactivate ? parent->transform() : nullptr);
    auto* pool = SceneObjectPool::GetPoolByClone(clone);
    SceneObjectPool::Despawn(clone);
    EXPECT_FALSE(clone->activeSelf());
    EXPECT_EQ(clone->transform()->position(), (alder::Vector3{1, 2, 3}));
    // Null is the right answer for DeactivateAndSetNullParent; the other two types replace it with
    // the pool's transform or the original parent.
    alder::Transform* expected = nullptr;
    if (c.underPool) expected = pool->transform();
    if (c.type == DespawnType::OnlyDeactivate) expected = parent->transform();
    EXPECT_EQ(clone->transform()->parent(), expected);
    EXPECT_EQ(pool->DespawnedClonesCount(), 1);
    EXPECT_EQ(pool->DespawnsCount(), 1);
  }
}

TEST_F(CorvidSceneObjectPoolTest, ADespawnTypeOutsideItsListIsRefused) {
  auto* templateObject = MakeTemplate();
  // A value outside the enum's list is accepted when set and at spawn; the error comes only when
  // Despawn has to act on it.
  global->SetDespawnType(static_cast<DespawnType>(7));
  auto* clone = SceneObjectPool::Spawn(templateObject);
  try {
    SceneObjectPool::Despawn(clone);
    FAIL() << "no error";
  } catch (const alder::ArgumentOutOfRangeException& error) {
    EXPECT_EQ(error.ParamName(), "_despawnType");
  }
}

TEST_F(CorvidSceneObjectPoolTest, DestroyingClonesEmptiesTheListsAndTheCloneMap) {
  auto* templateObject = MakeTemplate();
  auto* pool = PoolFor(templateObject, 8, BehaviourOnCapacityReached::InstantiateWithCallbacks);
  pool->PopulatePool(2);
  // Takes one of the two clones out, so the destroy has to handle a spawned and a waiting clone
  // together.
  const alder::Ref<alder::SceneObject> out(SceneObjectPool::Spawn(templateObject));
  // Takes effect at once, so the checks below need no frame in between.
  pool->DestroyAllClonesImmediate();
  EXPECT_FALSE(out);
  EXPECT_EQ(pool->AllClonesCount(), 0);
  EXPECT_EQ(pool->SpawnedClonesCount() + pool->DespawnedClonesCount(), 0);
  int clones = 0;
  // Walks the shared clone map instead of the pool's own lists, which would reveal destroyed
  // clones still registered there.
  SceneObjectPool::ForEachClone(
      alder::Action<alder::SceneObject*>([&](alder::SceneObject*) { ++clones; }));
  EXPECT_EQ(clones, 0);
}

}  // namespace
}  // namespace CorvidFramework::test
