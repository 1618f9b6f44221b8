#include "framework/Runtime/Tween/Tweens/ValueTween.hpp"

#include "framework/Runtime/Tween/Tweens/EasingFunctions.hpp"

namespace CorvidFramework::Core {

ValueTween::ValueTween(float from, float to, float duration, int id) {
  Init(from, to, duration);
  this->id = id;
  isValueTween = true;
}

void ValueTween::Init(float from, float to, float duration) {
  this->from = from;
  this->to = to;
  this->duration = duration;
}

void ValueTween::Update(float deltaTime) { StepValue(deltaTime); }

void ValueTween::ReplayReset() { BaseTween::ReplayReset(); }

void ValueTween::Reset() {
  BaseTween::Reset();
  from = 0;
  to = 0;
}

}  // namespace CorvidFramework::Core
