#pragma once
// Extension functions over textures that make sprites:
//
//   auto whole = SpriteExts::ConvertToSprite(texture);   // the caller keeps the texture
//
// The receiver is a handle: a destroyed texture throws alder::NullReferenceException. Main
// thread only.
#include <memory>

#include "engine/assets/sprite.hpp"
#include "engine/assets/texture2d.hpp"
#include "engine/core/object/ref.hpp"

namespace CorvidFramework {

class SpriteExts {
 public:
  SpriteExts() = delete;

  // Rectangle (0, 0, width, height), pivot at the lower-left corner (0, 0), 100 pixels per unit.
  // The sprite refers to the texture, which the caller keeps alive.
  static std::unique_ptr<alder::Sprite> ConvertToSprite(
      const alder::Ref<alder::Texture2D>& texture);
};

}  // namespace CorvidFramework
