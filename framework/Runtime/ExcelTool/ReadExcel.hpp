#pragma once
// Run-time import of the config tables from the workbooks in the persistent data folder:
//
//   ReadExcel::Instance()->LoadAllExcelData();   // throws alder::Exception with the reason
//
// Every sheet becomes one table of the generated classes (framework/ConfigData): row 1 holds
// each column's type keyword (SupportType), row 2 its field name, every later row one record.
// The finished tables go to CorvidDataManager::RuntimeLoadAll by name, so a failed import
// leaves the loaded tables as they were.
//
// A sheet's name only picks one of the fixed table classes (ConfigTableRegistry.hpp); a sheet
// with any other name fails the import. The pack tool builds the shipped table assets through
// the same reading and parsing (ConfigTableAssets.hpp). Main thread, blocking.
#include <any>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/ConfigData/ConfigTableRegistry.hpp"
#include "framework/Runtime/ExcelTool/ConfigData.hpp"
#include "framework/Runtime/Singleton/Singleton.hpp"

namespace CorvidFramework::Core {

class ReadExcel : public Singleton<ReadExcel> {
 public:
  using DataRow = std::vector<ConfigData>;
  using SheetRows = std::vector<DataRow>;

  static constexpr std::string_view CODE_NAMESPACE = "CorvidFramework.CorvidExcelDataClass";

  // Public so that the pack tool can read workbooks with an instance of its own; the game uses
  // Instance().
  ReadExcel() = default;

  // Folder of the workbooks, relative to the persistent data folder.
  std::string ExcelPath = "config";
  // Sheet name -> data rows of the current import, in the order the sheets were read.
  std::vector<std::pair<std::string, SheetRows>> dataDict;

  void SetRunTimeExcelPath(std::string path) { ExcelPath = std::move(path); }

  void LoadAllExcelData();
  // Reads one workbook's sheets into dataDict.
  void GetExcelData(const std::string& inputPath);
  // One row record of `temp`'s row class per data row, put into `container`'s Dict under its id.
  void Serialize(const std::any& container, const ConfigTableClass& temp,
                 const SheetRows& dataList);

  // The value of a cell text for a type keyword (int, std::int64_t, float, double, std::string,
  // std::vector of those, std::vector<std::any> for "obj[]", vectors of vectors for the "[][]"
  // keywords); an empty std::any for a keyword outside SupportType.
  static std::any ParseValue(std::string_view type, std::string_view data,
                             std::string_view classname);
  static void DebugError(std::string_view type, std::string_view data, std::string_view classname);

  // The workbook a sheet of the current import came from ("" for none).
  const std::string& SheetPath(std::string_view sheetName) const;
  // The fixed table class of a sheet of the current import; throws alder::FormatException
  // naming the sheet and its workbook for a sheet outside the list.
  const ConfigTableClass& TableClassOf(std::string_view sheetName) const;

 private:
  std::vector<std::pair<std::string, std::string>> _sheetPaths;
};

}  // namespace CorvidFramework::Core
