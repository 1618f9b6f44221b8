#pragma once
// What the reader needs of one workbook format: its sheet names and each sheet as a grid of
// texts. Sheets are read when reached, so a damaged sheet fails only once it is asked for.
#include <memory>
#include <string>
#include <vector>

#include "engine/spreadsheet/spreadsheet_reader.hpp"

namespace alder::detail {

struct SheetGrid {
  // rows[r][c]: row r + 1 of the sheet, column c; a row may be shorter than `width`.
  std::vector<std::vector<std::string>> rows;
  int width = 0;
};

class WorkbookSource {
 public:
  virtual ~WorkbookSource() = default;
  virtual const std::vector<std::string>& SheetNames() const = 0;
  // Throws alder::FormatException for a sheet that cannot be read.
  virtual SheetGrid ReadSheet(int index) = 0;
};

// Both throw alder::FormatException / alder::IOException with the reason when the file is not
// a workbook of that format.
std::unique_ptr<WorkbookSource> OpenXls(const std::string& path);
std::unique_ptr<WorkbookSource> OpenXlsx(const std::string& path, const SpreadsheetLimits& limits);

}  // namespace alder::detail
