// One module update of the timer module with 10,000 live timers, a sixtieth of them firing.
#include <benchmark/benchmark.h>

#include "engine/core/log/debug.hpp"
#include "engine/core/loop/engine.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"
#include "framework/Runtime/Timer/TimerManager.hpp"

namespace {

using CorvidFramework::Core::ModuleCenter;
using CorvidFramework::Core::TimerManager;

struct Ticks {
  long count = 0;
  void OnSecond() { benchmark::DoNotOptimize(++count); }
};

void BM_TimerUpdate(benchmark::State& state) {
  alder::Debug::set_consoleOutput(false);
  const int count = static_cast<int>(state.range(0));
  ModuleCenter::ResetForTests();
  alder::Engine::Instance().Reset();
  alder::Engine::Instance().Step(1.0f / 60);  // the updates below read this frame's delta
  TimerManager* timers = ModuleCenter::CreateModule<TimerManager>();
  alder::SceneObject* owner = alder::SceneObject::Create("owner");
  Ticks ticks;
  // Owners are engine objects, as components are; delays spread the firings over the second.
  for (int i = 0; i < count; ++i)
    timers->AddTimer(owner, 1.0f, static_cast<float>(i % 60) / 60, -1,
                     alder::Action<>(&ticks, &Ticks::OnSecond));
  for (int i = 0; i < 120; ++i) timers->OnUpdate();
  for (auto _ : state) timers->OnUpdate();
  state.counters["timers"] = count;
  state.counters["fired_per_frame"] =
      benchmark::Counter(static_cast<double>(ticks.count), benchmark::Counter::kAvgIterations);
  ModuleCenter::ResetForTests();
  alder::Engine::Instance().Reset();
}
BENCHMARK(BM_TimerUpdate)->Arg(10000);

}  // namespace
