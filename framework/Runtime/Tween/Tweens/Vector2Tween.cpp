/*
 * Keeps the two ends in the tween and lets StepReporting drive each step, giving it the listeners,
 * the end value and a function from fraction to value.
 */
#include "framework/Runtime/Tween/Tweens/Vector2Tween.hpp"

#include "framework/Runtime/Tween/Tweens/EasingFunctions.hpp"

namespace CorvidFramework::Core {

Vector2Tween::Vector2Tween(alder::Vector2 from, alder::Vector2 to, float duration, int id) {
  HandOut(id);
  Init(from, to, duration);
}

void Vector2Tween::Init(alder::Vector2 from, alder::Vector2 to, float duration) {
  this->from = from;
  this->to = to;
  SetDuration(duration);
}

void Vector2Tween::Update(float deltaTime) {
  StepReporting(deltaTime, cold->onUpdateVector2, to, [this](float fraction) {
    // ChangeVector yields three components; z is dropped here.
    const alder::Vector3 value = EasingFunctions::ChangeVector(from, to, fraction, ease);
    return alder::Vector2{value.x, value.y};
  });
}

void Vector2Tween::ReplayReset() { BaseTween::ReplayReset(); }

}  // namespace CorvidFramework::Core
