#pragma once
// Steps every started frame routine at its point of the frame.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/routine/routine.hpp"

namespace alder {

class ActorBehaviour;
struct FrameClock;

namespace detail {
struct CoroutineState {
  ActorBehaviour* owner = nullptr;     // cleared when the owner stops it
  std::vector<Routine::Handle> stack;  // innermost routine last
  std::int64_t yieldFrame = 0;
  std::int64_t yieldFixedStep = 0;
  bool running = false;  // inside resume(): stopping is deferred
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
  void StopAll(const ActorBehaviour* owner);
  void Step(RoutinePhase phase);
  // Stops everything (engine reset).
  void Clear();

  std::size_t RunningCount() const;

 private:
  void Advance(detail::CoroutineState& state);
  bool Ready(const detail::CoroutineState& state, RoutinePhase phase);
  void Finish(detail::CoroutineState& state);
  void Compact();

  const FrameClock& _clock;
  std::vector<std::shared_ptr<detail::CoroutineState>> _states;
  int _stepping = 0;
  bool _needsCompact = false;
};

}  // namespace alder
