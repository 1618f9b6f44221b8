#pragma once
// Reading JSON into a value of a known type, the mirror of JsonValueWriter.hpp. Record members
// are matched by name; members the text lacks keep the values the record's constructor gave
// them, and members the record lacks are skipped. JSON null gives the value-initialised value
// (an empty optional or pointer, an empty text or list, a default record), and NaN for a real
// (the writer's form of NaN). An importer registered for the JSON value's kind and the target
// type (RegisterImporter) is used before any of that.
//
// A value of the wrong JSON type throws JsonException "Can't assign a JSON {json type} to the
// member '{record}.{member}'." inside a record, "Can't assign a JSON {json type} to a value of
// type '{type}'." at the top. An integer out of the target's range throws the engine's
// OverflowException; a class that is not registered its NotSupportedException.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/reflection/json_codec.hpp"
#include "engine/core/reflection/type_registry.hpp"
#include "framework/Runtime/Utility/Json/JsonHooks.hpp"
#include "framework/Runtime/Utility/Json/JsonTraits.hpp"

namespace CorvidFramework::Json::detail {

// A JSON value of the wrong kind; turned into JsonException by whoever knows where it sat.
class ValueMismatch : public std::exception {
 public:
  explicit ValueMismatch(const char* jsonType) noexcept : _jsonType(jsonType) {}
  const char* what() const noexcept override { return _jsonType; }
  const char* JsonType() const noexcept { return _jsonType; }

 private:
  const char* _jsonType;
};

[[noreturn]] inline void Mismatch(const nlohmann::json& json) {
  throw ValueMismatch(json.type_name());
}

// The runtime half, over the reflection registry (JsonRecordReader.cpp). `json` is an object.
void ReadRecord(const nlohmann::json& json, const alder::TypeInfo& type, void* self);
// The JsonException for a mismatch of a top-level value of the named type.
[[noreturn]] void ThrowTopLevelMismatch(const ValueMismatch& mismatch, const std::string& typeName);

template <class T>
void ReadValue(const nlohmann::json& json, T& out);

template <class N>
N ReadInteger(const nlohmann::json& json) {
  if (json.is_number_unsigned()) {
    const auto value = json.get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(std::numeric_limits<N>::max()))
      throw alder::OverflowException();
    return static_cast<N>(value);
  }
  if (!json.is_number_integer()) Mismatch(json);
  const auto value = json.get<std::int64_t>();
  if constexpr (std::is_signed_v<N>) {
    if (value < static_cast<std::int64_t>(std::numeric_limits<N>::min()) ||
        value > static_cast<std::int64_t>(std::numeric_limits<N>::max()))
      throw alder::OverflowException();
  } else {
    if (value < 0 || static_cast<std::uint64_t>(value) > std::numeric_limits<N>::max())
      throw alder::OverflowException();
  }
  return static_cast<N>(value);
}

template <class C>
void AddElement(C& container, typename C::value_type&& element) {
  if constexpr (requires { container.push_back(std::move(element)); }) {
    container.push_back(std::move(element));
  } else {
    container.insert(std::move(element));
  }
}

// Without looking for an importer; `json` is not null.
template <class T>
void ReadOwn(const nlohmann::json& json, T& out) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!json.is_boolean()) Mismatch(json);
    out = json.get<bool>();
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!json.is_number()) Mismatch(json);
    alder::JsonCodec<T>::FromJson(json, out, {});
  } else if constexpr (std::is_integral_v<T>) {
    out = ReadInteger<T>(json);
  } else if constexpr (std::is_enum_v<T>) {
    out = static_cast<T>(ReadInteger<std::underlying_type_t<T>>(json));
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!json.is_string()) Mismatch(json);
    out = json.get_ref<const std::string&>();
  } else if constexpr (kIsJsonTree<T>) {
    out = T(json);
  } else if constexpr (IsOptional<T>::value) {
    typename T::value_type value{};
    ReadValue(json, value);
    out = std::move(value);
  } else if constexpr (IsOwningPointer<T>::value) {
    auto value = std::make_unique<typename T::element_type>();
    ReadValue(json, *value);
    out = std::move(value);
  } else if constexpr (TextKeyedMap<T>) {
    if (!json.is_object()) Mismatch(json);
    T result;
    for (const auto& [key, element] : json.items()) {
      typename T::mapped_type value{};
      ReadValue(element, value);
      result.emplace(key, std::move(value));
    }
    out = std::move(result);
  } else if constexpr (Sequence<T> && requires { out.clear(); }) {
    if (!json.is_array()) Mismatch(json);
    T result;
    if constexpr (requires { result.reserve(json.size()); }) result.reserve(json.size());
    for (const nlohmann::json& element : json) {
      typename T::value_type value{};
      ReadValue(element, value);
      AddElement(result, std::move(value));
    }
    out = std::move(result);
  } else if constexpr (Sequence<T>) {
    // Fixed-size arrays: as many elements as both sides have; the rest keep their values.
    if (!json.is_array()) Mismatch(json);
    std::size_t i = 0;
    for (auto& element : out) {
      if (i == json.size()) break;
      ReadValue(json[i++], element);
    }
  } else if constexpr (NamedMembers<T>) {
    if (!json.is_object()) Mismatch(json);
    for (const auto& [name, member] : alder::JsonCodec<T>::kMembers) {
      const auto found = json.find(name);
      if (found != json.end()) ReadValue(*found, out.*member);
    }
  } else if constexpr (std::is_class_v<T>) {
    const alder::TypeInfo& type = alder::TypeRegistry::Get<T>();
    if (type.IsRegistered()) {
      if (!json.is_object()) Mismatch(json);
      ReadRecord(json, type, &out);
    } else {
      try {
        alder::FromJson(json, out);
      } catch (const nlohmann::json::type_error&) {
        Mismatch(json);
      }
    }
  } else {
    static_assert(std::is_class_v<T>, "this type cannot be read from JSON");
  }
}

template <class T>
void ReadValue(const nlohmann::json& json, T& out) {
  if (const auto importer = ImporterFor(json, typeid(T))) {
    out = std::any_cast<T>((*importer)(json));
    return;
  }
  if (json.is_null()) {
    if constexpr (std::is_floating_point_v<T>) {
      out = std::numeric_limits<T>::quiet_NaN();
    } else {
      out = T{};
    }
    return;
  }
  ReadOwn(json, out);
}

// A top-level value: mismatches are reported against T's name.
template <class T>
T ReadTopLevel(const nlohmann::json& json) {
  T value{};
  try {
    ReadValue(json, value);
  } catch (const ValueMismatch& mismatch) {
    ThrowTopLevelMismatch(mismatch, alder::TypeRegistry::Get<T>().FullName());
  }
  return value;
}

}  // namespace CorvidFramework::Json::detail
