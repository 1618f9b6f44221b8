#pragma once
// Extension functions over 2D textures: copies, a sprite's pixels as a texture, bilinear
// resampling, rotation, and a second texture object over the same pixels:
//
//   auto icon = TextureExts::ScaleTextureBilinear(portrait, 0.25f);
//   auto turned = TextureExts::RotateTexture(icon.get(), 90.0f);   // counter-clockwise
//
// The receiver is a handle, so a destroyed texture counts as null: alder::NullReferenceException.
// New textures are RGBA32, applied, and owned by the caller; a result size outside
// 1..alder::Texture::kMaxSize throws alder::ArgumentException. Nothing is logged. Main thread
// only. The work is Util::Alder's (the same resampling and rotation).
#include <memory>

#include "engine/assets/sprite.hpp"
#include "engine/assets/texture.hpp"
#include "engine/assets/texture2d.hpp"
#include "engine/core/math/vector2.hpp"
#include "engine/core/object/ref.hpp"

namespace CorvidFramework {

class TextureExts {
 public:
  TextureExts() = delete;

  // Same size, every pixel copied.
  static std::unique_ptr<alder::Texture2D> Clone(const alder::Ref<alder::Texture2D>& texture);
  // Despite its name, a sprite's pixels as a new texture: the block of its texture at its
  // texture rectangle, in a texture of its rectangle's size (both truncated to whole pixels).
  // Sizes that differ throw alder::ArgumentException.
  static std::unique_ptr<alder::Texture2D> ConvertToSprite(const alder::Ref<alder::Sprite>& sprite);
  // Bilinear, to ceil(width x scaleFactor) by ceil(height x scaleFactor); edges repeat.
  static std::unique_ptr<alder::Texture2D> ScaleTextureBilinear(
      const alder::Ref<alder::Texture2D>& texture, float scaleFactor);
  // Bilinear, to ceil(size.x) by ceil(size.y).
  static std::unique_ptr<alder::Texture2D> SizeTextureBilinear(
      const alder::Ref<alder::Texture2D>& texture, const alder::Vector2& size);
  // Nearest sample, turned counter-clockwise about the centre, same size; transparent black
  // where the source falls outside.
  static std::unique_ptr<alder::Texture2D> RotateTexture(
      const alder::Ref<alder::Texture2D>& texture, float eulerAngles);
  // A texture over the same pixels and GPU texture (no copy), in the source's own format so
  // that every read sees what the source holds; writes through either are seen by both.
  static std::unique_ptr<alder::Texture2D> ToTexture2D(const alder::Ref<alder::Texture>& texture);
};

}  // namespace CorvidFramework
