// Cost of the frame loop's hot paths: per-frame calls, routine stepping, calls by name and
// cloning a template.
#include <benchmark/benchmark.h>

#include "engine/core/loop/engine.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/actor_behaviour.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/core/scene/world.hpp"

namespace bench {

// Measures engine work on small, mostly trivial behaviours, so the engine's own overhead dominates
// the timings. Spinner does one addition per call: Hit is reached through a pointer and OnHit by
// name, with the same body, so their two benchmarks differ in the dispatch. The engine is one
// shared instance, which each benchmark resets at its start and end to keep its objects out of the
// next one's frames.
class Spinner : public alder::ActorBehaviour {
 public:
  float angle = 0;
  void Update() override { angle += 0.5f; }
  virtual void Hit(int amount) { hits += amount; }
  void OnHit(int amount) { hits += amount; }
  int hits = 0;
};

}  // namespace bench

ALDER_TYPE(bench::Spinner, alder::ActorBehaviour, "Bench.Spinner", fields(angle, hits),
           methods(OnHit));

namespace {
using alder::Engine;

void Fresh() { Engine::Instance().Reset(); }

void BM_FrameWith1000Updates(benchmark::State& state) {
  Fresh();
  for (int i = 0; i < 1000; ++i) alder::SceneObject::CreateWith<bench::Spinner>("s");
  // One frame runs untimed, so work done only on an object's first frame stays out of the result.
  Engine::Instance().Step(0.016f);
  for (auto _ : state) Engine::Instance().Step(0.016f);
  state.SetItemsProcessed(state.iterations() * 1000);
  Fresh();
}
BENCHMARK(BM_FrameWith1000Updates);

// The loop has no exit, so a routine never completes and all 10,000 are still there to resume on
// every timed frame.
alder::Routine Idle() {
  for (;;) co_yield nullptr;
}

class RoutineHost : public alder::ActorBehaviour {};

void BM_Step10000SuspendedRoutines(benchmark::State& state) {
  Fresh();
  auto* host = alder::SceneObject::CreateWith<RoutineHost>("host")->GetComponent<RoutineHost>();
  for (int i = 0; i < 10000; ++i) host->StartCoroutine(Idle());
  for (auto _ : state) Engine::Instance().Step(0.016f);
  state.SetItemsProcessed(state.iterations() * 10000);
  Fresh();
}
BENCHMARK(BM_Step10000SuspendedRoutines);

void BM_SendMessage(benchmark::State& state) {
  Fresh();
  alder::SceneObject* o = alder::SceneObject::CreateWith<bench::Spinner>("s");
  // Built once outside the loop, so boxing the int isn't timed.
  std::any one = 1;
  for (auto _ : state) o->SendMessage("OnHit", one);
  Fresh();
}
BENCHMARK(BM_SendMessage);

void BM_VirtualCall(benchmark::State& state) {
  Fresh();
  bench::Spinner* s =
      alder::SceneObject::CreateWith<bench::Spinner>("s")->GetComponent<bench::Spinner>();
  for (auto _ : state) {
    s->Hit(1);
    benchmark::DoNotOptimize(s->hits);
  }
  Fresh();
}
BENCHMARK(BM_VirtualCall);

void BM_Instantiate100ObjectTemplate(benchmark::State& state) {
  Fresh();
  alder::SceneObject* root = Engine::Instance().world().CreateTemplate("template");
  for (int i = 0; i < 99; ++i) {
    alder::SceneObject* child = alder::SceneObject::CreateWith<bench::Spinner>("child");
    child->transform()->SetParent(root->transform(), false);
  }
  for (auto _ : state) {
    alder::SceneObject* clone = alder::Instantiate(*root);
    // Destroying the clone is untimed but has to happen in each iteration, or copies of 100
    // objects (the root and 99 children) would pile up.
    state.PauseTiming();
    alder::DestroyImmediate(clone);
    state.ResumeTiming();
  }
  Fresh();
}
BENCHMARK(BM_Instantiate100ObjectTemplate);

}  // namespace
