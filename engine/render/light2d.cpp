/*
 * Turns a sprite into one quad of light. Corners does the shared work of placing the sprite's
 * rectangle in the world, and both bounds and BuildGeometry call it first and take another way out
 * when it returns false. The material adds only its tint, as its blend mode is not used.
 */
#include "engine/render/light2d.hpp"

#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/render/effect_look.hpp"
#include "engine/render/flat_transform.hpp"
#include "engine/render/sprite_quad.hpp"

namespace alder {

Light2D::~Light2D() = default;

// On false the output arguments are left unwritten, so the result must be tested before they are
// read. The corners run around the rectangle from its minimum, the order AddQuad's two triangles
// need.
bool Light2D::Corners(Vector2 (&corners)[4], Vector2& uvMin, Vector2& uvMax) const {
  const Sprite* sprite = _sprite.get();
  if (!sprite || !transform()) return false;
  const SpriteQuad q = SpriteQuadOf(*sprite);
  const FlatTransform toWorld = FlatTransform::Of(*transform());
  corners[0] = toWorld(q.min.x, q.min.y);
  corners[1] = toWorld(q.max.x, q.min.y);
  corners[2] = toWorld(q.max.x, q.max.y);
  corners[3] = toWorld(q.min.x, q.max.y);
  uvMin = q.uvMin;
  uvMax = q.uvMax;
  return true;
}

Bounds Light2D::bounds() const {
  Vector2 c[4];
  Vector2 uvMin;
  Vector2 uvMax;
  if (!Corners(c, uvMin, uvMax)) {
    return {transform() ? transform()->position() : Vector3::zero(), Vector3::zero()};
  }
  const float z = transform()->position().z;
  // The box starts at a real corner; one started at the origin would stretch to include the origin
  // as well.
  Bounds b({c[0].x, c[0].y, z}, Vector3::zero());
  for (const Vector2& p : c) b.Encapsulate(Vector3(p.x, p.y, z));
  return b;
}

void Light2D::BuildGeometry(DrawList& out, const Camera&) {
  Vector2 c[4];
  Vector2 uvMin;
  Vector2 uvMax;
  if (!Corners(c, uvMin, uvMax)) return;
  const EffectLook look = LookOf(DrawMaterial());
  // Red 0.8 at intensity 2 goes in as 1.6, before the tint is multiplied in.
  const Color color =
      Color(_color.r * _intensity, _color.g * _intensity, _color.b * _intensity, _color.a) *
      look.tint;
  const DrawVertex quad[4] = {{c[0], color, uvMin},
                              {c[1], color, {uvMax.x, uvMin.y}},
                              {c[2], color, uvMax},
                              {c[3], color, {uvMin.x, uvMax.y}}};
  // Always additive: that is what makes it a light rather than a sprite.
  out.AddQuad(SortKey(), _sprite->texture(), BlendMode::Additive, quad);
}

}  // namespace alder

ALDER_TYPE(alder::Light2D, alder::Renderer, "Alder.Light2D", fields(_sprite, _color, _intensity));
