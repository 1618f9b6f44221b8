// Cost of destroying N behaviours, beside the same N objects held in a plain std::vector and
// destroyed there. `ratio` is the engine's time over the plain one; `ns_per_object` should stay
// flat as N grows (destroying is linear).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/loop/engine.hpp"
#include "engine/core/scene/actor_behaviour.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/transform.hpp"

namespace {

using alder::Engine;
using Clock = std::chrono::steady_clock;

class Mortal : public alder::ActorBehaviour {
 public:
  int ticks = 0;
  void Update() override { ++ticks; }
};

// The plain counterpart: a named object owning one polymorphic part, freed through a vector.
struct PlainPart {
  virtual ~PlainPart() = default;
  int ticks = 0;
};
struct PlainObject {
  std::string name;
  std::unique_ptr<PlainPart> part = std::make_unique<PlainPart>();
};

double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

double PlainDestroy(int n) {
  std::vector<std::unique_ptr<PlainObject>> plain;
  plain.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) plain.push_back(std::make_unique<PlainObject>(PlainObject{"m"}));
  const auto t0 = Clock::now();
  plain.clear();
  return Seconds(t0, Clock::now());
}

enum class Shape { Roots, ChildrenOfOne, ChildrenOneByOne, RootsBeforeStart };

// Shape::Roots: N root objects, each destroyed with Destroy and carried out at the frame's end.
// Shape::ChildrenOfOne: N children of one parent, gone with DestroyImmediate of the parent.
// Shape::ChildrenOneByOne: the same children, each destroyed with Destroy, in creation order.
// Shape::RootsBeforeStart: N root objects destroyed with DestroyImmediate, in creation order,
// before their first frame: each leaves the list of behaviours waiting for Start.
void DestroyBehaviours(benchmark::State& state, Shape shape) {
  const int n = static_cast<int>(state.range(0));
  double engineTime = 0, plainTime = 0;
  for (auto _ : state) {
    Engine::Instance().Reset();
    alder::SceneObject* parent = alder::SceneObject::Create("parent");
    std::vector<alder::SceneObject*> objects;
    objects.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      alder::SceneObject* o = alder::SceneObject::CreateWith<Mortal>("m");
      if (shape != Shape::Roots) o->transform()->SetParent(parent->transform(), false);
      objects.push_back(o);
    }
    if (shape != Shape::RootsBeforeStart) Engine::Instance().Step(0.016f);  // all started
    const auto t0 = Clock::now();
    if (shape == Shape::RootsBeforeStart) {
      for (alder::SceneObject* o : objects) alder::DestroyImmediate(o);
    } else if (shape != Shape::ChildrenOfOne) {
      for (alder::SceneObject* o : objects) alder::Destroy(o);
      Engine::Instance().Step(0.016f);
    } else {
      alder::DestroyImmediate(parent);
    }
    const double seconds = Seconds(t0, Clock::now());
    state.SetIterationTime(seconds);
    engineTime += seconds;
    plainTime += PlainDestroy(n);
  }
  state.counters["ratio"] = engineTime / plainTime;
  state.counters["ns_per_object"] =
      benchmark::Counter(engineTime * 1e9 / n, benchmark::Counter::kAvgIterations);
  Engine::Instance().Reset();
}

void BM_DestroyRootBehaviours(benchmark::State& state) { DestroyBehaviours(state, Shape::Roots); }
void BM_DestroyChildBehaviours(benchmark::State& state) {
  DestroyBehaviours(state, Shape::ChildrenOfOne);
}
void BM_DestroyChildBehavioursOneByOne(benchmark::State& state) {
  DestroyBehaviours(state, Shape::ChildrenOneByOne);
}
void BM_DestroyRootBehavioursBeforeStart(benchmark::State& state) {
  DestroyBehaviours(state, Shape::RootsBeforeStart);
}
BENCHMARK(BM_DestroyRootBehaviours)->Arg(5000)->Arg(20000)->UseManualTime()->Iterations(5);
BENCHMARK(BM_DestroyChildBehaviours)->Arg(5000)->Arg(20000)->UseManualTime()->Iterations(5);
BENCHMARK(BM_DestroyChildBehavioursOneByOne)->Arg(5000)->Arg(20000)->UseManualTime()->Iterations(5);
BENCHMARK(BM_DestroyRootBehavioursBeforeStart)
    ->Arg(5000)
    ->Arg(20000)
    ->UseManualTime()
    ->Iterations(5);

}  // namespace
