#pragma once
// A colour ramp over 0..1: colour keys and alpha keys kept apart, as the engine's gradients
// are, so a fade of alpha does not need a colour at every step. Lines, trails and particles
// colour themselves with it.
#include <span>
#include <vector>

#include "engine/core/math/color.hpp"
#include "engine/core/reflection/reflect_access.hpp"

namespace alder {

struct GradientColorKey {
  Color color;  // alpha ignored
  float time = 0.0f;
};

struct GradientAlphaKey {
  float alpha = 1.0f;
  float time = 0.0f;
};

enum class GradientMode : int {
  Blend = 0,  // linear between neighbouring keys
  Fixed = 1,  // the value of the first key at or after the time, no blending
};

class Gradient {
  ALDER_REFLECT_FRIEND(Gradient);

 public:
  // Opaque white over the whole range.
  Gradient();

  // Keys are sorted by time (times clamped to 0..1). An empty list reads as white / opaque.
  // Allocates only when a list grows past what it held before.
  void SetKeys(std::span<const GradientColorKey> colorKeys,
               std::span<const GradientAlphaKey> alphaKeys);
  const std::vector<GradientColorKey>& colorKeys() const noexcept { return _colorKeys; }
  const std::vector<GradientAlphaKey>& alphaKeys() const noexcept { return _alphaKeys; }
  GradientMode mode() const noexcept { return _mode; }
  void set_mode(GradientMode mode) noexcept { _mode = mode; }

  // Outside the key range the first or last key holds. Allocates nothing.
  Color Evaluate(float time) const noexcept;

  // Two keys each: `from` at 0, `to` at 1.
  static Gradient TwoColors(const Color& from, const Color& to);

 private:
  std::vector<GradientColorKey> _colorKeys;
  std::vector<GradientAlphaKey> _alphaKeys;
  GradientMode _mode = GradientMode::Blend;
};

}  // namespace alder
