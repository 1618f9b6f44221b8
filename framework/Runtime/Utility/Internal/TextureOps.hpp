#pragma once
// The texture work Util::Alder and the texture extensions share: copies, bilinear resampling,
// rotation and decoding. A null texture throws alder::NullReferenceException; a result size
// outside 1..Texture::kMaxSize throws alder::ArgumentException before anything is allocated.
// New textures are in the engine's default format (RGBA32) and applied once, at the end.
#include <cstdint>
#include <memory>
#include <span>

#include "engine/assets/sprite.hpp"
#include "engine/assets/texture2d.hpp"
#include "engine/core/math/vector2.hpp"

namespace CorvidFramework::Util::Internal {

// A copy of every pixel.
std::unique_ptr<alder::Texture2D> CloneTexture(const alder::Texture2D* texture);
// The block of the sprite's texture at its texture rectangle, in a texture of the sprite's
// rectangle size (both truncated to whole pixels); sizes that differ throw ArgumentException.
std::unique_ptr<alder::Texture2D> SpriteToTexture(const alder::Sprite* sprite);

// ceil(width x factor) by ceil(height x factor), sampled at (x / factor, y / factor).
std::unique_ptr<alder::Texture2D> ScaleBilinear(const alder::Texture2D* texture, float scaleFactor);
// ceil(size.x) by ceil(size.y), sampled at (x x width / size.x, y x height / size.y).
std::unique_ptr<alder::Texture2D> SizeBilinear(const alder::Texture2D* texture,
                                               alder::Vector2 size);
// The same size, turned counter-clockwise by `eulerAngles` degrees about the integer centre,
// nearest sample; pixels whose source falls outside are transparent black.
std::unique_ptr<alder::Texture2D> Rotate(const alder::Texture2D* texture, float eulerAngles);

// A texture of `width` x `height` into which the image bytes are decoded (it takes the image's
// size); null when they do not decode.
std::unique_ptr<alder::Texture2D> DecodeTexture(std::span<const std::uint8_t> bytes, int width,
                                                int height);

// A sprite over the whole texture, pivot at the lower-left corner, default pixels per unit.
std::unique_ptr<alder::Sprite> WholeTextureSprite(alder::Texture2D* texture);

}  // namespace CorvidFramework::Util::Internal
