#include "engine/animation/sprite_channels.hpp"

#include "engine/core/base/test_reset.hpp"

namespace alder {

namespace {
SpriteChannels& Slot() noexcept {
  static SpriteChannels channels;
  return channels;
}
}  // namespace

const SpriteChannels& CurrentSpriteChannels() noexcept { return Slot(); }
void SetSpriteChannels(const SpriteChannels& channels) noexcept { Slot() = channels; }

ALDER_REGISTER_RESET(reset_order::kSettings, [] { Slot() = SpriteChannels{}; });

}  // namespace alder
