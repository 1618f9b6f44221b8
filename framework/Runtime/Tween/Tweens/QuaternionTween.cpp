#include "framework/Runtime/Tween/Tweens/QuaternionTween.hpp"

#include "framework/Runtime/Tween/Tweens/EasingFunctions.hpp"

namespace CorvidFramework::Core {

QuaternionTween::QuaternionTween(alder::Quaternion from, alder::Quaternion to, float duration,
                                 int id) {
  Init(from, to, duration);
  this->id = id;
}

void QuaternionTween::Init(alder::Quaternion from, alder::Quaternion to, float duration) {
  this->from = from;
  this->to = to;
  this->duration = duration;
}

void QuaternionTween::Update(float deltaTime) {
  float fraction = 0;
  const int stepId = id;
  switch (Advance(deltaTime, fraction)) {
    case Step::None:
      return;
    case Step::Completing:
      onUpdateQuaternion.Invoke(to);
      Complete(stepId);
      return;
    case Step::Running: {
      const float k = EasingFunctions::ChangeFloat(0.0f, 1.0f, fraction, ease);
      onUpdateQuaternion.Invoke(alder::Quaternion::SlerpUnclamped(from, to, k));
      return;
    }
  }
}

void QuaternionTween::ReplayReset() { BaseTween::ReplayReset(); }

void QuaternionTween::Reset() {
  BaseTween::Reset();
  from = alder::Quaternion::identity();
  to = alder::Quaternion::identity();
}

}  // namespace CorvidFramework::Core
