#pragma once
// The fixed list of table classes a sheet may become. A sheet's name only selects an entry of
// this list (by the class's full name); a name outside it is refused, so workbook content never
// chooses what code runs.
#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace alder {
class TypeInfo;
}

namespace CorvidFramework::Core {

// Sheet name -> table object (std::any holding std::shared_ptr<Sheet1> and so on): what the
// import hands to CorvidDataManager::RuntimeLoadAll.
using ConfigTableMap = std::map<std::string, std::any>;

struct ConfigTableClass {
  std::string_view fullName;  // "CorvidFramework.CorvidExcelDataClass.Sheet1"
  const alder::TypeInfo& (*tableType)();
  const alder::TypeInfo& (*rowType)();
  // A new empty table: std::any holding std::shared_ptr<Table>.
  std::any (*createTable)();
  // A new row record as its class's constructor leaves it.
  std::shared_ptr<void> (*createRow)();
  // Puts the row into the table's Dict under `id`; false when the id is taken already.
  bool (*addRow)(const std::any& table, int id, const std::shared_ptr<void>& row);
  // The table's asset bytes (ConfigTableCodec.hpp).
  std::vector<std::uint8_t> (*encode)(const std::any& table);
};

std::span<const ConfigTableClass> ConfigTableClasses();
// nullptr for a name outside the list.
const ConfigTableClass* FindConfigTableClass(std::string_view fullName);

}  // namespace CorvidFramework::Core
