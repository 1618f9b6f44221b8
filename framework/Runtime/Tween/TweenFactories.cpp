// The tween module's factory calls over transforms and scene objects, and the bare tweens.
#include <cmath>
#include <utility>

#include "framework/Runtime/Tween/Tween.hpp"
#include "framework/Runtime/Tween/TweenFactoryTools.hpp"
#include "framework/Runtime/Tween/TweenPool.hpp"

namespace CorvidFramework::Core {

using detail::CancelSelf;
using detail::DurationAt;
using detail::TransformOf;

namespace {
// Lets ScaleX, ScaleY and ScaleZ share one implementation. The choice falls through to z, so a
// value that is neither X nor Y reads and writes z.
enum class Axis { X, Y, Z };
float Component(alder::Vector3 v, Axis axis) {
  return axis == Axis::X ? v.x : (axis == Axis::Y ? v.y : v.z);
}
}  // namespace

// The start is the local scale at the moment of the call. Each step writes its vector to the
// target, and the first step that finds the target destroyed cancels the tween. `t` is read at
// once, so it must not be null.
TweenHandle Tween::ScaleTween(alder::Transform* t, alder::Vector3 to, float time) {
  Vector3Tween* tween = TweenPool::GetVector3Tween(t->localScale(), to, time);
  // Tween objects are pooled, so this pointer may later serve another hand-out. The callbacks keep
  // the id as well and touch the tween only while it still carries that number.
  const int id = tween->ID();
  // The callbacks outlive this call, so they hold a Ref, which tests false once the transform is
  // destroyed. A raw pointer would dangle.
  alder::Ref<alder::Transform> target(t);
  tween->SetOnUpdateVector3(alder::Action<alder::Vector3>([tween, id, target](alder::Vector3 v) {
    if (target)
      target->set_localScale(v);
    else
      CancelSelf(tween, id);
  }));
  // Resumed after a pause (a sequence releasing it), it starts from where the target stands.
  tween->AddPauseReset(alder::Action<>([tween, id, target, to, time] {
    // Init gets the full `time` again, not what was left of it. For a tween from 1 to 3 over 2
    // seconds whose target stands at 2 on resuming, it is set up as 2 to 3 over 2 seconds. With
    // the target gone nothing happens here, and the next step cancels the tween.
    if (tween->ID() == id && target) tween->Init(target->localScale(), to, time);
  }));
  return ProcessTween(tween);
}
// A null object becomes a null transform, which the transform overload reads without a test, so
// `go` must exist. The same holds for the other scene object overloads that read a start value.
TweenHandle Tween::ScaleTween(alder::SceneObject* go, alder::Vector3 to, float time) {
  return ScaleTween(TransformOf(go), to, time);
}
// The speed counts along the straight line between the two scales: (1,1,1) to (4,5,1) is 5 units,
// so a speed of 2 gives a time of 2.5. The distance is measured once, here. A resume after a pause
// reuses that time, however much distance is left.
TweenHandle Tween::ScaleTweenAtSpeed(alder::Transform* t, alder::Vector3 to, float speed) {
  return ScaleTween(t, to, DurationAt((t->localScale() - to).magnitude(), speed));
}
TweenHandle Tween::ScaleTweenAtSpeed(alder::SceneObject* go, alder::Vector3 to, float speed) {
  return ScaleTweenAtSpeed(TransformOf(go), to, speed);
}

namespace {
// Drives one scale component with a plain float tween. No pause reset is registered here, unlike
// in ScaleTween, so this call does nothing to restart the tween from the target's current scale on
// resuming.
TweenHandle ScaleAxis(Tween& module, alder::Transform* obj, Axis axis, float value, float t) {
  // ValueTween has already put the tween through ProcessTween, so it is not processed again below.
  // The callback is added through the handle instead.
  TweenHandle handle = module.ValueTween(Component(obj->localScale(), axis), value, t);
  alder::Ref<alder::Transform> target(obj);
  // A gone target is skipped, not cancelled: the tween runs to its end and completes.
  handle.SetOnUpdateFloat(alder::Action<float>([target, axis](float v) {
    if (!target) return;
    // The whole scale is read back at each step and one component replaced. Tweens on x and y can
    // therefore run on the same transform together, and a change made elsewhere to another axis
    // survives.
    alder::Vector3 scale = target->localScale();
    (axis == Axis::X ? scale.x : (axis == Axis::Y ? scale.y : scale.z)) = v;
    target->set_localScale(scale);
  }));
  return handle;
}
// Absolute, because DurationAt needs a distance without a sign: growing from 1 to 3 and shrinking
// from 3 to 1 both count as 2.
float AxisDistance(alder::Transform* obj, Axis axis, float value) {
  return std::fabs(Component(obj->localScale(), axis) - value);
}
}  // namespace

TweenHandle Tween::ScaleX(alder::Transform* obj, float value, float t) {
  return ScaleAxis(*this, obj, Axis::X, value, t);
}
TweenHandle Tween::ScaleX(alder::SceneObject* obj, float value, float t) {
  return ScaleX(TransformOf(obj), value, t);
}
// An x scale going from 1 to 3 at a speed of 4 takes 2 / 4 = 0.5. The other two components do not
// count towards the distance.
TweenHandle Tween::ScaleXAtSpeed(alder::Transform* obj, float value, float speed) {
  return ScaleX(obj, value, DurationAt(AxisDistance(obj, Axis::X, value), speed));
}
TweenHandle Tween::ScaleXAtSpeed(alder::SceneObject* obj, float value, float speed) {
  return ScaleXAtSpeed(TransformOf(obj), value, speed);
}
TweenHandle Tween::ScaleY(alder::Transform* obj, float value, float t) {
  return ScaleAxis(*this, obj, Axis::Y, value, t);
}
TweenHandle Tween::ScaleY(alder::SceneObject* obj, float value, float t) {
  return ScaleY(TransformOf(obj), value, t);
}
TweenHandle Tween::ScaleYAtSpeed(alder::Transform* obj, float value, float speed) {
  return ScaleY(obj, value, DurationAt(AxisDistance(obj, Axis::Y, value), speed));
}
TweenHandle Tween::ScaleYAtSpeed(alder::SceneObject* obj, float value, float speed) {
  return ScaleYAtSpeed(TransformOf(obj), value, speed);
}
TweenHandle Tween::ScaleZ(alder::Transform* obj, float value, float t) {
  return ScaleAxis(*this, obj, Axis::Z, value, t);
}
TweenHandle Tween::ScaleZ(alder::SceneObject* obj, float value, float t) {
  return ScaleZ(TransformOf(obj), value, t);
}
TweenHandle Tween::ScaleZAtSpeed(alder::Transform* obj, float value, float speed) {
  return ScaleZ(obj, value, DurationAt(AxisDistance(obj, Axis::Z, value), speed));
}
TweenHandle Tween::ScaleZAtSpeed(alder::SceneObject* obj, float value, float speed) {
  return ScaleZAtSpeed(TransformOf(obj), value, speed);
}

// Built like ScaleTween but without a pause reset, so this call does not arrange for a resumed
// tween to start again from the target's current rotation.
TweenHandle Tween::RotateTween(alder::Transform* t, alder::Quaternion to, float time) {
  QuaternionTween* tween = TweenPool::GetQuaternionTween(t->rotation(), to, time);
  const int id = tween->ID();
  alder::Ref<alder::Transform> target(t);
  tween->SetOnUpdateQuaternion(
      alder::Action<alder::Quaternion>([tween, id, target](alder::Quaternion q) {
        if (target)
          target->set_rotation(q);
        else
          CancelSelf(tween, id);
      }));
  return ProcessTween(tween);
}
// The angles become a quaternion before the tween is made, so the tween runs between orientations
// and not between angles. An end of 370 degrees about one axis names the same orientation as 10.
TweenHandle Tween::RotateTween(alder::Transform* t, alder::Vector3 to, float time) {
  // The engine's Euler convention, in degrees (the transform's own eulerAngles).
  return RotateTween(t, alder::Quaternion::Euler(to), time);
}
// The axis is multiplied into Euler angles, not used as the axis of a single turn. (0,1,0) with 90
// gives (0,90,0), while (1,1,0) with 90 gives (90,90,0), a turn about x and one about y. It is not
// normalized either, so (0,2,0) doubles the angle.
TweenHandle Tween::RotateTween(alder::Transform* t, alder::Vector3 axis, float to, float time) {
  return RotateTween(t, alder::Vector3{axis.x * to, axis.y * to, axis.z * to}, time);
}
TweenHandle Tween::RotateTween(alder::SceneObject* go, alder::Vector3 axis, float to, float time) {
  return RotateTween(TransformOf(go), axis, to, time);
}

// A bare tween has no target and gets no update callback here; the caller adds one through the
// returned handle.
TweenHandle Tween::ColorTween(alder::Color from, alder::Color to, float t) {
  return ProcessTween(TweenPool::GetColorTween(from, to, t));
}
TweenHandle Tween::ColorTweenAtSpeed(alder::Color from, alder::Color to, float speed) {
  return ColorTween(from, to, DurationAt(CalculateColorDistance(from, to), speed));
}
TweenHandle Tween::ValueTween(float from, float to, float t) {
  return ProcessTween(TweenPool::GetValueTween(from, to, t));
}
// Counting down works as counting up does: 10 to 4 at a speed of 3 takes 6 / 3 = 2. A speed of 0
// or less gives a time of 0.
TweenHandle Tween::ValueTweenAtSpeed(float from, float to, float speed) {
  return ValueTween(from, to, DurationAt(std::fabs(from - to), speed));
}
TweenHandle Tween::VectorTween(alder::Vector2 from, alder::Vector2 to, float t) {
  return ProcessTween(TweenPool::GetVector2Tween(from, to, t));
}
// The distance is the length of the difference, not a sum over the components: (0,0) to (3,4) is
// 5, which at a speed of 10 takes 0.5.
TweenHandle Tween::VectorTweenAtSpeed(alder::Vector2 from, alder::Vector2 to, float speed) {
  return VectorTween(from, to, DurationAt((from - to).magnitude(), speed));
}
TweenHandle Tween::VectorTween(alder::Vector3 from, alder::Vector3 to, float t) {
  return ProcessTween(TweenPool::GetVector3Tween(from, to, t));
}
TweenHandle Tween::VectorTweenAtSpeed(alder::Vector3 from, alder::Vector3 to, float speed) {
  return VectorTween(from, to, DurationAt((from - to).magnitude(), speed));
}

// Both transforms go into the tween itself. No position is read and no callback set here, unlike
// in the overload that moves to a fixed point.
TweenHandle Tween::Move(alder::Transform* obj, alder::Transform* to, float t) {
  return ProcessTween(TweenPool::GetMoveTween(obj, to, t));
}
TweenHandle Tween::Move(alder::Transform* obj, alder::SceneObject* to, float t) {
  return Move(obj, TransformOf(to), t);
}
TweenHandle Tween::Move(alder::SceneObject* obj, alder::Transform* to, float t) {
  return Move(TransformOf(obj), to, t);
}
TweenHandle Tween::Move(alder::SceneObject* obj, alder::SceneObject* to, float t) {
  return Move(TransformOf(obj), TransformOf(to), t);
}
// The distance is taken once, at the call, so the time stays the same if either transform moves
// later. Two transforms 12 apart at a speed of 4 get a time of 3. Both are read here, so neither
// may be null.
TweenHandle Tween::MoveAtSpeed(alder::Transform* obj, alder::Transform* to, float speed) {
  return Move(obj, to,
              DurationAt(alder::Vector3::Distance(obj->position(), to->position()), speed));
}
TweenHandle Tween::MoveAtSpeed(alder::Transform* obj, alder::SceneObject* to, float speed) {
  return MoveAtSpeed(obj, TransformOf(to), speed);
}
TweenHandle Tween::MoveAtSpeed(alder::SceneObject* obj, alder::Transform* to, float speed) {
  return MoveAtSpeed(TransformOf(obj), to, speed);
}
TweenHandle Tween::MoveAtSpeed(alder::SceneObject* obj, alder::SceneObject* to, float speed) {
  return MoveAtSpeed(TransformOf(obj), TransformOf(to), speed);
}

// Works as ScaleTween does, on the position: the start is read now, each step writes to the
// target, and a destroyed target cancels the tween.
TweenHandle Tween::Move(alder::Transform* obj, alder::Vector3 to, float t) {
  Vector3Tween* tween = TweenPool::GetVector3Tween(obj->position(), to, t);
  const int id = tween->ID();
  alder::Ref<alder::Transform> target(obj);
  tween->SetOnUpdateVector3(alder::Action<alder::Vector3>([tween, id, target](alder::Vector3 v) {
    if (target)
      target->set_position(v);
    else
      CancelSelf(tween, id);
  }));
  tween->AddPauseReset(alder::Action<>([tween, id, target, to, t] {
    // The id test stops a reset kept from an earlier hand-out from starting an object that now
    // serves another caller. Starting from the current position keeps a target that was moved
    // during the pause from jumping back to its old path.
    if (tween->ID() == id && target) tween->Init(target->position(), to, t);
  }));
  return ProcessTween(tween);
}
TweenHandle Tween::Move(alder::SceneObject* obj, alder::Vector3 to, float t) {
  return Move(TransformOf(obj), to, t);
}
TweenHandle Tween::MoveAtSpeed(alder::Transform* obj, alder::Vector3 to, float speed) {
  return Move(obj, to, DurationAt((obj->position() - to).magnitude(), speed));
}
TweenHandle Tween::MoveAtSpeed(alder::SceneObject* obj, alder::Vector3 to, float speed) {
  return MoveAtSpeed(TransformOf(obj), to, speed);
}

}  // namespace CorvidFramework::Core
