#include "framework/Runtime/Timer/Timer.hpp"

#include <utility>

namespace CorvidFramework::Core {

Timer::Timer(OwnerHandle handle, int id, float step, float delay, int field,
             alder::Action<> onSecond, alder::Action<> onComplete, bool isFrameTimer)
    : Handle(std::move(handle)),
      ID(id),
      Step(step),
      Delay(delay),
      Field(field),
      OnSecond(std::move(onSecond)),
      OnComplete(std::move(onComplete)),
      IsFrameTimer(isFrameTimer) {}

bool Timer::Update(float dt) {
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

}  // namespace CorvidFramework::Core
