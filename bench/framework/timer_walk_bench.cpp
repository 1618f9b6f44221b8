// One module update of the timer module with 10,000 live timers (a sixtieth of them firing per
// frame) against a plain loop over a std::vector of the same timers doing the same advance, timed
// alternately in the same iterations. The iteration time is the module's; "ratio" is module /
// plain loop over the run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/core/base/delegate.hpp"
#include "engine/core/log/debug.hpp"
#include "engine/core/loop/engine.hpp"
#include "engine/core/loop/time.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "framework/Runtime/Event/OwnerHandle.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"
#include "framework/Runtime/Timer/TimerManager.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using CorvidFramework::Core::ModuleCenter;
using CorvidFramework::Core::OwnerHandle;
using CorvidFramework::Core::TimerManager;

struct Ticks {
  long count = 0;
  void OnSecond() { benchmark::DoNotOptimize(++count); }
};

// The fields of a timer, and its advance and firing written out in place.
struct PlainTimer {
  float elapsedTime = 0;
  bool isDelayCompleted = false;
  OwnerHandle handle;
  int id;
  float step;
  float delay;
  int field;
  alder::Action<> onSecond;
  alder::Action<> onComplete;
  std::int64_t startTime = 0;
  bool isFinish = false;
  bool isFrameTimer = false;
};

void PlainUpdate(std::vector<PlainTimer>& timers, float deltaTime) {
  for (PlainTimer& timer : timers) {
    const float dt = timer.isFrameTimer ? 1.0f : deltaTime;
    if (!timer.isDelayCompleted) {
      timer.delay -= dt;
      if (timer.delay > 0) continue;
      timer.isDelayCompleted = true;
      timer.elapsedTime = 0;
    } else {
      timer.elapsedTime += dt;
      if (timer.step > timer.elapsedTime) continue;
      timer.elapsedTime -= timer.step;
    }
    if (timer.isFinish || !timer.handle.IsAlive()) continue;
    if (timer.field > 0) --timer.field;
    if (timer.onSecond) timer.onSecond();
  }
}

void BM_TimerUpdateVsPlainLoop(benchmark::State& state) {
  alder::Debug::set_consoleOutput(false);
  const int count = static_cast<int>(state.range(0));
  ModuleCenter::ResetForTests();
  alder::Engine::Instance().Reset();
  alder::Engine::Instance().Step(1.0f / 60);  // the updates below read this frame's delta
  TimerManager* timers = ModuleCenter::CreateModule<TimerManager>();
  alder::SceneObject* owner = alder::SceneObject::Create("owner");
  Ticks ticks;
  Ticks plainTicks;
  std::vector<PlainTimer> plain;
  plain.reserve(static_cast<std::size_t>(count));
  // Owners are engine objects, as components are; delays spread the firings over the second.
  for (int i = 0; i < count; ++i) {
    const float delay = static_cast<float>(i % 60) / 60;
    timers->AddTimer(owner, 1.0f, delay, -1, alder::Action<>(&ticks, &Ticks::OnSecond));
    plain.push_back(PlainTimer{.handle = owner,
                               .id = i,
                               .step = 1.0f,
                               .delay = delay,
                               .field = -1,
                               .onSecond = alder::Action<>(&plainTicks, &Ticks::OnSecond),
                               .onComplete = nullptr,
                               .startTime = 0,
                               .isFinish = false,
                               .isFrameTimer = false});
  }
  const float deltaTime = alder::Time::deltaTime();
  for (int i = 0; i < 120; ++i) {
    timers->OnUpdate();
    PlainUpdate(plain, deltaTime);
  }
  const long firedBefore = ticks.count;
  double module = 0;
  double loop = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    timers->OnUpdate();
    const Clock::time_point middle = Clock::now();
    PlainUpdate(plain, deltaTime);
    const Clock::time_point end = Clock::now();
    const double seconds = std::chrono::duration<double>(middle - start).count();
    state.SetIterationTime(seconds);
    module += seconds;
    loop += std::chrono::duration<double>(end - middle).count();
  }
  state.counters["timers"] = count;
  state.counters["fired_per_frame"] = benchmark::Counter(
      static_cast<double>(ticks.count - firedBefore), benchmark::Counter::kAvgIterations);
  state.counters["plain_us"] = loop * 1e6 / static_cast<double>(state.iterations());
  state.counters["ratio"] = module / loop;
  ModuleCenter::ResetForTests();
  alder::Engine::Instance().Reset();
}
BENCHMARK(BM_TimerUpdateVsPlainLoop)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
