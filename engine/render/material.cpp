/*
 * Stores a material's properties by integer ID, in one list each for floats, colours and textures.
 * The overloads that take a name turn it into an ID and call the ID version, so both reach the
 * same value. The main colour is the exception: its ID leads to the _color field and not to the
 * colour list. Reading a property that was not set gives a fallback and adds nothing.
 */
#include "engine/render/material.hpp"

#include <algorithm>

#include "engine/assets/texture.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/render/shader.hpp"

namespace alder {

namespace {
int ColorId() {
  // The name is looked up once, on first use, and later calls reuse the ID.
  static const int id = Shader::PropertyToID("_Color");
  return id;
}
template <class V>
const V* Find(const std::vector<std::pair<int, V>>& list, int id) noexcept {
  // A plain search from the front. The pointer it returns leads into the list, so it must not be
  // kept across a Put, which may move the entries.
  for (const auto& [key, value] : list)
    if (key == id) return &value;
  return nullptr;
}
template <class V>
void Put(std::vector<std::pair<int, V>>& list, int id, const V& value) {
  // Overwriting a match keeps each ID at most once per list, so Find has a single answer.
  for (auto& [key, v] : list)
    if (key == id) {
      v = value;
      return;
    }
  list.emplace_back(id, value);
}
}  // namespace

Material::Material() = default;
Material::Material(std::string name) : Object(std::move(name)) {}
Material::Material(const Material& other)
    : Object(other),
      _color(other._color),
      _offset(other._offset),
      _scale(other._scale),
      _blend(other._blend),
      _floats(other._floats),
      _colors(other._colors),
      _textures(other._textures) {}
Material::~Material() = default;

bool Material::HasProperty(int id) const noexcept {
  // The main colour counts as present on each material. The lists are independent, so one ID may
  // hold both a float and a texture.
  return id == ColorId() || Find(_floats, id) || Find(_colors, id) || Find(_textures, id);
}
bool Material::HasProperty(std::string_view name) const {
  return HasProperty(Shader::PropertyToID(name));
}

float Material::GetFloat(int id) const noexcept {
  const float* v = Find(_floats, id);
  return v ? *v : 0.0f;
}
float Material::GetFloat(std::string_view name) const {
  return GetFloat(Shader::PropertyToID(name));
}
void Material::SetFloat(int id, float value) { Put(_floats, id, value); }
void Material::SetFloat(std::string_view name, float value) {
  SetFloat(Shader::PropertyToID(name), value);
}

Color Material::GetColor(int id) const noexcept {
  if (id == ColorId()) return _color;
  const Color* v = Find(_colors, id);
  // An unset colour reads as Color::clear(), unlike a gradient or strip without colours, which
  // reads as white.
  return v ? *v : Color::clear();
}
Color Material::GetColor(std::string_view name) const {
  return GetColor(Shader::PropertyToID(name));
}
void Material::SetColor(int id, const Color& value) {
  // Without this branch the value would go into _colors, where GetColor does not look for this ID.
  if (id == ColorId()) {
    _color = value;
    return;
  }
  Put(_colors, id, value);
}
void Material::SetColor(std::string_view name, const Color& value) {
  SetColor(Shader::PropertyToID(name), value);
}

Texture* Material::GetTexture(int id) const noexcept {
  const Ref<Texture>* v = Find(_textures, id);
  return v ? v->get() : nullptr;
}
Texture* Material::GetTexture(std::string_view name) const {
  return GetTexture(Shader::PropertyToID(name));
}
// Setting null stores an empty entry and does not remove it: GetTexture then returns null, while
// HasProperty still answers true.
void Material::SetTexture(int id, Texture* value) { Put(_textures, id, Ref<Texture>(value)); }
void Material::SetTexture(std::string_view name, Texture* value) {
  SetTexture(Shader::PropertyToID(name), value);
}

}  // namespace alder

ALDER_TYPE(alder::Material, alder::Object, "Alder.Material");
