/*
 * Imports config tables in two passes. GetExcelData first reads each workbook's sheets as plain
 * text into dataDict and notes each sheet's workbook in _sheetPaths, which later error messages
 * use. Then TableClassOf picks the class for each sheet, and Serialize turns its rows into typed
 * records through ParseValue. The finished tables are handed over in a single call after the last
 * sheet, so a throw in either pass means no hand-over.
 */
#include "framework/Runtime/ExcelTool/ReadExcel.hpp"

#include <filesystem>
#include <fstream>
#include <typeindex>

#include "engine/core/app/application.hpp"
#include "engine/core/base/exceptions.hpp"
#include "engine/core/reflection/field_info.hpp"
#include "engine/core/reflection/type_info.hpp"
#include "engine/spreadsheet/spreadsheet_reader.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"
#include "framework/Runtime/Utility/UtilAssembly.hpp"
#include "framework/Runtime/Utility/UtilIO.hpp"

namespace CorvidFramework::Core {

namespace {

// The size test comes first because the unsigned difference would otherwise wrap round and make
// substr throw. Letter case counts: "a.XLSX" does not end with ".xlsx".
bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool IsIdName(std::string_view name) {
  return name.size() == 2 && (name[0] == 'i' || name[0] == 'I') &&
         (name[1] == 'd' || name[1] == 'D');
}

// A static string, so that SheetPath can return a reference that outlives the call.
const std::string& NoText() {
  static const std::string empty;
  return empty;
}

}  // namespace

void ReadExcel::LoadAllExcelData() {
  const std::string folder = alder::Application::persistentDataPath() + "/" + ExcelPath;
  LogCorvid::LogConfig(folder);
  if (ExcelPath.empty()) throw alder::InvalidOperationException("请先设置数据表路径！");

  if (!std::filesystem::is_directory(folder))
    throw alder::DirectoryNotFoundException("Could not find a part of the path '" + folder + "'.");
  std::vector<std::string> workbooks;
  for (const std::string& file : Util::IO::GetAllFiles(folder))
    if (EndsWith(file, ".xls") || EndsWith(file, ".xlsx")) workbooks.push_back(file);
  if (workbooks.empty())
    throw alder::IOException(
        "暂无可以导入的数据表！首次Corvid请手动导入，【Demo工作表.xlsx / 本地化.xlsx】两个表格！" +
        folder + " 目录");

  // Both lists must start empty: GetExcelData only appends and rejects a sheet name already in
  // dataDict, so leftovers would make a second import fail as duplicates. The checks above throw
  // before this point and leave the previous import's rows in place.
  dataDict.clear();
  _sheetPaths.clear();
  for (const std::string& workbook : workbooks) GetExcelData(workbook);

  ConfigTableMap tables;
  for (const auto& [sheetName, rows] : dataDict) {
    const ConfigTableClass& tableClass = TableClassOf(sheetName);
    std::any table = tableClass.createTable();
    Serialize(table, tableClass, rows);
    tables.emplace(sheetName, std::move(table));
  }
  Util::Assembly::InvokeMethod("CorvidDataManager", "RuntimeLoadAll",
                               {std::any(std::move(tables))});
  LogCorvid::LogConfig("<color=green>运行时导表成功！</color>");
}

void ReadExcel::GetExcelData(const std::string& inputPath) {
  // Held open for the whole read and closed on every way out, thrown errors included.
  std::ifstream file(inputPath, std::ios::binary);
  // Nothing is read from this stream; the reader gets the path. Opening it first turns a workbook
  // that cannot be opened into its own message.
  if (!file.is_open()) throw alder::IOException("请关闭 " + inputPath + " 后再导表！");
  alder::SpreadsheetReader reader(inputPath);
  if (!reader.IsValid()) throw alder::IOException("无法读取的文件:  " + inputPath);

  // The reader already stands on the first sheet, so NextSheet is called only after a sheet has
  // been handled.
  do {
    const std::string sheetName = reader.SheetName();
    SheetRows rows;
    std::vector<std::string> typeRow;
    std::vector<std::string> nameRow;
    bool haveTypes = false;
    bool haveNames = false;
    int rowNumber = 0;
    std::vector<std::string> cells;
    while (reader.NextRow()) {
      // Counts skipped rows too, so the headers are tied to rows 1 and 2 of the sheet: a blank row
      // 1 does not make row 2 the type row.
      ++rowNumber;
      cells.clear();
      for (int i = 0; i < reader.FieldCount(); ++i) cells.push_back(reader.GetString(i));
      // A row counts only if its first cell has text. With A1 empty, haveTypes stays false and the
      // first counted row from row 3 on throws.
      if (cells.empty() || cells.front().empty()) continue;
      if (rowNumber == 1) {
        typeRow = cells;
        haveTypes = true;
      } else if (rowNumber == 2) {
        nameRow = cells;
        haveNames = true;
      } else {
        if (!haveTypes || !haveNames)
          throw alder::FormatException("数据错误！[" + sheetName + "]配置表！第" +
                                       std::to_string(rowNumber) + "行" + inputPath);
        DataRow row;
        for (std::size_t i = 0; i < cells.size(); ++i) {
          // A data row may be wider than the header rows; its extra cells get an empty keyword and
          // are dropped just below.
          ConfigData cell{i < typeRow.size() ? typeRow[i] : std::string(),
                          i < nameRow.size() ? nameRow[i] : std::string(), cells[i]};
          // Dropped cells never reach Serialize, so their fields keep the value that createRow
          // gave them.
          if (!cell.Type.empty() && !cell.Data.empty()) row.push_back(std::move(cell));
        }
        rows.push_back(std::move(row));
      }
    }

    if (sheetName.empty())
      throw alder::FormatException("空的类名（excel页签名）, 路径:  " + inputPath);
    // A sheet without both headers gets here only if it has no counted data rows, and is then
    // passed over without an error. The duplicate check spans all workbooks of the import, as
    // dataDict does.
    if (haveTypes && haveNames) {
      for (const auto& [name, earlier] : dataDict)
        if (name == sheetName)
          throw alder::FormatException("类名重复: " + sheetName + " ,路径:  " + inputPath);
      dataDict.emplace_back(sheetName, std::move(rows));
      _sheetPaths.emplace_back(sheetName, inputPath);
      LogCorvid::LogConfig(sheetName);
    }
  } while (reader.NextSheet());
}

void ReadExcel::Serialize(const std::any& container, const ConfigTableClass& temp,
                          const SheetRows& dataList) {
  const alder::TypeInfo& rowType = temp.rowType();
  const std::string& className = rowType.Name();
  const alder::FieldInfo* idField = nullptr;
  // The first field spelled "id" in any letter case wins. The check runs before the rows, so a
  // wrong row class fails even for an empty sheet, and the any_cast<int> below relies on it.
  for (const alder::FieldInfo* field : rowType.AllFields()) {
    if (IsIdName(field->Name())) {
      idField = field;
      break;
    }
  }
  if (!idField || idField->ValueType() != std::type_index(typeid(int)))
    throw alder::FormatException("行类没有int类型的id字段：" + className);

  for (const DataRow& row : dataList) {
    const std::shared_ptr<void> record = temp.createRow();
    for (const ConfigData& cell : row) {
      const alder::FieldInfo* field = rowType.GetField(cell.Name);
      // An unknown column name does not stop the import: the cell is logged and skipped, once for
      // each row that fills it.
      if (!field) {
        LogCorvid::LogConfig("info是空的：" + cell.Name);
        continue;
      }
      std::any value = ParseValue(cell.Type, cell.Data, className);
      // A keyword that does not match the field's type (say "float" on an int field) is a
      // sheet error, not something to convert silently.
      if (value.has_value() && std::type_index(value.type()) != field->ValueType())
        throw alder::FormatException("数据类型与字段不符：字段：" + cell.Name + "  类型：" +
                                     cell.Type + "  类名：" + className);
      field->SetValue(record.get(), value);
    }
    // The key is read back from the finished record, so the id column may stand anywhere. Rows
    // without an id cell all get the key of a fresh record, and the second of them is reported as
    // a duplicate.
    const int key = std::any_cast<int>(idField->GetValue(record.get()));
    if (!temp.addRow(container, key, record))
      throw alder::FormatException("ID重复：" + std::to_string(key) + "，类型： " +
                                   temp.tableType().Name());
  }
}

// The reference points into _sheetPaths, so it must not be kept across the next import, which
// clears that list.
const std::string& ReadExcel::SheetPath(std::string_view sheetName) const {
  for (const auto& [name, path] : _sheetPaths)
    if (name == sheetName) return path;
  return NoText();
}

const ConfigTableClass& ReadExcel::TableClassOf(std::string_view sheetName) const {
  // Sheet "Item" is looked up as "CorvidFramework.CorvidExcelDataClass.Item".
  const std::string fullName = std::string(CODE_NAMESPACE) + "." + std::string(sheetName);
  const ConfigTableClass* found = FindConfigTableClass(fullName);
  if (!found)
    throw alder::FormatException("没有对应的配置表类: " + fullName + " ,页签: " +
                                 std::string(sheetName) + " ,路径:  " + SheetPath(sheetName));
  return *found;
}

}  // namespace CorvidFramework::Core
