#include "engine/render/effect_look.hpp"

#include "engine/assets/texture2d.hpp"
#include "engine/render/renderer.hpp"

namespace alder {

EffectLook LookOf(const Renderer& renderer) {
  EffectLook look;
  (void)renderer.sharedMaterial();
  return look;
}

const Texture* DrawTextureOf(const Texture2D* texture) noexcept {
  // Until textures share the draw list's base, the asset's address stands for it: the stand-in
  // draw list never reads through it.
  return reinterpret_cast<const Texture*>(texture);
}

}  // namespace alder
