/*
 * Turns config tables into bytes and back, damages those bytes to see how decoding refuses them,
 * and builds the same kind of asset from Excel workbooks. The sample table made here feeds both
 * the round trip and the damage test, so its values are chosen to be awkward: zero bytes, negative
 * zero, the smallest int. Decoding returns a std::any, and each test casts it to a shared pointer
 * of the exact table class it expects. The workbook tests depend on files in the source tree, and
 * failures are compared by their full message text.
 */
#include "framework/ConfigData/ConfigTableCodec.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "framework/ConfigData/ConfigTableAssets.hpp"

namespace {

using namespace CorvidFramework::Core;
using namespace CorvidFramework::CorvidExcelDataClass;
using Bytes = std::vector<std::uint8_t>;

std::string Workbook(const std::string& name) { return std::string(ALDER_SOURCE_DIR) + "/" + name; }

// Two rows: id 7 has every field filled, id 9 has only its id set so that default values are
// encoded too.
Sheet1 SampleSheet1() {
  Sheet1 table;
  // The smallest int is written as a subtraction because the literal 2147483648 does not fit an
  // int.
  auto row = std::make_shared<Sheet1Item>();
  *row = Sheet1Item{7,    "木剑",  {1.5f, -0.0f, 3e38f}, -2147483647 - 1,
                    0.1f, {1, -2}, {"", "a\0b", "逗号,"}};
  // The "a\0b" in the initializer above goes through a C string and stops at the zero byte, giving
  // "a". Passing the length 3 puts the full three characters in, so the codec must store lengths
  // and not rely on a terminator.
  row->gggaa[1] = std::string("a\0b", 3);
  table.Dict.emplace(7, row);
  auto empty = std::make_shared<Sheet1Item>();
  empty->id = 9;
  table.Dict.emplace(9, empty);
  return table;
}

// Gives the refusal text, or "no error" when decoding succeeds, which then fails the comparison
// with the expected message. Exceptions of another type pass through and fail the test.
std::string DecodeError(const Bytes& bytes) {
  try {
    DecodeConfigTable(bytes);
  } catch (const alder::FormatException& e) {
    return e.Message();
  }
  return "no error";
}

// Overwrites four existing bytes, lowest byte first, without growing the vector: 9 becomes 09 00
// 00 00. The position must leave room for all four.
void PutU32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

TEST(ConfigTableCodec, EveryTableComesBackFieldForField) {
  const Sheet1 sheet1 = SampleSheet1();
  // The cast throws std::bad_any_cast unless the decoder chose exactly this class, so it also
  // checks the class tag.
  const auto back =
      std::any_cast<std::shared_ptr<Sheet1>>(DecodeConfigTable(EncodeConfigTable(sheet1)));
  ASSERT_EQ(back->Dict.size(), 2u);
  const Sheet1Item& a = *sheet1.Dict.at(7);
  const Sheet1Item& b = *back->Dict.at(7);
  EXPECT_EQ(b.id, a.id);
  EXPECT_EQ(b.name, a.name);
  // Compared as raw bytes because == treats -0.0f and 0.0f as equal and would miss a lost sign.
  EXPECT_EQ(0, std::memcmp(b.price.data(), a.price.data(), sizeof(float) * 3));  // -0 included
  EXPECT_EQ(b.fddfd, a.fddfd);
  EXPECT_EQ(b.aaasd, a.aaasd);
  EXPECT_EQ(b.dfdfd, a.dfdfd);
  EXPECT_EQ(b.gggaa, a.gggaa);
  EXPECT_TRUE(back->Dict.at(9)->name.empty());

  Sheet2 sheet2;
  sheet2.Dict.emplace(1, std::make_shared<Sheet2Item>(Sheet2Item{1, "洞穴", {}, 2, 3, {}, {"x"}}));
  const auto back2 =
      std::any_cast<std::shared_ptr<Sheet2>>(DecodeConfigTable(EncodeConfigTable(sheet2)));
  EXPECT_EQ(back2->Dict.at(1)->name, "洞穴");
  EXPECT_EQ(back2->Dict.at(1)->gggaa, (std::vector<std::string>{"x"}));

  LocalizedStrings strings;
  strings.Dict.emplace(5, std::make_shared<LocalizedStringsItem>(
                              LocalizedStringsItem{5, "UI_Quit", "退出", "Quit"}));
  const auto back3 = std::any_cast<std::shared_ptr<LocalizedStrings>>(
      DecodeConfigTable(EncodeConfigTable(strings)));
  EXPECT_EQ(back3->Dict.at(5)->English, "Quit");
  EXPECT_EQ(back3->Dict.at(5)->ChineseSimplified, "退出");

  // An empty table is a table too; equal tables give equal bytes.
  EXPECT_TRUE(std::any_cast<std::shared_ptr<Sheet2>>(DecodeConfigTable(EncodeConfigTable(Sheet2{})))
                  ->Dict.empty());
  // The two tables are built separately and share no row objects, so the bytes can depend on the
  // content alone.
  EXPECT_EQ(EncodeConfigTable(SampleSheet1()), EncodeConfigTable(SampleSheet1()));
}

TEST(ConfigTableCodec, DamagedBytesAreRefusedWithTheReason) {
  const Bytes good = EncodeConfigTable(SampleSheet1());
  // Offset of the row count: 4 bytes of magic, 2 of version, 2 of name length and a 43 character
  // class name make 51. The first row follows at 55 with its id, and its name length is at 59.
  const std::size_t rowsAt = 4 + 2 + 2 + std::strlen("CorvidFramework.CorvidExcelDataClass.Sheet1");

  Bytes magic = good;
  magic[0] = 'X';
  Bytes version = good;
  // The version is stored low byte first, so changing byte 4 alone turns version 1 into 2.
  version[4] = 2;
  Bytes tag = good;
  // The class name starts at byte 8 and its namespace part, final dot included, is 37 characters
  // long, so byte 45 is the "S".
  tag[8 + 37] = 'X';  // "...DataClass.Xheet1"
  Bytes rows = good;
  PutU32(rows, rowsAt, 0x7fffffff);
  Bytes name = good;
  PutU32(name, rowsAt + 4 + 4, 0xffffffff);  // the first row's name length
  Bytes trailing = good;
  trailing.push_back(0);
  Bytes repeated = good;
  PutU32(repeated, rowsAt + 4, 9);  // the first row now has the second row's id

  struct Case {
    const char* what;
    // A reference, so the damaged copies above must outlive the list of cases.
    const Bytes& bytes;
    std::string error;
  };
  // The remaining byte counts are taken after the four byte length itself: 51 + 4 for the row
  // count, and 59 + 4, which is rowsAt + 12, for the name length.
  const std::vector<Case> cases = {
      {"magic", magic, "Not a config table asset (no \"CVTB\" magic)."},
      {"version", version, "Config table asset has format version 2; this build reads version 1."},
      {"tag", tag,
       "Config table asset names an unknown table class "
       "'CorvidFramework.CorvidExcelDataClass.Xheet1'."},
      {"row count", rows,
       "Config table asset claims 2147483647 elements at byte 51 but only " +
           std::to_string(good.size() - rowsAt - 4) + " bytes remain."},
      {"text length", name,
       "Config table asset claims 4294967295 elements at byte 59 but only " +
           std::to_string(good.size() - rowsAt - 12) + " bytes remain."},
      {"trailing", trailing, "Config table asset has 1 bytes after its last row."},
      {"repeated id", repeated, "Config table asset repeats id 9."},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeError(c.bytes), c.error) << c.what;

  // Cut anywhere, the bytes are refused, never read past their end.
  for (std::size_t size = 0; size < good.size(); ++size) {
    // The sizes run from 0 to one byte short of the whole, so even a single lost byte at the end
    // must be noticed.
    const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_THROW(DecodeConfigTable(cut), alder::FormatException) << size;
  }
}

TEST(ConfigTableAssets, BuildsOneAssetPerSheetOfTheProgramsWorkbooks) {
  // Two workbooks give three assets, because assets are keyed by sheet and not by file.
  const auto assets = BuildConfigTableAssets(
      {Workbook("content/tables/Demo工作表.xlsx"), Workbook("content/tables/本地化.xlsx")});
  ASSERT_EQ(assets.size(), 3u);
  const auto sheet1 =
      std::any_cast<std::shared_ptr<Sheet1>>(DecodeConfigTable(assets.at("Sheet1")));
  ASSERT_TRUE(sheet1->Dict.contains(3));
  EXPECT_EQ(sheet1->Dict.at(3)->name, "治疗药水");
  // The comma inside the quotes does not split the text, and the quotes stay part of the value.
  EXPECT_EQ(sheet1->Dict.at(3)->gggaa, (std::vector<std::string>{"消耗品", "\"恢复,生命\""}));
  EXPECT_EQ(sheet1->Dict.at(1)->price, (std::vector<float>{10.0f, 12.5f}));
  const auto sheet2 =
      std::any_cast<std::shared_ptr<Sheet2>>(DecodeConfigTable(assets.at("Sheet2")));
  EXPECT_EQ(sheet2->Dict.size(), 2u);
  const auto strings = std::any_cast<std::shared_ptr<LocalizedStrings>>(
      DecodeConfigTable(assets.at("LocalizedStrings")));
  EXPECT_EQ(strings->Dict.at(1001)->English, "Start Game");
  EXPECT_EQ(strings->Dict.at(1001)->ChineseSimplified, "开始游戏");
  // Same workbooks, same bytes.
  EXPECT_EQ(assets, BuildConfigTableAssets({Workbook("content/tables/Demo工作表.xlsx"),
                                            Workbook("content/tables/本地化.xlsx")}));
}

TEST(ConfigTableAssets, BadWorkbooksFailNamingTheFileAndSheet) {
  const std::string duplicate = Workbook("tests/data/workbooks/bad/duplicate_id.xlsx");
  const std::string unknown = Workbook("tests/data/workbooks/bad/unknown_sheet.xlsx");
  const std::string missing = Workbook("tests/data/workbooks/absent.xlsx");
  struct Case {
    std::vector<std::string> paths;
    std::string error;
    // Which exception is expected: true for IOException, false for FormatException.
    bool io;
  };
  const std::vector<Case> cases = {
      {{duplicate}, duplicate + " [Sheet1]: ID重复：4，类型： Sheet1", false},
      {{unknown},
       "没有对应的配置表类: CorvidFramework.CorvidExcelDataClass.Monsters ,页签: Monsters ,路径: "
       " " +
           unknown,
       false},
      {{missing}, "请关闭 " + missing + " 后再导表！", true},
  };
  for (const Case& c : cases) {
    try {
      BuildConfigTableAssets(c.paths);
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << "no error for " << c.paths[0];
    } catch (const alder::IOException& e) {
      EXPECT_TRUE(c.io);
      EXPECT_EQ(e.Message(), c.error);
    } catch (const alder::FormatException& e) {
      EXPECT_FALSE(c.io);
      EXPECT_EQ(e.Message(), c.error);
    }
  }
}

}  // namespace
