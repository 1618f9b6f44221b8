#pragma once
// Draws a sprite as a quad on its object: the sprite's rect / pixelsPerUnit units around its
// pivot, through the object's full transform (rotation, any scale, negative too), tinted by
// `color` and the material's main colour. flipX and flipY mirror the quad about the pivot.
// A material's mainTextureOffset shifts the sprite's texture coordinates with repeat: the quad
// is split where the coordinates wrap (up to four pieces).
#include "engine/assets/sprite.hpp"
#include "engine/core/math/color.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/reflection/reflect_access.hpp"
#include "engine/render/renderer.hpp"

namespace alder {

class SpriteRenderer : public Renderer {
  ALDER_REFLECT_FRIEND(SpriteRenderer);

 public:
  SpriteRenderer() = default;
  SpriteRenderer(const SpriteRenderer& other) = default;
  ~SpriteRenderer() override;

  Sprite* sprite() const { return _sprite.get(); }
  void set_sprite(Sprite* sprite) { _sprite = sprite; }
  const Color& color() const noexcept { return _color; }
  void set_color(const Color& color) noexcept { _color = color; }
  bool flipX() const noexcept { return _flipX; }
  void set_flipX(bool value) noexcept { _flipX = value; }
  bool flipY() const noexcept { return _flipY; }
  void set_flipY(bool value) noexcept { _flipY = value; }

  // The world-space box around the transformed quad; empty (at the object's position) without
  // a sprite.
  Bounds bounds() const override;
  void BuildGeometry(DrawList& out, const Camera& camera) override;

 private:
  Ref<Sprite> _sprite;
  Color _color{1.0f, 1.0f, 1.0f, 1.0f};
  bool _flipX = false;
  bool _flipY = false;
};

}  // namespace alder
