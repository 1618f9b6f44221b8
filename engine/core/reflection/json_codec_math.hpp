#pragma once
// JSON form of the math types: objects keyed by member name ({"x","y"} for Vector2, {"r","g",
// "b","a"} for Color, {"center","extents"} for Bounds, ...), and AnimationCurve as
// {"keys":[{"time","value","inTangent","outTangent"}, ...]}. Included by json_codec.hpp; fields
// reach these through JsonOwnCodec (json_codec_math.cpp).
#include <array>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/math/animation_curve.hpp"
#include "engine/core/math/bounds.hpp"
#include "engine/core/math/color.hpp"
#include "engine/core/math/color32.hpp"
#include "engine/core/math/quaternion.hpp"
#include "engine/core/math/rect.hpp"
#include "engine/core/math/vector2.hpp"
#include "engine/core/math/vector3.hpp"
#include "engine/core/math/vector4.hpp"
#include "engine/core/reflection/json_codec.hpp"

namespace alder {

namespace detail {
// Pairs a JSON key with a pointer to member. M is one type per table, so all members listed in one
// kMembers array must share it.
template <class T, class M>
struct NamedMember {
  const char* name;
  M T::*member;
};

// A struct written as one JSON key per listed member; Codec::kMembers lists them. Reading
// leaves members whose key is missing untouched.
template <class Codec, class T>
struct MemberwiseCodec {
  // Codec is the deriving JsonCodec specialisation, still incomplete when this base is
  // instantiated. That works because kMembers is only looked up once a function body is
  // instantiated, when the specialisation is complete.
  static nlohmann::json ToJson(const T& value, const JsonWriteContext& context) {
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [name, member] : Codec::kMembers) {
      json[name] =
          JsonCodec<std::remove_cvref_t<decltype(value.*member)>>::ToJson(value.*member, context);
    }
    return json;
  }
  static void FromJson(const nlohmann::json& json, T& out, const JsonReadContext& context) {
    for (const auto& [name, member] : Codec::kMembers) {
      // For JSON that is not an object, find returns end(), so null or a number leaves `out`
      // unchanged instead of throwing.
      const auto it = json.find(name);
      if (it != json.end())
        JsonCodec<std::remove_cvref_t<decltype(out.*member)>>::FromJson(*it, out.*member, context);
    }
  }
};
}  // namespace detail

template <>
struct JsonCodec<Vector2> : detail::MemberwiseCodec<JsonCodec<Vector2>, Vector2> {
  static constexpr std::array<detail::NamedMember<Vector2, float>, 2> kMembers{
      {{"x", &Vector2::x}, {"y", &Vector2::y}}};
};

template <>
struct JsonCodec<Vector3> : detail::MemberwiseCodec<JsonCodec<Vector3>, Vector3> {
  static constexpr std::array<detail::NamedMember<Vector3, float>, 3> kMembers{
      {{"x", &Vector3::x}, {"y", &Vector3::y}, {"z", &Vector3::z}}};
};

template <>
struct JsonCodec<Vector4> : detail::MemberwiseCodec<JsonCodec<Vector4>, Vector4> {
  static constexpr std::array<detail::NamedMember<Vector4, float>, 4> kMembers{
      {{"x", &Vector4::x}, {"y", &Vector4::y}, {"z", &Vector4::z}, {"w", &Vector4::w}}};
};

template <>
struct JsonCodec<Quaternion> : detail::MemberwiseCodec<JsonCodec<Quaternion>, Quaternion> {
  static constexpr std::array<detail::NamedMember<Quaternion, float>, 4> kMembers{
      {{"x", &Quaternion::x}, {"y", &Quaternion::y}, {"z", &Quaternion::z}, {"w", &Quaternion::w}}};
};

template <>
struct JsonCodec<Color> : detail::MemberwiseCodec<JsonCodec<Color>, Color> {
  static constexpr std::array<detail::NamedMember<Color, float>, 4> kMembers{
      {{"r", &Color::r}, {"g", &Color::g}, {"b", &Color::b}, {"a", &Color::a}}};
};

template <>
struct JsonCodec<Color32> : detail::MemberwiseCodec<JsonCodec<Color32>, Color32> {
  // The element type must match the members exactly: these are std::uint8_t, so they use that
  // type's codec rather than the float one.
  static constexpr std::array<detail::NamedMember<Color32, std::uint8_t>, 4> kMembers{
      {{"r", &Color32::r}, {"g", &Color32::g}, {"b", &Color32::b}, {"a", &Color32::a}}};
};

template <>
struct JsonCodec<Rect> : detail::MemberwiseCodec<JsonCodec<Rect>, Rect> {
  static constexpr std::array<detail::NamedMember<Rect, float>, 4> kMembers{
      {{"x", &Rect::x}, {"y", &Rect::y}, {"width", &Rect::width}, {"height", &Rect::height}}};
};

// Members are Vector3, so partial input works at both levels: {"center":{"x":1}} sets center.x and
// keeps center.y, center.z and extents.
template <>
struct JsonCodec<Bounds> : detail::MemberwiseCodec<JsonCodec<Bounds>, Bounds> {
  static constexpr std::array<detail::NamedMember<Bounds, Vector3>, 2> kMembers{
      {{"center", &Bounds::center}, {"extents", &Bounds::extents}}};
};

template <>
struct JsonCodec<Keyframe> : detail::MemberwiseCodec<JsonCodec<Keyframe>, Keyframe> {
  static constexpr std::array<detail::NamedMember<Keyframe, float>, 4> kMembers{
      {{"time", &Keyframe::time},
       {"value", &Keyframe::value},
       {"inTangent", &Keyframe::inTangent},
       {"outTangent", &Keyframe::outTangent}}};
};

// The curve exposes its keyframes through keys() and set_keys() rather than a public member, so no
// kMembers table is used here.
template <>
struct JsonCodec<AnimationCurve> {
  static nlohmann::json ToJson(const AnimationCurve& curve, const JsonWriteContext& context) {
    // nlohmann::json reads a braced list of pairs that start with strings as an object, so this
    // gives {"keys": [...]} and not a nested array.
    return {{"keys", JsonCodec<std::vector<Keyframe>>::ToJson(curve.keys(), context)}};
  }
  static void FromJson(const nlohmann::json& json, AnimationCurve& out,
                       const JsonReadContext& context) {
    const auto it = json.find("keys");
    // Without "keys" the curve keeps the keyframes it had.
    if (it == json.end()) return;
    // Filled apart from the curve, so an exception while reading a keyframe leaves `out` as it
    // was. The list starts empty, so the new keyframes replace the old ones and are not merged
    // with them.
    std::vector<Keyframe> keys;
    JsonCodec<std::vector<Keyframe>>::FromJson(*it, keys, context);
    out.set_keys(std::move(keys));
  }
};

}  // namespace alder
