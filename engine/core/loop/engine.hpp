#pragma once
// The frame loop. One engine per process; tests drive it frame by frame with Step(dt).
//
// Order of one frame:
//   pending scene load, queued logs and main-thread actions, Events hooks (input),
//   fixed steps (FixedUpdate, Physics hooks, WaitForFixedUpdate routines) for the scaled
//   time that has built up, Start of new behaviours, Update, delayed calls, routines waiting
//   on frames, seconds or predicates, LateUpdate, Render hooks, end-of-frame routines,
//   deferred destroys.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/loop/time.hpp"

namespace alder {

class World;
class RoutineScheduler;
class InvokeScheduler;

enum class FramePhase {
  Events,      // platform events and input, before anything else
  Physics,     // once per fixed step, after FixedUpdate
  PostUpdate,  // after Update and LateUpdate's predecessors, before LateUpdate (animation, tweens)
  Render,      // after LateUpdate
  EndOfFrame,  // after end-of-frame routines, before deferred destroys
};

struct RunOptions {
  std::int64_t maxFrames = -1;  // stop after this many frames (-1: until quit)
  bool realTime = true;         // false: each frame advances the clock by 1/targetFrameRate
};

class Engine {
 public:
  static Engine& Instance();

  // Runs one frame whose unscaled duration is `unscaledDeltaTime` seconds.
  void Step(float unscaledDeltaTime);
  // Runs `frames` frames of `unscaledDeltaTime` each.
  void StepFrames(int frames, float unscaledDeltaTime);
  // Drives frames from the real clock at the target frame rate until quit is requested, an
  // Events hook asks to stop, or maxFrames have run; then delivers the quit notification.
  int Run(const RunOptions& options = {});

  // Destroys every object, stops every routine and delayed call, clears hooks and restores
  // the clock: a fresh engine for the next test.
  void Reset();

  // Notifications the platform delivers; tests call them directly.
  void SimulateFocus(bool hasFocus);
  void SimulatePause(bool paused);
  // Delivers the quit notification to every behaviour and quit handler, once per run.
  void SimulateQuit();

  using Hook = std::function<void()>;
  // A hook or quit handler may add and remove hooks and handlers (itself too) while it runs:
  // removals take effect at once, additions from the next walk of their list on.
  int AddHook(FramePhase phase, Hook hook);
  void RemoveHook(int token);
  // Hooks that survive Reset (the engine's own areas: physics, input, audio).
  int AddPermanentHook(FramePhase phase, Hook hook);
  int AddQuitHandler(Hook handler);
  void RemoveQuitHandler(int token);

  FrameClock& clock() noexcept { return _clock; }
  World& world() noexcept { return *_world; }
  RoutineScheduler& routines() noexcept { return *_routines; }
  InvokeScheduler& invokes() noexcept { return *_invokes; }
  bool isQuitting() const noexcept { return _quitting; }

  // A scene load requested during a frame runs at the start of the next one.
  void RequestBeforeFrame(std::function<void()> action);

 private:
  Engine();
  ~Engine();
  [[gnu::noinline, gnu::cold]] static Engine& Make();
  void RunHooks(FramePhase phase);
  void RunFixedSteps();

  struct HookEntry {
    int token;
    FramePhase phase;
    Hook hook;
    bool permanent;
    bool removed;
  };
  void SettleHooks(std::vector<HookEntry>& list, std::vector<HookEntry>& added);
  int AddEntry(std::vector<HookEntry>& list, std::vector<HookEntry>& added, bool walking,
               HookEntry entry);
  void RemoveEntry(std::vector<HookEntry>& list, std::vector<HookEntry>& added, bool walking,
                   int token);

  FrameClock _clock;
  std::unique_ptr<World> _world;
  std::unique_ptr<RoutineScheduler> _routines;
  std::unique_ptr<InvokeScheduler> _invokes;
  std::vector<HookEntry> _hooks;
  std::vector<HookEntry> _addedHooks;  // added while the hooks run
  std::vector<HookEntry> _quitHandlers;
  std::vector<HookEntry> _addedQuitHandlers;
  bool _runningQuitHandlers = false;
  std::vector<std::function<void()>> _beforeFrame;
  std::vector<std::function<void()>> _beforeFrameRunning;
  int _nextToken = 1;
  int _runningHooks = 0;
  bool _quitting = false;
  bool _quitDelivered = false;
};

}  // namespace alder
