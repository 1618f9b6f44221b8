#pragma once
// The JSON form of a value, without the JSON library: registering a field instantiates these
// templates, which walk the value's shape (containers, optionals, references, records) and pass
// `nlohmann::json&` along, while every touch of a JSON value is a function defined in
// json_field_codec.cpp. So a source that registers classes never parses JSON; json_codec.hpp
// puts the by-value JsonCodec<T> on top of this for code that works with JSON itself.
//
// JsonField<T> knows: arithmetic types and bool, enums (as their integer), std::string,
// std::vector, std::array, std::map / std::unordered_map with std::string keys, std::optional
// (null when empty), Ref<T> (through the contexts), types with a codec of their own
// (JsonOwnCodec: the math types), and any other class through its registered fields (a class
// that is not registered throws at run time). Its Write fills an `out` that starts as null;
// reading leaves a record's missing keys as they were and replaces containers whole.
#include <array>
#include <concepts>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/object/ref.hpp"
#include "engine/core/reflection/json_context.hpp"
#include "engine/core/reflection/type_registry.hpp"

namespace alder {

struct Vector2;
struct Vector3;
struct Vector4;
struct Quaternion;
struct Color;
struct Color32;
struct Rect;
struct Bounds;
struct Keyframe;
class AnimationCurve;

// A type written its own way rather than as a record of its registered fields specialises
// JsonOwnCodec<T> with these two, declared only, and defines them in its source:
//   static void Write(const T& value, nlohmann::json& out, const JsonWriteContext&);
//   static void Read(const nlohmann::json& json, T& out, const JsonReadContext&);
// The specialisation must be seen before any registration of a T field.
template <class T>
struct JsonOwnCodec {};

#define ALDER_DETAIL_DECLARE_OWN_JSON_CODEC(Type)                                               \
  template <>                                                                                   \
  struct JsonOwnCodec<Type> {                                                                   \
    static void Write(const Type& value, nlohmann::json& out, const JsonWriteContext& context); \
    static void Read(const nlohmann::json& json, Type& out, const JsonReadContext& context);    \
  }
// Defined in json_codec_math.cpp.
ALDER_DETAIL_DECLARE_OWN_JSON_CODEC(Vector2);
ALDER_DETAIL_DECLARE_OWN_JSON_CODEC(Vector3);
ALDER_DETAIL_DECLARE_OWN_JSON_CODEC(Vector4);
ALDER_DETAIL_DECLARE_OWN_JSON_CODEC(Quaternion);
ALDER_DETAIL_DECLARE_OWN_JSON_CODEC(Color);
ALDER_DETAIL_DECLARE_OWN_JSON_CODEC(Color32);
ALDER_DETAIL_DECLARE_OWN_JSON_CODEC(Rect);
ALDER_DETAIL_DECLARE_OWN_JSON_CODEC(Bounds);
ALDER_DETAIL_DECLARE_OWN_JSON_CODEC(Keyframe);
ALDER_DETAIL_DECLARE_OWN_JSON_CODEC(AnimationCurve);
#undef ALDER_DETAIL_DECLARE_OWN_JSON_CODEC

template <class T>
concept JsonOwnCodecDeclared = requires(const T& value, nlohmann::json& out,
                                        const JsonWriteContext& context) {
  JsonOwnCodec<T>::Write(value, out, context);
};

namespace detail {

// The JSON library's side (json_field_codec.cpp). The scalars are defined for every arithmetic
// type and std::string.
template <class T>
void WriteJsonScalar(const T& value, nlohmann::json& out);
template <class T>
void ReadJsonScalar(const nlohmann::json& json, T& out);
void MakeJsonArray(nlohmann::json& out);
// Appends a null element and returns it.
nlohmann::json& AppendJson(nlohmann::json& array);
void MakeJsonObject(nlohmann::json& out);
// The member `key`, added as null when missing.
nlohmann::json& JsonMember(nlohmann::json& object, const std::string& key);
std::size_t JsonSize(const nlohmann::json& json);
const nlohmann::json& JsonAt(const nlohmann::json& json, std::size_t index);
bool JsonIsNull(const nlohmann::json& json);
// What a range-for over `json` gives; what its items() give.
void ForEachJsonElement(const nlohmann::json& json,
                        void (*visit)(void* state, const nlohmann::json& element), void* state);
void ForEachJsonItem(const nlohmann::json& json,
                     void (*visit)(void* state, const std::string& key,
                                   const nlohmann::json& value),
                     void* state);
void WriteJsonReference(const Object* object, nlohmann::json& out, const JsonWriteContext& context);
// `wanted` is asked for only when the reference is resolved.
Object* ReadJsonReference(const nlohmann::json& json, const TypeInfo& (*wanted)(),
                          const JsonReadContext& context);
void WriteJsonRecord(const TypeInfo& type, const void* self, nlohmann::json& out,
                     const JsonWriteContext& context);

template <class Visit>
void ForEachJsonElement(const nlohmann::json& json, Visit&& visit) {
  ForEachJsonElement(
      json,
      [](void* state, const nlohmann::json& element) {
        (*static_cast<std::remove_reference_t<Visit>*>(state))(element);
      },
      &visit);
}

template <class Visit>
void ForEachJsonItem(const nlohmann::json& json, Visit&& visit) {
  ForEachJsonItem(
      json,
      [](void* state, const std::string& key, const nlohmann::json& value) {
        (*static_cast<std::remove_reference_t<Visit>*>(state))(key, value);
      },
      &visit);
}

// No JSON form (pointers, functions, unions).
template <class T>
struct JsonField {
  static constexpr bool kWritable = false;
  static constexpr bool kReadable = false;
};

template <class T>
concept JsonElement = JsonField<T>::kReadable && std::default_initializable<T> && std::movable<T>;

template <class T>
T ElementFromJson(const nlohmann::json& json, const JsonReadContext& context) {
  T element{};
  JsonField<T>::Read(json, element, context);
  return element;
}

template <class Range>
void SequenceToJson(const Range& range, nlohmann::json& out, const JsonWriteContext& context) {
  MakeJsonArray(out);
  for (const auto& element : range) {
    JsonField<std::decay_t<decltype(element)>>::Write(element, AppendJson(out), context);
  }
}

template <class Map>
void MapToJson(const Map& map, nlohmann::json& out, const JsonWriteContext& context) {
  MakeJsonObject(out);
  for (const auto& [key, value] : map) {
    JsonField<typename Map::mapped_type>::Write(value, JsonMember(out, key), context);
  }
}

template <class Map>
void MapFromJson(const nlohmann::json& json, Map& out, const JsonReadContext& context) {
  Map result;
  ForEachJsonItem(json, [&](const std::string& key, const nlohmann::json& value) {
    result.emplace(key, ElementFromJson<typename Map::mapped_type>(value, context));
  });
  out = std::move(result);
}

template <class T>
requires(std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) struct JsonField<T> {
  static constexpr bool kWritable = true;
  static constexpr bool kReadable = true;
  static void Write(const T& value, nlohmann::json& out, const JsonWriteContext&) {
    WriteJsonScalar(value, out);
  }
  static void Read(const nlohmann::json& json, T& out, const JsonReadContext&) {
    ReadJsonScalar(json, out);
  }
};

template <class T>
requires std::is_enum_v<T>
struct JsonField<T> {
  using Underlying = std::underlying_type_t<T>;
  static constexpr bool kWritable = true;
  static constexpr bool kReadable = true;
  static void Write(const T& value, nlohmann::json& out, const JsonWriteContext&) {
    WriteJsonScalar(static_cast<Underlying>(value), out);
  }
  static void Read(const nlohmann::json& json, T& out, const JsonReadContext&) {
    Underlying number{};
    ReadJsonScalar(json, number);
    out = static_cast<T>(number);
  }
};

// A class with a codec of its own, else a record of its registered fields.
template <class T>
requires(std::is_class_v<T> && !std::is_same_v<T, std::string>) struct JsonField<T> {
  static constexpr bool kWritable = true;
  static constexpr bool kReadable = true;
  static void Write(const T& value, nlohmann::json& out, const JsonWriteContext& context) {
    if constexpr (JsonOwnCodecDeclared<T>)
      JsonOwnCodec<T>::Write(value, out, context);
    else
      WriteJsonRecord(TypeRegistry::Get<T>(), &value, out, context);
  }
  static void Read(const nlohmann::json& json, T& out, const JsonReadContext& context) {
    if constexpr (JsonOwnCodecDeclared<T>)
      JsonOwnCodec<T>::Read(json, out, context);
    else
      TypeRegistry::Get<T>().FromJson(&out, json, context);
  }
};

template <class T, class Allocator>
struct JsonField<std::vector<T, Allocator>> {
  static constexpr bool kWritable = JsonField<T>::kWritable;
  static constexpr bool kReadable = JsonElement<T>;
  using Vector = std::vector<T, Allocator>;
  static void Write(const Vector& value, nlohmann::json& out, const JsonWriteContext& context) {
    SequenceToJson(value, out, context);
  }
  static void Read(const nlohmann::json& json, Vector& out, const JsonReadContext& context) {
    Vector result;
    result.reserve(JsonSize(json));
    ForEachJsonElement(json, [&](const nlohmann::json& element) {
      result.push_back(ElementFromJson<T>(element, context));
    });
    out = std::move(result);
  }
};

template <class T, std::size_t N>
struct JsonField<std::array<T, N>> {
  static constexpr bool kWritable = JsonField<T>::kWritable;
  static constexpr bool kReadable = JsonField<T>::kReadable;
  static void Write(const std::array<T, N>& value, nlohmann::json& out,
                    const JsonWriteContext& context) {
    SequenceToJson(value, out, context);
  }
  // Reads as many elements as both sides have; the rest keep their values.
  static void Read(const nlohmann::json& json, std::array<T, N>& out,
                   const JsonReadContext& context) {
    for (std::size_t i = 0; i < N && i < JsonSize(json); ++i) {
      JsonField<T>::Read(JsonAt(json, i), out[i], context);
    }
  }
};

template <class T, class Compare, class Allocator>
struct JsonField<std::map<std::string, T, Compare, Allocator>> {
  using Map = std::map<std::string, T, Compare, Allocator>;
  static constexpr bool kWritable = JsonField<T>::kWritable;
  static constexpr bool kReadable = JsonElement<T>;
  static void Write(const Map& value, nlohmann::json& out, const JsonWriteContext& context) {
    MapToJson(value, out, context);
  }
  static void Read(const nlohmann::json& json, Map& out, const JsonReadContext& context) {
    MapFromJson(json, out, context);
  }
};

template <class T, class Hash, class Equal, class Allocator>
struct JsonField<std::unordered_map<std::string, T, Hash, Equal, Allocator>> {
  using Map = std::unordered_map<std::string, T, Hash, Equal, Allocator>;
  static constexpr bool kWritable = JsonField<T>::kWritable;
  static constexpr bool kReadable = JsonElement<T>;
  static void Write(const Map& value, nlohmann::json& out, const JsonWriteContext& context) {
    MapToJson(value, out, context);
  }
  static void Read(const nlohmann::json& json, Map& out, const JsonReadContext& context) {
    MapFromJson(json, out, context);
  }
};

template <class T>
struct JsonField<std::optional<T>> {
  static constexpr bool kWritable = JsonField<T>::kWritable;
  static constexpr bool kReadable = JsonElement<T>;
  static void Write(const std::optional<T>& value, nlohmann::json& out,
                    const JsonWriteContext& context) {
    if (value) JsonField<T>::Write(*value, out, context);
  }
  static void Read(const nlohmann::json& json, std::optional<T>& out,
                   const JsonReadContext& context) {
    if (JsonIsNull(json)) {
      out.reset();
    } else {
      out = ElementFromJson<T>(json, context);
    }
  }
};

template <class T>
struct JsonField<Ref<T>> {
  static constexpr bool kWritable = true;
  static constexpr bool kReadable = true;
  static void Write(const Ref<T>& value, nlohmann::json& out, const JsonWriteContext& context) {
    const T* object = value.get();
    WriteJsonReference(object, out, context);
  }
  static void Read(const nlohmann::json& json, Ref<T>& out, const JsonReadContext& context) {
    Object* object = ReadJsonReference(json, &TypeRegistry::Get<T>, context);
    out = object ? dynamic_cast<T*>(object) : nullptr;
  }
};

// A field's codec with its value type erased; a null entry when the type cannot go that way.
template <class V>
FieldJsonCodec FieldJsonCodecOf() {
  FieldJsonCodec codec;
  if constexpr (JsonField<V>::kWritable) {
    codec.write = [](const void* value, nlohmann::json& out, const JsonWriteContext& context) {
      JsonField<V>::Write(*static_cast<const V*>(value), out, context);
    };
  }
  if constexpr (JsonField<V>::kReadable) {
    codec.read = [](const nlohmann::json& json, void* value, const JsonReadContext& context) {
      JsonField<V>::Read(json, *static_cast<V*>(value), context);
    };
  }
  return codec;
}

}  // namespace detail

// A whole value into a JSON value the caller holds (null on entry), and back: the forms of
// ToJson / FromJson (json_codec.hpp), for code that passes JSON on without handling it.
template <class T>
void WriteJson(const T& value, nlohmann::json& out, const JsonWriteContext& context = {}) {
  detail::JsonField<T>::Write(value, out, context);
}
template <class T>
void ReadJson(const nlohmann::json& json, T& out, const JsonReadContext& context = {}) {
  detail::JsonField<T>::Read(json, out, context);
}

}  // namespace alder
