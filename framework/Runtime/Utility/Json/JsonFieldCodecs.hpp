#pragma once
// The member types the mapper reads and writes itself when it meets them through the engine's
// reflection, where only their type identity is known: numbers, texts, optionals of those,
// lists and maps of those, and the math types. Members of other types go through the engine's
// JSON codecs instead.
#include <any>
#include <typeindex>

#include <nlohmann/json_fwd.hpp>

namespace CorvidFramework::Json {
class JsonWriter;
}

namespace CorvidFramework::Json::detail {

struct FieldCodec {
  void (*write)(JsonWriter& writer, const void* value);
  void (*read)(const nlohmann::json& json, void* value);
  void (*writeAny)(JsonWriter& writer, const std::any& value);
};

// nullptr for a type the mapper does not know by identity.
const FieldCodec* KnownFieldCodec(std::type_index type);

}  // namespace CorvidFramework::Json::detail
