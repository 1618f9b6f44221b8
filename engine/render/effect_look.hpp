#pragma once
// What a renderer's material adds to the geometry the effect renderers build: the texture, a
// tint multiplied into every vertex colour and the blend mode. Read from the shared material,
// so drawing never makes a renderer's own copy.
#include "engine/core/math/color.hpp"
#include "engine/render/draw_list.hpp"

namespace alder {

class Renderer;
class Texture2D;

struct EffectLook {
  const Texture* texture = nullptr;
  Color tint = Color::white();
  BlendMode blend = BlendMode::Alpha;
};

EffectLook LookOf(const Renderer& renderer);

// The draw list's handle for a texture asset (null for null).
const Texture* DrawTextureOf(const Texture2D* texture) noexcept;

}  // namespace alder
