#include "engine/spreadsheet/spreadsheet_reader.hpp"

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
      _source = detail::OpenXls(path);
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
  _loaded = false;
  _rows.clear();
  _width = 0;
  _row = -1;
  return true;
}

bool SpreadsheetReader::NextRow() {
  EnsureLoaded();
  if (_row + 1 >= static_cast<std::ptrdiff_t>(_rows.size())) {
    _row = static_cast<std::ptrdiff_t>(_rows.size());
    return false;
  }
  ++_row;
  return true;
}

int SpreadsheetReader::FieldCount() {
  EnsureLoaded();
  return _width;
}

const std::string& SpreadsheetReader::GetString(int i) {
  EnsureLoaded();
  if (i < 0 || i >= _width) throw ArgumentOutOfRangeException("i");
  if (_row < 0 || _row >= static_cast<std::ptrdiff_t>(_rows.size()))
    throw InvalidOperationException("No current row: call NextRow first.");
  const auto& row = _rows[static_cast<std::size_t>(_row)];
  return static_cast<std::size_t>(i) < row.size() ? row[static_cast<std::size_t>(i)] : EmptyText();
}

void SpreadsheetReader::Close() {
  _source.reset();
  _rows.clear();
  _width = 0;
  _row = -1;
  _sheet = 0;
  _loaded = false;
}

void SpreadsheetReader::EnsureLoaded() {
  if (_loaded || _sheet >= SheetCount()) return;
  detail::SheetGrid grid = _source->ReadSheet(_sheet);
  _rows = std::move(grid.rows);
  _width = grid.width;
  _loaded = true;
}

}  // namespace alder
