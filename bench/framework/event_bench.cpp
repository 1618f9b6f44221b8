// Dispatch cost per listener on the message bus, next to the floor a plain loop over
// std::function gives for the same work.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "engine/core/log/debug.hpp"
#include "engine/core/loop/engine.hpp"
#include "framework/Runtime/Event/MessageManager.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"

namespace {

using CorvidFramework::Core::MessageCallback;
using CorvidFramework::Core::MessageManager;
using CorvidFramework::Core::ModuleCenter;

struct Listener {
  long hits = 0;
  void OnMessage() { benchmark::DoNotOptimize(++hits); }
};

void PerListener(benchmark::State& state, int listeners) {
  // Seconds per listener call, printed with its SI prefix ("10.1n" is 10.1 ns).
  state.counters["per_listener"] = benchmark::Counter(
      static_cast<double>(listeners),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

enum class CallbackKind { Lambda, Member };

// The same listener bodies as the loop below (a lambda calling the listener), and member
// delegates, the form most framework code registers.
template <CallbackKind kind>
void BM_DispatchEvent(benchmark::State& state) {
  alder::Debug::set_consoleOutput(false);
  const int count = static_cast<int>(state.range(0));
  ModuleCenter::ResetForTests();
  alder::Engine::Instance().Reset();
  MessageManager* bus = ModuleCenter::CreateModule<MessageManager>();
  std::vector<Listener> listeners(static_cast<std::size_t>(count));
  for (Listener& l : listeners) {
    if constexpr (kind == CallbackKind::Lambda)
      bus->AddEventListener(5, MessageCallback([&l] { l.OnMessage(); }), &l);
    else
      bus->AddEventListener(5, MessageCallback(&l, &Listener::OnMessage), &l);
  }
  bus->DispatchEvent(5);  // the id's queue and call set have grown to size
  for (auto _ : state) bus->DispatchEvent(5);
  PerListener(state, count);
  ModuleCenter::ResetForTests();
  alder::Engine::Instance().Reset();
}
BENCHMARK(BM_DispatchEvent<CallbackKind::Lambda>)
    ->Name("BM_DispatchEvent")
    ->Arg(1)
    ->Arg(10)
    ->Arg(100);
BENCHMARK(BM_DispatchEvent<CallbackKind::Member>)
    ->Name("BM_DispatchEvent_Member")
    ->Arg(1)
    ->Arg(10)
    ->Arg(100);

void BM_FunctionLoop(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<Listener> listeners(static_cast<std::size_t>(count));
  std::vector<std::function<void()>> calls;
  for (Listener& l : listeners) calls.emplace_back([&l] { l.OnMessage(); });
  for (auto _ : state)
    for (const auto& call : calls) call();
  PerListener(state, count);
}
BENCHMARK(BM_FunctionLoop)->Arg(1)->Arg(10)->Arg(100);

}  // namespace
