#include "engine/core/routine/scheduler.hpp"

#include <algorithm>

#include "engine/core/base/assert.hpp"
#include "engine/core/loop/guard.hpp"
#include "engine/core/loop/time.hpp"
#include "engine/core/scene/actor_behaviour.hpp"

namespace alder {

using detail::CoroutineState;

RoutineScheduler::~RoutineScheduler() { Clear(); }

Coroutine RoutineScheduler::Start(ActorBehaviour* owner, Routine routine) {
  if (!routine) return {};
  auto state = std::make_shared<CoroutineState>();
  state->owner = owner;
  state->stack.reserve(4);
  state->stack.push_back(routine.Release());
  if (owner) ++owner->_runningRoutines;
  _states.push_back(state);
  Advance(*state);
  return Coroutine(state);
}

void RoutineScheduler::Stop(const Coroutine& coroutine) {
  auto& state = coroutine.state();
  if (!state || state->finished) return;
  if (state->running) {
    state->stopRequested = true;
    return;
  }
  Finish(*state);
}

void RoutineScheduler::StopAll(const ActorBehaviour* owner) {
  if (owner && owner->_runningRoutines == 0) return;
  // Index loop: stopping runs destructors of routine locals, which may start new routines.
  ++_stepping;
  for (std::size_t i = 0; i < _states.size(); ++i) {
    auto state = _states[i];
    if (state->finished || (owner && state->owner != owner)) continue;
    if (state->running)
      state->stopRequested = true;
    else
      Finish(*state);
  }
  ALDER_ASSERT(_stepping > 0, "every step that ends has begun");
  if (--_stepping == 0 && _needsCompact) Compact();
}

void RoutineScheduler::Clear() { StopAll(nullptr); }

std::size_t RoutineScheduler::RunningCount() const {
  return static_cast<std::size_t>(
      std::count_if(_states.begin(), _states.end(), [](auto& s) { return !s->finished; }));
}

void RoutineScheduler::Step(RoutinePhase phase) {
  ++_stepping;
  for (std::size_t i = 0; i < _states.size(); ++i) {
    CoroutineState& state = *_states[i];
    if (state.finished || state.running) continue;
    if (Ready(state, phase)) Advance(state);
  }
  ALDER_ASSERT(_stepping > 0, "every step that ends has begun");
  if (--_stepping == 0 && _needsCompact) Compact();
}

bool RoutineScheduler::Ready(const CoroutineState& state, RoutinePhase phase) {
  ALDER_ASSERT(!state.stack.empty(), "a routine that is not finished has a frame to resume");
  const auto& promise = state.stack.back().promise();
  if (phase == RoutinePhase::EndOfFrame) return promise.wait == WaitKind::EndOfFrame;
  if (phase == RoutinePhase::FixedUpdate)
    return promise.wait == WaitKind::FixedUpdate && state.yieldFixedStep < _clock.fixedStepCount;
  // Waits that end "on a later frame" never end on the frame they began.
  if (state.yieldFrame >= _clock.frameCount) return false;
  switch (promise.wait) {
    case WaitKind::NextFrame:
      return true;
    case WaitKind::Seconds:
      return _clock.time >= promise.until;
    case WaitKind::Realtime:
      return _clock.unscaledTime >= promise.until;
    case WaitKind::Handle:
      return !promise.awaited || promise.awaited->finished;
    case WaitKind::Until:
    case WaitKind::While:
    case WaitKind::Instruction: {
      bool holds = false;
      const Object* context = state.owner;
      if (!Guarded(context, [&] { holds = promise.predicate && promise.predicate(); })) {
        const_cast<CoroutineState&>(state).stopRequested = true;
        return true;  // let Advance finish it
      }
      if (promise.wait == WaitKind::Until) return holds;
      return !holds;  // While: predicate stopped holding; Instruction: keepWaiting turned false
    }
    default:
      return false;
  }
}

void RoutineScheduler::Advance(CoroutineState& state) {
  state.running = true;
  while (!state.stack.empty() && !state.stopRequested) {
    Routine::Handle top = state.stack.back();
    auto& promise = top.promise();
    promise.wait = WaitKind::None;
    promise.predicate = nullptr;
    promise.awaited.reset();
    top.resume();
    if (promise.error) {
      LogCaughtException(std::exchange(promise.error, nullptr), state.owner);
      state.stopRequested = true;
      break;
    }
    if (top.done()) {
      top.destroy();
      state.stack.pop_back();
      continue;  // the parent resumes in the same step
    }
    if (promise.wait == WaitKind::Nested) {
      state.stack.push_back(std::exchange(promise.nested, {}));
      continue;  // a nested routine's first step runs at once
    }
    if (promise.wait == WaitKind::Seconds) promise.until += _clock.time;
    if (promise.wait == WaitKind::Realtime) promise.until += _clock.unscaledTime;
    state.yieldFrame = _clock.frameCount;
    state.yieldFixedStep = _clock.fixedStepCount;
    break;
  }
  state.running = false;
  if (state.stack.empty() || state.stopRequested) Finish(state);
}

void RoutineScheduler::Finish(CoroutineState& state) {
  if (state.finished) return;
  state.finished = true;
  // Innermost first, the way the frames were entered.
  while (!state.stack.empty()) {
    Routine::Handle h = state.stack.back();
    state.stack.pop_back();
    if (h.promise().nested) h.promise().nested.destroy();
    h.destroy();
  }
  if (state.owner) --state.owner->_runningRoutines;
  state.owner = nullptr;
  _needsCompact = true;
  if (_stepping == 0) Compact();
}

void RoutineScheduler::Compact() {
  _needsCompact = false;
  std::erase_if(_states, [](const std::shared_ptr<CoroutineState>& s) { return s->finished; });
}

}  // namespace alder
