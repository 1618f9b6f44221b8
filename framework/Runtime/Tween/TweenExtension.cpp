/*
 * Carries tween calls made on transforms, scene objects, sprite renderers and materials to the
 * tween module, which builds the tween and supplies the handle. Each factory takes the same two
 * steps: look the module up, then forward the arguments or return an empty handle. Nothing is kept
 * here between calls, so the functions have no order among themselves; what matters is that the
 * module exists at the moment of the call. Some scene-object forms swap the object for its
 * transform first, while the others leave that to the module's own overload. The two cancel calls
 * return nothing, so a caller can't tell whether anything was cancelled.
 */
#include "framework/Runtime/Tween/TweenExtension.hpp"

#include "framework/Runtime/Tween/Tween.hpp"

namespace CorvidFramework::Core {

namespace {
// Looked up again on each call and not cached, so a module created or dropped between two calls is
// noticed by the next one. The result may be null, and each caller tests it before use.
Tween* Module() { return ModuleSingleton<Tween>::Instance(); }
// A null object gives a null transform here, so no member is called on it. The null isn't stopped
// at this point: it travels on to the module as the target.
alder::Transform* TransformOf(alder::SceneObject* go) { return go ? go->transform() : nullptr; }
}  // namespace

// The pointer goes into a local so that Instance() runs once per call: the test and the use see
// the same module, and a missing module is logged once. The factories below follow this shape.
TweenHandle TweenExtension::ScaleTween(alder::Transform* obj, alder::Vector3 to, float time) {
  Tween* module = Module();
  return module ? module->ScaleTween(obj, to, time) : TweenHandle{};
}
// The transform is taken here, so this ends in the module's transform overload even though the
// module also has one for scene objects.
TweenHandle TweenExtension::ScaleTween(alder::SceneObject* go, alder::Vector3 to, float time) {
  Tween* module = Module();
  return module ? module->ScaleTween(TransformOf(go), to, time) : TweenHandle{};
}
// The name changes on the way: this is ScaleAtSpeed here but ScaleTweenAtSpeed in the module, so a
// search for callers needs both names.
TweenHandle TweenExtension::ScaleAtSpeed(alder::Transform* obj, alder::Vector3 to, float speed) {
  Tween* module = Module();
  return module ? module->ScaleTweenAtSpeed(obj, to, speed) : TweenHandle{};
}
TweenHandle TweenExtension::ScaleAtSpeed(alder::SceneObject* go, alder::Vector3 to, float speed) {
  Tween* module = Module();
  return module ? module->ScaleTweenAtSpeed(TransformOf(go), to, speed) : TweenHandle{};
}
// `value` is the end scale on this one axis and `t` the duration.
TweenHandle TweenExtension::ScaleX(alder::Transform* obj, float value, float t) {
  Tween* module = Module();
  return module ? module->ScaleX(obj, value, t) : TweenHandle{};
}
// The object itself is passed on, unlike in ScaleTween above, so a null `go` reaches the module's
// scene-object overload as it is.
TweenHandle TweenExtension::ScaleX(alder::SceneObject* go, float value, float t) {
  Tween* module = Module();
  return module ? module->ScaleX(go, value, t) : TweenHandle{};
}
// The duration comes from the distance: an x scale going from 1 to 3 at speed 4 covers 2 and takes
// 0.5 seconds.
TweenHandle TweenExtension::ScaleXAtSpeed(alder::Transform* obj, float value, float speed) {
  Tween* module = Module();
  return module ? module->ScaleXAtSpeed(obj, value, speed) : TweenHandle{};
}
TweenHandle TweenExtension::ScaleXAtSpeed(alder::SceneObject* go, float value, float speed) {
  Tween* module = Module();
  return module ? module->ScaleXAtSpeed(go, value, speed) : TweenHandle{};
}
// Each axis call starts a tween of its own with its own handle, so x and y started together have
// to be cancelled separately.
TweenHandle TweenExtension::ScaleY(alder::Transform* obj, float value, float t) {
  Tween* module = Module();
  return module ? module->ScaleY(obj, value, t) : TweenHandle{};
}
TweenHandle TweenExtension::ScaleY(alder::SceneObject* go, float value, float t) {
  Tween* module = Module();
  return module ? module->ScaleY(go, value, t) : TweenHandle{};
}
TweenHandle TweenExtension::ScaleYAtSpeed(alder::Transform* obj, float value, float speed) {
  Tween* module = Module();
  return module ? module->ScaleYAtSpeed(obj, value, speed) : TweenHandle{};
}
// Speed and duration are both plain floats, so the compiler won't notice a call to ScaleY with a
// speed; the function name alone tells them apart.
TweenHandle TweenExtension::ScaleYAtSpeed(alder::SceneObject* go, float value, float speed) {
  Tween* module = Module();
  return module ? module->ScaleYAtSpeed(go, value, speed) : TweenHandle{};
}
TweenHandle TweenExtension::ScaleZ(alder::Transform* obj, float value, float t) {
  Tween* module = Module();
  return module ? module->ScaleZ(obj, value, t) : TweenHandle{};
}
TweenHandle TweenExtension::ScaleZ(alder::SceneObject* go, float value, float t) {
  Tween* module = Module();
  return module ? module->ScaleZ(go, value, t) : TweenHandle{};
}
// A speed of 0 or less isn't filtered here. It reaches the module, which uses the duration 0 for
// it.
TweenHandle TweenExtension::ScaleZAtSpeed(alder::Transform* obj, float value, float speed) {
  Tween* module = Module();
  return module ? module->ScaleZAtSpeed(obj, value, speed) : TweenHandle{};
}
TweenHandle TweenExtension::ScaleZAtSpeed(alder::SceneObject* go, float value, float speed) {
  Tween* module = Module();
  return module ? module->ScaleZAtSpeed(go, value, speed) : TweenHandle{};
}
// The type of `to` selects the overload: a vector is read as Euler angles in degrees, a quaternion
// as the finished rotation.
TweenHandle TweenExtension::RotateTween(alder::Transform* obj, alder::Vector3 to, float time) {
  Tween* module = Module();
  return module ? module->RotateTween(obj, to, time) : TweenHandle{};
}
// TransformOf is required here: the module has no overload taking a scene object with Euler
// angles, so passing `go` directly would not compile.
TweenHandle TweenExtension::RotateTween(alder::SceneObject* go, alder::Vector3 to, float time) {
  Tween* module = Module();
  return module ? module->RotateTween(TransformOf(go), to, time) : TweenHandle{};
}
TweenHandle TweenExtension::RotateTween(alder::Transform* obj, alder::Quaternion to, float time) {
  Tween* module = Module();
  return module ? module->RotateTween(obj, to, time) : TweenHandle{};
}
// As with Euler angles, the module offers the quaternion form for transforms only, hence the
// conversion.
TweenHandle TweenExtension::RotateTween(alder::SceneObject* go, alder::Quaternion to, float time) {
  Tween* module = Module();
  return module ? module->RotateTween(TransformOf(go), to, time) : TweenHandle{};
}
// The module uses axis * to as Euler angles, so the length of the axis counts: axis (0, 0, 1) with
// 90 gives (0, 0, 90), and so does axis (0, 0, 2) with 45.
TweenHandle TweenExtension::RotateTween(alder::Transform* obj, alder::Vector3 axis, float to,
                                        float time) {
  Tween* module = Module();
  return module ? module->RotateTween(obj, axis, to, time) : TweenHandle{};
}
// No conversion is needed, because the axis form does have a scene-object overload in the module.
TweenHandle TweenExtension::RotateTween(alder::SceneObject* go, alder::Vector3 axis, float to,
                                        float time) {
  Tween* module = Module();
  return module ? module->RotateTween(go, axis, to, time) : TweenHandle{};
}
// The destination goes on as a pointer and its position is not read here, which is what lets the
// module follow a target that moves during the tween.
TweenHandle TweenExtension::Move(alder::Transform* obj, alder::Transform* to, float t) {
  Tween* module = Module();
  return module ? module->Move(obj, to, t) : TweenHandle{};
}
TweenHandle TweenExtension::Move(alder::SceneObject* go, alder::Transform* to, float t) {
  Tween* module = Module();
  return module ? module->Move(go, to, t) : TweenHandle{};
}
TweenHandle TweenExtension::MoveAtSpeed(alder::Transform* obj, alder::Transform* to, float speed) {
  Tween* module = Module();
  return module ? module->MoveAtSpeed(obj, to, speed) : TweenHandle{};
}
TweenHandle TweenExtension::MoveAtSpeed(alder::SceneObject* go, alder::Transform* to, float speed) {
  Tween* module = Module();
  return module ? module->MoveAtSpeed(go, to, speed) : TweenHandle{};
}
// Mover and destination may each be a transform or a scene object; the four pairings have matching
// overloads in the module, so neither is converted here.
TweenHandle TweenExtension::Move(alder::Transform* obj, alder::SceneObject* to, float t) {
  Tween* module = Module();
  return module ? module->Move(obj, to, t) : TweenHandle{};
}
TweenHandle TweenExtension::Move(alder::SceneObject* go, alder::SceneObject* to, float t) {
  Tween* module = Module();
  return module ? module->Move(go, to, t) : TweenHandle{};
}
TweenHandle TweenExtension::MoveAtSpeed(alder::Transform* obj, alder::SceneObject* to,
                                        float speed) {
  Tween* module = Module();
  return module ? module->MoveAtSpeed(obj, to, speed) : TweenHandle{};
}
TweenHandle TweenExtension::MoveAtSpeed(alder::SceneObject* go, alder::SceneObject* to,
                                        float speed) {
  Tween* module = Module();
  return module ? module->MoveAtSpeed(go, to, speed) : TweenHandle{};
}
// The destination is a world position passed by value, so changing the caller's variable
// afterwards does not redirect the move.
TweenHandle TweenExtension::Move(alder::Transform* obj, alder::Vector3 to, float t) {
  Tween* module = Module();
  return module ? module->Move(obj, to, t) : TweenHandle{};
}
TweenHandle TweenExtension::Move(alder::SceneObject* go, alder::Vector3 to, float t) {
  Tween* module = Module();
  return module ? module->Move(go, to, t) : TweenHandle{};
}
TweenHandle TweenExtension::MoveAtSpeed(alder::Transform* obj, alder::Vector3 to, float speed) {
  Tween* module = Module();
  return module ? module->MoveAtSpeed(obj, to, speed) : TweenHandle{};
}
TweenHandle TweenExtension::MoveAtSpeed(alder::SceneObject* go, alder::Vector3 to, float speed) {
  Tween* module = Module();
  return module ? module->MoveAtSpeed(go, to, speed) : TweenHandle{};
}

// `to` is the end alpha; the module leaves the other colour channels as it finds them at each
// step.
TweenHandle TweenExtension::Fade(alder::SpriteRenderer* sprite, float to, float t) {
  Tween* module = Module();
  return module ? module->Fade(sprite, to, t) : TweenHandle{};
}
TweenHandle TweenExtension::FadeAtSpeed(alder::SpriteRenderer* sprite, float to, float speed) {
  Tween* module = Module();
  return module ? module->FadeAtSpeed(sprite, to, speed) : TweenHandle{};
}
// There is no end alpha to pass: the module supplies it, and the caller gives just the duration.
TweenHandle TweenExtension::FadeIn(alder::SpriteRenderer* sprite, float t) {
  Tween* module = Module();
  return module ? module->FadeIn(sprite, t) : TweenHandle{};
}
TweenHandle TweenExtension::FadeInAtSpeed(alder::SpriteRenderer* sprite, float speed) {
  Tween* module = Module();
  return module ? module->FadeInAtSpeed(sprite, speed) : TweenHandle{};
}
TweenHandle TweenExtension::FadeOut(alder::SpriteRenderer* sprite, float t) {
  Tween* module = Module();
  return module ? module->FadeOut(sprite, t) : TweenHandle{};
}
// The distance is the current alpha, so a sprite at 0.5 faded at speed 2 takes 0.25 seconds.
TweenHandle TweenExtension::FadeOutAtSpeed(alder::SpriteRenderer* sprite, float speed) {
  Tween* module = Module();
  return module ? module->FadeOutAtSpeed(sprite, speed) : TweenHandle{};
}
TweenHandle TweenExtension::ColorTween(alder::SpriteRenderer* sprite, alder::Color to, float t) {
  Tween* module = Module();
  return module ? module->ColorTween(sprite, to, t) : TweenHandle{};
}
// Materials have the timed form only; the module has no speed twin for them.
TweenHandle TweenExtension::ColorTween(alder::Material* material, alder::Color to, float t) {
  Tween* module = Module();
  return module ? module->ColorTween(material, to, t) : TweenHandle{};
}
TweenHandle TweenExtension::ColorTweenAtSpeed(alder::SpriteRenderer* sprite, alder::Color to,
                                              float speed) {
  Tween* module = Module();
  return module ? module->ColorTweenAtSpeed(sprite, to, speed) : TweenHandle{};
}

// The pointer argument selects the module's cancel-by-owner overload. A tween that merely animates
// `go` but is recorded under another owner is not matched.
void TweenExtension::CancelAllTweens(alder::SceneObject* go) {
  if (Tween* module = Module()) module->CancelTween(go);
}

// The object parameter is unnamed because it has no effect: null or an unrelated object gives the
// same result, and the int selects the module's cancel-by-id overload.
void TweenExtension::CancelTween(alder::SceneObject* /*go*/, int id) {
  if (Tween* module = Module()) module->CancelTween(id);
}

}  // namespace CorvidFramework::Core
