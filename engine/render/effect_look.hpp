#pragma once
// What a renderer's material adds to the geometry the effect renderers build: a tint multiplied
// into every vertex colour (its main colour) and the blend mode. Read from the material the
// renderer draws with, so drawing never makes a renderer's own copy.
#include "engine/core/math/color.hpp"
#include "engine/render/draw_list.hpp"

namespace alder {

class Material;

struct EffectLook {
  Color tint = Color::white();
  BlendMode blend = BlendMode::Alpha;
};

// White and alpha-blended without a material.
EffectLook LookOf(const Material* material) noexcept;

}  // namespace alder
