// Legacy BIFF workbooks through FreeXL, which reads the whole file at open and hands out cells
// by position; texts come out UTF-8 already.
#include <freexl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/spreadsheet/cell_text.hpp"
#include "engine/spreadsheet/workbook_source.hpp"

namespace alder::detail {

namespace {

// The largest sheet of the format (BIFF8).
constexpr unsigned int kMaxRows = 65536;
constexpr unsigned short kMaxColumns = 256;

// Owns the FreeXL handle for its whole life. Sheet names are copied once at open, while cells are
// fetched from the handle by each ReadSheet. The active sheet is state inside that handle, so a
// read cannot rely on what an earlier one selected.
class XlsWorkbook final : public WorkbookSource {
 public:
  XlsWorkbook(const std::string& path, const SpreadsheetLimits& limits)
      : _path(path), _limits(limits) {
    const int opened = freexl_open(path.c_str(), &_handle);
    if (opened != FREEXL_OK) {
      // FreeXL may hand back a half-built handle on failure; it is ours to close.
      if (_handle) freexl_close(_handle);
      _handle = nullptr;
      throw FormatException("Not a readable .xls workbook (FreeXL error " + std::to_string(opened) +
                            "): " + path);
    }
    unsigned int count = 0;
    // From here on a failure goes through Fail, which closes the handle that is now open.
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
    // The size and cell calls below take no sheet argument and work on the active sheet, so the
    // selection has to come first.
    if (freexl_select_active_worksheet(_handle, static_cast<unsigned short>(index)) != FREEXL_OK)
      throw FormatException("Cannot select sheet '" + name + "' of " + _path);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(_handle, &rows, &columns) != FREEXL_OK)
      throw FormatException("Cannot size sheet '" + name + "' of " + _path);
    const auto fail = [&](const std::string& why) {
      return FormatException("Sheet '" + name + "' cannot be read (" + why + "): " + _path);
    };
    // FreeXL takes the sheet's extent from the file as written; no real BIFF8 sheet is larger.
    if (rows > kMaxRows)
      throw fail(std::to_string(rows) + " rows, more than the format's " +
                 std::to_string(kMaxRows));
    if (columns > kMaxColumns)
      throw fail(std::to_string(columns) + " columns, more than the format's " +
                 std::to_string(kMaxColumns));
    // Checked before the walk below, which visits every cell of the claimed extent.
    const std::string tooLarge = GridRefusal(rows, columns, _limits);
    // With the default limit of 4000000, 65536 rows x 61 columns (3997696) pass and 65536 x 62
    // (4063232) are refused.
    if (!tooLarge.empty()) throw fail(tooLarge);
    SheetGridBuilder grid;
    // Null cells are never added, so the extent is set here; otherwise blank rows and columns at
    // the end of the sheet would be lost.
    grid.ExtendRows(rows);
    grid.ExtendWidth(columns);
    std::uint64_t cellCount = 0;
    for (unsigned int r = 0; r < rows; ++r) {
      for (unsigned short c = 0; c < columns; ++c) {
        FreeXL_CellValue cell;
        if (freexl_get_cell_value(_handle, r, c, &cell) != FREEXL_OK)
          throw FormatException("Cannot read a cell of sheet '" + name + "' of " + _path);
        // Null cells are skipped before counting: a 10 x 10 sheet with 3 filled cells uses 3 of
        // maxCells.
        if (cell.type == FREEXL_CELL_NULL) continue;
        if (++cellCount > _limits.maxCells)
          throw fail("more than " + std::to_string(_limits.maxCells) + " cells");
        grid.Add(r, c, CellText(cell));
      }
    }
    return grid.Finish();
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
        // A std::string must not be built from a null pointer, so a missing text becomes "". The
        // text is copied, which frees the result from FreeXL's own storage.
        return cell.value.text_value ? cell.value.text_value : "";
      // Other cell types give empty text: they have counted towards maxCells, but Finish leaves
      // them out of the grid.
      default:
        return {};
    }
  }

  // For the constructor's use: the destructor does not run for an object whose constructor throws,
  // so the handle must be closed here first.
  [[noreturn]] void Fail(const std::string& why) {
    freexl_close(_handle);
    _handle = nullptr;
    throw FormatException("Not a readable .xls workbook (" + why + "): " + _path);
  }

  std::string _path;
  SpreadsheetLimits _limits;
  // Null when there is nothing to close; the destructor tests it.
  const void* _handle = nullptr;
  std::vector<std::string> _names;
};

}  // namespace

std::unique_ptr<WorkbookSource> OpenXls(const std::string& path, const SpreadsheetLimits& limits) {
  return std::make_unique<XlsWorkbook>(path, limits);
}

}  // namespace alder::detail
