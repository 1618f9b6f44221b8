#pragma once
// A 2D light: its sprite (a soft spot, a cone of light) drawn additively over what is below
// it in the draw order, in the light's colour times its intensity. It brightens, never darkens;
// without a sprite it draws nothing.
#include "engine/assets/sprite.hpp"
#include "engine/core/math/color.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/reflection/reflect_access.hpp"
#include "engine/render/renderer.hpp"

namespace alder {

class Light2D : public Renderer {
  ALDER_REFLECT_FRIEND(Light2D);

 public:
  Light2D() = default;
  Light2D(const Light2D& other) = default;
  ~Light2D() override;

  Sprite* sprite() const { return _sprite.get(); }
  void set_sprite(Sprite* sprite) { _sprite = sprite; }
  const Color& color() const noexcept { return _color; }
  void set_color(const Color& color) noexcept { _color = color; }
  // Scales the colour's red, green and blue (not its alpha).
  float intensity() const noexcept { return _intensity; }
  void set_intensity(float value) noexcept { _intensity = value; }

  Bounds bounds() const override;
  void BuildGeometry(DrawList& out, const Camera& camera) override;

 private:
  bool Corners(Vector2 (&corners)[4], Vector2& uvMin, Vector2& uvMax) const;

  Ref<Sprite> _sprite;
  Color _color = Color::white();
  float _intensity = 1.0f;
};

}  // namespace alder
