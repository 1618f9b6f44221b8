#pragma once
// A sprite's rectangle in its own units (Sprite::bounds: rect / pixels per unit around the
// pivot) with the uvs of its texture rectangle (texture pixel (0, 0) = lower left).
#include "engine/assets/sprite.hpp"
#include "engine/core/math/vector2.hpp"

namespace alder {

struct SpriteQuad {
  Vector2 min;  // local lower-left corner
  Vector2 max;  // local upper-right corner
  Vector2 uvMin;
  Vector2 uvMax;
};

inline SpriteQuad SpriteQuadOf(const Sprite& sprite) {
  const Bounds b = sprite.bounds();
  const Rect& r = sprite.textureRect();
  const Texture2D* texture = sprite.texture();
  const float w = texture && texture->width() > 0 ? static_cast<float>(texture->width()) : 1.0f;
  const float h = texture && texture->height() > 0 ? static_cast<float>(texture->height()) : 1.0f;
  return {{b.min().x, b.min().y},
          {b.max().x, b.max().y},
          {r.x / w, r.y / h},
          {r.xMax() / w, r.yMax() / h}};
}

}  // namespace alder
