#include "framework/Runtime/Tween/Tweens/ColorTween.hpp"

#include "framework/Runtime/Tween/Tweens/EasingFunctions.hpp"

namespace CorvidFramework::Core {

ColorTween::ColorTween(alder::Color from, alder::Color to, float duration, int id) {
  Init(from, to, duration);
  this->id = id;
}

void ColorTween::Init(alder::Color from, alder::Color to, float duration) {
  this->from = from;
  this->to = to;
  this->duration = duration;
}

void ColorTween::Update(float deltaTime) {
  float fraction = 0;
  const int stepId = id;
  switch (Advance(deltaTime, fraction)) {
    case Step::None:
      return;
    case Step::Completing:
      onUpdateColor.Invoke(to);
      Complete(stepId);
      return;
    case Step::Running: {
      const float k = EasingFunctions::ChangeFloat(0.0f, 1.0f, fraction, ease);
      onUpdateColor.Invoke(from + (to - from) * k);
      return;
    }
  }
}

void ColorTween::ReplayReset() { BaseTween::ReplayReset(); }

}  // namespace CorvidFramework::Core
