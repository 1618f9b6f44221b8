// The tween module's factory calls over sprite renderers and materials.
#include <cmath>

#include "framework/Runtime/Tween/Tween.hpp"
#include "framework/Runtime/Tween/TweenFactoryTools.hpp"
#include "framework/Runtime/Tween/TweenPool.hpp"

namespace CorvidFramework::Core {

using detail::CancelSelf;
using detail::ColorEachStep;
using detail::DurationAt;
using detail::FinishSelf;
using detail::WriteColourAlpha;
using detail::WriteEachStep;

// Starts from the sprite's current alpha, so `sprite` must not be null. ValueTween has already
// processed the tween; WriteEachStep only adds the callback, which cancels the tween once the
// sprite is destroyed.
TweenHandle Tween::Fade(alder::SpriteRenderer* sprite, float to, float t) {
  return WriteEachStep(ValueTween(sprite->color().a, to, t), sprite,
                       &WriteColourAlpha<alder::SpriteRenderer>);
}
TweenHandle Tween::FadeIn(alder::SpriteRenderer* sprite, float t) { return Fade(sprite, 1, t); }
TweenHandle Tween::FadeOut(alder::SpriteRenderer* sprite, float t) { return Fade(sprite, 0, t); }
TweenHandle Tween::FadeAtSpeed(alder::SpriteRenderer* sprite, float to, float speed) {
  return Fade(sprite, to, DurationAt(std::fabs(sprite->color().a - to), speed));
}
TweenHandle Tween::FadeInAtSpeed(alder::SpriteRenderer* sprite, float speed) {
  return Fade(sprite, 1, DurationAt(std::fabs(sprite->color().a - 1), speed));
}
// The target is 0, so the alpha is itself the distance: 0.8 at a speed of 2 takes 0.4.
TweenHandle Tween::FadeOutAtSpeed(alder::SpriteRenderer* sprite, float speed) {
  return Fade(sprite, 0, DurationAt(sprite->color().a, speed));
}

// A renderer or material destroyed meanwhile hands the tween straight back.
TweenHandle Tween::ColorTween(alder::SpriteRenderer* sprite, alder::Color to, float t) {
  // ColorEachStep returns a tween the module has not processed, hence the call here. Each step
  // writes the whole colour, alpha included, so a fade on the same sprite would be overwritten.
  return ProcessTween(ColorEachStep(sprite, to, t, &FinishSelf));
}
TweenHandle Tween::ColorTween(alder::Material* material, alder::Color to, float t) {
  return ProcessTween(ColorEachStep(material, to, t, &FinishSelf));
}
TweenHandle Tween::ColorTweenAtSpeed(alder::SpriteRenderer* sprite, alder::Color to, float speed) {
  return ColorTween(sprite, to, DurationAt(CalculateColorDistance(sprite->color(), to), speed));
}

TweenHandle Tween::SetFloatProperty(alder::Material* material, int propertyHash, float value,
                                    float t) {
  // Core:: is needed because inside a member of Tween the plain name ValueTween finds the factory
  // method. The start is the property's value at the call.
  Core::ValueTween* tween = TweenPool::GetValueTween(material->GetFloat(propertyHash), value, t);
  const int id = tween->ID();
  alder::Ref<alder::Material> target(material);
  // Tested at each step like the other targets: a material freed meanwhile ends the tween.
  tween->SetOnUpdateFloat(alder::Action<float>([tween, id, target, propertyHash](float v) {
    // A gone material ends the tween through its Recycle, where the colour tweens above call
    // FinishTween directly.
    if (target)
      target->SetFloat(propertyHash, v);
    else
      CancelSelf(tween, id);
  }));
  return ProcessTween(tween);
}

}  // namespace CorvidFramework::Core
