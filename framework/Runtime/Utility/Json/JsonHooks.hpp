#pragma once
// The mapper's registries of caller-supplied conversions: exporters (how a value of a type is
// written) and importers (how a JSON text, integer, real or boolean becomes a value of a type).
// They last for the process and are consulted before the mapper's own rules, for top-level
// values, container elements and record members alike. The lookups cost one atomic read while
// nothing is registered, which is the normal case.
#include <any>
#include <atomic>
#include <functional>
#include <memory>
#include <typeindex>

#include <nlohmann/json_fwd.hpp>

namespace CorvidFramework::Json {
class JsonWriter;
}

namespace CorvidFramework::Json::detail {

struct Exporter {
  std::function<void(const void* value, JsonWriter& writer)> write;
  std::function<void(const std::any& value, JsonWriter& writer)> writeAny;
};

// Gives the value as a std::any holding exactly the importer's value type.
using Importer = std::function<std::any(const nlohmann::json& json)>;

void SetExporter(std::type_index type, Exporter exporter);
void SetImporter(std::type_index jsonSide, std::type_index valueType, Importer importer);
void ClearExporters();
void ClearImporters();

extern std::atomic<bool> g_haveExporters;
extern std::atomic<bool> g_haveImporters;

// Empty when no exporter is registered for `type`. Shared, so that a registration on another
// thread cannot pull it away while it runs.
std::shared_ptr<const Exporter> FindExporter(std::type_index type);
// The importer for a JSON value of `json`'s kind into `valueType`; empty when none. An integer
// tries the 32-bit importer first when it fits, then the 64-bit one.
std::shared_ptr<const Importer> FindImporter(const nlohmann::json& json, std::type_index valueType);

inline std::shared_ptr<const Exporter> ExporterFor(std::type_index type) {
  return g_haveExporters.load(std::memory_order_acquire) ? FindExporter(type) : nullptr;
}
inline std::shared_ptr<const Importer> ImporterFor(const nlohmann::json& json,
                                                   std::type_index valueType) {
  return g_haveImporters.load(std::memory_order_acquire) ? FindImporter(json, valueType) : nullptr;
}

}  // namespace CorvidFramework::Json::detail
