/*
 * Picks a workbook source by file extension and walks its sheets and rows, loading one sheet's
 * grid on first demand. Failures while opening are kept as an error text, while those of reading a
 * sheet reach the caller. _row counts sheet rows, gaps included, and _stored trails it through the
 * sparse rows, so both are reset together when the sheet changes.
 */
#include "engine/spreadsheet/spreadsheet_reader.hpp"

#include <algorithm>
#include <string_view>

#include "engine/core/base/exceptions.hpp"
#include "engine/spreadsheet/workbook_source.hpp"

namespace alder {

namespace {

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}

}  // namespace

SpreadsheetReader::SpreadsheetReader(const std::string& path, SpreadsheetLimits limits) {
  try {
    if (EndsWith(path, ".xlsx")) {
      _source = detail::OpenXlsx(path, limits);
    } else if (EndsWith(path, ".xls")) {
      _source = detail::OpenXls(path, limits);
    } else {
      _error = "Not a workbook name (.xls or .xlsx): " + path;
      return;
    }
  } catch (const std::exception& e) {
    _source.reset();
    _error = e.what();
    return;
  }
}

SpreadsheetReader::~SpreadsheetReader() = default;

int SpreadsheetReader::SheetCount() const noexcept {
  return _source ? static_cast<int>(_source->SheetNames().size()) : 0;
}

const std::string& SpreadsheetReader::SheetName() const noexcept {
  if (_sheet >= SheetCount()) return EmptyText();
  return _source->SheetNames()[static_cast<std::size_t>(_sheet)];
}

bool SpreadsheetReader::NextSheet() {
  if (_sheet + 1 >= SheetCount()) return false;
  ++_sheet;
  Forget();
  return true;
}

bool SpreadsheetReader::NextRow() {
  EnsureLoaded();
  const auto rowCount = static_cast<std::ptrdiff_t>(_grid ? _grid->rowCount : 0);
  // An exhausted sheet parks _row at rowCount, so further calls keep returning false and GetString
  // refuses to read.
  if (_row + 1 >= rowCount) {
    _row = rowCount;
    return false;
  }
  ++_row;
  // With stored rows 0 and 5, _stored moves to the second entry at _row 1 and waits there; rows 1
  // to 4 read as blank.
  while (_stored < _grid->rows.size() &&
         static_cast<std::ptrdiff_t>(_grid->rows[_stored].index) < _row)
    ++_stored;
  return true;
}

int SpreadsheetReader::FieldCount() {
  EnsureLoaded();
  return _grid ? _grid->width : 0;
}

const std::string& SpreadsheetReader::GetString(int i) {
  EnsureLoaded();
  // FieldCount is 0 without a grid, so this check also keeps a null _grid from being dereferenced
  // below.
  if (i < 0 || i >= FieldCount()) throw ArgumentOutOfRangeException("i");
  if (_row < 0 || _row >= static_cast<std::ptrdiff_t>(_grid->rowCount))
    throw InvalidOperationException("No current row: call NextRow first.");
  if (_stored >= _grid->rows.size() ||
      static_cast<std::ptrdiff_t>(_grid->rows[_stored].index) != _row)
    return EmptyText();
  const std::vector<detail::SheetCell>& cells = _grid->rows[_stored].cells;
  const auto found = std::lower_bound(
      cells.begin(), cells.end(), i,
      [](const detail::SheetCell& cell, int column) { return cell.column < column; });
  return found != cells.end() && found->column == i ? found->text : EmptyText();
}

void SpreadsheetReader::Close() {
  _source.reset();
  _sheet = 0;
  Forget();
}

void SpreadsheetReader::Forget() {
  _grid.reset();
  _row = -1;
  _stored = 0;
  _loaded = false;
}

void SpreadsheetReader::EnsureLoaded() {
  if (_loaded || _sheet >= SheetCount()) return;
  _grid = std::make_unique<detail::SheetGrid>(_source->ReadSheet(_sheet));
  // Set only after ReadSheet returns, so a sheet that threw is tried again on the next request.
  _loaded = true;
}

}  // namespace alder
