#pragma once
// What the module's factory sources share: the speed twins' duration, the step writers' ways out
// when their target is gone, and the transform that a scene object or UI rectangle stands for.
// Internal to the factory calls.
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/Runtime/Tween/TweenPool.hpp"
#include "framework/Runtime/Tween/Tweens/BaseTween.hpp"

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

inline alder::Transform* TransformOf(alder::SceneObject* go) {
  return go ? go->transform() : nullptr;
}
inline alder::Transform* TransformOf(alder::RectTransform* rect) {
  return rect ? rect->transform() : nullptr;
}

}  // namespace CorvidFramework::Core::detail
