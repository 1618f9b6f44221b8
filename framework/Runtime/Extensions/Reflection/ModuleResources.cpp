/*
 * Holds string tables and binary resources in two maps under one mutex, both keyed by module and
 * name. The add methods wrap their data in shared pointers to const, and the find methods return
 * copies of those pointers, so callers read the data without holding the lock.
 */
#include "framework/Runtime/Extensions/Reflection/ModuleResources.hpp"

#include <mutex>
#include <utility>

namespace CorvidFramework {

namespace {

using Key = std::pair<std::string, std::string>;

struct ResourceStore {
  std::mutex mutex;
  std::map<Key, std::shared_ptr<const ModuleResources::StringTable>> tables;
  std::map<Key, std::shared_ptr<const std::vector<std::uint8_t>>> manifest;
};

ResourceStore& Store() {
  // A local static is ready even for code that adds resources during static initialisation.
  static ResourceStore store;
  return store;
}

// The caller passes the map by reference without holding the lock; its contents are touched only
// after the lock is taken here. The shared pointer is copied out before the lock is released.
template <class Map>
typename Map::mapped_type Lookup(std::mutex& mutex, const Map& map, std::string_view module,
                                 std::string_view name) {
  std::lock_guard lock(mutex);
  const auto found = map.find(Key(module, name));
  return found == map.end() ? nullptr : found->second;
}

}  // namespace

void ModuleResources::AddStringTable(std::string module, std::string table, StringTable strings) {
  ResourceStore& store = Store();
  std::lock_guard lock(store.mutex);
  // Assigning swaps the pointer and leaves the old table alone, so a caller still holding that one
  // keeps it alive and unchanged.
  store.tables[Key(std::move(module), std::move(table))] =
      std::make_shared<const StringTable>(std::move(strings));
}

void ModuleResources::AddManifestResource(std::string module, std::string name,
                                          std::vector<std::uint8_t> bytes) {
  ResourceStore& store = Store();
  std::lock_guard lock(store.mutex);
  store.manifest[Key(std::move(module), std::move(name))] =
      std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

std::shared_ptr<const ModuleResources::StringTable> ModuleResources::FindStringTable(
    std::string_view module, std::string_view table) {
  ResourceStore& store = Store();
  return Lookup(store.mutex, store.tables, module, table);
}

std::shared_ptr<const std::vector<std::uint8_t>> ModuleResources::FindManifestResource(
    std::string_view module, std::string_view name) {
  ResourceStore& store = Store();
  return Lookup(store.mutex, store.manifest, module, name);
}

}  // namespace CorvidFramework
