#include "framework/Runtime/Tween/Tweens/ValueTween.hpp"

#include "framework/Runtime/Tween/Tweens/EasingFunctions.hpp"

namespace CorvidFramework::Core {

ValueTween::ValueTween(float from, float to, float duration, int id) {
  Init(from, to, duration);
  this->id = id;
}

void ValueTween::Init(float from, float to, float duration) {
  this->from = from;
  this->to = to;
  this->duration = duration;
}

void ValueTween::Update(float deltaTime) {
  // The curve looked up when the ease was set: ChangeFloat(from, to, fraction, ease).
  StepReporting(deltaTime, onUpdateFloat, to,
                [this](float fraction) { return curve(from, to, fraction); });
}

void ValueTween::ReplayReset() { BaseTween::ReplayReset(); }

void ValueTween::Reset() {
  BaseTween::Reset();
  from = 0;
  to = 0;
}

}  // namespace CorvidFramework::Core
