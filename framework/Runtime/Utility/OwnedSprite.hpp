#pragma once
// A sprite made together with the texture it shows. A sprite only refers to its texture, so a
// function that makes both (a screenshot as a sprite) hands both over: keep this object for as
// long as the sprite is drawn.
//
//   Util::OwnedSprite shot = Util::Alder::CameraScreenshotAsSpriteRGBA(camera);
//   renderer->set_sprite(shot.sprite.get());
#include <memory>

#include "engine/assets/sprite.hpp"
#include "engine/assets/texture2d.hpp"

namespace CorvidFramework::Util {

struct OwnedSprite {
  // Declared first, so it goes last: the sprite never outlives its texture.
  std::unique_ptr<alder::Texture2D> texture;
  std::unique_ptr<alder::Sprite> sprite;

  alder::Sprite* operator->() const noexcept { return sprite.get(); }
  alder::Sprite& operator*() const noexcept { return *sprite; }
};

}  // namespace CorvidFramework::Util
