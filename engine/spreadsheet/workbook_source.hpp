#pragma once
// What the reader needs of one workbook format: its sheet names and each sheet as a grid of
// texts. Sheets are read when reached, so a damaged sheet fails only once it is asked for.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/spreadsheet/spreadsheet_reader.hpp"

namespace alder::detail {

// A sheet stored sparsely: only the cells with text, so a file naming far-apart cells (one cell
// at column XFD, one row at 1048576) costs what its cells cost, not what its extent would.
struct SheetCell {
  int column = 0;  // 0-based
  std::string text;
};
struct SheetRow {
  std::size_t index = 0;         // 0-based row of the sheet
  std::vector<SheetCell> cells;  // ascending columns, each once, none with empty text
};
struct SheetGrid {
  std::vector<SheetRow> rows;  // the rows holding text, ascending, each once
  std::size_t rowCount = 0;    // rows of the sheet, the gaps included
  int width = 0;
};

// Collects cells in any order (a later cell of the same place wins) and hands out the grid.
class SheetGridBuilder {
 public:
  void Add(std::size_t row, int column, std::string text);
  // The sheet has at least `count` rows even where they hold nothing.
  void ExtendRows(std::size_t count);
  void ExtendWidth(int width);
  std::size_t RowCount() const { return _rowCount; }
  int Width() const { return _width; }
  SheetGrid Finish();

 private:
  struct Placed {
    std::size_t row;
    int column;
    std::size_t order;
    std::string text;
  };
  std::vector<Placed> _cells;
  std::size_t _rowCount = 0;
  int _width = 0;
};

// Why a sheet of `rows` x `width` cells is refused under `limits`, or "" when it is not:
// every row reports the full width, so a full walk costs the whole grid even when it is sparse.
std::string GridRefusal(std::uint64_t rows, std::uint64_t width, const SpreadsheetLimits& limits);

class WorkbookSource {
 public:
  virtual ~WorkbookSource() = default;
  virtual const std::vector<std::string>& SheetNames() const = 0;
  // Throws alder::FormatException for a sheet that cannot be read.
  virtual SheetGrid ReadSheet(int index) = 0;
};

// Both throw alder::FormatException / alder::IOException with the reason when the file is not
// a workbook of that format.
std::unique_ptr<WorkbookSource> OpenXls(const std::string& path, const SpreadsheetLimits& limits);
std::unique_ptr<WorkbookSource> OpenXlsx(const std::string& path, const SpreadsheetLimits& limits);

}  // namespace alder::detail
