#pragma once
// Writing an object graph as JSON text. The static type decides the shape:
//
//   bool, numbers, enums (their integer)          true, 42, 1.5
//   std::string, std::string_view, const char*    "text" (a null const char* as null)
//   std::optional, pointers, shared/unique_ptr    null when empty, else the value
//   maps keyed by text                            {"key":value,...} in the map's order
//   lists, arrays, sets                           [value,...]
//   the engine's math types                       {"x":1.0,"y":2.0} in member order
//   registered records (ALDER_TYPE)               {"member":value,...}, see below
//   JsonData, nlohmann::json                      the tree as it stands
//   std::any                                      its content, when it is one of the types the
//                                                 mapper knows by identity (numbers, texts,
//                                                 lists and maps of them, math types) or has an
//                                                 exporter for
//
// A record is written as its registered fields: the base class's first, then each class's in
// the order its registration lists them. The managed records this form comes from wrote their
// public properties and then their public fields; here both are data members, and a record
// registers its former properties first, so the order of the text stays the same. Members are
// reached through the engine's reflection, so what they hold is known there by type identity:
// numbers, texts, optionals, lists and maps of those, math types and nested records are written
// by the mapper itself; any other member type is written from the engine's JSON codec, and the
// records inside it (a list of records, an optional record) are matched back to their
// registration by their member names to keep the declaration order.
//
// An exporter registered for a type (RegisterExporter) replaces all of that for the type.
#include <any>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/core/reflection/json_codec.hpp"
#include "engine/core/reflection/type_registry.hpp"
#include "framework/Runtime/Utility/Json/JsonHooks.hpp"
#include "framework/Runtime/Utility/Json/JsonTraits.hpp"
#include "framework/Runtime/Utility/Json/JsonWriter.hpp"

namespace CorvidFramework::Json::detail {

// The runtime half, over the reflection registry (JsonRecordWriter.cpp).
void WriteRecord(JsonWriter& writer, const alder::TypeInfo& type, const void* self);
// A tree made by the engine's codecs: objects that hold exactly a registered record's (or math
// type's) members are written in that record's member order.
void WriteCodecTree(JsonWriter& writer, const nlohmann::json& tree);
void WriteTree(JsonWriter& writer, const nlohmann::ordered_json& tree);
void WriteAny(JsonWriter& writer, const std::any& value);

template <class T>
void WriteValue(JsonWriter& writer, const T& value);

// Without looking for an exporter.
template <class T>
void WriteOwn(JsonWriter& writer, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    writer.Write(value);
  } else if constexpr (std::is_arithmetic_v<T>) {
    writer.Write(value);
  } else if constexpr (std::is_enum_v<T>) {
    writer.Write(static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (std::is_null_pointer_v<T>) {
    writer.WriteNull();
  } else if constexpr (kIsCharPointer<T>) {
    writer.Write(static_cast<const char*>(value));
  } else if constexpr (TextValue<T>) {
    writer.Write(std::string_view(value));
  } else if constexpr (std::is_same_v<T, std::any>) {
    WriteAny(writer, value);
  } else if constexpr (std::is_same_v<T, nlohmann::json>) {
    WriteCodecTree(writer, value);
  } else if constexpr (std::is_same_v<T, nlohmann::ordered_json>) {
    WriteTree(writer, value);
  } else if constexpr (IsOptional<T>::value || IsOwningPointer<T>::value || std::is_pointer_v<T>) {
    if (!value) {
      writer.WriteNull();
    } else {
      WriteValue(writer, *value);
    }
  } else if constexpr (TextKeyedMap<T>) {
    writer.WriteObjectStart();
    for (const auto& [key, mapped] : value) {
      writer.WritePropertyName(std::string_view(key));
      WriteValue(writer, mapped);
    }
    writer.WriteObjectEnd();
  } else if constexpr (Sequence<T>) {
    writer.WriteArrayStart();
    for (const auto& element : value)
      WriteValue<std::remove_cvref_t<decltype(element)>>(writer, element);
    writer.WriteArrayEnd();
  } else if constexpr (NamedMembers<T>) {
    writer.WriteObjectStart();
    for (const auto& [name, member] : alder::JsonCodec<T>::kMembers) {
      writer.WritePropertyName(name);
      WriteValue(writer, value.*member);
    }
    writer.WriteObjectEnd();
  } else if constexpr (std::is_class_v<T>) {
    const alder::TypeInfo& type = alder::TypeRegistry::Get<T>();
    if (type.IsRegistered()) {
      WriteRecord(writer, type, &value);
    } else {
      // Engine types with codecs of their own (curves, references); anything else is refused
      // there as unregistered.
      WriteCodecTree(writer, alder::ToJson(value));
    }
  } else {
    static_assert(std::is_class_v<T>, "this type has no JSON form");
  }
}

template <class T>
void WriteValue(JsonWriter& writer, const T& value) {
  if (const auto exporter = ExporterFor(typeid(T))) {
    exporter->write(&value, writer);
    return;
  }
  WriteOwn(writer, value);
}

}  // namespace CorvidFramework::Json::detail
