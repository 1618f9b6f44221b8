// A pooled clone's round trip, Spawn + Despawn with the Interfaces callbacks, beside the same
// clone made and freed plainly, Instantiate + DestroyImmediate, in the same run. `ratio` is the
// plain time over the pool's (the pool aims at 10 or more).
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/base/test_reset.hpp"
#include "engine/core/loop/engine.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/actor_behaviour.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"
#include "framework/Runtime/SceneObjectPool/Components/CorvidPoolGlobal.hpp"
#include "framework/Runtime/SceneObjectPool/Interfaces/ISpawnable.hpp"
#include "framework/Runtime/SceneObjectPool/SceneObjectPool.hpp"

namespace bench_pool {

class Shot : public alder::ActorBehaviour, public CorvidFramework::Core::IPoolable {
 public:
  int spawns = 0;
  void OnSpawn() override { ++spawns; }
  void OnDespawn() override { --spawns; }
};

}  // namespace bench_pool

ALDER_TYPE(bench_pool::Shot, alder::ActorBehaviour, "Bench.Shot");

namespace {

using Clock = std::chrono::steady_clock;
using CorvidFramework::Core::SceneObjectPool;

// A template of one object with a callback component, or of such an object with a child
// carrying one too (a bullet and its trail).
alder::SceneObject* MakeTemplate(bool withChild) {
  auto* root = alder::SceneObject::Create("Shot");
  root->AddComponent<bench_pool::Shot>();
  if (withChild) {
    auto* child = alder::SceneObject::Create("Trail");
    child->AddComponent<bench_pool::Shot>();
    child->transform()->SetParent(root->transform(), false);
  }
  root->SetActive(false);
  return root;
}

void BM_PoolSpawnDespawnVsInstantiateDestroy(benchmark::State& state) {
  alder::ResetStaticStateForTests();
  CorvidFramework::Core::ModuleCenter::CreateModule<SceneObjectPool>();
  CorvidFramework::Core::ModuleCenter::CreateModule<CorvidFramework::Core::CorvidPoolGlobal>();
  alder::SceneObject* templateObject = MakeTemplate(state.range(0) != 0);
  SceneObjectPool::Despawn(SceneObjectPool::Spawn(templateObject));  // the pool and its clone

  constexpr int kRounds = 256;
  double pooled = 0, plain = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kRounds; ++i) {
      alder::SceneObject* clone = SceneObjectPool::Spawn(templateObject);
      benchmark::DoNotOptimize(clone);
      SceneObjectPool::Despawn(clone);
    }
    const auto t1 = Clock::now();
    for (int i = 0; i < kRounds; ++i) {
      alder::SceneObject* clone = alder::Instantiate(*templateObject);
      clone->SetActive(true);
      benchmark::DoNotOptimize(clone);
      alder::DestroyImmediate(clone);
    }
    const auto t2 = Clock::now();
    pooled += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
  }
  const double rounds = static_cast<double>(state.iterations()) * kRounds;
  state.counters["pool_ns"] = pooled / rounds * 1e9;
  state.counters["plain_ns"] = plain / rounds * 1e9;
  state.counters["ratio"] = pooled > 0 ? plain / pooled : 0;
  alder::ResetStaticStateForTests();
}
BENCHMARK(BM_PoolSpawnDespawnVsInstantiateDestroy)->ArgName("child")->Arg(0)->Arg(1);

}  // namespace
