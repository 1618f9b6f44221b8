#pragma once
// JSON form of field values. JsonCodec<T> has
//   static nlohmann::json ToJson(const T&, const JsonWriteContext&);
//   static void FromJson(const nlohmann::json&, T& out, const JsonReadContext&);
// Provided: arithmetic types and bool, enums (as their integer), std::string, std::vector,
// std::array, std::map / std::unordered_map with std::string keys, std::optional (null when
// empty), Ref<T> (through the contexts; null <-> null), the math types (json_codec_math.hpp),
// and any other class through its registered fields (a JSON object; a class that is not
// registered throws at run time). Specialise JsonCodec<YourType> for anything else, before
// the registration that uses it. Reading leaves a record's missing keys as they were and
// replaces containers whole.
#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/base/exceptions.hpp"

#include "engine/core/object/ref.hpp"
#include "engine/core/reflection/json_context.hpp"
#include "engine/core/reflection/reflection_errors.hpp"
#include "engine/core/reflection/type_registry.hpp"

namespace alder {

template <class T>
struct JsonCodec {};

template <class T>
concept JsonWritable = requires(const T& value, const JsonWriteContext& context) {
  { JsonCodec<T>::ToJson(value, context) } -> std::same_as<nlohmann::json>;
};

template <class T>
concept JsonReadable = requires(const nlohmann::json& json, T& out,
                                const JsonReadContext& context) {
  JsonCodec<T>::FromJson(json, out, context);
};

template <class T>
requires std::is_arithmetic_v<T>
struct JsonCodec<T> {
  static nlohmann::json ToJson(const T& value, const JsonWriteContext&) { return value; }
  static void FromJson(const nlohmann::json& json, T& out, const JsonReadContext&) {
    // JSON has no NaN: the writer turns it into null, so null reads back as NaN.
    if constexpr (std::is_floating_point_v<T>) {
      if (json.is_null()) {
        out = std::numeric_limits<T>::quiet_NaN();
        return;
      }
    }
    out = ReadNumber<T>(json);
  }

  // A number outside the target's range is refused rather than converted: such conversions
  // are undefined behaviour, and the number comes from a file.
  template <class N>
  static N ReadNumber(const nlohmann::json& json) {
    if constexpr (std::is_same_v<N, bool> || std::is_floating_point_v<N>) {
      if constexpr (std::is_same_v<N, float>) {
        if (json.is_number_float()) {
          const double d = json.get<double>();
          if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
            throw OverflowException();
        }
      }
      return json.get<N>();
    } else {
      if (json.is_number_unsigned()) {
        const auto u = json.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<N>::max()))
          throw OverflowException();
        return static_cast<N>(u);
      }
      if (json.is_number_integer()) {
        const auto i = json.get<std::int64_t>();
        if constexpr (std::is_signed_v<N>) {
          if (i < static_cast<std::int64_t>(std::numeric_limits<N>::min()) ||
              i > static_cast<std::int64_t>(std::numeric_limits<N>::max()))
            throw OverflowException();
        } else {
          if (i < 0 || static_cast<std::uint64_t>(i) >
                           static_cast<std::uint64_t>(std::numeric_limits<N>::max()))
            throw OverflowException();
        }
        return static_cast<N>(i);
      }
      if (json.is_number_float()) {
        const double d = json.get<double>();
        if (!std::isfinite(d) || d < static_cast<double>(std::numeric_limits<N>::min()) ||
            d >= static_cast<double>(std::numeric_limits<N>::max()) + 1.0)
          throw OverflowException();
        return static_cast<N>(d);
      }
      return json.get<N>();  // not a number: nlohmann reports the type error
    }
  }
};

template <class T>
requires std::is_enum_v<T>
struct JsonCodec<T> {
  using Underlying = std::underlying_type_t<T>;
  static nlohmann::json ToJson(const T& value, const JsonWriteContext&) {
    return static_cast<Underlying>(value);
  }
  static void FromJson(const nlohmann::json& json, T& out, const JsonReadContext&) {
    out = static_cast<T>(JsonCodec<Underlying>::template ReadNumber<Underlying>(json));
  }
};

template <>
struct JsonCodec<std::string> {
  static nlohmann::json ToJson(const std::string& value, const JsonWriteContext&) { return value; }
  static void FromJson(const nlohmann::json& json, std::string& out, const JsonReadContext&) {
    out = json.get<std::string>();
  }
};

// A class with no codec of its own: a record of its registered fields.
template <class T>
requires std::is_class_v<T>
struct JsonCodec<T> {
  static nlohmann::json ToJson(const T& value, const JsonWriteContext& context) {
    return TypeRegistry::Get<T>().ToJson(&value, context);
  }
  static void FromJson(const nlohmann::json& json, T& out, const JsonReadContext& context) {
    TypeRegistry::Get<T>().FromJson(&out, json, context);
  }
};

namespace detail {
template <class Range>
nlohmann::json SequenceToJson(const Range& range, const JsonWriteContext& context) {
  nlohmann::json json = nlohmann::json::array();
  for (const auto& element : range) {
    json.push_back(JsonCodec<std::decay_t<decltype(element)>>::ToJson(element, context));
  }
  return json;
}

template <class T>
T ElementFromJson(const nlohmann::json& json, const JsonReadContext& context) {
  T element{};
  JsonCodec<T>::FromJson(json, element, context);
  return element;
}

template <class Map>
nlohmann::json MapToJson(const Map& map, const JsonWriteContext& context) {
  nlohmann::json json = nlohmann::json::object();
  for (const auto& [key, value] : map) {
    json[key] = JsonCodec<typename Map::mapped_type>::ToJson(value, context);
  }
  return json;
}

template <class Map>
void MapFromJson(const nlohmann::json& json, Map& out, const JsonReadContext& context) {
  Map result;
  for (const auto& [key, value] : json.items()) {
    result.emplace(key, ElementFromJson<typename Map::mapped_type>(value, context));
  }
  out = std::move(result);
}

template <class T>
concept JsonElement = JsonReadable<T> && std::default_initializable<T> && std::movable<T>;
}  // namespace detail

template <class T, class Allocator>
struct JsonCodec<std::vector<T, Allocator>> {
  static nlohmann::json ToJson(const std::vector<T, Allocator>& value,
                               const JsonWriteContext& context) requires JsonWritable<T> {
    return detail::SequenceToJson(value, context);
  }
  static void FromJson(const nlohmann::json& json, std::vector<T, Allocator>& out,
                       const JsonReadContext& context) requires detail::JsonElement<T> {
    std::vector<T, Allocator> result;
    result.reserve(json.size());
    for (const nlohmann::json& element : json)
      result.push_back(detail::ElementFromJson<T>(element, context));
    out = std::move(result);
  }
};

template <class T, std::size_t N>
struct JsonCodec<std::array<T, N>> {
  static nlohmann::json ToJson(const std::array<T, N>& value,
                               const JsonWriteContext& context) requires JsonWritable<T> {
    return detail::SequenceToJson(value, context);
  }
  // Reads as many elements as both sides have; the rest keep their values.
  static void FromJson(const nlohmann::json& json, std::array<T, N>& out,
                       const JsonReadContext& context) requires JsonReadable<T> {
    for (std::size_t i = 0; i < N && i < json.size(); ++i)
      JsonCodec<T>::FromJson(json[i], out[i], context);
  }
};

template <class T, class Compare, class Allocator>
struct JsonCodec<std::map<std::string, T, Compare, Allocator>> {
  using Map = std::map<std::string, T, Compare, Allocator>;
  static nlohmann::json ToJson(const Map& value,
                               const JsonWriteContext& context) requires JsonWritable<T> {
    return detail::MapToJson(value, context);
  }
  static void FromJson(const nlohmann::json& json, Map& out,
                       const JsonReadContext& context) requires detail::JsonElement<T> {
    detail::MapFromJson(json, out, context);
  }
};

template <class T, class Hash, class Equal, class Allocator>
struct JsonCodec<std::unordered_map<std::string, T, Hash, Equal, Allocator>> {
  using Map = std::unordered_map<std::string, T, Hash, Equal, Allocator>;
  static nlohmann::json ToJson(const Map& value,
                               const JsonWriteContext& context) requires JsonWritable<T> {
    return detail::MapToJson(value, context);
  }
  static void FromJson(const nlohmann::json& json, Map& out,
                       const JsonReadContext& context) requires detail::JsonElement<T> {
    detail::MapFromJson(json, out, context);
  }
};

template <class T>
struct JsonCodec<std::optional<T>> {
  static nlohmann::json ToJson(const std::optional<T>& value,
                               const JsonWriteContext& context) requires JsonWritable<T> {
    return value ? JsonCodec<T>::ToJson(*value, context) : nlohmann::json(nullptr);
  }
  static void FromJson(const nlohmann::json& json, std::optional<T>& out,
                       const JsonReadContext& context) requires detail::JsonElement<T> {
    if (json.is_null()) {
      out.reset();
    } else {
      out = detail::ElementFromJson<T>(json, context);
    }
  }
};

template <class T>
struct JsonCodec<Ref<T>> {
  static nlohmann::json ToJson(const Ref<T>& value, const JsonWriteContext& context) {
    const T* object = value.get();
    if (!object) return nullptr;
    if (!context.refer)
      detail::ThrowInvalidOperation(
          "Cannot write an object reference without JsonWriteContext::refer.");
    return context.refer(object);
  }
  static void FromJson(const nlohmann::json& json, Ref<T>& out, const JsonReadContext& context) {
    Object* object = json.is_null() || !context.resolve
                         ? nullptr
                         : context.resolve(json, TypeRegistry::Get<T>());
    out = object ? dynamic_cast<T*>(object) : nullptr;
  }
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
