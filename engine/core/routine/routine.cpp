/*
 * Records in the coroutine's promise what a co_yield waits for, then suspends. No waiting happens
 * here: the scheduler reads these fields to decide when to resume, and resets the wait kind,
 * predicate and awaited state before it does.
 */
#include "engine/core/routine/routine.hpp"

#include "engine/core/routine/scheduler.hpp"

namespace alder {

// False for an empty handle too. The shared state keeps the flag readable after the scheduler has
// dropped its entry.
bool Coroutine::IsRunning() const noexcept { return _state && !_state->finished; }

// The returned Routine owns the frame and destroys it unless Release hands it on.
Routine Routine::promise_type::get_return_object() noexcept {
  return Routine(Handle::from_promise(*this));
}

std::suspend_always Routine::promise_type::yield_value(std::nullptr_t) noexcept {
  wait = WaitKind::NextFrame;
  return {};
}
// With game time at 10, a wait of 0.5 is stored as 0.5 and becomes 10.5 once Advance sees the
// suspension.
std::suspend_always Routine::promise_type::yield_value(WaitForSeconds w) noexcept {
  wait = WaitKind::Seconds;
  until = w.seconds;  // made absolute by the scheduler, which knows the clock
  return {};
}
std::suspend_always Routine::promise_type::yield_value(WaitForSecondsRealtime w) noexcept {
  wait = WaitKind::Realtime;
  until = w.seconds;
  return {};
}
std::suspend_always Routine::promise_type::yield_value(WaitForEndOfFrame) noexcept {
  wait = WaitKind::EndOfFrame;
  return {};
}
std::suspend_always Routine::promise_type::yield_value(WaitForFixedUpdate) noexcept {
  wait = WaitKind::FixedUpdate;
  return {};
}
std::suspend_always Routine::promise_type::yield_value(WaitUntil w) noexcept {
  wait = WaitKind::Until;
  predicate = std::move(w.predicate);
  return {};
}
std::suspend_always Routine::promise_type::yield_value(WaitWhile w) noexcept {
  wait = WaitKind::While;
  predicate = std::move(w.predicate);
  return {};
}
std::suspend_always Routine::promise_type::yield_value(Routine&& child) noexcept {
  wait = WaitKind::Nested;
  // Ownership of the child's frame passes to the promise, and Advance then moves it onto the
  // routine's stack.
  nested = child.Release();
  return {};
}
std::suspend_always Routine::promise_type::yield_value(const Coroutine& started) noexcept {
  wait = WaitKind::Handle;
  // An empty handle leaves this null, which the scheduler treats as already finished, so the
  // routine resumes on a later frame.
  awaited = started.state();
  return {};
}
std::suspend_always Routine::promise_type::yield_value(
    std::shared_ptr<CustomYieldInstruction> instruction) {
  wait = WaitKind::Instruction;
  // The capture keeps the instruction alive during the wait. A null one tests false, which ends
  // the wait on a later frame.
  predicate = [held = std::move(instruction)]() { return held && held->keepWaiting(); };
  return {};
}

}  // namespace alder
