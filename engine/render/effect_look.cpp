/*
 * Copies a material's colour and blend mode into a value that keeps no pointer to it.
 */
#include "engine/render/effect_look.hpp"

#include "engine/render/material.hpp"

namespace alder {

EffectLook LookOf(const Material* material) noexcept {
  EffectLook look;
  if (material) {
    look.tint = material->color();
    look.blend = material->blendMode();
  }
  return look;
}

}  // namespace alder
