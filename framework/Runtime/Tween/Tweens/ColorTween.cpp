/*
 * Steps a colour by supplying only the value for a given fraction; BaseTween keeps the time, the
 * listeners and the completion.
 */
#include "framework/Runtime/Tween/Tweens/ColorTween.hpp"

#include "framework/Runtime/Tween/Tweens/EasingFunctions.hpp"

namespace CorvidFramework::Core {

ColorTween::ColorTween(alder::Color from, alder::Color to, float duration, int id) {
  // The hand-out must come first: Init stores the duration in the record, and there is none before
  // it.
  HandOut(id);
  Init(from, to, duration);
}

void ColorTween::Init(alder::Color from, alder::Color to, float duration) {
  this->from = from;
  this->to = to;
  SetDuration(duration);
}

void ColorTween::Update(float deltaTime) {
  StepReporting(deltaTime, cold->onUpdateColor, to, [this](float fraction) {
    return from + (to - from) * EasingFunctions::ChangeFloat(0.0f, 1.0f, fraction, ease);
  });
}

void ColorTween::ReplayReset() { BaseTween::ReplayReset(); }

}  // namespace CorvidFramework::Core
