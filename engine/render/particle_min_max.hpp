#pragma once
// Values a particle system picks per particle: a constant, a random value between two
// constants, a curve over time, or a random blend of two curves (MinMaxCurve); colours alike
// (MinMaxGradient). `lerp` is the particle's random 0..1 that chooses between min and max.
#include "engine/core/math/animation_curve.hpp"
#include "engine/core/math/color.hpp"
#include "engine/render/gradient.hpp"

namespace alder {

enum class ParticleSystemCurveMode : int {
  Constant = 0,      // constantMax
  Curve = 1,         // curveMax x curveMultiplier
  TwoCurves = 2,     // between curveMin and curveMax, x curveMultiplier
  TwoConstants = 3,  // between constantMin and constantMax
};

// As the engine stores them, the single forms live in the max slots.
struct MinMaxCurve {
  ParticleSystemCurveMode mode = ParticleSystemCurveMode::Constant;
  float constantMin = 0.0f;
  float constantMax = 0.0f;
  float curveMultiplier = 1.0f;
  AnimationCurve curveMin;
  AnimationCurve curveMax;

  MinMaxCurve() = default;
  MinMaxCurve(float constant)  // NOLINT(google-explicit-constructor): a number is a curve
      : constantMin(constant), constantMax(constant) {}
  MinMaxCurve(float min, float max)
      : mode(ParticleSystemCurveMode::TwoConstants), constantMin(min), constantMax(max) {}
  MinMaxCurve(float multiplier, AnimationCurve curve)
      : mode(ParticleSystemCurveMode::Curve),
        curveMultiplier(multiplier),
        curveMax(std::move(curve)) {}
  MinMaxCurve(float multiplier, AnimationCurve min, AnimationCurve max)
      : mode(ParticleSystemCurveMode::TwoCurves),
        curveMultiplier(multiplier),
        curveMin(std::move(min)),
        curveMax(std::move(max)) {}

  // `time` is 0..1 (of the system's duration or the particle's life). Allocates nothing.
  float Evaluate(float time, float lerp = 0.0f) const noexcept;
  // The largest value it can give over 0..1 (from the keys of its curves).
  float Max() const noexcept;
};

enum class ParticleSystemGradientMode : int {
  Color = 0,         // colorMax
  Gradient = 1,      // gradientMax
  TwoGradients = 2,  // between gradientMin and gradientMax
  TwoColors = 3,     // between colorMin and colorMax
};

struct MinMaxGradient {
  ParticleSystemGradientMode mode = ParticleSystemGradientMode::Color;
  Color colorMin = Color::white();
  Color colorMax = Color::white();
  Gradient gradientMin;
  Gradient gradientMax;

  MinMaxGradient() = default;
  MinMaxGradient(const Color& color)  // NOLINT(google-explicit-constructor)
      : colorMin(color), colorMax(color) {}
  MinMaxGradient(const Color& min, const Color& max)
      : mode(ParticleSystemGradientMode::TwoColors), colorMin(min), colorMax(max) {}
  MinMaxGradient(Gradient gradient)  // NOLINT(google-explicit-constructor)
      : mode(ParticleSystemGradientMode::Gradient), gradientMax(std::move(gradient)) {}
  MinMaxGradient(Gradient min, Gradient max)
      : mode(ParticleSystemGradientMode::TwoGradients),
        gradientMin(std::move(min)),
        gradientMax(std::move(max)) {}

  Color Evaluate(float time, float lerp = 0.0f) const noexcept;
};

}  // namespace alder
