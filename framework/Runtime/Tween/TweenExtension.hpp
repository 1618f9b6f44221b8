/*
 * Lets calling code start and cancel tweens from the object being animated, without holding or
 * looking up the module itself. The pointer type of the first argument picks the kind of target,
 * and the AtSpeed suffix tells whether the last float is a speed or a duration in seconds. The
 * class keeps no state: what a caller needs later is in the returned handle, or in the id or owner
 * passed to the cancel calls. The definitions are split over two sources, one for scene and
 * rendering targets and cancelling, the other for UI targets.
 */
#pragma once
// Tween calls made on the target itself: each fetches the tween module (ModuleSingleton<Tween>::
// Instance(), which logs "模块 {0} 未创建。" while there is none) and forwards to the module's call
// of the same name, returning its handle. Without a module they do nothing and return an empty
// handle. A scene object stands for its transform, and so does a UI rectangle where the module
// call wants a transform.
//
//   TweenExtension::RotateTween(body, alder::Vector3{0, 0, 90}, 0.2f).SetOnComplete(done);
//
// Main thread only.
#include "engine/core/math/quaternion.hpp"
#include "engine/core/math/vector3.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/render/material.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/Runtime/Tween/Tweens/TweenHandle.hpp"

namespace CorvidFramework::Core {

// Serves as a named scope for static functions. The overloads rely on distinct pointer types, so a
// bare nullptr as the target can be ambiguous and needs a typed pointer.
class TweenExtension {
 public:
  // All members are static, so an object of this class would have no use; deleting the constructor
  // makes creating one a compile error.
  TweenExtension() = delete;

  // `to` is the end scale, not a factor, and the start is read from the target at the call. A
  // second tween begun halfway through a first therefore starts from the scale reached so far.
  static TweenHandle ScaleTween(alder::Transform* obj, alder::Vector3 to, float time);
  static TweenHandle ScaleTween(alder::SceneObject* go, alder::Vector3 to, float time);
  // `speed` is in scale units per second; 0 or less gives the duration 0.
  static TweenHandle ScaleAtSpeed(alder::Transform* obj, alder::Vector3 to, float speed);
  static TweenHandle ScaleAtSpeed(alder::SceneObject* go, alder::Vector3 to, float speed);
  // In the per-axis scales, a step that finds the target destroyed writes nothing, whereas the
  // whole-vector form cancels its tween.
  static TweenHandle ScaleX(alder::Transform* obj, float value, float t);
  static TweenHandle ScaleX(alder::SceneObject* go, float value, float t);
  static TweenHandle ScaleXAtSpeed(alder::Transform* obj, float value, float speed);
  static TweenHandle ScaleXAtSpeed(alder::SceneObject* go, float value, float speed);
  static TweenHandle ScaleY(alder::Transform* obj, float value, float t);
  static TweenHandle ScaleY(alder::SceneObject* go, float value, float t);
  static TweenHandle ScaleYAtSpeed(alder::Transform* obj, float value, float speed);
  static TweenHandle ScaleYAtSpeed(alder::SceneObject* go, float value, float speed);
  static TweenHandle ScaleZ(alder::Transform* obj, float value, float t);
  static TweenHandle ScaleZ(alder::SceneObject* go, float value, float t);
  static TweenHandle ScaleZAtSpeed(alder::Transform* obj, float value, float speed);
  static TweenHandle ScaleZAtSpeed(alder::SceneObject* go, float value, float speed);
  // `to` is in degrees and describes the world rotation to end at, not an amount to add to the
  // present one.
  static TweenHandle RotateTween(alder::Transform* obj, alder::Vector3 to, float time);
  static TweenHandle RotateTween(alder::SceneObject* go, alder::Vector3 to, float time);
  // Takes the end rotation ready-made, for callers that already hold a quaternion and need no trip
  // through Euler angles.
  static TweenHandle RotateTween(alder::Transform* obj, alder::Quaternion to, float time);
  static TweenHandle RotateTween(alder::SceneObject* go, alder::Quaternion to, float time);
  // `to` is the angle in degrees and multiplies `axis`, so pass an axis of length one if the angle
  // is to mean what it says.
  static TweenHandle RotateTween(alder::Transform* obj, alder::Vector3 axis, float to, float time);
  static TweenHandle RotateTween(alder::SceneObject* go, alder::Vector3 axis, float to, float time);
  // Follows the destination transform as it moves. Use the Vector3 form to head for the place
  // where it stands now.
  static TweenHandle Move(alder::Transform* obj, alder::Transform* to, float t);
  static TweenHandle Move(alder::SceneObject* go, alder::Transform* to, float t);
  static TweenHandle MoveAtSpeed(alder::Transform* obj, alder::Transform* to, float speed);
  static TweenHandle MoveAtSpeed(alder::SceneObject* go, alder::Transform* to, float speed);
  static TweenHandle Move(alder::Transform* obj, alder::SceneObject* to, float t);
  static TweenHandle Move(alder::SceneObject* go, alder::SceneObject* to, float t);
  static TweenHandle MoveAtSpeed(alder::Transform* obj, alder::SceneObject* to, float speed);
  static TweenHandle MoveAtSpeed(alder::SceneObject* go, alder::SceneObject* to, float speed);
  // Goes to a fixed point in world space, also when the moved transform has a parent.
  static TweenHandle Move(alder::Transform* obj, alder::Vector3 to, float t);
  static TweenHandle Move(alder::SceneObject* go, alder::Vector3 to, float t);
  // World units per second: 6 units along one axis at speed 3 take 2 seconds.
  static TweenHandle MoveAtSpeed(alder::Transform* obj, alder::Vector3 to, float speed);
  static TweenHandle MoveAtSpeed(alder::SceneObject* go, alder::Vector3 to, float speed);

  // `to` is an alpha. The sprite's colour is read back at each step, so a change of red, green or
  // blue made meanwhile is kept.
  static TweenHandle Fade(alder::SpriteRenderer* sprite, float to, float t);
  static TweenHandle FadeAtSpeed(alder::SpriteRenderer* sprite, float to, float speed);
  static TweenHandle FadeIn(alder::SpriteRenderer* sprite, float t);
  static TweenHandle FadeInAtSpeed(alder::SpriteRenderer* sprite, float speed);
  static TweenHandle FadeOut(alder::SpriteRenderer* sprite, float t);
  // The duration depends on the alpha at the call, so a sprite that is already half faded finishes
  // in half the time of an opaque one.
  static TweenHandle FadeOutAtSpeed(alder::SpriteRenderer* sprite, float speed);
  static TweenHandle ColorTween(alder::SpriteRenderer* sprite, alder::Color to, float t);
  // Acts on the material passed in, so whatever else draws with that same material changes too.
  // There is no speed form for materials.
  static TweenHandle ColorTween(alder::Material* material, alder::Color to, float t);
  static TweenHandle ColorTweenAtSpeed(alder::SpriteRenderer* sprite, alder::Color to, float speed);

  // UI targets (TweenExtensionUI.cpp).
  static TweenHandle ScaleTween(alder::RectTransform* rect, alder::Vector3 to, float time);
  // The UI forms keep the names and argument order of the transform forms, so switching a target
  // from one kind to the other leaves the rest of the call as it is.
  static TweenHandle ScaleAtSpeed(alder::RectTransform* rect, alder::Vector3 to, float speed);
  static TweenHandle ScaleX(alder::RectTransform* obj, float value, float t);
  static TweenHandle ScaleXAtSpeed(alder::RectTransform* obj, float value, float speed);
  static TweenHandle ScaleY(alder::RectTransform* obj, float value, float t);
  static TweenHandle ScaleYAtSpeed(alder::RectTransform* obj, float value, float speed);
  static TweenHandle ScaleZ(alder::RectTransform* obj, float value, float t);
  static TweenHandle ScaleZAtSpeed(alder::RectTransform* obj, float value, float speed);
  // The two forms without an axis are turned into transform calls before they reach the module;
  // the axis form goes there with the rectangle itself.
  static TweenHandle RotateTween(alder::RectTransform* rect, alder::Vector3 to, float time);
  static TweenHandle RotateTween(alder::RectTransform* rect, alder::Quaternion to, float time);
  static TweenHandle RotateTween(alder::RectTransform* rect, alder::Vector3 axis, float to,
                                 float time);
  // `pos` is an anchored position and not a world position, so values from the transform moves
  // can't be reused here. If the rectangle is gone at a step, the tween runs on without writing.
  static TweenHandle Move(alder::RectTransform* rect, alder::Vector2 pos, float t);
  static TweenHandle MoveAtSpeed(alder::RectTransform* rect, alder::Vector2 pos, float speed);
  // Changes the alpha of the group and not of the single graphics in it. The tween is cancelled
  // once the group is gone.
  static TweenHandle Fade(alder::CanvasGroup* cg, float to, float t);
  static TweenHandle FadeAtSpeed(alder::CanvasGroup* cg, float to, float speed);
  static TweenHandle FadeIn(alder::CanvasGroup* cg, float t);
  static TweenHandle FadeInAtSpeed(alder::CanvasGroup* cg, float speed);
  static TweenHandle FadeOut(alder::CanvasGroup* cg, float t);
  static TweenHandle FadeOutAtSpeed(alder::CanvasGroup* cg, float speed);
  // Touches only the alpha of this image's colour, so a tint set by other code during the fade
  // stays.
  static TweenHandle Fade(alder::Image* image, float to, float t);
  static TweenHandle FadeAtSpeed(alder::Image* image, float to, float speed);
  static TweenHandle FadeIn(alder::Image* image, float t);
  static TweenHandle FadeInAtSpeed(alder::Image* image, float speed);
  static TweenHandle FadeOut(alder::Image* image, float t);
  static TweenHandle FadeOutAtSpeed(alder::Image* image, float speed);
  static TweenHandle ColorTween(alder::Image* image, alder::Color to, float t);
  static TweenHandle ColorTweenAtSpeed(alder::Image* img, alder::Color to, float speed);
  static TweenHandle FillAmountTween(alder::Image* img, float to, float t);
  // The distance is the difference in fill amount: 0.2 to 0.8 at speed 0.3 takes 2 seconds.
  static TweenHandle FillAmountTweenAtSpeed(alder::Image* img, float to, float speed);

  // Cancels every live tween whose owner was set to `go`.
  static void CancelAllTweens(alder::SceneObject* go);
  // Cancels the tween with that id, whatever its owner (`go` is not consulted).
  static void CancelTween(alder::SceneObject* go, int id);
};

}  // namespace CorvidFramework::Core
