#pragma once
// The UI's drawable elements as data: a colour each, and what they show. Image shows a sprite
// (filled to a fraction), RawImage a texture through a UV rectangle, Text and TextMesh a text.
// Nothing draws them yet; the UI toolkit builds its drawing on these types. Main thread only.
#include <string>
#include <string_view>

#include "engine/assets/sprite.hpp"
#include "engine/assets/texture.hpp"
#include "engine/core/math/color.hpp"
#include "engine/core/math/rect.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/reflection/reflect_access.hpp"
#include "engine/core/scene/component.hpp"

namespace alder {

class Graphic : public Behaviour {
  ALDER_REFLECT_FRIEND(Graphic);

 public:
  Color color() const noexcept { return _color; }
  void set_color(Color value) noexcept { _color = value; }

 private:
  Color _color = Color::white();
};

class Image : public Graphic {
  ALDER_REFLECT_FRIEND(Image);

 public:
  Sprite* sprite() const noexcept { return _sprite.get(); }
  void set_sprite(Sprite* value) noexcept { _sprite = value; }
  // 0..1: how much of the sprite shows.
  float fillAmount() const noexcept { return _fillAmount; }
  void set_fillAmount(float value) noexcept;

 private:
  Ref<Sprite> _sprite;
  float _fillAmount = 1;
};

class RawImage : public Graphic {
  ALDER_REFLECT_FRIEND(RawImage);

 public:
  Texture* texture() const noexcept { return _texture.get(); }
  void set_texture(Texture* value) noexcept { _texture = value; }
  Rect uvRect() const noexcept { return _uvRect; }
  void set_uvRect(Rect value) noexcept { _uvRect = value; }

 private:
  Ref<Texture> _texture;
  Rect _uvRect{0, 0, 1, 1};
};

class Text : public Graphic {
  ALDER_REFLECT_FRIEND(Text);

 public:
  const std::string& text() const noexcept { return _text; }
  void set_text(std::string_view value) { _text = value; }
  int fontSize() const noexcept { return _fontSize; }
  void set_fontSize(int value) noexcept { _fontSize = value < 0 ? 0 : value; }

 private:
  std::string _text;
  int _fontSize = 14;
};

// A text placed in the world rather than on a canvas.
class TextMesh : public Component {
  ALDER_REFLECT_FRIEND(TextMesh);

 public:
  const std::string& text() const noexcept { return _text; }
  void set_text(std::string_view value) { _text = value; }
  Color color() const noexcept { return _color; }
  void set_color(Color value) noexcept { _color = value; }

 private:
  std::string _text;
  Color _color = Color::white();
};

}  // namespace alder
