#include "framework/Runtime/Tween/Tweens/MoveTween.hpp"

#include "framework/Runtime/Tween/Tweens/EasingFunctions.hpp"

namespace CorvidFramework::Core {

MoveTween::MoveTween(alder::Transform* obj, alder::Transform* to, float duration, int id) {
  HandOut(id);
  Init(obj, to, duration);
}

void MoveTween::Init(alder::Transform* obj, alder::Transform* to, float duration) {
  this->obj = obj;
  this->to = to;
  SetDuration(duration);
  initialPos = obj ? obj->position() : alder::Vector3{};
}

void MoveTween::Update(float deltaTime) {
  if (IsPause()) return;
  // Both transforms are read and written at every step: one destroyed ends the tween as a
  // cancel does, without an end value or completion listeners.
  if (!obj || !to) {
    if (recycle) recycle(this);
    return;
  }
  float fraction = 0;
  const int stepId = id;
  const Step step = Advance(deltaTime, fraction);
  if (step == Step::None) return;
  if (!obj || !to) {  // a listener of this step destroyed one of them
    if (recycle) recycle(this);
    return;
  }
  const alder::Vector3 end = to->position();
  obj->set_position(step == Step::Completing
                        ? end
                        : EasingFunctions::ChangeVector(initialPos, end, fraction, ease));
  const alder::Vector3 position = obj->position();
  cold->onUpdateVector3.Invoke(position);
  if (!Same(stepId)) return;
  cold->onUpdateVector2.Invoke(alder::Vector2{position.x, position.y});
  if (step == Step::Completing) Complete(stepId);
}

void MoveTween::ReplayReset() {
  BaseTween::ReplayReset();
  Init(obj.get(), to.get(), Duration());
}

void MoveTween::Reset() {
  BaseTween::Reset();
  obj = nullptr;
  to = nullptr;
  initialPos = alder::Vector3{};
}

}  // namespace CorvidFramework::Core
