/*
 * Keeps one process-wide map from a class's type index to the function that gives its single
 * instance, with registration and lookup taking the same mutex.
 */
#include "framework/Runtime/Utility/UtilAssemblyInstance.hpp"

#include <mutex>
#include <unordered_map>

#include "engine/core/reflection/type_info.hpp"

namespace CorvidFramework::Util::detail {

namespace {

// Filled during static initialisation, read from any thread afterwards.
struct AccessorTable {
  std::mutex mutex;
  std::unordered_map<std::type_index, SingleInstanceAccessor> byType;
};

AccessorTable& Table() {
  // Built on first use, so a registration from another source's static initialiser works whichever
  // source is initialised first.
  static AccessorTable* const table =
      new AccessorTable();  // lookups may outlive static destruction
  return *table;
}

}  // namespace

bool RegisterSingleInstance(std::type_index type, SingleInstanceAccessor accessor) {
  AccessorTable& table = Table();
  std::lock_guard lock(table.mutex);
  // The first accessor for a type stays; a repeated registration changes nothing and still reports
  // true.
  table.byType.try_emplace(type, accessor);
  return true;
}

SingleInstanceAccessor FindSingleInstance(const alder::TypeInfo& type) {
  AccessorTable& table = Table();
  std::lock_guard lock(table.mutex);
  const auto it = table.byType.find(type.Id());
  return it == table.byType.end() ? nullptr : it->second;
}

}  // namespace CorvidFramework::Util::detail
