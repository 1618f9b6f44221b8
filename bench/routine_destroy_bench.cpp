// Cost of ending many routines at once: N behaviours with one routine each, destroyed (the
// world's destroy path plus the scheduler's) or stopped one owner at a time (the scheduler
// alone), beside the same N routine frames held plainly in a std::vector and destroyed one by
// one. The "ratio" counter is the engine's time over the plain loop's, measured in the same run;
// compare it across N to see whether the engine's cost grows faster than N.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/core/loop/engine.hpp"
#include "engine/core/scene/actor_behaviour.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/scene_object.hpp"

namespace {
using alder::Engine;
using Clock = std::chrono::steady_clock;

alder::Routine Idle() {
  for (;;) co_yield nullptr;
}

class Waiter : public alder::ActorBehaviour {
 public:
  void Start() override { StartCoroutine(Idle()); }
};

// What the scheduler keeps per routine, without the scheduler: the frame and its owner.
struct PlainRoutine {
  alder::Routine routine;
  const void* owner;
};

double PlainSeconds(int n) {
  std::vector<PlainRoutine> routines;
  routines.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) routines.push_back({Idle(), &routines});
  for (auto& r : routines) {
    alder::Routine::Handle h = r.routine.Release();
    h.resume();  // the first step, as a start runs it
    r.routine = alder::Routine(h);
  }
  const auto begin = Clock::now();
  // In start order, as the engine's bench destroys its behaviours.
  for (auto& r : routines) r.routine = alder::Routine();
  routines.clear();
  return std::chrono::duration<double>(Clock::now() - begin).count();
}

std::vector<Waiter*> Populate(int n) {
  Engine::Instance().Reset();
  std::vector<Waiter*> waiters;
  waiters.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    waiters.push_back(alder::SceneObject::CreateWith<Waiter>("w")->GetComponent<Waiter>());
  Engine::Instance().Step(0.016f);  // runs every Start, which starts the routine
  return waiters;
}

template <class EndOne>
void Measure(benchmark::State& state, EndOne endOne) {
  const int n = static_cast<int>(state.range(0));
  double engineTotal = 0, plainTotal = 0;
  for (auto _ : state) {
    std::vector<Waiter*> waiters = Populate(n);
    const auto begin = Clock::now();
    for (Waiter* w : waiters) endOne(*w);
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    state.SetIterationTime(seconds);
    engineTotal += seconds;
    plainTotal += PlainSeconds(n);
  }
  Engine::Instance().Reset();
  state.counters["ratio"] = plainTotal > 0 ? engineTotal / plainTotal : 0;
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_DestroyBehavioursWithOneRoutine(benchmark::State& state) {
  Measure(state, [](Waiter& w) { alder::DestroyImmediate(w.sceneObject()); });
}
BENCHMARK(BM_DestroyBehavioursWithOneRoutine)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_StopEachOwnersRoutines(benchmark::State& state) {
  Measure(state, [](Waiter& w) { w.StopAllCoroutines(); });
}
// 20,000 as well: from there the cost per routine stops growing with the heap it walks.
BENCHMARK(BM_StopEachOwnersRoutines)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
