#pragma once
// A sprite's rectangle in its own units: rect size / pixels per unit, the pivot at the
// origin, with the uvs of its texture rectangle (texture pixel (0, 0) = lower left).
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
  const Rect& r = sprite.rect();
  const float ppu = sprite.pixelsPerUnit() > 0.0f ? sprite.pixelsPerUnit() : 100.0f;
  const Vector2 size{r.width / ppu, r.height / ppu};
  const Vector2 pivot = sprite.normalizedPivot();
  SpriteQuad q;
  q.min = {-pivot.x * size.x, -pivot.y * size.y};
  q.max = q.min + size;
  const Texture2D* texture = sprite.texture();
  const float w = texture && texture->width() > 0 ? static_cast<float>(texture->width()) : 1.0f;
  const float h = texture && texture->height() > 0 ? static_cast<float>(texture->height()) : 1.0f;
  q.uvMin = {r.x / w, r.y / h};
  q.uvMax = {(r.x + r.width) / w, (r.y + r.height) / h};
  return q;
}

}  // namespace alder
