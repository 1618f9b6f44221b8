/*
 * Advances the program one frame at a time: Step moves the shared clock on, then hands control in
 * a fixed order to the world, the two schedulers and the registered hooks, which all work from
 * that one clock. Run repeats Step until a quit request or a frame limit and then delivers the
 * quit notification, while Reset brings the same engine object back to its starting state. Frame
 * hooks and quit handlers share one scheme: while a list is walked, additions wait in a second
 * list and removals only set a mark, and SettleHooks merges both afterwards.
 */
#include "engine/core/loop/engine.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/app/application.hpp"
#include "engine/core/base/test_reset.hpp"
#include "engine/core/log/debug.hpp"
#include "engine/core/loop/guard.hpp"
#include "engine/core/loop/invoke_scheduler.hpp"
#include "engine/core/routine/scheduler.hpp"
#include "engine/core/scene/actor_behaviour.hpp"
#include "engine/core/scene/world.hpp"
#include "engine/core/threads/main_thread.hpp"
#include "engine/core/threads/main_thread_context.hpp"

namespace alder {

namespace {
// Every activation, reparenting and deactivated behaviour asks for the engine: once it is
// made, the answer is one load, without the local static's guard and the frame it needs.
Engine* g_made = nullptr;
}  // namespace

Engine& Engine::Instance() {
  if (Engine* made = g_made) [[likely]]
    return *made;
  return Make();
}

// The local static is built on the first call, and g_made is set only after its constructor has
// returned. Nothing that runs during construction may therefore call Instance: it would enter Make
// again while the static is still being initialised.
Engine& Engine::Make() {
  static Engine engine;
  g_made = &engine;
  return engine;
}

Engine::Engine()
    : _world(std::make_unique<World>(_clock)),
      _routines(std::make_unique<RoutineScheduler>(_clock)),
      _invokes(std::make_unique<InvokeScheduler>(_clock)) {
  _beforeFrame.reserve(8);
  _beforeFrameRunning.reserve(8);
}

// Members are destroyed in reverse order of declaration, so both schedulers would be gone before
// the world. Emptying the world here lets objects still reach them.
Engine::~Engine() {
  // Objects go before the schedulers their destruction talks to.
  _world->DestroyAll();
  _routines->Clear();
}

void Engine::RunHooks(FramePhase phase) {
  // The list never moves while it is walked: a hook that adds hooks puts them aside (they run
  // from the next walk on) and one that removes hooks only marks them.
  ++_runningHooks;
  for (std::size_t i = 0; i < _hooks.size(); ++i) {
    if (_hooks[i].phase != phase || _hooks[i].removed) continue;
    Guarded(nullptr, _hooks[i].hook);
  }
  ALDER_ASSERT(_runningHooks > 0, "every hook walk that ends has begun");
  // Walks can nest, so this is a count: only the outermost walk may settle, because an inner one
  // would shift entries under the loop outside it.
  if (--_runningHooks == 0) SettleHooks(_hooks, _addedHooks);
}

namespace {
constexpr auto kIsRemoved = [](const auto& h) { return h.removed; };
}  // namespace

void Engine::SettleHooks(std::vector<HookEntry>& list, std::vector<HookEntry>& added) {
  std::erase_if(list, kIsRemoved);
  // An entry that was added and removed during the same walk never reaches the main list.
  for (HookEntry& h : added)
    if (!h.removed) list.push_back(std::move(h));
  added.clear();
}

int Engine::AddEntry(std::vector<HookEntry>& list, std::vector<HookEntry>& added, bool walking,
                     HookEntry entry) {
  // Frame hooks and quit handlers draw from the same counter, so a token names one entry across
  // both kinds.
  const int token = entry.token = _nextToken++;
  (walking ? added : list).push_back(std::move(entry));
  return token;
}

void Engine::RemoveEntry(std::vector<HookEntry>& list, std::vector<HookEntry>& added, bool walking,
                         int token) {
  // Both lists are searched because a hook may remove one that was added earlier in the same walk.
  // An unknown token changes nothing. During a walk the entry stays in place, so a hook that
  // removes itself does not destroy the callable it is running in.
  for (auto* entries : {&list, &added})
    for (HookEntry& h : *entries)
      if (h.token == token) h.removed = true;
  if (!walking) std::erase_if(list, kIsRemoved);
}

// Time that does not fill a step carries over. With steps of 0.02 and both clocks at 0, a frame of
// 0.05 runs steps at 0.02 and 0.04, and the remaining 0.01 counts towards the next frame. The 1e-9
// keeps rounding from delaying a step that is just due.
void Engine::RunFixedSteps() {
  // Fixed steps follow scaled time; the loop catches up with it at the end of this frame.
  while (_clock.fixedTime + _clock.fixedDeltaTime <= _clock.time + 1e-9) {
    // Advanced before the callbacks, since Time::time reads fixedTime inside a step and should
    // give the step being run.
    _clock.fixedTime += _clock.fixedDeltaTime;
    ++_clock.fixedStepCount;
    _clock.inFixedStep = true;
    _world->ForEachStarted([](ActorBehaviour& b) { Guarded(&b, [&] { b.FixedUpdate(); }); });
    RunHooks(FramePhase::Physics);
    _routines->Step(RoutinePhase::FixedUpdate);
    _clock.inFixedStep = false;
  }
}

void Engine::Step(float unscaledDeltaTime) {
  if (unscaledDeltaTime < 0) unscaledDeltaTime = 0;
  // Clock.
  ++_clock.frameCount;
  _clock.unscaledDeltaTime = unscaledDeltaTime;
  // The clamp comes before the scale: a frame of 1 s with a maximum of 0.25 and a scale of 2 gives
  // 0.5. The unscaled times below still take the full second.
  _clock.deltaTime = std::min(unscaledDeltaTime, _clock.maximumDeltaTime) * _clock.timeScale;
  _clock.time += _clock.deltaTime;
  _clock.unscaledTime += unscaledDeltaTime;
  _clock.realtime += unscaledDeltaTime;

  // Work queued for the frame boundary (scene loads), then cross-thread hand-offs.
  if (!_beforeFrame.empty()) {
    // The swap leaves _beforeFrame empty, so an action that requests another one queues it for the
    // next frame instead of growing the list being walked.
    _beforeFrameRunning.swap(_beforeFrame);
    for (auto& action : _beforeFrameRunning) Guarded(nullptr, action);
    _beforeFrameRunning.clear();
  }
  Debug::DispatchQueuedLogs();
  MainThreadContext::Drain();

  RunHooks(FramePhase::Events);
  RunFixedSteps();
  _world->RunStarts();
  _world->ForEachStarted([](ActorBehaviour& b) { Guarded(&b, [&] { b.Update(); }); });
  _invokes->Step();
  _routines->Step(RoutinePhase::AfterUpdate);
  RunHooks(FramePhase::PostUpdate);
  _world->ForEachStarted([](ActorBehaviour& b) { Guarded(&b, [&] { b.LateUpdate(); }); });
  RunHooks(FramePhase::Render);
  _routines->Step(RoutinePhase::EndOfFrame);
  RunHooks(FramePhase::EndOfFrame);
  _world->RunDeferredDestroys();
}

void Engine::StepFrames(int frames, float unscaledDeltaTime) {
  for (int i = 0; i < frames; ++i) Step(unscaledDeltaTime);
}

int Engine::Run(const RunOptions& options) {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  std::int64_t frames = 0;
  _quitting = false;
  while (!Application::quitRequested() && (options.maxFrames < 0 || frames < options.maxFrames)) {
    // Read anew for each frame, so a changed target applies from the next one; a target of zero or
    // less means 60.
    const int target = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60;
    const auto frameLength = std::chrono::duration<double>(1.0 / target);
    float dt = static_cast<float>(frameLength.count());
    if (options.realTime) {
      auto now = Clock::now();
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
    }
    // No frame has passed yet on the first pass, so in real time it reports zero rather than the
    // moments since Run began.
    Step(frames == 0 && options.realTime ? 0.0f : dt);
    ++frames;
    if (options.realTime) {
      // Measured from the start of this frame, so the work counts towards its length: at 60 frames
      // per second, 5 ms of work leaves about 11.7 ms of sleep. A frame that overran is followed
      // at once by the next.
      auto next = last + std::chrono::duration_cast<Clock::duration>(frameLength);
      if (next > Clock::now()) std::this_thread::sleep_until(next);
    }
  }
  SimulateQuit();
  return 0;
}

void Engine::Reset() {
  _routines->Clear();
  _invokes->CancelAll(nullptr);
  _world->DestroyAll();
  // Cleared a second time for routines started by callbacks while the objects were being
  // destroyed.
  _routines->Clear();
  std::erase_if(_hooks, [](const HookEntry& h) { return !h.permanent || h.removed; });
  std::erase_if(_addedHooks, [](const HookEntry& h) { return !h.permanent || h.removed; });
  _quitHandlers.clear();
  _addedQuitHandlers.clear();
  _beforeFrame.clear();
  // Assigned in place because the schedulers hold references to this clock.
  _clock = FrameClock{};
  _quitting = false;
  _quitDelivered = false;
  Application::ClearQuitRequest();
}
ALDER_REGISTER_RESET(reset_order::kWorld, [] { Engine::Instance().Reset(); });

void Engine::SimulateFocus(bool hasFocus) {
  _world->ForEachActive(
      [&](ActorBehaviour& b) { Guarded(&b, [&] { b.OnApplicationFocus(hasFocus); }); });
}

void Engine::SimulatePause(bool paused) {
  _world->ForEachActive(
      [&](ActorBehaviour& b) { Guarded(&b, [&] { b.OnApplicationPause(paused); }); });
}

void Engine::SimulateQuit() {
  if (_quitDelivered) return;
  // Both flags are set before any callback, so a nested call returns at once and isQuitting is
  // already true inside OnApplicationQuit.
  _quitDelivered = true;
  _quitting = true;
  _world->ForEachActive([](ActorBehaviour& b) { Guarded(&b, [&] { b.OnApplicationQuit(); }); });
  // Same rule as the frame hooks: the list stays put while its handlers run.
  _runningQuitHandlers = true;
  for (std::size_t i = 0; i < _quitHandlers.size(); ++i)
    if (!_quitHandlers[i].removed) Guarded(nullptr, _quitHandlers[i].hook);
  _runningQuitHandlers = false;
  SettleHooks(_quitHandlers, _addedQuitHandlers);
}

int Engine::AddHook(FramePhase phase, Hook hook) {
  return AddEntry(_hooks, _addedHooks, _runningHooks > 0,
                  {0, phase, std::move(hook), false, false});
}

int Engine::AddPermanentHook(FramePhase phase, Hook hook) {
  return AddEntry(_hooks, _addedHooks, _runningHooks > 0, {0, phase, std::move(hook), true, false});
}

void Engine::RemoveHook(int token) { RemoveEntry(_hooks, _addedHooks, _runningHooks > 0, token); }

// The phase is only a filler here; SimulateQuit does not look at it.
int Engine::AddQuitHandler(Hook handler) {
  return AddEntry(_quitHandlers, _addedQuitHandlers, _runningQuitHandlers,
                  {0, FramePhase::EndOfFrame, std::move(handler), false, false});
}

void Engine::RemoveQuitHandler(int token) {
  RemoveEntry(_quitHandlers, _addedQuitHandlers, _runningQuitHandlers, token);
}

void Engine::RequestBeforeFrame(std::function<void()> action) {
  _beforeFrame.push_back(std::move(action));
}

}  // namespace alder
