/*
 * Puts a value tween's ends and duration into its pool record and reads them back from there;
 * Update steps that record through the same StepRecord the tick uses.
 */
#include "framework/Runtime/Tween/Tweens/ValueTween.hpp"

#include "framework/Runtime/Tween/TweenPool.hpp"

namespace CorvidFramework::Core {

ValueTween::ValueTween(float from, float to, float duration, int id) {
  isValueTween = true;
  HandOut(id);
  // Init has to follow HandOut: it writes only to the record, and without one the three values are
  // silently dropped.
  Init(from, to, duration);
}

void ValueTween::Init(float from, float to, float duration) {
  if (TweenRecord* record = Record()) {
    record->from = from;
    record->to = to;
    record->duration = duration;
  }
}

float ValueTween::From() const noexcept {
  const TweenRecord* record = Record();
  return record ? record->from : 0.0f;
}
float ValueTween::To() const noexcept {
  const TweenRecord* record = Record();
  return record ? record->to : 0.0f;
}

void ValueTween::Update(float deltaTime) {
  // As a tick does: no record moves while the step runs.
  const TweenPool::Stepping stepping;
  if (Record()) StepRecord(TweenPool::Records(), TweenPool::Times(), place, deltaTime);
}

void ValueTween::ReplayReset() { BaseTween::ReplayReset(); }

void ValueTween::Reset() { BaseTween::Reset(); }

}  // namespace CorvidFramework::Core
