/*
 * Builds a timer by moving in its owner handle and both callbacks; the elapsed time, delay flag,
 * pause stamp and finish flag start from their in-class defaults.
 */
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

}  // namespace CorvidFramework::Core
