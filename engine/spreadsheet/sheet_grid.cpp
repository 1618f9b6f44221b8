/*
 * Turns cells that arrive in any order into a sparse grid sorted by row and column. Add records
 * each cell and stretches the extent, then Finish sorts, settles cells that share a place and
 * drops blank ones. GridRefusal judges an extent on its own, so a source can call it before or
 * after collecting cells.
 */
#include <algorithm>
#include <string>
#include <utility>

#include "engine/spreadsheet/workbook_source.hpp"

namespace alder::detail {

void SheetGridBuilder::Add(std::size_t row, int column, std::string text) {
  ExtendRows(row + 1);
  ExtendWidth(column + 1);
  _cells.push_back({row, column, _cells.size(), std::move(text)});
}

void SheetGridBuilder::ExtendRows(std::size_t count) { _rowCount = std::max(_rowCount, count); }

void SheetGridBuilder::ExtendWidth(int width) { _width = std::max(_width, width); }

std::string GridRefusal(std::uint64_t rows, std::uint64_t width, const SpreadsheetLimits& limits) {
  // Both factors are within the formats' extents (2^20 rows, 2^14 columns): no overflow.
  if (rows * width <= limits.maxGridCells) return {};
  return std::to_string(rows) + " rows x " + std::to_string(width) + " columns, more than " +
         std::to_string(limits.maxGridCells) + " cells";
}

SheetGrid SheetGridBuilder::Finish() {
  std::sort(_cells.begin(), _cells.end(), [](const Placed& a, const Placed& b) {
    if (a.row != b.row) return a.row < b.row;
    if (a.column != b.column) return a.column < b.column;
    return a.order > b.order;  // the last written first, so it is the one kept
  });
  SheetGrid grid;
  grid.rowCount = _rowCount;
  grid.width = _width;
  for (std::size_t i = 0; i < _cells.size(); ++i) {
    Placed& cell = _cells[i];
    // Comparing with the sorted list, not with what was kept, lets a blank written last erase an
    // earlier "x" at the same place.
    if (i > 0 && _cells[i - 1].row == cell.row && _cells[i - 1].column == cell.column) continue;
    if (cell.text.empty()) continue;
    if (grid.rows.empty() || grid.rows.back().index != cell.row)
      grid.rows.push_back({cell.row, {}});
    grid.rows.back().cells.push_back({cell.column, std::move(cell.text)});
  }
  _cells.clear();
  return grid;
}

}  // namespace alder::detail
