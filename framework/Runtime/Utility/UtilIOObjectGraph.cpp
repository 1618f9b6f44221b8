/*
 * Wraps a value's JSON form with its type name and packs both as MessagePack, and unpacks them
 * again in checked steps: parse, shape, type name, then the caller's read function. The value is
 * touched only in the last step, so a refused file leaves it as it was.
 */
#include "framework/Runtime/Utility/UtilIOObjectGraph.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/standard_errors.hpp"

namespace CorvidFramework::Util::detail {

namespace {
constexpr const char* kNotAnObjectGraph = "The input stream is not a valid binary format.";
}

std::vector<std::uint8_t> PackObjectGraph(const std::string& typeName, const void* value,
                                          void (*write)(const void* value, nlohmann::json& out)) {
  nlohmann::json json;
  write(value, json);
  return nlohmann::json::to_msgpack(nlohmann::json::array({typeName, json}));
}

void UnpackObjectGraph(std::span<const std::uint8_t> bytes, const std::string& typeName,
                       void* value, void (*read)(const nlohmann::json& json, void* value)) {
  nlohmann::json graph;
  try {
    // Not strict: whatever follows the first value is not ours to read.
    graph = nlohmann::json::from_msgpack(bytes.begin(), bytes.end(), /*strict=*/false);
  } catch (const nlohmann::json::exception&) {
    // Only the parsing is inside the try block, so exceptions from the read function below reach
    // the caller unchanged.
    throw alder::FormatException(kNotAnObjectGraph);
  }
  // Checked in this order because the size and the first element only mean something for an array.
  if (!graph.is_array() || graph.size() != 2 || !graph[0].is_string())
    throw alder::FormatException(kNotAnObjectGraph);
  const std::string& written = graph[0].get_ref<const std::string&>();
  if (written != typeName) {
    throw alder::UnableToCastError(written, typeName);
  }
  read(graph[1], value);
}

}  // namespace CorvidFramework::Util::detail
