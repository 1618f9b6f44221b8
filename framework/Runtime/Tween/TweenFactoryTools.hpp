#pragma once
// What the module's factory sources share: the speed twins' duration, the step writers' ways out
// when their target is gone, the writers that follow a target by handle, and the transform that
// a scene object or UI rectangle stands for. Internal to the factory calls.
#include "engine/core/base/delegate.hpp"
#include "engine/core/math/color.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/Runtime/Tween/TweenPool.hpp"
#include "framework/Runtime/Tween/Tweens/BaseTween.hpp"
#include "framework/Runtime/Tween/Tweens/ColorTween.hpp"
#include "framework/Runtime/Tween/Tweens/TweenHandle.hpp"

namespace CorvidFramework::Core::detail {

// A speed of 0 or less would give an infinite, negative or undefined duration.
inline float DurationAt(float distance, float speed) { return speed > 0 ? distance / speed : 0.0f; }

// The tween cancels itself, unless the object already serves another hand-out.
inline void CancelSelf(BaseTween* tween, int id) {
  if (tween->ID() == id && tween->Recycle()) tween->Recycle()(tween);
}
// The tween goes straight back to the pool, under the same proviso.
inline void FinishSelf(BaseTween* tween, int id) {
  if (tween->ID() == id) TweenPool::FinishTween(tween);
}

using GoneTarget = void (*)(BaseTween* tween, int id);

// A value tween that writes each step to `target` through `write`, and ends itself by `gone` at
// the first step that finds the target destroyed.
template <class Target>
TweenHandle WriteEachStep(TweenHandle handle, Target* target, void (*write)(Target&, float),
                          GoneTarget gone = &CancelSelf) {
  BaseTween* tween = handle.get();
  const int id = handle.ID();
  handle.SetOnUpdateFloat(
      alder::Action<float>([tween, id, write, gone, target = alder::Ref<Target>(target)](float v) {
        if (target)
          write(*target, v);
        else
          gone(tween, id);
      }));
  return handle;
}

// A colour tween from the target's colour to `to` that sets each step's colour on it, ended by
// `gone` once the target is destroyed. Not yet processed by the module.
template <class Target>
Core::ColorTween* ColorEachStep(Target* target, alder::Color to, float t, GoneTarget gone) {
  Core::ColorTween* tween = TweenPool::GetColorTween(target->color(), to, t);
  const int id = tween->ID();
  tween->SetOnUpdateColor(alder::Action<alder::Color>(
      [tween, id, gone, target = alder::Ref<Target>(target)](alder::Color colour) {
        if (target)
          target->set_color(colour);
        else
          gone(tween, id);
      }));
  return tween;
}

// Alpha writers: the colour is read back, so a colour set meanwhile keeps all but its alpha.
template <class Target>
void WriteColourAlpha(Target& target, float alpha) {
  alder::Color colour = target.color();
  colour.a = alpha;
  target.set_color(colour);
}

inline alder::Transform* TransformOf(alder::SceneObject* go) {
  return go ? go->transform() : nullptr;
}
inline alder::Transform* TransformOf(alder::RectTransform* rect) {
  return rect ? rect->transform() : nullptr;
}

}  // namespace CorvidFramework::Core::detail
