#pragma once
// The object-graph form of the utility library's object files: one MessagePack array of two
// elements, the value's registered full type name and the value itself as the engine's
// reflection writes it (registered fields by name, through their JSON codecs). The type name
// lets a reader refuse a file written for another type instead of reading garbage into it.
//
//   std::vector<std::uint8_t> bytes = Util::SerializeObjectGraph(save);
//   SaveGame again = Util::DeserializeObjectGraph<SaveGame>(bytes);
//
// Reading takes the first value and ignores any bytes after it. A file that holds no object
// graph is a FormatException "The input stream is not a valid binary format."; one written
// for another type an InvalidCastException "Unable to cast object of type '{written}' to type
// '{wanted}'.". Errors of the codecs themselves (an unregistered class, a number out of range)
// pass through.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/reflection/json_field_codec.hpp"
#include "engine/core/reflection/type_registry.hpp"

namespace CorvidFramework::Util {

// The value crosses as a pointer and a function that writes or reads its JSON form, so that
// sources including this never compile the JSON library.
namespace detail {
std::vector<std::uint8_t> PackObjectGraph(const std::string& typeName, const void* value,
                                          void (*write)(const void* value, nlohmann::json& out));
// Reads the value after checking that the graph was written for `typeName`.
void UnpackObjectGraph(std::span<const std::uint8_t> bytes, const std::string& typeName,
                       void* value, void (*read)(const nlohmann::json& json, void* value));
}  // namespace detail

template <class T>
std::vector<std::uint8_t> SerializeObjectGraph(const T& value) {
  return detail::PackObjectGraph(alder::TypeRegistry::Get<T>().FullName(), &value,
                                 [](const void* self, nlohmann::json& out) {
                                   alder::WriteJson(*static_cast<const T*>(self), out);
                                 });
}

template <class T>
T DeserializeObjectGraph(std::span<const std::uint8_t> bytes) {
  T value{};
  detail::UnpackObjectGraph(bytes, alder::TypeRegistry::Get<T>().FullName(), &value,
                            [](const nlohmann::json& json, void* self) {
                              alder::ReadJson(json, *static_cast<T*>(self));
                            });
  return value;
}

}  // namespace CorvidFramework::Util
