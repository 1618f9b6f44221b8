// Workbooks whose extent is far beyond their content: read sparsely, at the cost of their
// cells; beyond the format's extent, the cell cap or the grid cap, refused with the limit named.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/spreadsheet/spreadsheet_reader.hpp"
#include "tests/support/allocation_counter.hpp"
#include "tests/support/test_files.hpp"

namespace {

namespace fs = std::filesystem;

std::string Fixture(const std::string& name) {
  return std::string(ALDER_SOURCE_DIR) + "/tests/data/workbooks/" + name;
}

struct Cost {
  std::size_t largest = 0;
  std::size_t total = 0;
};

template <class F>
Cost CostOf(F&& body) {
  alder::test::g_largestAllocation = 0;
  const std::size_t before = alder::test::g_allocatedBytes.load();
  body();
  return {alder::test::g_largestAllocation.load(), alder::test::g_allocatedBytes.load() - before};
}

// The first sheet's message, or "" when every row reads.
std::string SheetError(alder::SpreadsheetReader& reader) {
  try {
    while (reader.NextRow()) {
    }
  } catch (const alder::FormatException& e) {
    return e.Message();
  }
  return "";
}

// cells.xls with the first sheet's DIMENSIONS record (BIFF8 0x0200: first row, row past the
// last, first column, column past the last, all little-endian) claiming other extents.
std::string XlsClaiming(const fs::path& folder, std::uint32_t rows, std::uint16_t columns) {
  std::string bytes = alder::test::ReadFile(Fixture("cells.xls"));
  const std::string record("\x00\x02\x0e\x00", 4);
  const std::size_t at = bytes.find(record);
  EXPECT_NE(at, std::string::npos);
  for (int i = 0; i < 4; ++i) bytes[at + 8 + i] = static_cast<char>(rows >> (8 * i));
  for (int i = 0; i < 2; ++i) bytes[at + 14 + i] = static_cast<char>(columns >> (8 * i));
  const fs::path path =
      folder / ("claims-" + std::to_string(rows) + "x" + std::to_string(columns) + ".xls");
  alder::test::WriteFile(path, bytes);
  return path.string();
}

class SpreadsheetLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("spreadsheet-limits-" + std::to_string(::getpid()));
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  fs::path folder;
};

// A cell at column XFD on each of 1,000 rows, and one cell at XFD1048576: the rows and their
// cells read as before, at the cost of the cells (the grid they span would be gigabytes). Both
// span more than the default grid cap; raised, it lets them read.
TEST_F(SpreadsheetLimitsTest, FarApartCellsCostWhatTheirCellsCost) {
  struct Case {
    const char* file;
    alder::SpreadsheetLimits limits;
    std::size_t rows;
    std::size_t firstFilled;  // 0-based
  };
  for (const Case& c : {Case{"xfd_rows.xlsx", {.maxGridCells = 1ull << 24}, 1000, 0},
                        Case{"far_corner.xlsx", {.maxGridCells = 1ull << 34}, 1048576, 1048575}}) {
    SCOPED_TRACE(c.file);
    alder::SpreadsheetReader reader(Fixture(c.file), c.limits);
    ASSERT_TRUE(reader.IsValid()) << reader.Error();
    std::size_t rows = 0;
    std::size_t filled = 0;
    const Cost cost = CostOf([&] {
      while (reader.NextRow()) {
        ++rows;
        ASSERT_EQ(reader.FieldCount(), 16384);
        EXPECT_EQ(reader.GetString(0), "");
        const std::string& last = reader.GetString(16383);
        if (rows - 1 < c.firstFilled) {
          EXPECT_EQ(last, "");
        } else {
          EXPECT_EQ(last, "r" + std::to_string(rows));
          ++filled;
        }
      }
    });
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(filled, c.rows - c.firstFilled);
    EXPECT_LT(cost.largest, 1u << 20);
    EXPECT_LT(cost.total, 8u << 20);
  }
}

TEST_F(SpreadsheetLimitsTest, SheetsBeyondTheFormatOrTheCellCapAreRefused) {
  struct Case {
    std::string path;
    alder::SpreadsheetLimits limits;
    std::string error;
  };
  const std::string xfd = Fixture("xfd_rows.xlsx");
  const std::string corner = Fixture("far_corner.xlsx");
  const std::string cells = Fixture("cells.xls");
  const std::string xlsx = Fixture("cells.xlsx");
  const std::string tall = XlsClaiming(folder, 1000000, 6);
  const std::string wide = XlsClaiming(folder, 5, 300);
  const Case cases[] = {
      {xfd, {.maxCells = 999}, "Sheet 'Wide' cannot be read (more than 999 cells): " + xfd},
      {cells, {.maxCells = 10}, "Sheet 'Values' cannot be read (more than 10 cells): " + cells},
      {corner,
       {},
       "Sheet 'Wide' cannot be read (1048576 rows x 16384 columns, more than 4000000 cells): " +
           corner},
      {xfd,
       {},
       "Sheet 'Wide' cannot be read (1000 rows x 16384 columns, more than 4000000 cells): " + xfd},
      {xfd,
       {.maxGridCells = 16383999},
       "Sheet 'Wide' cannot be read (1000 rows x 16384 columns, more than 16383999 cells): " + xfd},
      {xlsx,
       {.maxGridCells = 29},
       "Sheet 'Values' cannot be read (5 rows x 6 columns, more than 29 cells): " + xlsx},
      {cells,
       {.maxGridCells = 29},
       "Sheet 'Values' cannot be read (5 rows x 6 columns, more than 29 cells): " + cells},
      {tall,
       {},
       "Sheet 'Values' cannot be read (1000000 rows, more than the format's 65536): " + tall},
      {wide,
       {},
       "Sheet 'Values' cannot be read (300 columns, more than the format's 256): " + wide},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    alder::SpreadsheetReader reader(c.path, c.limits);
    ASSERT_TRUE(reader.IsValid()) << reader.Error();
    std::string error;
    const Cost cost = CostOf([&] { error = SheetError(reader); });
    EXPECT_EQ(error, c.error);
    EXPECT_LT(cost.largest, 1u << 20);
  }
  // The caps are inclusive: at the cap the sheet reads.
  for (const alder::SpreadsheetLimits& limits :
       {alder::SpreadsheetLimits{.maxCells = 1000, .maxGridCells = 1ull << 24},
        alder::SpreadsheetLimits{.maxGridCells = 16384000}}) {
    alder::SpreadsheetReader atCap(xfd, limits);
    EXPECT_EQ(SheetError(atCap), "");
  }
}

}  // namespace
