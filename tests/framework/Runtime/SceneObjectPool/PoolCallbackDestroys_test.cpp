// Callbacks run by a spawn or a despawn that destroy the clone, the pool's object or the
// template, at once or at the end of the frame. The pool must not touch what they destroyed,
// must drop a destroyed clone's record exactly once and must not put a dead clone away.
#include <gtest/gtest.h>

#include "engine/core/scene/object_ops.hpp"
#include "tests/support/framework/pool_fixture.hpp"

namespace CorvidFramework::test {
namespace {

using Core::CorvidSceneObjectPool;
using Core::PoolableStatus;
using Core::SceneObjectPool;

enum class When { OnEnable, OnDisable, OnSpawn, OnDespawn };
enum class What {
  CloneNow,
  CloneLater,
  CloneThroughPool,
  PoolObjectNow,
  PoolObjectLater,
  Template
};

// Does its one thing from the next callback of the kind, once armed.
class Wrecker : public alder::ActorBehaviour, public Core::IPoolable {
 public:
  void OnSpawn() override { Fire(When::OnSpawn); }
  void OnDespawn() override { Fire(When::OnDespawn); }
  static inline bool armed = false;
  static inline When when = When::OnSpawn;
  static inline What what = What::CloneNow;
  static inline alder::Ref<alder::SceneObject> poolObject;
  static inline alder::Ref<alder::SceneObject> templateObject;

 protected:
  void OnEnable() override { Fire(When::OnEnable); }
  void OnDisable() override { Fire(When::OnDisable); }

 private:
  void Fire(When now) {
    if (!armed || now != when) return;
    armed = false;
    switch (what) {
      case What::CloneNow:
        alder::DestroyImmediate(sceneObject());
        return;
      case What::CloneLater:
        alder::Destroy(sceneObject());
        return;
      case What::CloneThroughPool:
        SceneObjectPool::DestroyClone(sceneObject());
        return;
      case What::PoolObjectNow:
        alder::DestroyImmediate(poolObject.get());
        return;
      case What::PoolObjectLater:
        alder::Destroy(poolObject.get());
        return;
      case What::Template:
        alder::DestroyImmediate(templateObject.get());
        return;
    }
  }
};

struct Case {
  When when;
  What what;
  // Right after the operation: whether it handed out (or kept) the clone, the pool lives, and
  // the pool's counts of clones out and waiting.
  bool cloneAlive;
  bool poolAlive;
  int spawned;
  int despawned;
  bool stillAClone;
};

class PoolCallbackDestroysTest : public PoolTest {
 protected:
  void TearDown() override {
    Wrecker::armed = false;
    Wrecker::poolObject.reset();
    Wrecker::templateObject.reset();
    PoolTest::TearDown();
  }

  // A template whose pool has one clone out, or one waiting when `waiting`.
  alder::Ref<alder::SceneObject> Prepare(bool waiting) {
    auto* templateObject = MakeTemplate("Crate");
    templateObject->AddComponent<Wrecker>();
    Wrecker::templateObject = templateObject;
    auto* clone = SceneObjectPool::Spawn(templateObject);
    pool = SceneObjectPool::GetPoolByTemplate(templateObject);
    Wrecker::poolObject = pool->sceneObject();
    if (waiting) SceneObjectPool::Despawn(clone);
    return clone;
  }

  // What every case leaves: the counts, the clone's record, and after the frame a pool that
  // still works with a template that still lives.
  void Expect(const Case& c, const alder::Ref<alder::SceneObject>& clone) {
    EXPECT_EQ(static_cast<bool>(clone), c.cloneAlive);
    EXPECT_EQ(static_cast<bool>(pool), c.poolAlive);
    if (pool) {
      EXPECT_EQ(pool->SpawnedClonesCount(), c.spawned);
      EXPECT_EQ(pool->DespawnedClonesCount(), c.despawned);
      EXPECT_EQ(pool->AllClonesCount(), c.spawned + c.despawned);
      int visited = 0;
      pool->ForEachClone(
          alder::Action<alder::SceneObject*>([&](alder::SceneObject*) { ++visited; }));
      EXPECT_EQ(visited, pool->AllClonesCount()) << "a dead clone kept in the pool's lists";
    }
    if (clone) {
      EXPECT_EQ(SceneObjectPool::IsClone(clone.get()), c.stillAClone);
    }
    Step(0.1f);
    Step(0.1f);
    if (!Wrecker::templateObject) return;
    auto* next = SceneObjectPool::Spawn(Wrecker::templateObject.get());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(SceneObjectPool::GetCloneStatus(next), PoolableStatus::Spawned);
    auto* now = SceneObjectPool::GetPoolByTemplate(Wrecker::templateObject.get());
    ASSERT_NE(now, nullptr);
    // A clone destroyed behind the pool's back while out stays counted until it is despawned.
    const bool poolWent = c.what == What::PoolObjectNow || c.what == What::PoolObjectLater;
    EXPECT_EQ(now->SpawnedClonesCount(), poolWent ? 1 : c.spawned + 1);
    EXPECT_EQ(now->AllClonesCount(), now->SpawnedClonesCount() + now->DespawnedClonesCount());
    EXPECT_EQ(log.Count(alder::LogType::Error), 0u);
  }

  static void Arm(const Case& c) {
    Wrecker::when = c.when;
    Wrecker::what = c.what;
    Wrecker::armed = true;
  }

  alder::Ref<CorvidSceneObjectPool> pool;
};

TEST_F(PoolCallbackDestroysTest, ASpawnStopsAtWhatItsCallbacksDestroyed) {
  const Case cases[] = {
      {When::OnEnable, What::CloneNow, false, true, 0, 0, false},
      {When::OnEnable, What::CloneLater, true, true, 1, 0, true},
      {When::OnEnable, What::CloneThroughPool, true, true, 0, 0, false},
      // Still under the pool's object when it wakes: destroyed along with it.
      {When::OnEnable, What::PoolObjectNow, false, false, 0, 0, false},
      {When::OnEnable, What::PoolObjectLater, true, true, 1, 0, true},
      {When::OnEnable, What::Template, true, true, 1, 0, true},
      {When::OnSpawn, What::CloneNow, false, true, 0, 0, false},
      {When::OnSpawn, What::CloneLater, true, true, 1, 0, true},
      {When::OnSpawn, What::CloneThroughPool, true, true, 0, 0, false},
      {When::OnSpawn, What::PoolObjectNow, true, false, 0, 0, false},
      {When::OnSpawn, What::PoolObjectLater, true, true, 1, 0, true},
      {When::OnSpawn, What::Template, true, true, 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.when) << "/" << static_cast<int>(c.what));
    const alder::Ref<alder::SceneObject> waiting = Prepare(true);
    Arm(c);
    alder::SceneObject* handed = SceneObjectPool::Spawn(Wrecker::templateObject.get());
    EXPECT_FALSE(Wrecker::armed);
    EXPECT_EQ(handed, waiting.get());
    Expect(c, waiting);
  }
}

// With no clone waiting the spawn makes one, and the clone wakes inside its own making: what
// its OnEnable destroys there is gone before the pool has its record.
TEST_F(PoolCallbackDestroysTest, ASpawnThatMakesItsCloneStopsAtWhatTheWakeDestroyed) {
  const Case cases[] = {
      {When::OnEnable, What::CloneNow, false, true, 1, 0, false},
      {When::OnEnable, What::CloneLater, true, true, 2, 0, true},
      {When::OnEnable, What::PoolObjectNow, false, false, 0, 0, false},
      {When::OnEnable, What::PoolObjectLater, true, true, 2, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.when) << "/" << static_cast<int>(c.what));
    Prepare(false);
    Arm(c);
    const alder::Ref<alder::SceneObject> made(
        SceneObjectPool::Spawn(Wrecker::templateObject.get()));
    EXPECT_FALSE(Wrecker::armed);
    Expect(c, made);
  }
}

TEST_F(PoolCallbackDestroysTest, ADespawnStopsAtWhatItsCallbacksDestroyed) {
  const Case cases[] = {
      {When::OnDisable, What::CloneNow, false, true, 0, 0, false},
      {When::OnDisable, What::CloneLater, true, true, 0, 1, true},
      {When::OnDisable, What::CloneThroughPool, true, true, 0, 0, false},
      {When::OnDisable, What::PoolObjectNow, true, false, 0, 0, false},
      {When::OnDisable, What::PoolObjectLater, true, true, 0, 1, true},
      {When::OnDisable, What::Template, true, true, 0, 1, true},
      {When::OnDespawn, What::CloneNow, false, true, 0, 0, false},
      {When::OnDespawn, What::CloneLater, true, true, 0, 1, true},
      {When::OnDespawn, What::CloneThroughPool, true, true, 0, 0, false},
      {When::OnDespawn, What::PoolObjectNow, true, false, 0, 0, false},
      {When::OnDespawn, What::PoolObjectLater, true, true, 0, 1, true},
      {When::OnDespawn, What::Template, true, true, 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.when) << "/" << static_cast<int>(c.what));
    const alder::Ref<alder::SceneObject> out = Prepare(false);
    Arm(c);
    SceneObjectPool::Despawn(out.get());
    EXPECT_FALSE(Wrecker::armed);
    Expect(c, out);
  }
}

}  // namespace
}  // namespace CorvidFramework::test

ALDER_TYPE(CorvidFramework::test::Wrecker, alder::ActorBehaviour, "Test.Wrecker");
