// Tween calls made on UI rectangles, canvas groups and images, forwarded to the tween module.
#include "framework/Runtime/Tween/Tween.hpp"
#include "framework/Runtime/Tween/TweenExtension.hpp"
#include "framework/Runtime/Tween/TweenFactoryTools.hpp"

namespace CorvidFramework::Core {

using detail::TransformOf;

namespace {
// Instance() logs the missing module; there is then nothing to start.
template <class Call>
TweenHandle Forward(Call call) {
  // One lookup serves both the test and the call, so a single forwarded call logs a missing module
  // once.
  Tween* module = ModuleSingleton<Tween>::Instance();
  // `call` runs only with a module and gets it by reference, so the lambdas below need no null
  // test. It also runs before Forward returns, which the by-reference captures depend on.
  return module ? call(*module) : TweenHandle{};
}
}  // namespace

// The lambda captures the parameters by reference. That holds because Forward uses it at once;
// storing it for later would leave references to parameters that no longer exist.
TweenHandle TweenExtension::ScaleTween(alder::RectTransform* rect, alder::Vector3 to, float time) {
  return Forward([&](Tween& m) { return m.ScaleTween(rect, to, time); });
}
// The module's name for this is ScaleTweenAtSpeed; the shorter name exists in this class alone.
TweenHandle TweenExtension::ScaleAtSpeed(alder::RectTransform* rect, alder::Vector3 to,
                                         float speed) {
  return Forward([&](Tween& m) { return m.ScaleTweenAtSpeed(rect, to, speed); });
}
// The rectangle is handed on unconverted, since the module has its own overload for rectangles in
// each of the scale calls.
TweenHandle TweenExtension::ScaleX(alder::RectTransform* obj, float value, float t) {
  return Forward([&](Tween& m) { return m.ScaleX(obj, value, t); });
}
// The last argument is a speed: going from 1 to 1.5 at speed 2 covers 0.5 and takes 0.25 seconds.
TweenHandle TweenExtension::ScaleXAtSpeed(alder::RectTransform* obj, float value, float speed) {
  return Forward([&](Tween& m) { return m.ScaleXAtSpeed(obj, value, speed); });
}
TweenHandle TweenExtension::ScaleY(alder::RectTransform* obj, float value, float t) {
  return Forward([&](Tween& m) { return m.ScaleY(obj, value, t); });
}
// The float after `value` has the same type as in ScaleY, so mixing up the two module calls in
// this lambda would compile and only change the timing.
TweenHandle TweenExtension::ScaleYAtSpeed(alder::RectTransform* obj, float value, float speed) {
  return Forward([&](Tween& m) { return m.ScaleYAtSpeed(obj, value, speed); });
}
TweenHandle TweenExtension::ScaleZ(alder::RectTransform* obj, float value, float t) {
  return Forward([&](Tween& m) { return m.ScaleZ(obj, value, t); });
}
TweenHandle TweenExtension::ScaleZAtSpeed(alder::RectTransform* obj, float value, float speed) {
  return Forward([&](Tween& m) { return m.ScaleZAtSpeed(obj, value, speed); });
}
// The module turns a rectangle by Euler angles or a quaternion through its transform forms.
TweenHandle TweenExtension::RotateTween(alder::RectTransform* rect, alder::Vector3 to, float time) {
  // The conversion sits inside the lambda, so it is skipped when there is no module.
  return Forward([&](Tween& m) { return m.RotateTween(TransformOf(rect), to, time); });
}
TweenHandle TweenExtension::RotateTween(alder::RectTransform* rect, alder::Quaternion to,
                                        float time) {
  // The same route as for Euler angles: the module's one rectangle overload of RotateTween takes
  // an axis and an angle, so a quaternion has to go through the transform.
  return Forward([&](Tween& m) { return m.RotateTween(TransformOf(rect), to, time); });
}
TweenHandle TweenExtension::RotateTween(alder::RectTransform* rect, alder::Vector3 axis, float to,
                                        float time) {
  // Here the rectangle itself can be passed, because this is the form the module does declare for
  // rectangles.
  return Forward([&](Tween& m) { return m.RotateTween(rect, axis, to, time); });
}
// The two-component position selects the module's rectangle move, which tweens the anchored
// position instead of the world position.
TweenHandle TweenExtension::Move(alder::RectTransform* rect, alder::Vector2 pos, float t) {
  return Forward([&](Tween& m) { return m.Move(rect, pos, t); });
}
TweenHandle TweenExtension::MoveAtSpeed(alder::RectTransform* rect, alder::Vector2 pos,
                                        float speed) {
  return Forward([&](Tween& m) { return m.MoveAtSpeed(rect, pos, speed); });
}

// `to` is the group's end alpha, and the start is its alpha at the time of the call.
TweenHandle TweenExtension::Fade(alder::CanvasGroup* cg, float to, float t) {
  return Forward([&](Tween& m) { return m.Fade(cg, to, t); });
}
TweenHandle TweenExtension::FadeAtSpeed(alder::CanvasGroup* cg, float to, float speed) {
  return Forward([&](Tween& m) { return m.FadeAtSpeed(cg, to, speed); });
}
// Takes no end alpha; use Fade to stop at a value in between.
TweenHandle TweenExtension::FadeIn(alder::CanvasGroup* cg, float t) {
  return Forward([&](Tween& m) { return m.FadeIn(cg, t); });
}
TweenHandle TweenExtension::FadeInAtSpeed(alder::CanvasGroup* cg, float speed) {
  return Forward([&](Tween& m) { return m.FadeInAtSpeed(cg, speed); });
}
TweenHandle TweenExtension::FadeOut(alder::CanvasGroup* cg, float t) {
  return Forward([&](Tween& m) { return m.FadeOut(cg, t); });
}
// A speed of 0 or less passes through unchanged and becomes the duration 0 in the module.
TweenHandle TweenExtension::FadeOutAtSpeed(alder::CanvasGroup* cg, float speed) {
  return Forward([&](Tween& m) { return m.FadeOutAtSpeed(cg, speed); });
}

// The image's colour is read back at each step and only its alpha replaced, so this can run while
// other code changes the tint.
TweenHandle TweenExtension::Fade(alder::Image* image, float to, float t) {
  return Forward([&](Tween& m) { return m.Fade(image, to, t); });
}
TweenHandle TweenExtension::FadeAtSpeed(alder::Image* image, float to, float speed) {
  return Forward([&](Tween& m) { return m.FadeAtSpeed(image, to, speed); });
}
TweenHandle TweenExtension::FadeIn(alder::Image* image, float t) {
  return Forward([&](Tween& m) { return m.FadeIn(image, t); });
}
// A speed keeps the rate of change the same whatever the starting alpha, where the timed form
// always takes `t` seconds.
TweenHandle TweenExtension::FadeInAtSpeed(alder::Image* image, float speed) {
  return Forward([&](Tween& m) { return m.FadeInAtSpeed(image, speed); });
}
TweenHandle TweenExtension::FadeOut(alder::Image* image, float t) {
  return Forward([&](Tween& m) { return m.FadeOut(image, t); });
}
TweenHandle TweenExtension::FadeOutAtSpeed(alder::Image* image, float speed) {
  return Forward([&](Tween& m) { return m.FadeOutAtSpeed(image, speed); });
}
// Starts from the image's colour at the call, so the caller gives only the end colour. The tween
// is cancelled if the image is gone at a step.
TweenHandle TweenExtension::ColorTween(alder::Image* image, alder::Color to, float t) {
  return Forward([&](Tween& m) { return m.ColorTween(image, to, t); });
}
TweenHandle TweenExtension::ColorTweenAtSpeed(alder::Image* img, alder::Color to, float speed) {
  return Forward([&](Tween& m) { return m.ColorTweenAtSpeed(img, to, speed); });
}
// Changes how much of the image is filled and leaves its colour alone, so it can run beside a fade
// of the same image.
TweenHandle TweenExtension::FillAmountTween(alder::Image* img, float to, float t) {
  return Forward([&](Tween& m) { return m.FillAmountTween(img, to, t); });
}
// From 0.25 to 1 at speed 0.5 the distance is 0.75, which takes 1.5 seconds.
TweenHandle TweenExtension::FillAmountTweenAtSpeed(alder::Image* img, float to, float speed) {
  return Forward([&](Tween& m) { return m.FillAmountTweenAtSpeed(img, to, speed); });
}

}  // namespace CorvidFramework::Core
