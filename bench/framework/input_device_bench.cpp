// One frame of the input module: the mouse-and-keyboard device's run and 20 queries by name,
// next to the same engine reads, name writes and lookups done on a plain std::unordered_map.
// Counters: "ratio" (module / plain, goal within 2) and "allocs_per_frame" (goal 0).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/log/debug.hpp"
#include "engine/core/loop/engine.hpp"
#include "engine/core/math/mathf.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_injector.hpp"
#include "framework/Runtime/Event/MessageManager.hpp"
#include "framework/Runtime/Input/Helper/DefaultInputHelper.hpp"
#include "framework/Runtime/Input/InputManager.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"
#include "tests/support/allocation_counter.hpp"

namespace {

using CorvidFramework::Core::DefaultInputHelper;
using CorvidFramework::Core::IInputHelper;
using CorvidFramework::Core::InputManager;
using CorvidFramework::Core::ModuleCenter;

// Compares two ways of serving one frame of named input: ModuleFrame goes through the input
// manager, PlainFrame through a hash map. BM_InputFrame injects input and steps the engine once,
// then runs all the module frames and after them as many plain ones. No step comes between, so
// both sides read the same engine input state. Both return the sum of their 20 answers, which
// keeps the look-ups from being optimised away.
constexpr const char* kQueries[20] = {
    "Horizontal", "Vertical",  "MouseX",     "MouseY",      "MouseScrollWheel",
    "UpperLower", "MouseLeft", "MouseRight", "MouseMiddle", "Space",
    "Horizontal", "Vertical",  "MouseLeft",  "Space",       "MouseLeftDoubleClick",
    "MouseX",     "MouseY",    "UpperLower", "MouseRight",  "HorizontalRaw"};

// Together with std::equal_to<>, is_transparent lets find take a string_view directly. Without it
// each look-up would need a std::string key, which can allocate for a longer name such as
// "MouseLeftDoubleClick".
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const noexcept {
    return std::hash<std::string_view>{}(name);
  }
};
using PlainTable = std::unordered_map<std::string, float, NameHash, std::equal_to<>>;

// The name must already be in the table, as the iterator is used without a check; BM_InputFrame
// enters every name before the first call. A value that is nearly unchanged is compared but not
// written.
void PlainSet(PlainTable& table, std::string_view name, float value) {
  auto it = table.find(name);
  if (!alder::Mathf::Approximately(it->second, value)) it->second = value;
}

// The same engine reads and the same name writes as the device, then the 20 queries.
float PlainFrame(PlainTable& table) {
  using alder::Input;
  static constexpr const char* kButtons[] = {"MouseLeft", "MouseRight", "MouseMiddle"};
  // Down is handled before up, so a button pressed and released within one frame ends at 0.
  for (int b = 0; b < 3; ++b) {
    if (Input::GetMouseButtonDown(b)) PlainSet(table, kButtons[b], 1);
    if (Input::GetMouseButtonUp(b)) PlainSet(table, kButtons[b], 0);
  }
  if (Input::GetKeyDown(alder::KeyCode::Space)) PlainSet(table, "Space", 1);
  PlainSet(table, "MouseX", Input::GetAxis("Mouse X"));
  PlainSet(table, "MouseY", Input::GetAxis("Mouse Y"));
  PlainSet(table, "MouseScrollWheel", Input::GetAxis("Mouse ScrollWheel"));
  PlainSet(table, "Horizontal", Input::GetAxis("Horizontal"));
  PlainSet(table, "Vertical", Input::GetAxis("Vertical"));
  PlainSet(table, "HorizontalRaw", Input::GetAxisRaw("Horizontal"));
  PlainSet(table, "VerticalRaw", Input::GetAxisRaw("Vertical"));
  // Q wins when both keys are held: Q gives -1, E alone 1, neither 0.
  PlainSet(table, "UpperLower",
           Input::GetKey(alder::KeyCode::Q) ? -1.0f : (Input::GetKey(alder::KeyCode::E) ? 1 : 0));
  float sum = 0;
  for (const char* name : kQueries) sum += table.find(std::string_view(name))->second;
  return sum;
}

// OnUpdate comes first so that the queries see this frame's values. Every third index from 0 to 18
// asks for a button, making 7 button and 13 axis queries; "Horizontal" is asked as a button at
// index 0 and as an axis at index 10.
float ModuleFrame(InputManager& input) {
  input.OnUpdate();
  float sum = 0;
  for (int i = 0; i < 20; ++i) {
    // Buttons and axes alike, as game code asks them.
    sum +=
        i % 3 == 0 ? static_cast<float>(input.GetButton(kQueries[i])) : input.GetAxis(kQueries[i]);
  }
  return sum;
}

void BM_InputFrame(benchmark::State& state) {
  alder::Debug::set_consoleOutput(false);
  ModuleCenter::ResetForTests();
  alder::Engine::Instance().Reset();
  ModuleCenter::CreateModule<CorvidFramework::Core::MessageManager>();
  // std::any remembers the exact type stored, so the helper is converted to the interface pointer
  // first; a cast to shared_ptr<IInputHelper> would fail on a shared_ptr<DefaultInputHelper>.
  auto* input = ModuleCenter::CreateModule<InputManager>(
      std::any(std::shared_ptr<IInputHelper>(std::make_shared<DefaultInputHelper>())));
  alder::InputInjector::KeyDown(alder::KeyCode::RightArrow);
  alder::InputInjector::MouseMove({100, 100});
  alder::Engine::Instance().Step(0.016f);
  PlainTable table;
  // Repeated names are ignored by emplace, so the 20 queries make 12 entries. "VerticalRaw" is
  // written each plain frame but never queried, hence its separate entry.
  for (const char* name : kQueries) table.emplace(name, 0.0f);
  table.emplace("VerticalRaw", 0.0f);
  for (int i = 0; i < 100; ++i) ModuleFrame(*input);  // every name registered, lists grown

  using Clock = std::chrono::steady_clock;
  long frames = 0;
  Clock::duration moduleTime{};
  const long allocationsBefore = alder::test::g_allocationCount.load();
  for (auto _ : state) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(ModuleFrame(*input));
    moduleTime += Clock::now() - start;
    ++frames;
  }
  // Read before the plain loop starts, so only the module's frames are counted.
  const long allocations = alder::test::g_allocationCount.load() - allocationsBefore;
  const auto plainStart = Clock::now();
  for (long i = 0; i < frames; ++i) benchmark::DoNotOptimize(PlainFrame(table));
  const auto plainTime = Clock::now() - plainStart;

  // Both totals cover the same number of frames and can be divided directly: 3 ms against 2 ms
  // gives 1.5. The lower bound of one tick avoids dividing by zero.
  state.counters["ratio"] = static_cast<double>(moduleTime.count()) /
                            static_cast<double>(std::max<Clock::rep>(plainTime.count(), 1));
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(std::max(frames, 1L));
  ModuleCenter::ResetForTests();
  alder::Engine::Instance().Reset();
}
BENCHMARK(BM_InputFrame);

}  // namespace
