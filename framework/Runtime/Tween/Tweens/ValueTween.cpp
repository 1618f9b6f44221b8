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
  float fraction = 0;
  const int stepId = id;
  switch (Advance(deltaTime, fraction)) {
    case Step::None:
      return;
    case Step::Completing:
      onUpdateFloat.Invoke(to);
      Complete(stepId);
      return;
    case Step::Running:
      onUpdateFloat.Invoke(EasingFunctions::ChangeFloat(from, to, fraction, ease));
      return;
  }
}

void ValueTween::ReplayReset() { BaseTween::ReplayReset(); }

void ValueTween::Reset() {
  BaseTween::Reset();
  from = 0;
  to = 0;
}

}  // namespace CorvidFramework::Core
