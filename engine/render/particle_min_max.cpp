/*
 * Resolves the min/max settings of a particle system to one number or colour. Evaluate() switches
 * on the mode and reads only the members that mode uses, so the others may hold leftovers. The
 * caller supplies `lerp`, since nothing here draws random numbers. Max() walks the curve keys
 * instead of sampling over time.
 */
#include "engine/render/particle_min_max.hpp"

#include <algorithm>

#include "engine/core/reflection/reflect.hpp"

namespace alder {

namespace {
// Starts from the first key, not from 0, so a curve wholly below zero keeps its sign: keys -3 and
// -1 give -1. No keys give 0.
float CurveMax(const AnimationCurve& curve) {
  if (curve.length() == 0) return 0.0f;
  float best = curve.keys().front().value;
  for (const Keyframe& k : curve.keys()) best = std::max(best, k.value);
  return best;
}
}  // namespace

float MinMaxCurve::Evaluate(float time, float lerp) const noexcept {
  switch (mode) {
    case ParticleSystemCurveMode::Constant:
      return constantMax;
    case ParticleSystemCurveMode::TwoConstants:
      return constantMin + (constantMax - constantMin) * lerp;
    case ParticleSystemCurveMode::Curve:
      return curveMax.Evaluate(time) * curveMultiplier;
    case ParticleSystemCurveMode::TwoCurves: {
      const float lo = curveMin.Evaluate(time);
      // Both curves are read at the same time and the multiplier scales the blend: 1 and 3 at lerp
      // 0.5 with multiplier 10 give 20.
      return (lo + (curveMax.Evaluate(time) - lo) * lerp) * curveMultiplier;
    }
  }
  // Reached only when `mode` holds a number that is no enumerator.
  return constantMax;
}

float MinMaxCurve::Max() const noexcept {
  switch (mode) {
    case ParticleSystemCurveMode::Constant:
      return constantMax;
    case ParticleSystemCurveMode::TwoConstants:
      return std::max(constantMin, constantMax);
    case ParticleSystemCurveMode::Curve:
      return CurveMax(curveMax) * curveMultiplier;
    case ParticleSystemCurveMode::TwoCurves:
      return std::max(CurveMax(curveMin), CurveMax(curveMax)) * curveMultiplier;
  }
  return constantMax;
}

Color MinMaxGradient::Evaluate(float time, float lerp) const noexcept {
  switch (mode) {
    case ParticleSystemGradientMode::Color:
      return colorMax;
    case ParticleSystemGradientMode::TwoColors:
      return Color::LerpUnclamped(colorMin, colorMax, lerp);
    case ParticleSystemGradientMode::Gradient:
      return gradientMax.Evaluate(time);
    case ParticleSystemGradientMode::TwoGradients:
      return Color::LerpUnclamped(gradientMin.Evaluate(time), gradientMax.Evaluate(time), lerp);
  }
  return colorMax;
}

}  // namespace alder

ALDER_TYPE(alder::MinMaxCurve, void, "Alder.ParticleSystem.MinMaxCurve",
           fields(mode, constantMin, constantMax, curveMultiplier, curveMin, curveMax),
           value_type());
ALDER_TYPE(alder::MinMaxGradient, void, "Alder.ParticleSystem.MinMaxGradient",
           fields(mode, colorMin, colorMax, gradientMin, gradientMax), value_type());
