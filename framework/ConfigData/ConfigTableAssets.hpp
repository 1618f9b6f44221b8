#pragma once
// Turns the program's workbooks into the config-table assets that ship in the bundles. The pack
// tool calls this at build time; the game reads the bytes back with the table codec
// (ConfigTableCodec.hpp) when CorvidDataManager loads "Sheet1", "Sheet2" and "LocalizedStrings".
//
// Workbooks are read exactly as the run-time import reads them (ReadExcel::GetExcelData and
// ParseValue), so a table built here and one imported at run time hold the same values.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace CorvidFramework::Core {

// Sheet name -> table asset bytes, for every sheet of every workbook given (".xls" or ".xlsx").
// Throws alder::IOException when a workbook cannot be opened or read, and alder::FormatException
// for bad content (unknown sheet, duplicate sheet or id, header rows missing); the message names
// the file and, where there is one, the sheet.
std::map<std::string, std::vector<std::uint8_t>> BuildConfigTableAssets(
    const std::vector<std::string>& workbookPaths);

}  // namespace CorvidFramework::Core
