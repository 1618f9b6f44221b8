// Legacy BIFF workbooks through FreeXL, which reads the whole file at open and hands out cells
// by position; texts come out UTF-8 already.
#include <freexl.h>

#include <string>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/spreadsheet/cell_text.hpp"
#include "engine/spreadsheet/workbook_source.hpp"

namespace alder::detail {

namespace {

class XlsWorkbook final : public WorkbookSource {
 public:
  explicit XlsWorkbook(const std::string& path) : _path(path) {
    const int opened = freexl_open(path.c_str(), &_handle);
    if (opened != FREEXL_OK) {
      // FreeXL may hand back a half-built handle on failure; it is ours to close.
      if (_handle) freexl_close(_handle);
      _handle = nullptr;
      throw FormatException("Not a readable .xls workbook (FreeXL error " + std::to_string(opened) +
                            "): " + path);
    }
    unsigned int count = 0;
    if (freexl_get_info(_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
      Fail("cannot count its sheets");
    for (unsigned int i = 0; i < count; ++i) {
      const char* name = nullptr;
      if (freexl_get_worksheet_name(_handle, static_cast<unsigned short>(i), &name) != FREEXL_OK)
        Fail("cannot name sheet " + std::to_string(i + 1));
      _names.emplace_back(name ? name : "");
    }
  }

  ~XlsWorkbook() override {
    if (_handle) freexl_close(_handle);
  }

  const std::vector<std::string>& SheetNames() const override { return _names; }

  SheetGrid ReadSheet(int index) override {
    const std::string& name = _names.at(static_cast<std::size_t>(index));
    if (freexl_select_active_worksheet(_handle, static_cast<unsigned short>(index)) != FREEXL_OK)
      throw FormatException("Cannot select sheet '" + name + "' of " + _path);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(_handle, &rows, &columns) != FREEXL_OK)
      throw FormatException("Cannot size sheet '" + name + "' of " + _path);
    SheetGrid grid;
    grid.width = columns;
    grid.rows.resize(rows);
    for (unsigned int r = 0; r < rows; ++r) {
      std::vector<std::string>& row = grid.rows[r];
      row.resize(columns);
      for (unsigned short c = 0; c < columns; ++c) {
        FreeXL_CellValue cell;
        if (freexl_get_cell_value(_handle, r, c, &cell) != FREEXL_OK)
          throw FormatException("Cannot read a cell of sheet '" + name + "' of " + _path);
        row[c] = CellText(cell);
      }
    }
    return grid;
  }

 private:
  static std::string CellText(const FreeXL_CellValue& cell) {
    switch (cell.type) {
      case FREEXL_CELL_INT:
        return std::to_string(cell.value.int_value);
      case FREEXL_CELL_DOUBLE:
        return NumberText(cell.value.double_value);
      case FREEXL_CELL_TEXT:
      case FREEXL_CELL_SST_TEXT:
      case FREEXL_CELL_DATE:
      case FREEXL_CELL_DATETIME:
      case FREEXL_CELL_TIME:
        return cell.value.text_value ? cell.value.text_value : "";
      default:
        return {};
    }
  }

  [[noreturn]] void Fail(const std::string& why) {
    freexl_close(_handle);
    _handle = nullptr;
    throw FormatException("Not a readable .xls workbook (" + why + "): " + _path);
  }

  std::string _path;
  const void* _handle = nullptr;
  std::vector<std::string> _names;
};

}  // namespace

std::unique_ptr<WorkbookSource> OpenXls(const std::string& path) {
  return std::make_unique<XlsWorkbook>(path);
}

}  // namespace alder::detail
