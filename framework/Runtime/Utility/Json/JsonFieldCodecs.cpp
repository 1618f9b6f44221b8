/*
 * Maps a C++ type, known at run time by its type_index, to functions that write and read values of
 * that type as JSON. CodecOf makes the functions for one type by forwarding to the WriteOwn and
 * ReadValue overloads, MakeTable registers the supported types, and KnownFieldCodec looks them up.
 * The table is built on the first lookup and stays constant afterwards.
 */
#include "framework/Runtime/Utility/Json/JsonFieldCodecs.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math/animation_curve.hpp"
#include "engine/core/math/bounds.hpp"
#include "engine/core/math/color.hpp"
#include "engine/core/math/color32.hpp"
#include "engine/core/math/quaternion.hpp"
#include "engine/core/math/rect.hpp"
#include "engine/core/math/vector2.hpp"
#include "engine/core/math/vector3.hpp"
#include "engine/core/math/vector4.hpp"
#include "framework/Runtime/Utility/Json/JsonValueReader.hpp"
#include "framework/Runtime/Utility/Json/JsonValueWriter.hpp"

namespace CorvidFramework::Json::detail {

namespace {

// The static_casts from void* are unchecked, so callers must pass the address of a real T, the
// type the codec was looked up by. The initialisers are positional and must follow FieldCodec's
// member order.
template <class T>
FieldCodec CodecOf() {
  return {
      [](JsonWriter& writer, const void* value) {
        WriteOwn(writer, *static_cast<const T*>(value));
      },
      [](const nlohmann::json& json, void* value) { ReadValue(json, *static_cast<T*>(value)); },
      [](JsonWriter& writer, const std::any& value) {
        // The pointer form of any_cast gives null on a type mismatch, so the any must hold exactly
        // T, not a convertible type.
        WriteOwn(writer, *std::any_cast<T>(&value));
      },
  };
}

using Table = std::unordered_map<std::type_index, FieldCodec>;

// Wraps T one level deep: for int this covers std::vector<int>, but not
// std::vector<std::vector<int>>, which would need its own entry.
template <class T>
void AddWithContainers(Table& table) {
  table.emplace(typeid(T), CodecOf<T>());
  table.emplace(typeid(std::optional<T>), CodecOf<std::optional<T>>());
  table.emplace(typeid(std::vector<T>), CodecOf<std::vector<T>>());
  table.emplace(typeid(std::map<std::string, T>), CodecOf<std::map<std::string, T>>());
  table.emplace(typeid(std::unordered_map<std::string, T>),
                CodecOf<std::unordered_map<std::string, T>>());
}

template <class... T>
void AddAllWithContainers(Table& table) {
  (AddWithContainers<T>(table), ...);
}

Table MakeTable() {
  Table table;
  AddAllWithContainers<bool, char, signed char, unsigned char, short, unsigned short, int,
                       unsigned int, long, unsigned long, long long, unsigned long long, float,
                       double, std::string, alder::Vector2, alder::Vector3, alder::Vector4,
                       alder::Quaternion, alder::Color, alder::Color32, alder::Rect, alder::Bounds,
                       alder::Keyframe>(table);
  // The nullable list of texts of the version record, and lists of lists of texts.
  table.emplace(typeid(std::optional<std::vector<std::string>>),
                CodecOf<std::optional<std::vector<std::string>>>());
  table.emplace(typeid(std::vector<std::vector<std::string>>),
                CodecOf<std::vector<std::vector<std::string>>>());
  // Registered without containers, so a std::vector of curves is not found in this table.
  table.emplace(typeid(alder::AnimationCurve), CodecOf<alder::AnimationCurve>());
  return table;
}

}  // namespace

// The match is exact, and null means the type has no entry. The returned pointer stays valid until
// static destruction, because the table never changes once built.
const FieldCodec* KnownFieldCodec(std::type_index type) {
  static const Table table = MakeTable();
  const auto found = table.find(type);
  return found == table.end() ? nullptr : &found->second;
}

}  // namespace CorvidFramework::Json::detail
