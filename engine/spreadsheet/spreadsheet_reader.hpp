#pragma once
// Reads the cells of a workbook sheet by sheet and row by row, every cell as text:
//
//   alder::SpreadsheetReader reader("config/Demo.xlsx");
//   if (!reader.IsValid()) Fail(reader.Error());
//   do {
//     Use(reader.SheetName());
//     while (reader.NextRow())
//       for (int i = 0; i < reader.FieldCount(); ++i) Use(reader.GetString(i));
//   } while (reader.NextSheet());
//
// ".xls" (BIFF) goes through FreeXL, ".xlsx" through our own reader of the zipped XML parts;
// the extension picks the reader, letter case as written. The reader starts on the first sheet,
// before its first row. Rows come in sheet order with the gaps of the file filled by empty rows,
// so the n-th NextRow is row n of the sheet. Every row of a sheet reports the same FieldCount
// (the sheet's width); cells past a row's end read as "".
//
// Cell text: a blank cell is ""; numbers are the shortest decimal text that reads back as the
// same double ("1", "0.1", "1e+21"); booleans are "True"/"False"; a date is its serial number
// (".xlsx") or FreeXL's ISO text (".xls").
//
// A file that is not a readable workbook leaves the reader invalid with the reason in Error().
// A sheet is read when its rows are first asked for (NextRow, FieldCount, GetString); one whose
// content is damaged throws alder::FormatException then, naming the sheet and the file.
// The ".xlsx" reader never inflates more than `limits` allows and reads only parts of its own
// archive, whatever paths the workbook's relationships name.
//
// Sheets are held sparsely (only cells with text), so their extent costs no memory: one cell at
// column XFD is one cell. But every row reports the sheet's width, so a caller walking every
// cell pays rows x width; that is bounded too. A sheet beyond its format's extent (".xlsx":
// 1048576 rows, 16384 columns; ".xls": 65536 rows, 256 columns, whatever FreeXL reads from the
// file), holding more than `limits.maxCells` cells or spanning more than `limits.maxGridCells`
// (rows x width) throws alder::FormatException when it is read:
//   "Sheet '<name>' cannot be read (<why>): <path>", <why> one of "row number <n>",
//   "more than 16384 columns", "<n> rows, more than the format's 65536",
//   "<n> columns, more than the format's 256", "more than <maxCells> cells",
//   "<rows> rows x <width> columns, more than <maxGridCells> cells".
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace alder {

struct SpreadsheetLimits {
  std::size_t maxEntries = 10000;                      // entries in the archive
  std::uint64_t maxPartBytes = 64ull * 1024 * 1024;    // one inflated part
  std::uint64_t maxTotalBytes = 256ull * 1024 * 1024;  // all parts inflated by one reader
  std::uint64_t maxCells = 1000000;  // cells of one sheet (about 60 bytes each while read)
  // Rows x width of one sheet, empty cells included: what walking every cell visits. Four
  // times the cell cap, so a dense sheet meets that one first.
  std::uint64_t maxGridCells = 4000000;
};

namespace detail {
class WorkbookSource;
struct SheetGrid;
}  // namespace detail

class SpreadsheetReader {
 public:
  explicit SpreadsheetReader(const std::string& path, SpreadsheetLimits limits = {});
  ~SpreadsheetReader();
  SpreadsheetReader(const SpreadsheetReader&) = delete;
  SpreadsheetReader& operator=(const SpreadsheetReader&) = delete;

  bool IsValid() const noexcept { return _source != nullptr; }
  // Why the reader is not valid; empty while it is.
  const std::string& Error() const noexcept { return _error; }

  int SheetCount() const noexcept;
  // The current sheet's name; "" when the workbook has no sheet.
  const std::string& SheetName() const noexcept;
  // On to the next sheet, before its first row; false (staying put) after the last one.
  bool NextSheet();
  // On to the next row of the current sheet; false after the last one.
  bool NextRow();
  int FieldCount();
  // Cell i of the current row; throws alder::ArgumentOutOfRangeException outside [0, FieldCount).
  const std::string& GetString(int i);
  // Releases the file now (the destructor does it too); the reader is invalid afterwards.
  void Close();

 private:
  void EnsureLoaded();

  void Forget();

  std::unique_ptr<detail::WorkbookSource> _source;
  std::string _error;
  int _sheet = 0;
  std::unique_ptr<detail::SheetGrid> _grid;  // the current sheet once read
  std::ptrdiff_t _row = -1;
  std::size_t _stored = 0;  // the first stored row at or after _row
  bool _loaded = false;
};

}  // namespace alder
