/*
 * Turns JSON sprite descriptions or plain arguments into checked Sprite objects and computes their
 * local bounds. Parse tests only the shape of the JSON and fills a SpriteDescription. The
 * constructor then settles the rectangle and tests it against the texture's size, which Parse
 * cannot know. Create skips the JSON but goes through the same constructor, so both routes meet
 * the same rectangle check.
 */
#include "engine/assets/sprite.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/reflection/reflect.hpp"

namespace alder {

namespace {
float Number(const nlohmann::json& object, const char* key, const char* where) {
  if (!object.is_object() || !object.contains(key) || !object[key].is_number())
    throw FormatException(std::string("sprite: \"") + where + "\" needs a number \"" + key + "\"");
  return object[key].get<float>();
}
}  // namespace

SpriteDescription SpriteDescription::Parse(std::span<const std::uint8_t> json) {
  // With exceptions switched off, malformed JSON comes back as a discarded value, so callers see
  // FormatException and not the library's own error type.
  const nlohmann::json doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) throw FormatException("sprite: not a JSON object");
  if (!doc.contains("texture") || !doc["texture"].is_string() ||
      doc["texture"].get<std::string>().empty())
    throw FormatException("sprite: \"texture\" must name a texture");
  SpriteDescription d;
  d.texture = doc["texture"].get<std::string>();
  if (doc.contains("rect")) {
    const nlohmann::json& r = doc["rect"];
    d.rect = Rect(Number(r, "x", "rect"), Number(r, "y", "rect"), Number(r, "width", "rect"),
                  Number(r, "height", "rect"));
    d.hasRect = true;
  }
  if (doc.contains("pivot"))
    d.pivot = Vector2(Number(doc["pivot"], "x", "pivot"), Number(doc["pivot"], "y", "pivot"));
  if (doc.contains("pixelsPerUnit")) {
    if (!doc["pixelsPerUnit"].is_number() || !(doc["pixelsPerUnit"].get<float>() > 0))
      throw FormatException("sprite: \"pixelsPerUnit\" must be a number above 0");
    d.pixelsPerUnit = doc["pixelsPerUnit"].get<float>();
  }
  return d;
}

Sprite::Sprite(std::string name, Texture2D* texture, const SpriteDescription& d)
    : Object(std::move(name)), _texture(texture), _pivot(d.pivot), _pixelsPerUnit(d.pixelsPerUnit) {
  if (!texture) throw ArgumentNullException("texture");
  _rect = d.hasRect ? d.rect
                    : Rect(0, 0, static_cast<float>(texture->width()),
                           static_cast<float>(texture->height()));
  // Written as a negated "all true" test so that a NaN coordinate fails too. A rect at x 10 that
  // is 60 wide ends at 70 and is refused on a 64-pixel texture.
  if (!(_rect.x >= 0 && _rect.y >= 0 && _rect.width > 0 && _rect.height > 0 &&
        _rect.xMax() <= texture->width() && _rect.yMax() <= texture->height()))
    throw ArgumentException("Could not create sprite: the rectangle lies outside the texture.");
}

Sprite::~Sprite() = default;

std::unique_ptr<Sprite> Sprite::Create(Texture2D* texture, const Rect& rect, Vector2 pivot,
                                       float pixelsPerUnit) {
  // The constructor does not test this value, and bounds() divides by it.
  if (!(pixelsPerUnit > 0))
    throw ArgumentException("Could not create sprite: pixels per unit must be above 0.");
  SpriteDescription d;
  d.hasRect = true;
  d.rect = rect;
  d.pivot = pivot;
  d.pixelsPerUnit = pixelsPerUnit;
  return std::make_unique<Sprite>(texture ? texture->name() : std::string(), texture, d);
}

// The centre is measured from the pivot. A 64x32 rect at 100 pixels per unit measures 0.64 x 0.32;
// pivot (0, 0) puts the centre at (0.32, 0.16), pivot (0.5, 0.5) at the origin.
Bounds Sprite::bounds() const noexcept {
  const Vector2 size(_rect.width / _pixelsPerUnit, _rect.height / _pixelsPerUnit);
  const Vector2 center((0.5f - _pivot.x) * size.x, (0.5f - _pivot.y) * size.y);
  return Bounds(Vector3(center.x, center.y, 0.0f), Vector3(size.x, size.y, 0.0f));
}

}  // namespace alder

ALDER_TYPE(alder::Sprite, alder::Object, "Alder.Sprite");
