#pragma once
// Steps every started frame routine at its point of the frame.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/object/ref.hpp"
#include "engine/core/routine/routine.hpp"

namespace alder {

class ActorBehaviour;
struct FrameClock;

namespace detail {
struct CoroutineState {
  // The behaviour it runs on, as a handle: a routine may destroy its own owner, and the
  // scheduler must still be able to ask whether the owner is there.
  Ref<ActorBehaviour> owner;
  bool owned = false;                  // started on a behaviour: dropped once that is gone
  std::vector<Routine::Handle> stack;  // innermost routine last
  std::int64_t yieldFrame = 0;
  std::int64_t yieldFixedStep = 0;
  // Its owner's unfinished routines, in start order, linked through the routines.
  CoroutineState* previousOfOwner = nullptr;
  CoroutineState* nextOfOwner = nullptr;
  bool running = false;  // its code is on the call stack: ending it is deferred
  bool stopRequested = false;
  bool finished = false;
};
}  // namespace detail

// Where in the frame a group of routines is stepped.
enum class RoutinePhase { FixedUpdate, AfterUpdate, EndOfFrame };

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const FrameClock& clock) : _clock(clock) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine's first step at once, then keeps it until it ends or is stopped.
  Coroutine Start(ActorBehaviour* owner, Routine routine);
  void Stop(const Coroutine& coroutine);
  // Stops the owner's routines, in the order they were started.
  void StopAll(const ActorBehaviour* owner);
  // Whether any routine has an owner: every deactivated behaviour asks before StopAll.
  bool OwnsAny() const noexcept { return !_byOwner.empty(); }
  // Steps the routines due at this phase, in the order they were started.
  void Step(RoutinePhase phase);
  // Stops everything (engine reset).
  void Clear();

  std::size_t RunningCount() const { return _states.size() - _finishedInList; }

 private:
  struct OwnerList {
    detail::CoroutineState* first = nullptr;
    detail::CoroutineState* last = nullptr;
  };

  void Advance(detail::CoroutineState& state);
  bool Ready(detail::CoroutineState& state, RoutinePhase phase);
  bool TestHolds(detail::CoroutineState& state);
  void StopNow(detail::CoroutineState& state);
  void Finish(detail::CoroutineState& state);
  void LeaveOwner(detail::CoroutineState& state);
  void EndStepping(bool walkedAll);
  void Compact();

  const FrameClock& _clock;
  // In start order; finished entries stay until the next compaction, so ending one routine
  // costs no walk of the others.
  std::vector<std::shared_ptr<detail::CoroutineState>> _states;
  std::size_t _finishedInList = 0;
  // Each owner's unfinished routines, keyed by the owner's handle anchor (which the routines'
  // handles keep alive, so a key is never reused while it is here).
  std::unordered_map<const detail::Anchor*, OwnerList> _byOwner;
  int _stepping = 0;
};

}  // namespace alder
