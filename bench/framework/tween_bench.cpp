// The tween module's tick with 1,000 and 10,000 live value tweens (each completing tween starts
// its replacement from its completion listener, so about a sixtieth churn every frame) against
// a plain loop over a std::vector doing the same work: advance the time, ease it with the same
// curve (EasingFunctions::Linear, a tween's default), pass the value to a
// std::function<void(float)>, and at the end pass the end value and call a std::function<void()>
// that starts the replacement with the next duration; timed alternately in the same iterations.
// "ratio" is module / plain loop; "allocs_per_tick" counts the module's heap allocations per tick.
// Then ChangeFloat through the curve lookup against a direct call of the curve.
#include "tests/support/allocation_counter.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <vector>

#include "engine/core/base/delegate.hpp"
#include "engine/core/log/debug.hpp"
#include "engine/core/loop/engine.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"
#include "framework/Runtime/Tween/Tween.hpp"
#include "framework/Runtime/Tween/TweenPool.hpp"
#include "framework/Runtime/Tween/Tweens/EasingFunctions.hpp"

namespace {

using CorvidFramework::Core::Ease;
using CorvidFramework::Core::EasingFunctions;
using CorvidFramework::Core::ModuleCenter;
using CorvidFramework::Core::Tween;
using CorvidFramework::Core::TweenPool;

float Duration(int i) { return 0.5f + static_cast<float>(i % 61) / 60.0f; }

struct Sink {
  float total = 0;
  void Take(float v) { total += v; }
};

struct Churn {
  Tween* module = nullptr;
  alder::Action<float> value;
  alder::Action<> restart;
  int started = 0;
  void Start() {
    module->ValueTween(0, 1, Duration(started++)).SetOnUpdateFloat(value).SetOnComplete(restart);
  }
};

struct PlainTween {
  float from, to, time, duration;
  std::function<void(float)> onValue;
  std::function<void()> onComplete;
};

void PlainUpdate(std::vector<PlainTween>& tweens, float deltaTime) {
  for (PlainTween& t : tweens) {
    t.time += deltaTime;
    if (t.time >= t.duration) {
      t.onValue(t.to);
      t.onComplete();
    } else {
      t.onValue(EasingFunctions::Linear(t.from, t.to, t.time / t.duration));
    }
  }
}

void BM_TweenTickVsPlainLoop(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  alder::Debug::set_consoleOutput(false);
  const int count = static_cast<int>(state.range(0));
  ModuleCenter::ResetForTests();
  TweenPool::ResetForTests();
  alder::Engine::Instance().Reset();
  alder::Engine::Instance().Step(1.0f / 60);  // the ticks below read this frame's delta
  Tween* module = ModuleCenter::CreateModule<Tween>();
  Sink sink;
  Churn churn{module, alder::Action<float>(&sink, &Sink::Take), {}, 0};
  churn.restart = alder::Action<>(&churn, &Churn::Start);
  for (int i = 0; i < count; ++i) churn.Start();
  float plainTotal = 0;
  int plainStarted = 0;
  std::vector<PlainTween> plain(static_cast<std::size_t>(count));
  for (PlainTween& t : plain) {
    // The replacement: the same slot from the start, with the next duration.
    auto restart = [&t, &plainStarted] {
      t.time = 0;
      t.duration = Duration(plainStarted++);
    };
    t = {0, 1, 0, 0, [&plainTotal](float v) { plainTotal += v; }, restart};
    restart();
  }
  for (int i = 0; i < 240; ++i) module->OnUpdate();  // every list has its room
  const float deltaTime = 1.0f / 60;
  double tweenSeconds = 0;
  double loopSeconds = 0;
  const long allocationsBefore = alder::test::g_allocationCount.load();
  long tweenAllocations = 0;
  const int startedBefore = churn.started;
  const int plainStartedBefore = plainStarted;
  for (auto _ : state) {
    const long a0 = alder::test::g_allocationCount.load();
    const Clock::time_point start = Clock::now();
    module->OnUpdate();
    const Clock::time_point middle = Clock::now();
    tweenAllocations += alder::test::g_allocationCount.load() - a0;
    PlainUpdate(plain, deltaTime);
    const Clock::time_point end = Clock::now();
    const double seconds = std::chrono::duration<double>(middle - start).count();
    state.SetIterationTime(seconds);
    tweenSeconds += seconds;
    loopSeconds += std::chrono::duration<double>(end - middle).count();
  }
  benchmark::DoNotOptimize(sink.total);
  benchmark::DoNotOptimize(plainTotal);
  (void)allocationsBefore;
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["tweens"] = count;
  state.counters["churn_per_tick"] =
      static_cast<double>(churn.started - startedBefore) / iterations;
  state.counters["plain_churn_per_tick"] =
      static_cast<double>(plainStarted - plainStartedBefore) / iterations;
  state.counters["allocs_per_tick"] = static_cast<double>(tweenAllocations) / iterations;
  state.counters["plain_us"] = loopSeconds * 1e6 / iterations;
  state.counters["ratio"] = tweenSeconds / loopSeconds;
  ModuleCenter::ResetForTests();
  TweenPool::ResetForTests();
  alder::Engine::Instance().Reset();
}
BENCHMARK(BM_TweenTickVsPlainLoop)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// 4,096 evaluations of EaseOutQuad: through ChangeFloat (the curve looked up by its ease) and
// by a direct call of the curve, alternately in the same iterations.
void BM_ChangeFloatVsDirectCurve(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  std::vector<float> values(4096);
  for (std::size_t i = 0; i < values.size(); ++i)
    values[i] = static_cast<float>(i) / static_cast<float>(values.size());
  volatile int easeNumber = static_cast<int>(Ease::EaseOutQuad);  // as a tween holds it
  double lookupSeconds = 0;
  double directSeconds = 0;
  for (auto _ : state) {
    const Ease ease = static_cast<Ease>(easeNumber);
    float a = 0;
    const Clock::time_point start = Clock::now();
    for (const float v : values) a += EasingFunctions::ChangeFloat(0, 1, v, ease);
    benchmark::DoNotOptimize(a);
    const Clock::time_point middle = Clock::now();
    float b = 0;
    for (const float v : values) b += EasingFunctions::EaseOutQuad(0, 1, v);
    benchmark::DoNotOptimize(b);
    const Clock::time_point end = Clock::now();
    const double seconds = std::chrono::duration<double>(middle - start).count();
    state.SetIterationTime(seconds);
    lookupSeconds += seconds;
    directSeconds += std::chrono::duration<double>(end - middle).count();
  }
  state.counters["direct_us"] = directSeconds * 1e6 / static_cast<double>(state.iterations());
  state.counters["ratio"] = lookupSeconds / directSeconds;
}
BENCHMARK(BM_ChangeFloatVsDirectCurve)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
