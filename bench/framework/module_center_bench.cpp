// Cost of one module center tick with the framework's module count: 18 modules, about half of
// them carrying the per-frame marker.
#include <benchmark/benchmark.h>

#include <utility>

#include "engine/core/log/debug.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"

namespace bench {

// N only makes each instantiation a separate type, so that 18 modules can be registered and
// created from one body.
template <int N>
class BenchModule : public CorvidFramework::Core::IModule {
 public:
  int ticks = 0;
  void OnInit(const std::any&) override {}
  // Passing the counter to DoNotOptimize keeps the increment from being removed, while the body
  // stays small beside the dispatch being measured.
  void OnUpdate() override { benchmark::DoNotOptimize(++ticks); }
  void OnLateUpdate() override { benchmark::DoNotOptimize(++ticks); }
  void OnFixedUpdate() override { benchmark::DoNotOptimize(++ticks); }
  void OnTermination() override {}
};

}  // namespace bench

using CorvidFramework::Core::UpdateRefreshAttribute;
// #N joins the adjacent literal, so TICKED(3) registers "Bench.BenchModule3". The trait is the
// only difference from UNTICKED.
#define TICKED(N) \
  ALDER_TYPE(bench::BenchModule<N>, void, "Bench.BenchModule" #N, traits(UpdateRefreshAttribute))
#define UNTICKED(N) ALDER_TYPE(bench::BenchModule<N>, void, "Bench.BenchModule" #N)
TICKED(0);
TICKED(1);
TICKED(2);
TICKED(3);
TICKED(4);
TICKED(5);
TICKED(6);
TICKED(7);
TICKED(8);
UNTICKED(9);
UNTICKED(10);
UNTICKED(11);
UNTICKED(12);
UNTICKED(13);
UNTICKED(14);
UNTICKED(15);
UNTICKED(16);
UNTICKED(17);

namespace {

using CorvidFramework::Core::ModuleCenter;

// The fold over the comma operator creates the modules from left to right, 0 up to 17. Each of
// those types needs its registration line above.
template <int... N>
void CreateAll(std::integer_sequence<int, N...>) {
  (ModuleCenter::CreateModule<bench::BenchModule<N>>(), ...);
}

void BM_ModuleCenterUpdate18Modules(benchmark::State& state) {
  alder::Debug::set_consoleOutput(false);
  // The center is static state shared by both benchmarks, hence a reset before creating the
  // modules and another after the loop.
  ModuleCenter::ResetForTests();
  CreateAll(std::make_integer_sequence<int, 18>{});
  ModuleCenter::Update();  // the one sort after registration
  for (auto _ : state) ModuleCenter::Update();
  // One item is one whole tick, not one module call.
  state.SetItemsProcessed(state.iterations());
  ModuleCenter::ResetForTests();
}
BENCHMARK(BM_ModuleCenterUpdate18Modules);

// No module here carries a trait other than UpdateRefreshAttribute, so this times a late tick with
// no module marked for it.
void BM_ModuleCenterLateUpdateNothingMarked(benchmark::State& state) {
  alder::Debug::set_consoleOutput(false);
  ModuleCenter::ResetForTests();
  CreateAll(std::make_integer_sequence<int, 18>{});
  for (auto _ : state) ModuleCenter::LateUpdate();
  ModuleCenter::ResetForTests();
}
BENCHMARK(BM_ModuleCenterLateUpdateNothingMarked);

}  // namespace
