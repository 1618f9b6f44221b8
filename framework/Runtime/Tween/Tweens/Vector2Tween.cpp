#include "framework/Runtime/Tween/Tweens/Vector2Tween.hpp"

#include "framework/Runtime/Tween/Tweens/EasingFunctions.hpp"

namespace CorvidFramework::Core {

Vector2Tween::Vector2Tween(alder::Vector2 from, alder::Vector2 to, float duration, int id) {
  Init(from, to, duration);
  this->id = id;
}

void Vector2Tween::Init(alder::Vector2 from, alder::Vector2 to, float duration) {
  this->from = from;
  this->to = to;
  this->duration = duration;
}

void Vector2Tween::Update(float deltaTime) {
  float fraction = 0;
  const int stepId = id;
  switch (Advance(deltaTime, fraction)) {
    case Step::None:
      return;
    case Step::Completing:
      onUpdateVector2.Invoke(to);
      Complete(stepId);
      return;
    case Step::Running: {
      const alder::Vector3 value = EasingFunctions::ChangeVector(from, to, fraction, ease);
      onUpdateVector2.Invoke(alder::Vector2{value.x, value.y});
      return;
    }
  }
}

void Vector2Tween::ReplayReset() { BaseTween::ReplayReset(); }

}  // namespace CorvidFramework::Core
