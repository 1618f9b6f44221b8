// The localized texts read from the "LocalizedStrings" table the content pipeline builds from
// content/tables/本地化.xlsx, and the refusals of odd rows.
#include "framework/Runtime/Localization/Core/LocalizedStringTable.hpp"

#include <gtest/gtest.h>

#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/reflection/reflect.hpp"
#include "framework/ConfigData/ConfigTableAssets.hpp"
#include "framework/ConfigData/ConfigTableCodec.hpp"
#include "framework/ConfigData/LocalizedStrings.hpp"
#include "tests/support/framework/framework_fixture.hpp"

namespace loc_table_test {
// A row type with a row label in another letter case and no language but one.
struct OddRow {
  int ID = 0;
  std::string TextID;
  std::string Klingon;
};
// Has a language column but no TextID field, so a reader has nothing to key its texts by.
struct NoTextIdRow {
  int id = 0;
  std::string English;
};
}  // namespace loc_table_test

ALDER_TYPE(loc_table_test::OddRow, void, "LocTableTest.OddRow", fields(ID, TextID, Klingon));
ALDER_TYPE(loc_table_test::NoTextIdRow, void, "LocTableTest.NoTextIdRow", fields(id, English));

namespace CorvidFramework::test {
namespace {

using Core::LocalizedStringTable;
using CorvidExcelDataClass::LocalizedStrings;
using CorvidExcelDataClass::LocalizedStringsItem;

class LocalizedStringTableTest : public CorvidTest {
 protected:
  // Builds the workbook's assets in memory and decodes the one table back, so the tests read rows
  // that went through the pipeline's own encoding.
  static std::shared_ptr<LocalizedStrings> RealTable() {
    const auto assets = Core::BuildConfigTableAssets(
        {std::string(ALDER_SOURCE_DIR) + "/content/tables/本地化.xlsx"});
    // A missing table throws from at(), and a decoded value of another type throws from any_cast,
    // so a test fails here instead of running on a null table.
    return std::any_cast<std::shared_ptr<LocalizedStrings>>(
        Core::DecodeConfigTable(assets.at("LocalizedStrings")));
  }
  // Lines of that level whose text ends with `tail` (tagged lines start with a date).
  std::size_t Ending(alder::LogType type, const std::string& tail) const {
    std::size_t n = 0;
    // The size check must come first: the sizes are unsigned, so a line shorter than the tail
    // would wrap the subtraction to a huge offset.
    for (const std::string& text : log.Texts(type))
      if (text.size() >= tail.size() &&
          text.compare(text.size() - tail.size(), tail.size(), tail) == 0)
        ++n;
    return n;
  }
};

TEST_F(LocalizedStringTableTest, TheGamesTableGivesItsTwoLanguagesInFieldOrder) {
  LocalizedStringTable table;
  const auto strings = RealTable();
  // The count equals the row count only while each workbook row has a TextID of its own; a blank
  // or repeated one would lower it.
  EXPECT_EQ(table.ReadRows(strings->Dict), static_cast<int>(strings->Dict.size()));
  EXPECT_EQ(table.LanguageList, (std::vector<std::string>{"ChineseSimplified", "English"}));
  const auto* start = table.Find(strings->Dict.at(1001)->TextID);
  ASSERT_NE(start, nullptr);
  // Texts stand in the order of LanguageList: index 0 is ChineseSimplified, index 1 English.
  EXPECT_EQ(*start, (std::vector<std::string>{"开始游戏", "Start Game"}));
  EXPECT_EQ(table.Ids().size(), strings->Dict.size());
  EXPECT_EQ(log.Count(alder::LogType::Error), 0u);
}

TEST_F(LocalizedStringTableTest, OddRowsAreRefusedSkippedOrKeptAsTheirKindSays) {
  LocalizedStringTable table;
  // The map is ordered by id, so row 1 comes before its duplicate, row 2.
  std::map<int, std::shared_ptr<LocalizedStringsItem>> rows;
  rows.emplace(1, std::make_shared<LocalizedStringsItem>(LocalizedStringsItem{1, "A", "甲", "a"}));
  rows.emplace(2, std::make_shared<LocalizedStringsItem>(LocalizedStringsItem{2, "A", "乙", "b"}));
  rows.emplace(3, std::make_shared<LocalizedStringsItem>(LocalizedStringsItem{3, "", "丙", "c"}));
  rows.emplace(4, std::make_shared<LocalizedStringsItem>(LocalizedStringsItem{4, "D", "丁", ""}));
  // Four rows go in; the repeated "A" and the empty TextID drop out, leaving rows 1 and 4.
  EXPECT_EQ(table.ReadRows(rows), 2);
  EXPECT_EQ(*table.Find("A"), (std::vector<std::string>{"甲", "a"})) << "the first row wins";
  EXPECT_TRUE(log.Contains(alder::LogType::Error,
                           "本地化表id：\"<b>2</b>\"，字段：\"<b>A</b>\" 出现重复，请修改。"));
  EXPECT_FALSE(table.Has("")) << "an empty TextID is skipped";
  // The empty English text keeps its slot, so positions still match the language list.
  EXPECT_EQ(*table.Find("D"), (std::vector<std::string>{"丁", ""}));
  // An empty text is reported at Log level, which leaves the duplicate as the single error counted
  // below.
  EXPECT_EQ(Ending(alder::LogType::Log, "本地化表id：\"<b>4</b>\"，字段：\"<b>D</b>\" 的值为空"),
            1u);
  EXPECT_EQ(log.Count(alder::LogType::Error), 1u);

  log.Clear();
  std::map<int, std::shared_ptr<loc_table_test::OddRow>> odd;
  odd.emplace(7, std::make_shared<loc_table_test::OddRow>(loc_table_test::OddRow{7, "K", "nuq"}));
  EXPECT_EQ(table.ReadRows(odd), 1);
  // The same table is read again: Klingon joins the languages already known, while ID and TextID
  // are not taken for languages.
  EXPECT_EQ(table.LanguageList,
            (std::vector<std::string>{"ChineseSimplified", "English", "Klingon"}));
  std::map<int, std::shared_ptr<loc_table_test::NoTextIdRow>> keyless;
  keyless.emplace(8, std::make_shared<loc_table_test::NoTextIdRow>());
  EXPECT_EQ(table.ReadRows(keyless), 0);
  EXPECT_TRUE(log.Contains(alder::LogType::Error, "无法获取 TextID 属性，请检查对象类型。"));
}

}  // namespace
}  // namespace CorvidFramework::test
