#pragma once
// One registered timer: waits its delay, then reports a firing step every `Step` seconds (or
// frames, for a frame timer). The manager decides what a firing step does.
#include <cstdint>

#include "engine/core/base/delegate.hpp"
#include "framework/Runtime/Event/OwnerHandle.hpp"

namespace CorvidFramework::Core {

class Timer {
 public:
  Timer(OwnerHandle handle, int id, float step, float delay, int field, alder::Action<> onSecond,
        alder::Action<> onComplete, bool isFrameTimer);

 private:
  float elapsedTime = 0;
  bool isDelayCompleted = false;

 public:
  OwnerHandle Handle;
  int ID;
  float Step;
  // Counts down until the first firing.
  float Delay;
  // Repeat count: 0 or 1 fire once, N > 1 fire N times, negative without end.
  int Field;
  alder::Action<> OnSecond;
  alder::Action<> OnComplete;
  // Milliseconds since the manager started at the moment focus was lost; 0 while not paused.
  std::int64_t StartTime = 0;
  bool IsFinish = false;
  bool IsFrameTimer;

  // Advances by `dt` (seconds, or frames); true when a firing step is reached. At most one step
  // per call: a backlog is worked off one step per update. Inline: the manager runs it for every
  // live timer each frame.
  bool Update(float dt) {
    if (!isDelayCompleted) {
      Delay -= dt;
      if (Delay > 0) return false;
      isDelayCompleted = true;
      // The overshoot past the delay is dropped: steps count from this update.
      elapsedTime = 0;
      return true;
    }
    elapsedTime += dt;
    if (Step > elapsedTime) return false;
    elapsedTime -= Step;
    return true;
  }
};

}  // namespace CorvidFramework::Core
