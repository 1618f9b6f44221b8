/*
 * Answers lookups in the three held tables and replaces them from a ready-made map. The public
 * getters pass their table pointer to shared templates, which treat a null pointer as an empty
 * table. RuntimeLoadAll and the loading methods write the same three pointers that the getters
 * read.
 */
#include "framework/ConfigData/CorvidDataManager.hpp"

#include <string_view>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/threads/main_thread.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"
#include "framework/Runtime/Utility/UtilAssemblyInstance.hpp"

ALDER_TYPE(CorvidFramework::Core::CorvidDataManager, void, "CorvidFramework.Core.CorvidDataManager",
           methods(RuntimeLoadAll, LoadLocalizedStrings, GetLocalizedStrings),
           interfaces(CorvidFramework::Core::IModule));
CORVID_SINGLE_INSTANCE(CorvidFramework::Core::CorvidDataManager);

namespace CorvidFramework::Core {

namespace {

// The return type is taken from the table's Dict, so a table class needs no separate row argument
// here.
template <class Table>
std::shared_ptr<typename decltype(Table::Dict)::mapped_type::element_type> RowOf(
    const std::shared_ptr<Table>& table, int id, std::string_view tableName) {
  if (table) {
    const auto found = table->Dict.find(id);
    if (found != table->Dict.end()) return found->second;
  }
  // Reached both for a null table and for an id not in the map, so the log line alone does not
  // tell which it was.
  LogCorvid::LogError("找不到id： " + std::to_string(id) + " ，配置表： " + std::string(tableName));
  return nullptr;
}

template <class Table>
decltype(Table::Dict) DictOf(const std::shared_ptr<Table>& table) {
  // The map is copied but its rows are shared: adding or erasing entries in the result leaves the
  // table alone, while changing a row's field shows in both.
  return table ? table->Dict : decltype(Table::Dict){};
}

template <class Table>
std::shared_ptr<Table> TableOf(const std::any& entry) {
  // The pointer form of any_cast gives null instead of throwing. The type must match exactly, so a
  // shared_ptr<Sheet2> stored under "Sheet1" yields null.
  const auto* table = std::any_cast<std::shared_ptr<Table>>(&entry);
  return table ? *table : nullptr;
}

}  // namespace

std::shared_ptr<CorvidExcelDataClass::Sheet1Item> CorvidDataManager::GetSheet1ByID(int id) {
  return RowOf(p_Sheet1, id, "Sheet1");
}
CorvidDataManager::Sheet1Dict CorvidDataManager::GetSheet1() { return DictOf(p_Sheet1); }

std::shared_ptr<CorvidExcelDataClass::Sheet2Item> CorvidDataManager::GetSheet2ByID(int id) {
  return RowOf(p_Sheet2, id, "Sheet2");
}
CorvidDataManager::Sheet2Dict CorvidDataManager::GetSheet2() { return DictOf(p_Sheet2); }

std::shared_ptr<CorvidExcelDataClass::LocalizedStringsItem>
CorvidDataManager::GetLocalizedStringsByID(int id) {
  return RowOf(p_LocalizedStrings, id, "LocalizedStrings");
}
CorvidDataManager::LocalizedStringsDict CorvidDataManager::GetLocalizedStrings() {
  return DictOf(p_LocalizedStrings);
}

void CorvidDataManager::RuntimeLoadAll(const ConfigTableMap& objs) {
  ALDER_ASSERT_MAIN_THREAD();
  // All three names are checked before any table changes, so a bad map leaves the old tables.
  for (const char* name : {"Sheet1", "Sheet2", "LocalizedStrings"}) {
    if (!objs.contains(name))
      throw alder::KeyNotFoundException(std::string("The given key '") + name +
                                        "' was not present in the dictionary.");
  }
  // Assigned even when null, so a wrong entry drops the table held before.
  p_Sheet1 = TableOf<Sheet1>(objs.at("Sheet1"));
  p_Sheet2 = TableOf<Sheet2>(objs.at("Sheet2"));
  p_LocalizedStrings = TableOf<LocalizedStrings>(objs.at("LocalizedStrings"));
}

}  // namespace CorvidFramework::Core
