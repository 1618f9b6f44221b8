#include "framework/ConfigData/ConfigTableAssets.hpp"

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/ExcelTool/ReadExcel.hpp"

namespace CorvidFramework::Core {

std::map<std::string, std::vector<std::uint8_t>> BuildConfigTableAssets(
    const std::vector<std::string>& workbookPaths) {
  // A reader of our own, so that building assets leaves the run-time import's state alone.
  ReadExcel reader;
  // Reading errors name the file already (and the sheet where there is one).
  for (const std::string& path : workbookPaths) reader.GetExcelData(path);

  std::map<std::string, std::vector<std::uint8_t>> assets;
  for (const auto& [sheetName, rows] : reader.dataDict) {
    const std::string& path = reader.SheetPath(sheetName);
    const ConfigTableClass& tableClass = reader.TableClassOf(sheetName);
    try {
      std::any table = tableClass.createTable();
      reader.Serialize(table, tableClass, rows);
      assets.emplace(sheetName, tableClass.encode(table));
    } catch (const std::exception& e) {
      // Row and value errors name neither the sheet nor the file; the builder's reader needs both.
      throw alder::FormatException(path + " [" + sheetName + "]: " + e.what(),
                                   std::current_exception());
    }
  }
  return assets;
}

}  // namespace CorvidFramework::Core
