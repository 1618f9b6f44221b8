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
  state->stack.reserve(4);
  state->stack.push_back(routine.Release());
  if (owner) {
    state->owner = Ref<ActorBehaviour>(owner);
    state->owned = true;
    OwnerList& list = _byOwner[state->owner.anchor()];
    state->previousOfOwner = list.last;
    (list.last ? list.last->nextOfOwner : list.first) = state.get();
    list.last = state.get();
  }
  _states.push_back(state);
  ++_stepping;  // the first step may end the routine; its entry stays put until it returns
  Advance(*state);
  EndStepping(false);
  return Coroutine(state);
}

void RoutineScheduler::Stop(const Coroutine& coroutine) {
  auto& state = coroutine.state();
  if (!state || state->finished) return;
  ++_stepping;
  StopNow(*state);
  EndStepping(false);
}

void RoutineScheduler::StopNow(CoroutineState& state) {
  if (state.running)
    state.stopRequested = true;
  else
    Finish(state);
}

void RoutineScheduler::StopAll(const ActorBehaviour* owner) {
  // Every deactivation asks this of each behaviour; with no routine owned there is nothing to
  // stop, and nothing to compact either (the last step that ended did that).
  if (owner && _byOwner.empty()) return;
  ++_stepping;
  if (!owner) {
    // Index loop: stopping runs destructors of routine locals, which may start new routines.
    for (std::size_t i = 0; i < _states.size(); ++i)
      if (!_states[i]->finished && !_states[i]->stopRequested) StopNow(*_states[i]);
    EndStepping(true);
    return;
  }
  const detail::Anchor* key = detail::AnchorOf(owner);
  // The first one not yet stopped, every time: a stop runs destructors of routine locals, which
  // may stop others of this owner or start new ones (which are stopped too). One that is
  // running only gets marked, and stays in the list until its code returns.
  for (;;) {
    auto found = _byOwner.find(key);
    if (found == _byOwner.end()) break;
    CoroutineState* next = found->second.first;
    while (next && next->stopRequested) next = next->nextOfOwner;
    if (!next) break;
    StopNow(*next);
  }
  EndStepping(false);
}

void RoutineScheduler::Clear() { StopAll(nullptr); }

void RoutineScheduler::Step(RoutinePhase phase) {
  ++_stepping;
  for (std::size_t i = 0; i < _states.size(); ++i) {
    CoroutineState& state = *_states[i];
    if (state.finished || state.running) continue;
    if (state.owned && !state.owner) {
      Finish(state);  // its behaviour is gone without having stopped it
      continue;
    }
    if (Ready(state, phase)) Advance(state);
  }
  EndStepping(true);
}

bool RoutineScheduler::Ready(CoroutineState& state, RoutinePhase phase) {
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
      const bool holds = TestHolds(state);
      if (state.stopRequested) return true;  // let Advance finish it
      if (promise.wait == WaitKind::Until) return holds;
      return !holds;  // While: predicate stopped holding; Instruction: keepWaiting turned false
    }
    default:
      return false;
  }
}

bool RoutineScheduler::TestHolds(CoroutineState& state) {
  // The test is code of the routine: while it runs, a stop of this routine (or the destroy of
  // its owner) only marks it, since its frame holds the test being run.
  const auto& promise = state.stack.back().promise();
  bool holds = false;
  state.running = true;
  try {
    holds = promise.predicate && promise.predicate();
  } catch (...) {
    LogCaughtException(std::current_exception(), state.owner.get());
    state.stopRequested = true;
  }
  state.running = false;
  return holds;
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
      LogCaughtException(std::exchange(promise.error, nullptr), state.owner.get());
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
  ++_finishedInList;
  LeaveOwner(state);
  // Innermost first, the way the frames were entered.
  while (!state.stack.empty()) {
    Routine::Handle h = state.stack.back();
    state.stack.pop_back();
    if (h.promise().nested) h.promise().nested.destroy();
    h.destroy();
  }
  state.owner.reset();
}

void RoutineScheduler::LeaveOwner(CoroutineState& state) {
  if (!state.owned) return;
  auto found = _byOwner.find(state.owner.anchor());
  ALDER_ASSERT(found != _byOwner.end(), "a running owned routine is in its owner's list");
  OwnerList& list = found->second;
  (state.previousOfOwner ? state.previousOfOwner->nextOfOwner : list.first) = state.nextOfOwner;
  (state.nextOfOwner ? state.nextOfOwner->previousOfOwner : list.last) = state.previousOfOwner;
  state.previousOfOwner = state.nextOfOwner = nullptr;
  if (!list.first) _byOwner.erase(found);
}

void RoutineScheduler::EndStepping(bool walkedAll) {
  ALDER_ASSERT(_stepping > 0, "every step that ends has begun");
  if (--_stepping != 0 || _finishedInList == 0) return;
  // After a step, which has walked the list anyway; otherwise only once ended entries make up
  // half of it, so that ending routines one by one costs a constant amount each.
  if (walkedAll || _finishedInList * 2 >= _states.size()) Compact();
}

void RoutineScheduler::Compact() {
  std::erase_if(_states, [](const std::shared_ptr<CoroutineState>& s) { return s->finished; });
  _finishedInList = 0;
}

}  // namespace alder
