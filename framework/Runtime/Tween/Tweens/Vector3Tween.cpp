/*
 * Turns each Advance into one value, reports it to both listener lists and completes the tween
 * after the last report.
 */
#include "framework/Runtime/Tween/Tweens/Vector3Tween.hpp"

#include "framework/Runtime/Tween/Tweens/EasingFunctions.hpp"

namespace CorvidFramework::Core {

Vector3Tween::Vector3Tween(alder::Vector3 from, alder::Vector3 to, float duration, int id) {
  HandOut(id);
  Init(from, to, duration);
}

void Vector3Tween::Init(alder::Vector3 from, alder::Vector3 to, float duration) {
  this->from = from;
  this->to = to;
  SetDuration(duration);
}

void Vector3Tween::Update(float deltaTime) {
  if (isComplete) return;
  float fraction = 0;
  const int stepId = id;
  const Step step = Advance(deltaTime, fraction);
  if (step == Step::None) return;
  // The completing step reports `to` itself, so the end is exact whatever the curve gives.
  const alder::Vector3 value =
      step == Step::Completing ? to : EasingFunctions::ChangeVector(from, to, fraction, ease);
  cold->onUpdateVector3.Invoke(value);
  // A listener may have ended or reused this tween; the id kept from before the reports tells.
  if (!Same(stepId)) return;
  cold->onUpdateVector2.Invoke(alder::Vector2{value.x, value.y});
  if (step == Step::Completing) Complete(stepId);
}

void Vector3Tween::ReplayReset() { BaseTween::ReplayReset(); }

}  // namespace CorvidFramework::Core
