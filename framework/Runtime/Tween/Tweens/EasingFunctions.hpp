#pragma once
// The 32 easing curves and their derivatives, in (start, end, value) form over a duration of 1.
//
//   float y = EasingFunctions::ChangeFloat(0, 10, 0.25f, Ease::EaseOutQuad);
//   EasingFunctions::Function curve = EasingFunctions::GetEasingFunction(Ease::Spring);
//
// Every curve is computed in single precision exactly as the formulas stand (the library is
// built with -ffp-contract=off and without fast-math, so no multiply-add is fused and the
// results are the same on every build). Only Linear and Spring clamp the value to [0, 1]; the
// others extrapolate. A lookup is a table read and allocates nothing. Any thread.
#include "engine/core/math/vector2.hpp"
#include "engine/core/math/vector3.hpp"
#include "framework/Runtime/Tween/Tweens/Ease.hpp"

namespace CorvidFramework::Core {

class EasingFunctions {
 public:
  EasingFunctions() = delete;

  using Function = float (*)(float s, float e, float v);

  // ln 2 in single precision.
  static constexpr float NATURAL_LOG_OF_2 = 0.6931472f;

  // Null for a value outside 0 to 31.
  static Function GetEasingFunction(Ease ease) noexcept;
  static Function GetEasingFunctionDerivative(Ease ease) noexcept;

  // An ease outside 0 to 31 has no curve; these then move linearly (clamped), as the default
  // ease does, rather than leave the value where it stands.
  static float ChangeFloat(float start, float end, float value, Ease ease) noexcept;
  static alder::Vector3 ChangeVector(alder::Vector3 start, alder::Vector3 end, float value,
                                     Ease ease) noexcept;
  // z is always 0.
  static alder::Vector3 ChangeVector(alder::Vector2 start, alder::Vector2 end, float value,
                                     Ease ease) noexcept;

  static float EaseInQuad(float s, float e, float v);
  static float EaseOutQuad(float s, float e, float v);
  static float EaseInOutQuad(float s, float e, float v);
  static float EaseInCubic(float s, float e, float v);
  static float EaseOutCubic(float s, float e, float v);
  static float EaseInOutCubic(float s, float e, float v);
  static float EaseInQuart(float s, float e, float v);
  static float EaseOutQuart(float s, float e, float v);
  static float EaseInOutQuart(float s, float e, float v);
  static float EaseInQuint(float s, float e, float v);
  static float EaseOutQuint(float s, float e, float v);
  static float EaseInOutQuint(float s, float e, float v);
  static float EaseInSine(float s, float e, float v);
  static float EaseOutSine(float s, float e, float v);
  static float EaseInOutSine(float s, float e, float v);
  static float EaseInExpo(float s, float e, float v);
  static float EaseOutExpo(float s, float e, float v);
  static float EaseInOutExpo(float s, float e, float v);
  static float EaseInCirc(float s, float e, float v);
  static float EaseOutCirc(float s, float e, float v);
  static float EaseInOutCirc(float s, float e, float v);
  static float Linear(float s, float e, float v);
  // Linear itself, for a caller that steps many values at once.
  static float LinearInline(float s, float e, float v) noexcept {
    return s + (e - s) * (v < 0.0f ? 0.0f : (v < 1.0f ? v : 1.0f));
  }
  static float Spring(float s, float e, float v);
  static float EaseInBounce(float s, float e, float v);
  static float EaseOutBounce(float s, float e, float v);
  static float EaseInOutBounce(float s, float e, float v);
  static float EaseInBack(float s, float e, float v);
  static float EaseOutBack(float s, float e, float v);
  static float EaseInOutBack(float s, float e, float v);
  static float EaseInElastic(float s, float e, float v);
  static float EaseOutElastic(float s, float e, float v);
  static float EaseInOutElastic(float s, float e, float v);

  static float EaseInQuadD(float s, float e, float v);
  static float EaseOutQuadD(float s, float e, float v);
  static float EaseInOutQuadD(float s, float e, float v);
  static float EaseInCubicD(float s, float e, float v);
  static float EaseOutCubicD(float s, float e, float v);
  static float EaseInOutCubicD(float s, float e, float v);
  static float EaseInQuartD(float s, float e, float v);
  static float EaseOutQuartD(float s, float e, float v);
  static float EaseInOutQuartD(float s, float e, float v);
  static float EaseInQuintD(float s, float e, float v);
  static float EaseOutQuintD(float s, float e, float v);
  static float EaseInOutQuintD(float s, float e, float v);
  static float EaseInSineD(float s, float e, float v);
  static float EaseOutSineD(float s, float e, float v);
  static float EaseInOutSineD(float s, float e, float v);
  static float EaseInExpoD(float s, float e, float v);
  static float EaseOutExpoD(float s, float e, float v);
  static float EaseInOutExpoD(float s, float e, float v);
  static float EaseInCircD(float s, float e, float v);
  static float EaseOutCircD(float s, float e, float v);
  static float EaseInOutCircD(float s, float e, float v);
  static float LinearD(float s, float e, float v);
  static float SpringD(float s, float e, float v);
  static float EaseInBounceD(float s, float e, float v);
  static float EaseOutBounceD(float s, float e, float v);
  static float EaseInOutBounceD(float s, float e, float v);
  static float EaseInBackD(float s, float e, float v);
  static float EaseOutBackD(float s, float e, float v);
  static float EaseInOutBackD(float s, float e, float v);
  static float EaseInElasticD(float s, float e, float v);
  static float EaseOutElasticD(float s, float e, float v);
  static float EaseInOutElasticD(float s, float e, float v);
};

}  // namespace CorvidFramework::Core
