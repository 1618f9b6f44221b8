// Cost of ending many routines or delayed calls at once: N behaviours with one routine (or one
// pending Invoke) each, destroyed (the world's destroy path plus the scheduler's) or stopped
// (cancelled) one owner at a time (the scheduler alone), beside the same N routine frames (call
// entries) held plainly in a std::vector and destroyed one by one. The "ratio" counter is the
// engine's time over the plain loop's, measured in the same run; compare it across N to see
// whether the engine's cost grows faster than N.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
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

// Never called: the calls stay pending until their owner goes.
class Caller : public alder::ActorBehaviour {
 public:
  void Start() override { Invoke("Ring", 1000.0f); }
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

// What the invoke scheduler keeps per call, without the scheduler: the name and the owner.
struct PlainCall {
  std::string method;
  const void* owner;
};

double PlainCallSeconds(int n) {
  std::vector<PlainCall> calls;
  calls.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) calls.push_back({"Ring", &calls});
  const auto begin = Clock::now();
  for (auto& c : calls) c = PlainCall{};
  calls.clear();
  return std::chrono::duration<double>(Clock::now() - begin).count();
}

template <class B>
std::vector<B*> Populate(int n) {
  Engine::Instance().Reset();
  std::vector<B*> behaviours;
  behaviours.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    behaviours.push_back(alder::SceneObject::CreateWith<B>("w")->template GetComponent<B>());
  Engine::Instance().Step(0.016f);  // runs every Start, which starts the routine or the call
  return behaviours;
}

template <class B, class EndOne>
void Measure(benchmark::State& state, EndOne endOne, double (*plain)(int)) {
  const int n = static_cast<int>(state.range(0));
  double engineTotal = 0, plainTotal = 0;
  for (auto _ : state) {
    std::vector<B*> behaviours = Populate<B>(n);
    const auto begin = Clock::now();
    for (B* b : behaviours) endOne(*b);
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    state.SetIterationTime(seconds);
    engineTotal += seconds;
    plainTotal += plain(n);
  }
  Engine::Instance().Reset();
  state.counters["ratio"] = plainTotal > 0 ? engineTotal / plainTotal : 0;
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_DestroyBehavioursWithOneRoutine(benchmark::State& state) {
  Measure<Waiter>(
      state, [](Waiter& w) { alder::DestroyImmediate(w.sceneObject()); }, PlainSeconds);
}
BENCHMARK(BM_DestroyBehavioursWithOneRoutine)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_StopEachOwnersRoutines(benchmark::State& state) {
  Measure<Waiter>(
      state, [](Waiter& w) { w.StopAllCoroutines(); }, PlainSeconds);
}
// 20,000 as well: from there the cost per routine stops growing with the heap it walks.
BENCHMARK(BM_StopEachOwnersRoutines)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_DestroyBehavioursWithOneInvoke(benchmark::State& state) {
  Measure<Caller>(
      state, [](Caller& c) { alder::DestroyImmediate(c.sceneObject()); }, PlainCallSeconds);
}
BENCHMARK(BM_DestroyBehavioursWithOneInvoke)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_CancelEachOwnersInvokes(benchmark::State& state) {
  Measure<Caller>(
      state, [](Caller& c) { c.CancelInvoke(); }, PlainCallSeconds);
}
BENCHMARK(BM_CancelEachOwnersInvokes)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
