/*
 * Drives SpreadsheetReader over fixture workbooks and over files written on the spot. The reader
 * works as a forward cursor: NextRow brings in a row whose cells are then read by index, and
 * NextSheet moves on, even after the current sheet has failed. Trouble with the whole file shows
 * as IsValid being false with a text in Error, while trouble with a single sheet is thrown from
 * NextRow as a FormatException. Most expected messages are compared in full, path included, so a
 * change of wording in the reader breaks these tests.
 */
#include "engine/spreadsheet/spreadsheet_reader.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/base/exceptions.hpp"

namespace {

using Grid = std::vector<std::vector<std::string>>;

std::string Fixture(const std::string& name) {
  return std::string(ALDER_SOURCE_DIR) + "/tests/data/workbooks/" + name;
}

// Every row of the current sheet, FieldCount cells each.
Grid ReadRows(alder::SpreadsheetReader& reader) {
  Grid rows;
  // This uses up the sheet: once NextRow has returned false, a second call on the same sheet would
  // give an empty grid.
  while (reader.NextRow()) {
    std::vector<std::string>& row = rows.emplace_back();
    for (int i = 0; i < reader.FieldCount(); ++i) row.push_back(reader.GetString(i));
  }
  return rows;
}

struct WorkbookCase {
  std::string file;
  // In workbook order and never empty, since the test takes the first name as the sheet that is
  // current on opening.
  std::vector<std::string> sheets;
  std::string dateCell;  // what the date cell reads as ("" where the fixture has none)
  // What the two boolean cells read as, which depends on the format: "True" and "False" from
  // .xlsx, "1" and "0" from .xls.
  std::string trueText, falseText;
};

class SpreadsheetReaderCells : public ::testing::TestWithParam<WorkbookCase> {};

// One workbook of every cell kind, written by independent tools in both formats (and once
// with inline strings): all three must read alike.
TEST_P(SpreadsheetReaderCells, ReadsEveryCellKindSheetBySheet) {
  const WorkbookCase& c = GetParam();
  alder::SpreadsheetReader reader(Fixture(c.file));
  ASSERT_TRUE(reader.IsValid()) << reader.Error();
  EXPECT_EQ(reader.SheetCount(), static_cast<int>(c.sheets.size()));
  EXPECT_EQ(reader.SheetName(), c.sheets[0]);
  // The width belongs to the sheet, not to the row: the last row fills only its third cell and
  // still reads as six strings.
  EXPECT_EQ(reader.FieldCount(), 6);

  // Cells are compared as text, so blanks around " padded " must survive, and 1e+21 keeps its
  // exponent while 123456789 is written out.
  const Grid expected = {
      {"plain", "本地化", " padded ", "a,\"b\"", "", ""},
      {"1", "2.5", "0.1", "-3", "1e+21", "123456789"},
      {c.trueText, c.falseText, c.dateCell, "", "", ""},
      {"", "", "", "", "", ""},  // row 4 is not in the file: a gap reads as an empty row
      {"", "", "after gap", "", "", ""},
  };
  EXPECT_EQ(ReadRows(reader), expected);
  // Past the last row the answer stays false; the reader does not slide into the next sheet by
  // itself.
  EXPECT_FALSE(reader.NextRow());

  // Starts at 1 because opening the workbook has already selected sheet 0.
  for (std::size_t i = 1; i < c.sheets.size(); ++i) {
    ASSERT_TRUE(reader.NextSheet());
    EXPECT_EQ(reader.SheetName(), c.sheets[i]);
    const Grid rows = ReadRows(reader);
    if (c.sheets[i] == "第二页") {
      EXPECT_EQ(rows, (Grid{{"only"}}));
    } else {
      // A sheet without cells gives no rows at all, not one blank row.
      EXPECT_TRUE(rows.empty());
    }
  }
  EXPECT_FALSE(reader.NextSheet());
  // A NextSheet that fails leaves the reader on the last sheet.
  EXPECT_EQ(reader.SheetName(), c.sheets.back());
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SpreadsheetReaderCells,
    ::testing::Values(
        WorkbookCase{"cells.xlsx", {"Values", "第二页", "Empty"}, "45352", "True", "False"},
        WorkbookCase{"cells_inline.xlsx", {"Values", "第二页", "Empty"}, "45352", "True", "False"},
        // BIFF booleans come through FreeXL as integers.
        WorkbookCase{"cells.xls", {"Values", "第二页"}, "", "1", "0"}),
    [](const auto& info) {
      // GoogleTest allows only letters, digits and underscores in parameter names, so cells.xlsx
      // becomes cells_xlsx.
      std::string name = info.param.file;
      for (char& ch : name)
        if (ch == '.') ch = '_';
      return name;
    });

TEST(SpreadsheetReader, FilesThatAreNoWorkbookLeaveItInvalid) {
  // The process id keeps test processes running side by side out of each other's folder.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("tables_reader_invalid_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string text = (folder / "notes.xlsx").string();
  const std::string legacy = (folder / "notes.xls").string();
  // The temporary stream closes at the end of the statement, so the text is on disk before a
  // reader opens the file.
  for (const std::string& path : {text, legacy}) std::ofstream(path) << "not a workbook";

  struct Case {
    std::string path;
    std::string error;  // exact, or "" for "some reason"
  };
  // Neither notes.csv nor missing.xlsx is ever written. The first is therefore refused for its
  // name alone, with the naming error and not one about a missing file.
  const std::vector<Case> cases = {
      {(folder / "notes.csv").string(),
       "Not a workbook name (.xls or .xlsx): " + (folder / "notes.csv").string()},
      {text, "Not a readable .xlsx workbook (Not a zip archive): " + text},
      {(folder / "missing.xlsx").string(), ""},
      {legacy, ""},
  };
  for (const Case& c : cases) {
    alder::SpreadsheetReader reader(c.path);
    EXPECT_FALSE(reader.IsValid()) << c.path;
    if (c.error.empty()) {
      EXPECT_FALSE(reader.Error().empty()) << c.path;
    } else {
      EXPECT_EQ(reader.Error(), c.error);
    }
    // An invalid reader can still be called: it has no sheets, and both Next methods return false
    // instead of throwing.
    EXPECT_EQ(reader.SheetCount(), 0);
    EXPECT_FALSE(reader.NextRow());
    EXPECT_FALSE(reader.NextSheet());
  }
  std::filesystem::remove_all(folder);
}

TEST(SpreadsheetReader, CellIndexOutsideTheRowThrows) {
  alder::SpreadsheetReader reader(Fixture("cells.xlsx"));
  ASSERT_TRUE(reader.NextRow());
  // The row has cells 0 to 5, so -1 and 6 are the nearest indexes outside it. Cell 5 is blank but
  // inside the width, so it reads as "" without throwing.
  EXPECT_THROW(reader.GetString(-1), alder::ArgumentOutOfRangeException);
  EXPECT_THROW(reader.GetString(6), alder::ArgumentOutOfRangeException);
  EXPECT_EQ(reader.GetString(5), "");
}

TEST(SpreadsheetReader, ArchiveWithTooManyEntriesIsRefused) {
  // The fixture has twelve entries.
  const std::string path = Fixture("cells.xlsx");
  // The cap is inclusive: twelve entries are refused at 11 and accepted at 12.
  alder::SpreadsheetReader reader(path, alder::SpreadsheetLimits{.maxEntries = 11});
  EXPECT_FALSE(reader.IsValid());
  EXPECT_EQ(reader.Error(), "Workbook has more than 11 archive entries: " + path);
  EXPECT_TRUE(alder::SpreadsheetReader(path, alder::SpreadsheetLimits{.maxEntries = 12}).IsValid());
}

TEST(SpreadsheetReader, PartInflatingPastTheLimitFailsThatSheetOnly) {
  // The first sheet's part inflates to a little over 2 MiB from a few kilobytes.
  const std::string path = Fixture("bomb.xlsx");
  alder::SpreadsheetReader reader(path, alder::SpreadsheetLimits{.maxPartBytes = 1024 * 1024});
  // The limit applies when a sheet is read, not on opening, so the workbook is valid and the error
  // waits for NextRow.
  ASSERT_TRUE(reader.IsValid()) << reader.Error();
  try {
    reader.NextRow();
    FAIL() << "no error";
  } catch (const alder::FormatException& e) {
    EXPECT_EQ(e.Message(),
              "Workbook part xl/worksheets/sheet1.xml inflates past the reader's limit (1048576 "
              "bytes): " +
                  path);
  }
  ASSERT_TRUE(reader.NextSheet());
  EXPECT_EQ(ReadRows(reader), (Grid{{"only"}}));

  // The same file under the default limits, which let the large part through.
  alder::SpreadsheetReader roomy(path);
  ASSERT_TRUE(roomy.NextRow());
  EXPECT_EQ(roomy.GetString(0), "big");
}

TEST(SpreadsheetReader, RelationshipsNeverLeadOutOfTheArchive) {
  // Sheet 1 names "../../outside.xml", sheet 2 an absolute part name, sheet 3 a path through "..".
  const std::string path = Fixture("escape.xlsx");
  alder::SpreadsheetReader reader(path);
  ASSERT_TRUE(reader.IsValid()) << reader.Error();
  try {
    reader.NextRow();
    FAIL() << "no error";
  } catch (const alder::FormatException& e) {
    EXPECT_EQ(e.Message(),
              "Sheet 'Values' cannot be read (its part lies outside the workbook): " + path);
  }
  // The other two part names also look unusual but stay inside the archive, so both sheets must
  // read; the third simply has no rows.
  ASSERT_TRUE(reader.NextSheet());
  EXPECT_EQ(ReadRows(reader), (Grid{{"only"}}));
  ASSERT_TRUE(reader.NextSheet());
  EXPECT_EQ(reader.SheetName(), "Empty");
  EXPECT_TRUE(ReadRows(reader).empty());
}

}  // namespace
