/*
 * Keeps the process-wide exporters and importers in two maps behind one reader-writer lock, with
 * two flags that let callers skip the lock while nothing is registered. Setting or clearing takes
 * the lock exclusively and updates the flag before letting go. Finding takes the lock shared and
 * hands back a copy of the shared_ptr. The callback therefore runs after the lock is released, and
 * may itself convert values or register more conversions.
 */
#include "framework/Runtime/Utility/Json/JsonHooks.hpp"

#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include <nlohmann/json.hpp>

namespace CorvidFramework::Json::detail {

std::atomic<bool> g_haveExporters{false};
std::atomic<bool> g_haveImporters{false};

namespace {

// One lock guards both maps. Importers are keyed by JSON side first, then value type; that map is
// ordered because std::pair has no standard hash.
struct Registries {
  std::shared_mutex mutex;
  std::unordered_map<std::type_index, std::shared_ptr<const Exporter>> exporters;
  std::map<std::pair<std::type_index, std::type_index>, std::shared_ptr<const Importer>> importers;
};

Registries& TheRegistries() {
  static Registries registries;
  return registries;
}

// The caller must already hold the mutex, and holding it shared is enough. Locking it again here
// on the same thread would be undefined behaviour for a std::shared_mutex.
std::shared_ptr<const Importer> Lookup(Registries& registries, std::type_index jsonSide,
                                       std::type_index valueType) {
  const auto found = registries.importers.find({jsonSide, valueType});
  return found == registries.importers.end() ? nullptr : found->second;
}

}  // namespace

void SetExporter(std::type_index type, Exporter exporter) {
  Registries& registries = TheRegistries();
  std::unique_lock lock(registries.mutex);
  // A second registration for the same type swaps the pointer and leaves the old object alone, so
  // a conversion already running finishes with the exporter it started with.
  registries.exporters[type] = std::make_shared<const Exporter>(std::move(exporter));
  g_haveExporters.store(true, std::memory_order_release);
}

void SetImporter(std::type_index jsonSide, std::type_index valueType, Importer importer) {
  Registries& registries = TheRegistries();
  std::unique_lock lock(registries.mutex);
  registries.importers[{jsonSide, valueType}] =
      std::make_shared<const Importer>(std::move(importer));
  g_haveImporters.store(true, std::memory_order_release);
}

void ClearExporters() {
  Registries& registries = TheRegistries();
  std::unique_lock lock(registries.mutex);
  registries.exporters.clear();
  // Lowered while the lock is still held: otherwise a registration slipping in between would have
  // its flag wiped and stay unseen.
  g_haveExporters.store(false, std::memory_order_release);
}

void ClearImporters() {
  Registries& registries = TheRegistries();
  std::unique_lock lock(registries.mutex);
  registries.importers.clear();
  g_haveImporters.store(false, std::memory_order_release);
}

std::shared_ptr<const Exporter> FindExporter(std::type_index type) {
  Registries& registries = TheRegistries();
  std::shared_lock lock(registries.mutex);
  const auto found = registries.exporters.find(type);
  return found == registries.exporters.end() ? nullptr : found->second;
}

std::shared_ptr<const Importer> FindImporter(const nlohmann::json& json,
                                             std::type_index valueType) {
  Registries& registries = TheRegistries();
  std::shared_lock lock(registries.mutex);
  switch (json.type()) {
    case nlohmann::json::value_t::string:
      return Lookup(registries, typeid(std::string), valueType);
    case nlohmann::json::value_t::boolean:
      return Lookup(registries, typeid(bool), valueType);
    case nlohmann::json::value_t::number_float:
      return Lookup(registries, typeid(double), valueType);
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: {
      const bool fitsInt32 =
          json.is_number_integer()
              ? json.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                    json.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max()
              : json.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max();
      // An empty 32-bit lookup is not final: for 7 with only a 64-bit importer registered, the
      // search goes on below. 3000000000 is above 2147483647 and skips this step.
      if (fitsInt32) {
        if (auto importer = Lookup(registries, typeid(std::int32_t), valueType)) return importer;
      }
      // Beyond the 64-bit signed range no importer's JSON side can hold the number.
      if (json.is_number_unsigned() &&
          json.get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max()) {
        return nullptr;
      }
      return Lookup(registries, typeid(std::int64_t), valueType);
    }
    // Null, arrays and objects have no importer side, so no importer is ever asked about a JSON
    // null.
    default:
      return nullptr;
  }
}

}  // namespace CorvidFramework::Json::detail
