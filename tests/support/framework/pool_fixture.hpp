#pragma once
// The scene-object pool's tests: a bound host, the pool module and its settings module created
// through the facade, and templates whose clones count their spawn and despawn callbacks.
//
//   class SpawnTest : public CorvidFramework::test::PoolTest {};
//   TEST_F(SpawnTest, ...) { auto* clone = SceneObjectPool::Spawn(MakeTemplate("Bullet")); }
#include <string>

#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/actor_behaviour.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "framework/Launcher/FCorvid.hpp"
#include "framework/Runtime/SceneObjectPool/Components/CorvidPoolGlobal.hpp"
#include "framework/Runtime/SceneObjectPool/Components/CorvidSceneObjectPool.hpp"
#include "framework/Runtime/SceneObjectPool/Interfaces/ISpawnable.hpp"
#include "framework/Runtime/SceneObjectPool/SceneObjectPool.hpp"
#include "tests/support/framework/framework_fixture.hpp"

namespace CorvidFramework::test {

// Counts both callbacks, by interface and by message.
class PoolCounter : public alder::ActorBehaviour, public Core::IPoolable {
 public:
  int spawns = 0;
  int despawns = 0;
  bool activeAtDespawn = false;
  void OnSpawn() override { ++spawns; }
  void OnDespawn() override {
    ++despawns;
    activeAtDespawn = sceneObject()->activeSelf();
  }
};

class PoolTest : public CorvidTest {
 protected:
  void SetUp() override {
    CorvidTest::SetUp();
    BindHost();
    FCorvid::SceneObjectPool();
    global = Core::CorvidPoolGlobal::Instance();
  }

  static alder::SceneObject* MakeTemplate(std::string name = "Bullet") {
    auto* templateObject = alder::SceneObject::Create(std::move(name));
    templateObject->AddComponent<PoolCounter>();
    return templateObject;
  }
  static PoolCounter& Counter(alder::SceneObject* clone) {
    return *clone->GetComponent<PoolCounter>();
  }

  Core::CorvidPoolGlobal* global = nullptr;
};

}  // namespace CorvidFramework::test

ALDER_TYPE(CorvidFramework::test::PoolCounter, alder::ActorBehaviour, "Test.PoolCounter",
           methods(OnSpawn, OnDespawn));
