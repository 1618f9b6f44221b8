#pragma once
// JSON form of values, for code that works with JSON itself. JsonCodec<T> has
//   static nlohmann::json ToJson(const T&, const JsonWriteContext&);
//   static void FromJson(const nlohmann::json&, T& out, const JsonReadContext&);
// for every type a field can carry (json_field_codec.hpp lists them; it is what fields use, so
// both always agree); the math types' codecs (json_codec_math.hpp) also list their members
// (kMembers). A type with a form of its own declares a JsonOwnCodec (json_field_codec.hpp).
#include <concepts>

#include <nlohmann/json.hpp>

#include "engine/core/reflection/json_context.hpp"
#include "engine/core/reflection/json_field_codec.hpp"

namespace alder {

template <class T>
struct JsonCodec {
  static nlohmann::json ToJson(
      const T& value, const JsonWriteContext& context) requires detail::JsonField<T>::kWritable {
    nlohmann::json json;
    detail::JsonField<T>::Write(value, json, context);
    return json;
  }
  static void FromJson(const nlohmann::json& json, T& out,
                       const JsonReadContext& context) requires detail::JsonField<T>::kReadable {
    detail::JsonField<T>::Read(json, out, context);
  }
};

template <class T>
concept JsonWritable = requires(const T& value, const JsonWriteContext& context) {
  { JsonCodec<T>::ToJson(value, context) } -> std::same_as<nlohmann::json>;
};

template <class T>
concept JsonReadable = requires(const nlohmann::json& json, T& out,
                                const JsonReadContext& context) {
  JsonCodec<T>::FromJson(json, out, context);
};

// Whole values, for mappers over plain records.
template <class T>
nlohmann::json ToJson(const T& value, const JsonWriteContext& context = {}) {
  return JsonCodec<T>::ToJson(value, context);
}
template <class T>
void FromJson(const nlohmann::json& json, T& out, const JsonReadContext& context = {}) {
  JsonCodec<T>::FromJson(json, out, context);
}

}  // namespace alder

#include "engine/core/reflection/json_codec_math.hpp"
