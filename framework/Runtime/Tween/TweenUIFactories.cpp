// The tween module's factory calls over UI targets: rectangles, canvas groups and images.
#include <cmath>

#include "framework/Runtime/Tween/Tween.hpp"
#include "framework/Runtime/Tween/TweenFactoryTools.hpp"
#include "framework/Runtime/Tween/TweenPool.hpp"

namespace CorvidFramework::Core {

using detail::CancelSelf;
using detail::DurationAt;
using detail::TransformOf;

using detail::ColorEachStep;
using detail::WriteColourAlpha;
using detail::WriteEachStep;

namespace {
// The writers are plain functions because WriteEachStep is handed a function to call with each new
// value.
void WriteAlpha(alder::CanvasGroup& cg, float alpha) { cg.set_alpha(alpha); }
void WriteFillAmount(alder::Image& image, float amount) { image.set_fillAmount(amount); }
}  // namespace

// A rectangle scales and turns as the transform beside it.
TweenHandle Tween::ScaleTween(alder::RectTransform* rect, alder::Vector3 to, float time) {
  return ScaleTween(TransformOf(rect), to, time);
}
TweenHandle Tween::ScaleTweenAtSpeed(alder::RectTransform* rect, alder::Vector3 to, float speed) {
  return ScaleTweenAtSpeed(TransformOf(rect), to, speed);
}
TweenHandle Tween::ScaleX(alder::RectTransform* obj, float value, float t) {
  return ScaleX(TransformOf(obj), value, t);
}
TweenHandle Tween::ScaleXAtSpeed(alder::RectTransform* obj, float value, float speed) {
  return ScaleXAtSpeed(TransformOf(obj), value, speed);
}
TweenHandle Tween::ScaleY(alder::RectTransform* obj, float value, float t) {
  return ScaleY(TransformOf(obj), value, t);
}
TweenHandle Tween::ScaleYAtSpeed(alder::RectTransform* obj, float value, float speed) {
  return ScaleYAtSpeed(TransformOf(obj), value, speed);
}
TweenHandle Tween::ScaleZ(alder::RectTransform* obj, float value, float t) {
  return ScaleZ(TransformOf(obj), value, t);
}
TweenHandle Tween::ScaleZAtSpeed(alder::RectTransform* obj, float value, float speed) {
  return ScaleZAtSpeed(TransformOf(obj), value, speed);
}
TweenHandle Tween::RotateTween(alder::RectTransform* rect, alder::Vector3 axis, float to,
                               float time) {
  return RotateTween(TransformOf(rect), axis, to, time);
}

// The start is read once, here. The tween carries three components, so z is 0 at both ends and the
// listener drops it again: going from (10, 20) to (110, 20), the linear halfway point writes (60,
// 20).
TweenHandle Tween::Move(alder::RectTransform* rect, alder::Vector2 pos, float t) {
  const alder::Vector2 from = rect->anchoredPosition();
  TweenHandle handle =
      VectorTween(alder::Vector3{from.x, from.y, 0}, alder::Vector3{pos.x, pos.y, 0}, t);
  // The listener outlives this call, so it captures a Ref by value and not the raw pointer; the
  // Ref is what lets it notice that the rectangle is gone.
  alder::Ref<alder::RectTransform> target(rect);
  // Like the per-axis scales, a gone rectangle is skipped: the tween runs on to its completion.
  handle.SetOnUpdateVector3(alder::Action<alder::Vector3>([target](alder::Vector3 v) {
    if (target) target->set_anchoredPosition(alder::Vector2{v.x, v.y});
  }));
  return handle;
}
TweenHandle Tween::MoveAtSpeed(alder::RectTransform* rect, alder::Vector2 pos, float speed) {
  // Only the length of the difference is used, so the order of the subtraction does not matter:
  // from (0, 0) to (30, 40) the distance is 50. Move reads the position again for its own start.
  return Move(rect, pos, DurationAt((rect->anchoredPosition() - pos).magnitude(), speed));
}

TweenHandle Tween::Fade(alder::CanvasGroup* cg, float to, float t) {
  // The present alpha is the start, so a fade picks up wherever the group stands: at 0.4 with a
  // target of 1 it covers the remaining 0.6.
  return WriteEachStep(ValueTween(cg->alpha(), to, t), cg, &WriteAlpha);
}
// Only the target is fixed. A group already at alpha 1 still gets a tween of length t, running
// from 1 to 1.
TweenHandle Tween::FadeIn(alder::CanvasGroup* cg, float t) { return Fade(cg, 1, t); }
TweenHandle Tween::FadeOut(alder::CanvasGroup* cg, float t) { return Fade(cg, 0, t); }
TweenHandle Tween::FadeAtSpeed(alder::CanvasGroup* cg, float to, float speed) {
  // The absolute value keeps the distance positive in both directions: 0.8 down to 0.2 gives 0.6,
  // just as 0.2 up to 0.8 does.
  return Fade(cg, to, DurationAt(std::fabs(cg->alpha() - to), speed));
}
TweenHandle Tween::FadeInAtSpeed(alder::CanvasGroup* cg, float speed) {
  return Fade(cg, 1, DurationAt(std::fabs(cg->alpha() - 1), speed));
}
// The distance is the alpha itself.
TweenHandle Tween::FadeOutAtSpeed(alder::CanvasGroup* cg, float speed) {
  return Fade(cg, 0, DurationAt(cg->alpha(), speed));
}

TweenHandle Tween::Fade(alder::Image* image, float to, float t) {
  // Alpha is one channel of the image's colour here, so the writer is a colour helper and not a
  // plain setter as for a canvas group.
  return WriteEachStep(ValueTween(image->color().a, to, t), image, &WriteColourAlpha<alder::Image>);
}
TweenHandle Tween::FadeIn(alder::Image* image, float t) { return Fade(image, 1, t); }
TweenHandle Tween::FadeOut(alder::Image* image, float t) { return Fade(image, 0, t); }
TweenHandle Tween::FadeAtSpeed(alder::Image* image, float to, float speed) {
  return Fade(image, to, DurationAt(std::fabs(image->color().a - to), speed));
}
TweenHandle Tween::FadeInAtSpeed(alder::Image* image, float speed) {
  return Fade(image, 1, DurationAt(std::fabs(image->color().a - 1), speed));
}
TweenHandle Tween::FadeOutAtSpeed(alder::Image* image, float speed) {
  return Fade(image, 0, DurationAt(image->color().a, speed));
}

TweenHandle Tween::ColorTween(alder::Image* image, alder::Color to, float t) {
  // The fades get their tween from ValueTween; this one is passed to ProcessTween here, which is
  // where a module-made tween gets its mark-complete and hand-back steps.
  return ProcessTween(ColorEachStep(image, to, t, &CancelSelf));
}
TweenHandle Tween::ColorTweenAtSpeed(alder::Image* img, alder::Color to, float speed) {
  // One distance for the whole colour gives one duration, so the channels run together and arrive
  // on the same step.
  return ColorTween(img, to, DurationAt(CalculateColorDistance(img->color(), to), speed));
}

TweenHandle Tween::FillAmountTween(alder::Image* img, float to, float t) {
  return WriteEachStep(ValueTween(img->fillAmount(), to, t), img, &WriteFillAmount);
}
TweenHandle Tween::FillAmountTweenAtSpeed(alder::Image* img, float to, float speed) {
  // A fill going from 0.25 to 1 hands DurationAt 0.75, and so does one going from 1 to 0.25.
  return FillAmountTween(img, to, DurationAt(std::fabs(img->fillAmount() - to), speed));
}

}  // namespace CorvidFramework::Core
