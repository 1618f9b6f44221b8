/*
 * Keeps one process-wide table of functions through which animated colour and sprite values reach
 * a renderer. It starts filled with functions for SpriteRenderer, a setter replaces the whole
 * table, and a registered reset restores that default.
 */
#include "engine/animation/sprite_channels.hpp"

#include "engine/core/base/test_reset.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace alder {

namespace {

SpriteChannels SpriteRendererChannels() noexcept {
  SpriteChannels c;
  c.find = [](SceneObject& object) -> Component* { return object.GetComponent<SpriteRenderer>(); };
  // The casts here are unchecked, so the component passed in must come from `find` of the same
  // table.
  c.color = [](const Component& r) { return static_cast<const SpriteRenderer&>(r).color(); };
  c.setColor = [](Component& r, const Color& v) { static_cast<SpriteRenderer&>(r).set_color(v); };
  c.sprite = [](const Component& r) { return static_cast<const SpriteRenderer&>(r).sprite(); };
  c.setSprite = [](Component& r, Sprite* s) { static_cast<SpriteRenderer&>(r).set_sprite(s); };
  return c;
}

SpriteChannels& Slot() noexcept {
  static SpriteChannels channels = SpriteRendererChannels();
  return channels;
}

}  // namespace

const SpriteChannels& CurrentSpriteChannels() noexcept { return Slot(); }
void SetSpriteChannels(const SpriteChannels& channels) noexcept { Slot() = channels; }

ALDER_REGISTER_RESET(reset_order::kSettings, [] { Slot() = SpriteRendererChannels(); });

}  // namespace alder
