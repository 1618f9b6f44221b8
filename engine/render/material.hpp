#pragma once
// How a renderer's triangles are drawn: a main colour that multiplies them, an offset and scale
// of the main texture's coordinates (with repeat), a blend mode, and float and colour
// properties by id (Shader::PropertyToID) for the renderers that read them, and texture
// properties by id, held weakly like every asset a material names. Materials are assets:
// whoever makes one owns it; renderers hold them weakly.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math/color.hpp"
#include "engine/core/math/vector2.hpp"
#include "engine/core/object/object.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/render/draw_list.hpp"

namespace alder {

class Shader;
class Texture;

class Material : public Object {
 public:
  Material();
  explicit Material(std::string name);
  // A copy with the same values; named "<name> (Instance)" when made for a renderer.
  Material(const Material& other);
  ~Material() override;

  // "_Color".
  const Color& color() const noexcept { return _color; }
  void set_color(const Color& value) noexcept { _color = value; }
  // "_MainTex" offset and scale: uv' = uv * scale + offset, repeating.
  const Vector2& mainTextureOffset() const noexcept { return _offset; }
  void set_mainTextureOffset(const Vector2& value) noexcept { _offset = value; }
  const Vector2& mainTextureScale() const noexcept { return _scale; }
  void set_mainTextureScale(const Vector2& value) noexcept { _scale = value; }
  BlendMode blendMode() const noexcept { return _blend; }
  void set_blendMode(BlendMode value) noexcept { _blend = value; }

  bool HasProperty(int id) const noexcept;
  bool HasProperty(std::string_view name) const;
  // 0 for a property never set.
  float GetFloat(int id) const noexcept;
  float GetFloat(std::string_view name) const;
  // Allocates only the first time an id is set on this material.
  void SetFloat(int id, float value);
  void SetFloat(std::string_view name, float value);
  // "_Color" is the main colour; other ids are kept as given. Clear for one never set.
  Color GetColor(int id) const noexcept;
  Color GetColor(std::string_view name) const;
  void SetColor(int id, const Color& value);
  void SetColor(std::string_view name, const Color& value);
  // Null for one never set, and once the texture is destroyed.
  Texture* GetTexture(int id) const noexcept;
  Texture* GetTexture(std::string_view name) const;
  void SetTexture(int id, Texture* value);
  void SetTexture(std::string_view name, Texture* value);

 private:
  Color _color{1.0f, 1.0f, 1.0f, 1.0f};
  Vector2 _offset{0.0f, 0.0f};
  Vector2 _scale{1.0f, 1.0f};
  BlendMode _blend = BlendMode::Alpha;
  std::vector<std::pair<int, float>> _floats;
  std::vector<std::pair<int, Color>> _colors;
  std::vector<std::pair<int, Ref<Texture>>> _textures;
};

}  // namespace alder
