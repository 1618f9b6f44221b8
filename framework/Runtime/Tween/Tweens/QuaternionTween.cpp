/*
 * Turns the eased fraction into a single slerp weight between two stored rotations, so one scalar
 * curve shapes the whole turn.
 */
#include "framework/Runtime/Tween/Tweens/QuaternionTween.hpp"

#include "framework/Runtime/Tween/Tweens/EasingFunctions.hpp"

namespace CorvidFramework::Core {

QuaternionTween::QuaternionTween(alder::Quaternion from, alder::Quaternion to, float duration,
                                 int id) {
  HandOut(id);
  Init(from, to, duration);
}

void QuaternionTween::Init(alder::Quaternion from, alder::Quaternion to, float duration) {
  this->from = from;
  this->to = to;
  SetDuration(duration);
}

void QuaternionTween::Update(float deltaTime) {
  StepReporting(deltaTime, cold->onUpdateQuaternion, to, [this](float fraction) {
    const float k = EasingFunctions::ChangeFloat(0.0f, 1.0f, fraction, ease);
    // An overshooting ease can make k 1.1, which turns a tenth past `to`; a clamped slerp would
    // flatten that.
    return alder::Quaternion::SlerpUnclamped(from, to, k);
  });
}

// Both end points stay as Init stored them, so unlike MoveTween no start is read again.
void QuaternionTween::ReplayReset() { BaseTween::ReplayReset(); }

void QuaternionTween::Reset() {
  BaseTween::Reset();
  from = alder::Quaternion::identity();
  to = alder::Quaternion::identity();
}

}  // namespace CorvidFramework::Core
