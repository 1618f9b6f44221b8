/*
 * Runs complete imports, from a folder of workbooks to the tables of the data manager, and checks
 * the rows, the log, the error texts and the open files. Each test starts with an empty temporary
 * folder set as the persistent data path, copies prepared workbooks into its config folder, lets
 * the reader import them and looks at the result through the data manager. Failures matter as much
 * as successes here: a failed import has to name its cause and leave the tables of the last good
 * one in place.
 */
#include "framework/Runtime/ExcelTool/ReadExcel.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/app/application.hpp"
#include "engine/core/base/exceptions.hpp"
#include "framework/ConfigData/CorvidDataManager.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"
#include "tests/support/framework/framework_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using CorvidFramework::Core::CorvidDataManager;
using CorvidFramework::Core::ModuleCenter;
using CorvidFramework::Core::ReadExcel;

// Built on the source folder given at compile time, so the tests do not depend on the working
// directory.
std::string Fixture(const std::string& name) {
  return std::string(ALDER_SOURCE_DIR) + "/tests/data/workbooks/" + name;
}

// Lists the open descriptors of this process as Linux shows them. The listing itself holds one
// open, but does so in every call, so two counts can be compared while a single one means little.
std::size_t OpenFileCount() {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

class ReadExcelTest : public CorvidFramework::test::CorvidTest {
 protected:
  void SetUp() override {
    CorvidTest::SetUp();
    // The process id keeps test processes that run side by side out of each other's folders.
    // Whatever an earlier process with the same id left there is removed first.
    root = fs::temp_directory_path() / ("tables_import_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "config");
    // The reader's path "config" is relative and is resolved against this folder, giving
    // root/config.
    alder::Application::SetPersistentDataPath(root.string());
    BindHost();
    config = ModuleCenter::CreateModule<CorvidDataManager>();
    excel.ExcelPath = "config";
  }
  void TearDown() override {
    // The data path is set for the whole process, so it is reset before the folder it names
    // disappears.
    alder::Application::SetPersistentDataPath("");
    fs::remove_all(root);
    CorvidTest::TearDown();
  }

  // Copies fixtures into the workbook folder (optionally a sub-folder); returns their new paths.
  std::string Place(const std::string& fixture, const std::string& as = "") {
    // Without a new name the fixture keeps its file name but loses its folder: "import/Demo.xlsx"
    // lands in config/Demo.xlsx. A new name may contain a sub-folder, which is created on the way.
    const fs::path target =
        root / "config" / (as.empty() ? fs::path(fixture).filename().string() : as);
    fs::create_directories(target.parent_path());
    fs::copy_file(Fixture(fixture), target, fs::copy_options::overwrite_existing);
    return target.string();
  }
  void PlaceGoodSet() {
    Place("import/Demo.xlsx");
    // Placed one level deeper so that an import which looks only at the top folder would miss it.
    Place("import/Local.xlsx", "lang/Local.xlsx");
  }
  // A tagged config line carries the date; what follows the tag is the text.
  bool LoggedConfig(const std::string& text) const {
    // Matching the end with the closing tag included means that the text must be all that follows
    // the tag: a longer message that merely ends in the same words does not count.
    for (const std::string& line : log.Texts(alder::LogType::Log))
      if (line.ends_with("[配置日志]</color>" + text)) return true;
    return false;
  }
  // Gives the message of any standard exception, so good and bad outcomes compare as text. The
  // type is lost here and has to be checked separately where it matters.
  std::string ImportError() {
    try {
      excel.LoadAllExcelData();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "no error";
  }

  fs::path root;
  CorvidDataManager* config = nullptr;
  ReadExcel excel;
};

TEST_F(ReadExcelTest, ImportsEverySheetOfEveryWorkbookBelowTheFolder) {
  PlaceGoodSet();
  excel.LoadAllExcelData();

  const auto sword = config->GetSheet1ByID(1);
  ASSERT_TRUE(sword);
  EXPECT_EQ(sword->name, "sword");
  EXPECT_EQ(sword->price, (std::vector<float>{1.5f, 2.0f}));
  EXPECT_EQ(sword->fddfd, 7);
  EXPECT_FLOAT_EQ(sword->aaasd, 0.25f);
  EXPECT_EQ(sword->dfdfd, (std::vector<int>{1, 2, 3}));
  // As in any text array, the quotes stay in the element and the comma between them does not split
  // it.
  EXPECT_EQ(sword->gggaa, (std::vector<std::string>{"\"a,b\"", "c"}));
  // Row 4 had an empty first cell; row 6 holds only its id, the rest as constructed.
  EXPECT_EQ(config->GetSheet1().size(), 3u);
  const auto bare = config->GetSheet1ByID(3);
  ASSERT_TRUE(bare);
  EXPECT_TRUE(bare->name.empty());
  EXPECT_TRUE(bare->price.empty());
  EXPECT_EQ(config->GetSheet2ByID(10)->name, "potion");
  const auto start = config->GetLocalizedStringsByID(1001);
  ASSERT_TRUE(start);
  EXPECT_EQ(start->TextID, "UI_Start");
  EXPECT_EQ(start->ChineseSimplified, "开始游戏");
  EXPECT_EQ(start->English, "Start Game");

  // The column whose name matches no field is reported and skipped; the one without keyword is not
  // counted.
  EXPECT_TRUE(LoggedConfig("info是空的：unknownField"));
  // A column without a keyword is passed over in silence, so its name must not turn up among the
  // unmatched fields.
  EXPECT_FALSE(LoggedConfig("info是空的：note"));
  EXPECT_TRUE(LoggedConfig((root / "config").string()));
  for (const char* sheet : {"Sheet1", "Sheet2", "LocalizedStrings"})
    EXPECT_TRUE(LoggedConfig(sheet)) << sheet;
  EXPECT_TRUE(LoggedConfig("<color=green>运行时导表成功！</color>"));
  EXPECT_EQ(log.Count(alder::LogType::Error), 0u);
  // One entry per sheet over both workbooks, not one per file: Sheet1, Sheet2 and
  // LocalizedStrings.
  EXPECT_EQ(excel.dataDict.size(), 3u);
}

TEST_F(ReadExcelTest, LegacyWorkbooksImportThroughTheSameRules) {
  // The old-format file brings only the localized strings. The import fails if one of the expected
  // sheets is missing, so the other workbook has to be there too.
  Place("import/Demo.xlsx");
  Place("legacy/Local.xls");
  excel.LoadAllExcelData();
  ASSERT_TRUE(config->GetLocalizedStringsByID(2));
  EXPECT_EQ(config->GetLocalizedStringsByID(2)->ChineseSimplified, "退出");
  EXPECT_EQ(config->GetLocalizedStrings().size(), 2u);
}

TEST_F(ReadExcelTest, FailedImportsNameTheFaultAndLeaveTheTablesAsTheyWere) {
  // A good import comes first, so that the failures below have filled tables they could damage.
  PlaceGoodSet();
  excel.LoadAllExcelData();
  const auto before = config->p_Sheet1;
  const std::string folder = (root / "config").string();

  struct Case {
    std::string name;
    std::vector<std::string> fixtures;  // replace the workbook folder's content
    std::string error;                  // {path} stands for the first fixture's placed path
  };
  // Each case changes one thing about the folder. Where two files are placed, the first in the
  // list supplies {path}, whatever order the import reads them in: second_sheet1.xlsx stands first
  // because the message names it, though Demo.xlsx is read before it.
  const std::vector<Case> cases = {
      {"duplicate id", {"bad/duplicate_id.xlsx", "import/Local.xlsx"}, "ID重复：4，类型： Sheet1"},
      {"first row empty", {"bad/empty_first_row.xlsx"}, "数据错误！[Sheet1]配置表！第3行{path}"},
      {"unknown sheet",
       {"bad/unknown_sheet.xlsx"},
       "没有对应的配置表类: CorvidFramework.CorvidExcelDataClass.Monsters ,页签: Monsters ,路径:  "
       "{path}"},
      {"keyword unlike the field",
       {"bad/type_mismatch.xlsx"},
       "数据类型与字段不符：字段：fddfd  类型：float  类名：Sheet1Item"},
      // Listed by name: Demo.xlsx first, so the second Sheet1 is the duplicate.
      {"sheet in two workbooks",
       {"bad/second_sheet1.xlsx", "import/Demo.xlsx"},
       "类名重复: Sheet1 ,路径:  {path}"},
      {"a sheet missing from the hand-over",
       {"import/Demo.xlsx"},
       "The given key 'LocalizedStrings' was not present in the dictionary."},
      {"nothing to import",
       {},
       "暂无可以导入的数据表！首次Corvid请手动导入，【Demo工作表.xlsx / 本地化.xlsx】两个表格！" +
           folder + " 目录"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each case, or workbooks of the case before would join the import and change the
    // error.
    fs::remove_all(root / "config");
    fs::create_directories(root / "config");
    std::string first;
    for (const std::string& fixture : c.fixtures) {
      const std::string placed = Place(fixture);
      if (first.empty()) first = placed;
    }
    std::string expected = c.error;
    // Six is the length of "{path}". Cases whose message names no file have no such mark and are
    // compared as they stand.
    if (const auto at = expected.find("{path}"); at != std::string::npos)
      expected.replace(at, 6, first);
    EXPECT_EQ(ImportError(), expected);
    // Checked after every failure: the faults show up at different points of an import, and none
    // of them may leave a partly replaced table.
    EXPECT_EQ(config->p_Sheet1, before);
    EXPECT_EQ(config->GetSheet1ByID(1)->name, "sword");
  }
}

TEST_F(ReadExcelTest, FolderAndFileProblemsFailTheImport) {
  const std::string broken = (root / "config" / "broken.xlsx").string();
  // The stream is a temporary and closes at the end of the statement, so the text is on disk
  // before the import opens the file.
  std::ofstream(broken) << "not a zip";
  EXPECT_EQ(ImportError(), "无法读取的文件:  " + broken);

  // An empty path gets its own message instead of being taken for the data folder itself.
  excel.SetRunTimeExcelPath("");
  EXPECT_EQ(ImportError(), "请先设置数据表路径！");

  excel.SetRunTimeExcelPath("absent");
  // The import runs twice on the missing folder, once for the type of the exception and once for
  // its text.
  EXPECT_THROW(excel.LoadAllExcelData(), alder::DirectoryNotFoundException);
  EXPECT_EQ(ImportError(),
            "Could not find a part of the path '" + (root / "absent").string() + "'.");

  // Letter case of the extension counts: "X.XLSX" is no workbook here.
  excel.SetRunTimeExcelPath("config");
  // The unreadable file has to go first, or its error would come up in place of the one for an
  // empty folder.
  fs::remove(broken);
  Place("import/Demo.xlsx", "Upper.XLSX");
  EXPECT_TRUE(ImportError().starts_with("暂无可以导入的数据表！"));
}

TEST_F(ReadExcelTest, WorkbooksAreClosedOnEveryPath) {
  PlaceGoodSet();
  // Taken before the first import, so a workbook left open by any of the runs below would raise
  // the count above it.
  const std::size_t open = OpenFileCount();
  excel.LoadAllExcelData();
  EXPECT_EQ(OpenFileCount(), open);
  for (const char* fixture : {"bad/duplicate_id.xlsx", "bad/empty_first_row.xlsx", "bomb.xlsx"}) {
    fs::remove_all(root / "config");
    fs::create_directories(root / "config");
    Place(fixture);
    // Makes sure that the failing path was really taken, otherwise the count after it would say
    // nothing about cleaning up after an error.
    EXPECT_NE(ImportError(), "no error") << fixture;
    EXPECT_EQ(OpenFileCount(), open) << fixture;
  }
}

}  // namespace
