#pragma once
// A rectangle of a texture with a pivot, as the 2D renderer draws it.
#include <memory>
#include <span>
#include <string>

#include "engine/assets/texture2d.hpp"
#include "engine/core/math/bounds.hpp"
#include "engine/core/math/rect.hpp"
#include "engine/core/math/vector2.hpp"
#include "engine/core/object/object.hpp"
#include "engine/core/object/ref.hpp"

namespace alder {

// What a sprite description file holds (JSON):
//   { "texture": "<texture asset>", "rect": {"x","y","width","height"}, "pivot": {"x","y"},
//     "pixelsPerUnit": 100 }
// "rect" defaults to the whole texture, "pivot" to the centre (0.5, 0.5), "pixelsPerUnit" to 100.
struct SpriteDescription {
  std::string texture;
  bool hasRect = false;
  Rect rect;
  Vector2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100.0f;

  // Throws alder::FormatException naming what is wrong.
  static SpriteDescription Parse(std::span<const std::uint8_t> json);
};

class Sprite : public Object {
 public:
  Sprite() = default;
  // Out of line: it anchors the class (and its registration) in the library.
  ~Sprite() override;
  // Throws alder::ArgumentException when the rect does not lie inside the texture.
  Sprite(std::string name, Texture2D* texture, const SpriteDescription& description);

  // A sprite over `rect` (pixels, lower-left origin) of `texture`, `pivot` normalised to the
  // rect. Throws as the constructor does; the caller owns the sprite and keeps the texture.
  static std::unique_ptr<Sprite> Create(Texture2D* texture, const Rect& rect, Vector2 pivot,
                                        float pixelsPerUnit = 100.0f);

  Texture2D* texture() const { return _texture.get(); }
  const Rect& rect() const noexcept { return _rect; }
  // In pixels from the rect's minimum corner, as the engine reports it.
  Vector2 pivot() const noexcept { return {_pivot.x * _rect.width, _pivot.y * _rect.height}; }
  // Normalised (0..1 of the rect).
  Vector2 normalizedPivot() const noexcept { return _pivot; }
  float pixelsPerUnit() const noexcept { return _pixelsPerUnit; }
  // Where the sprite sits in its texture: the rect itself (sprites are not packed).
  const Rect& textureRect() const noexcept { return _rect; }
  // Local bounds in units: rect / pixelsPerUnit placed around the pivot, z extent 0.
  Bounds bounds() const noexcept;

 private:
  Ref<Texture2D> _texture;
  Rect _rect;
  Vector2 _pivot{0.5f, 0.5f};
  float _pixelsPerUnit = 100.0f;
};

}  // namespace alder
