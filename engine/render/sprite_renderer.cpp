/*
 * Turns a sprite into textured quads in world space and computes the box around them.
 * BuildGeometry works out the rectangle around the pivot and its uvs, applies the material's tint,
 * blend mode and texture shift, then mirrors and transforms the corners. Without a shift or scale
 * it emits one quad. Otherwise Cuts splits each axis where a coordinate passes a whole number, and
 * each piece becomes a quad with its uvs moved back by whole units.
 */
#include "engine/render/sprite_renderer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/render/flat_transform.hpp"
#include "engine/render/material.hpp"

namespace alder {

namespace {

// The most pieces one axis of a quad is cut into where repeated coordinates wrap.
constexpr int kMaxPieces = 16;

// Cuts t in [0, 1] where a + (b - a) t crosses a whole number; returns the cut count + 1.
int Cuts(float a, float b, float (&t)[kMaxPieces + 1]) {
  t[0] = 0.0f;
  int n = 1;
  if (a != b) {
    const float lo = std::min(a, b), hi = std::max(a, b);
    // Both ends are excluded, so a coordinate that starts or stops on a whole number makes no
    // zero-width piece. From 0.25 to 1.25 the only cut is k = 1, at t = 0.75, giving two pieces.
    // The n limit leaves room for the closing 1.0 in t.
    for (float k = std::floor(lo) + 1.0f; k < hi && n < kMaxPieces; k += 1.0f) {
      const float at = (k - a) / (b - a);
      t[n++] = at;
    }
    // When b < a the rising k values produce falling t, while the caller needs the pieces in
    // ascending order.
    std::sort(t + 1, t + n);
  }
  t[n] = 1.0f;
  return n;
}

}  // namespace

SpriteRenderer::~SpriteRenderer() = default;

Bounds SpriteRenderer::bounds() const {
  const Transform* t = transform();
  const Vector3 origin = t ? t->position() : Vector3::zero();
  const Sprite* s = _sprite.get();
  if (!s || !t) return Bounds(origin, Vector3::zero());
  const Bounds local = s->bounds();
  const Matrix4x4 m = t->localToWorldMatrix();
  const Vector3 lo = local.min(), hi = local.max();
  const float sx = _flipX ? -1.0f : 1.0f, sy = _flipY ? -1.0f : 1.0f;
  // Starts from a real corner, not the origin, because the pivot may lie outside the rectangle.
  // All four corners are needed: under rotation any of them can be the extreme one.
  Bounds world(m.MultiplyPoint3x4(Vector3(lo.x * sx, lo.y * sy, 0)), Vector3::zero());
  for (const Vector3& corner : {Vector3(hi.x * sx, lo.y * sy, 0), Vector3(hi.x * sx, hi.y * sy, 0),
                                Vector3(lo.x * sx, hi.y * sy, 0)})
    world.Encapsulate(m.MultiplyPoint3x4(corner));
  return world;
}

void SpriteRenderer::BuildGeometry(DrawList& out, const Camera&) {
  const Sprite* s = _sprite.get();
  const Transform* t = transform();
  if (!s || !t) return;
  const Texture2D* texture = s->texture();
  // The sizes are divisors for the uvs below, so an empty texture has to stop here.
  if (!texture || texture->width() <= 0 || texture->height() <= 0) return;
  const Rect& r = s->textureRect();
  const float ppu = s->pixelsPerUnit();
  const Vector2 pivot = s->normalizedPivot();
  // The pivot is local (0, 0). A rect 32 pixels wide at 16 pixels per unit with pivot.x 0.5 runs
  // from x0 = -1 to x1 = 1.
  const float x0 = -pivot.x * r.width / ppu, x1 = x0 + r.width / ppu;
  const float y0 = -pivot.y * r.height / ppu, y1 = y0 + r.height / ppu;
  const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
  float u0 = r.x / tw, u1 = r.xMax() / tw, v0 = r.y / th, v1 = r.yMax() / th;

  const Material* material = DrawMaterial();
  Color color = _color;
  BlendMode blend = BlendMode::Alpha;
  bool repeat = false;
  if (material) {
    color *= material->color();
    blend = material->blendMode();
    const Vector2 offset = material->mainTextureOffset(), scale = material->mainTextureScale();
    // Exact comparison with the neutral values: an untouched material keeps the uvs as they are
    // and takes the single-quad path.
    repeat = offset.x != 0.0f || offset.y != 0.0f || scale.x != 1.0f || scale.y != 1.0f;
    u0 = u0 * scale.x + offset.x, u1 = u1 * scale.x + offset.x;
    v0 = v0 * scale.y + offset.y, v1 = v1 * scale.y + offset.y;
  }

  FlatTransform f = FlatTransform::Of(*t);
  const DrawSortKey key = SortKey(f.depth);
  // The corners are laid out around the pivot, so negating an axis mirrors about it and the uvs
  // need no change.
  if (_flipX) f.xAxis = -f.xAxis;
  if (_flipY) f.yAxis = -f.yAxis;
  const auto corner = [&](float x, float y, float u, float v) {
    return DrawVertex{f(x, y), color, {u, v}};
  };
  if (!repeat) {
    const DrawVertex quad[4] = {corner(x0, y0, u0, v0), corner(x1, y0, u1, v0),
                                corner(x1, y1, u1, v1), corner(x0, y1, u0, v1)};
    out.AddQuad(key, texture, blend, quad);
    return;
  }
  // Repeat: one piece per whole-number span of the shifted coordinates, each mapped back
  // into 0..1 of the texture.
  float tx[kMaxPieces + 1], ty[kMaxPieces + 1];
  const int nx = Cuts(u0, u1, tx), ny = Cuts(v0, v1, ty);
  const auto lerp = [](float a, float b, float k) { return a + (b - a) * k; };
  for (int j = 0; j < ny; ++j) {
    const float va = lerp(v0, v1, ty[j]), vb = lerp(v0, v1, ty[j + 1]);
    // The midpoint picks the whole number to subtract, because a piece's end may sit exactly on
    // the next one. For 0.25 to 1 the midpoint 0.625 gives 0; for 1 to 1.25 it gives 1, so that
    // piece samples 0 to 0.25.
    const float vk = std::floor((va + vb) * 0.5f);
    const float ya = lerp(y0, y1, ty[j]), yb = lerp(y0, y1, ty[j + 1]);
    for (int i = 0; i < nx; ++i) {
      const float ua = lerp(u0, u1, tx[i]), ub = lerp(u0, u1, tx[i + 1]);
      const float uk = std::floor((ua + ub) * 0.5f);
      const float xa = lerp(x0, x1, tx[i]), xb = lerp(x0, x1, tx[i + 1]);
      const DrawVertex quad[4] = {
          corner(xa, ya, ua - uk, va - vk), corner(xb, ya, ub - uk, va - vk),
          corner(xb, yb, ub - uk, vb - vk), corner(xa, yb, ua - uk, vb - vk)};
      out.AddQuad(key, texture, blend, quad);
    }
  }
}

}  // namespace alder

ALDER_TYPE(alder::SpriteRenderer, alder::Renderer, "Alder.SpriteRenderer",
           fields(_sprite, _color, _flipX, _flipY));
