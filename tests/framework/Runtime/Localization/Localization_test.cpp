// The localization module over the "LocalizedStrings" table the content pipeline builds from
// content/tables/本地化.xlsx, loaded through the asset and config modules from a bundle: the
// languages and texts it answers, the current language it restores and stores, the localizers
// it re-localizes, and a start-up that goes on whatever the table or the stored record holds.
#include "framework/Runtime/Localization/Core/Localization.hpp"

#include <gtest/gtest.h>

#include <any>
#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/app/application.hpp"
#include "engine/core/prefs/player_prefs.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "framework/ConfigData/ConfigTableAssets.hpp"
#include "framework/ConfigData/ConfigTableCodec.hpp"
#include "framework/ConfigData/CorvidDataManager.hpp"
#include "framework/Launcher/FCorvid.hpp"
#include "framework/Launcher/GameLauncher.hpp"
#include "framework/Runtime/Localization/Core/LocalizationSettings.hpp"
#include "framework/Runtime/Localization/Core/LocalizerBase.hpp"
#include "framework/Runtime/Localization/Utils/LocalizedTextFormat.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"
#include "framework/Runtime/Utility/UtilAssembly.hpp"
#include "framework/Runtime/Utility/UtilAssemblyInstance.hpp"
#include "framework/Runtime/Utility/UtilAssemblyModule.hpp"
#include "framework/Runtime/Utility/UtilPlainJson.hpp"
#include "tests/support/allocation_counter.hpp"
#include "tests/support/framework/asset_sandbox_fixture.hpp"

namespace loc_test {

// Shows its text id in the current language at each Localize; `onLocalize` lets a test change
// the registry from inside InjectAll.
class TestLocalizer : public CorvidFramework::Core::LocalizerBase {
 public:
  std::string textId = "UI_Start";
  int prepared = 0;
  std::vector<std::string> shown;
  std::function<void()> onLocalize;

  void Prepare() override { ++prepared; }
  void Localize() override {
    auto* local = CorvidFramework::Core::Localization::Instance();
    shown.push_back(local->GetTextFromId(textId).value_or("<none>"));
    if (onLocalize) onLocalize();
  }
};

// A table of another row type: a "Chinese" column after "ChineseSimplified".
struct WideRow {
  int id = 0;
  std::string TextID;
  std::string ChineseSimplified;
  std::string Chinese;
  std::string English;
};

// Stands in for the config module where the table needs other columns: found by the same class
// name, its code module put first in the list the late call searches.
class CorvidDataManager {
 public:
  static CorvidDataManager* Instance() { return &The(); }
  static CorvidDataManager& The() {
    static CorvidDataManager config;
    return config;
  }
  void LoadLocalizedStrings() {}
  std::map<int, std::shared_ptr<WideRow>> GetLocalizedStrings() { return rows; }

  std::map<int, std::shared_ptr<WideRow>> rows;
};

}  // namespace loc_test

ALDER_TYPE(loc_test::TestLocalizer, CorvidFramework::Core::LocalizerBase, "LocTest.TestLocalizer");
ALDER_TYPE(loc_test::WideRow, void, "LocTest.WideRow",
           fields(id, TextID, ChineseSimplified, Chinese, English));
ALDER_TYPE(loc_test::CorvidDataManager, void, "LocTest.CorvidDataManager",
           methods(LoadLocalizedStrings, GetLocalizedStrings));
CORVID_SINGLE_INSTANCE(loc_test::CorvidDataManager);

namespace CorvidFramework::test {
namespace {

using alder::LogType;
using alder::PlayerPrefs;
using alder::SystemLanguage;
using Core::Localization;
using CorvidExcelDataClass::LocalizedStrings;
using CorvidExcelDataClass::LocalizedStringsItem;
using loc_test::TestLocalizer;
using Bytes = std::vector<std::uint8_t>;
using Strings = std::vector<std::string>;

constexpr const char* kStoreKey = "CurrentLanguage_";

std::string Record(const std::string& name) {
  return R"({"currentLanguageName":")" + name + R"("})";
}

class LocalizationTest : public AssetSandboxTest {
 protected:
  void SetUp() override {
    AssetSandboxTest::SetUp();
    PlayerPrefs::Close();  // reopened in this test's persistent folder
    alder::Application::set_systemLanguage(SystemLanguage::English);
    Core::LocalizedStringTable::AcceptRows<loc_test::WideRow>();
  }
  void TearDown() override {
    Util::Assembly::SetDomainAssemblies(Util::CodeModule::Loaded());
    PlayerPrefs::Close();
    AssetSandboxTest::TearDown();
  }

  // The table asset as the content pipeline builds it from the game's workbook.
  static Bytes GameTable() {
    return Core::BuildConfigTableAssets(
               {std::string(ALDER_SOURCE_DIR) + "/content/tables/本地化.xlsx"})
        .at("LocalizedStrings");
  }
  // Ships `table` as the "LocalizedStrings" asset of a bundle found through the bundle map;
  // none: a bundle map without it.
  void InstallTable(std::optional<Bytes> table) {
    Core::AssetBundleMap::MappingTable map;
    if (table) {
      WriteStreamingBundle("tables.ab", {{"assets/tables/localizedstrings.bytes",
                                          alder::bundlefile::AssetKind::Bytes, std::move(*table)}});
      WriteStreamingManifest({{"tables.ab", {1, 1}, {}}});
      map.emplace("LocalizedStrings",
                  Core::AssetBundleMap::AssetMapping(
                      "tables.ab", Strings{"assets/tables/localizedstrings.bytes"}, "1.0.0", "0",
                      "", "", ""));
    }
    WriteResource("AssetBundleMap.json", Util::PlainJson::ToJson(map));
    WriteResource("ResourceMap.json", "{}");
  }
  // The launch's rows the module relies on (settings, assets, config), then the module.
  Localization* Start(bool withConfig = true) {
    BindHost();
    FCorvid::Storage();
    if (withConfig) {
      FCorvid::Asset();
      FCorvid::Config();
    }
    log.Clear();
    return FCorvid::Local();
  }
  // Starts over a fake config module whose table has the wide rows.
  Localization* StartWide() {
    Util::Assembly::SetDomainAssemblies(
        {Util::CodeModule::Of(alder::TypeRegistry::Get<loc_test::CorvidDataManager>())});
    auto& rows = loc_test::CorvidDataManager::The().rows;
    rows.clear();
    rows.emplace(1, std::make_shared<loc_test::WideRow>(
                        loc_test::WideRow{1, "UI_Start", "开始游戏", "開始遊戲", "Start Game"}));
    rows.emplace(2, std::make_shared<loc_test::WideRow>(
                        loc_test::WideRow{2, "UI_Quit", "退出", "退出遊戲", "Quit"}));
    return Start(false);
  }

  static std::string Stored() {
    return PlayerPrefs::HasKey(kStoreKey) ? PlayerPrefs::GetString(kStoreKey) : "<none>";
  }
  Strings Errors() const { return log.Texts(LogType::Error); }
  // Tagged lines start with their colour, date and tag.
  bool LoggedEnding(const std::string& tail) const {
    for (const std::string& text : log.Texts(LogType::Log))
      if (text.size() >= tail.size() &&
          text.compare(text.size() - tail.size(), tail.size(), tail) == 0)
        return true;
    return false;
  }

  static TestLocalizer* MakeLocalizer(const std::string& textId = "UI_Start") {
    auto* localizer = alder::SceneObject::Create("Localized")->AddComponent<TestLocalizer>();
    localizer->textId = textId;
    return localizer;
  }
};

TEST_F(LocalizationTest, TheGamesTableOnAnEnglishDeviceAnswersInEnglishAndStoresIt) {
  InstallTable(GameTable());
  Localization* local = Start();
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->LanguageList(), (Strings{"ChineseSimplified", "English"}));
  EXPECT_EQ(local->CurrentLanguageName(), "English");
  EXPECT_EQ(local->CurrentLanguageIndex(), 1);
  EXPECT_EQ(Stored(), Record("English"));
  EXPECT_TRUE(LoggedEnding("<color=green>获取本地化表格成功！</color>"));
  EXPECT_EQ(Errors(), Strings{});

  EXPECT_EQ(local->GetTextFromId("UI_Start"), "Start Game");
  const std::optional<std::string> held = local->GetTextFromId("UI_Settings");
  EXPECT_EQ(held, "Settings") << "an answer turns into an optional text of its own";
  EXPECT_EQ(local->GetTextFromIdLanguage("UI_Update", "ChineseSimplified"),
            "发现新版本，是否更新？");
  EXPECT_EQ(local->GetAllIds(), (Strings{"UI_Start", "UI_Settings", "UI_Quit", "UI_Loading",
                                         "UI_Update", "UI_Confirm", "UI_Cancel"}));
  EXPECT_TRUE(local->Has("UI_Quit"));
  EXPECT_EQ(local->GetDictionaryFromId("UI_Quit"),
            (Localization::Dictionary{{"ChineseSimplified", "退出"}, {"English", "Quit"}}));

  log.Clear();
  EXPECT_FALSE(local->Has("absent"));
  EXPECT_EQ(local->GetTextFromIdLanguage("absent", "English"), std::nullopt);
  EXPECT_EQ(local->GetDictionaryFromId("absent"), std::nullopt);
  EXPECT_EQ(log.Count(), 0u) << "an unknown id is no error";

  local->Load(false);
  EXPECT_FALSE(LoggedEnding("<color=green>获取本地化表格成功！</color>")) << "loaded once";
  ASSERT_TRUE(Core::ModuleCenter::DestroyModule<Localization>());
  EXPECT_EQ(Localization::Instance(), nullptr) << "termination clears the instance";
}

// The launcher makes the module after the config module, which it loads the table through.
TEST_F(LocalizationTest, TheLaunchReadsTheTableThroughTheConfigModule) {
  InstallTable(GameTable());
  alder::Application::set_systemLanguage(SystemLanguage::ChineseSimplified);
  alder::SceneObject::Create("GameLauncher")->AddComponent<GameLauncher>();
  Step();
  Localization* local = FCorvid::Local();
  EXPECT_EQ(local, Core::ModuleCenter::GetModule<Localization>());
  EXPECT_EQ(local->CurrentLanguageName(), "ChineseSimplified");
  EXPECT_EQ(local->GetTextFromId("UI_Confirm"), "确定");
  EXPECT_EQ(Stored(), Record("ChineseSimplified"));
}

// A localizer on a timeline asks for its text every frame: a plain answer is the table's own.
TEST_F(LocalizationTest, APlainLookupAllocatesNothing) {
  InstallTable(GameTable());
  Localization* local = Start();
  std::size_t length = 0;
  const long allocations = alder::test::AllocationsDuring([&] {
    for (int frame = 0; frame < 100; ++frame) {
      length += local->GetTextFromIdLanguage("UI_Update", "English")->size();
      length += local->GetTextFromId("UI_Update")->size();
    }
  });
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(length, 200 * std::string("A new version is available. Update now?").size());
}

// The record wins over the device; a name that no column equals or contains, or a record that
// cannot be read, must still end on a column, and that column is stored for the next start.
TEST_F(LocalizationTest, StartUpRestoresAColumnFromTheRecordOrTheDevice) {
  struct Case {
    SystemLanguage device;
    std::optional<std::string> record;
    std::string current;
    Strings errors;
  };
  const std::string unreadable = std::string(Core::LocalizationSettings::UnreadableRecord);
  const Case cases[] = {
      {SystemLanguage::English, std::nullopt, "English", {}},
      {SystemLanguage::Chinese, std::nullopt, "ChineseSimplified", {}},
      {SystemLanguage::English, Record("ChineseSimplified"), "ChineseSimplified", {}},
      {SystemLanguage::English, R"({"currentLanguageName":null})", "ChineseSimplified", {}},
      {SystemLanguage::English, Record(""), "ChineseSimplified", {}},
      {SystemLanguage::Japanese, std::nullopt, "ChineseSimplified", {"不可用的语言名称: Japanese"}},
      {SystemLanguage::English,
       Record("Klingon"),
       "ChineseSimplified",
       {"不可用的语言名称: Klingon"}},
      {SystemLanguage::English,
       "{broken",
       "English",
       {unreadable + "Invalid JSON text at byte 2."}},
      {SystemLanguage::Chinese,
       R"({"currentLanguageName":5})",
       "ChineseSimplified",
       {unreadable +
        "Can't assign a JSON number to the member "
        "'CorvidFramework.Core.LocalizationSettings.Definition.currentLanguageName'."}},
  };
  InstallTable(GameTable());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record.value_or("no record") + " on " + std::string(alder::ToString(c.device)));
    ResetFramework();
    PlayerPrefs::DeleteAll();
    if (c.record) PlayerPrefs::SetString(kStoreKey, *c.record);
    alder::Application::set_systemLanguage(c.device);
    Localization* local = nullptr;
    ASSERT_NO_THROW(local = Start());
    EXPECT_EQ(local->CurrentLanguageName(), c.current);
    EXPECT_EQ(Stored(), Record(c.current));
    EXPECT_EQ(Errors(), c.errors);
  }
}

// The launch must go on: without the config module, or with a table asset that cannot be read,
// the module starts empty, and nothing it is asked then reads past its (empty) lists.
TEST_F(LocalizationTest, AStartWithoutAReadableTableGoesOnEmptyAndAnswersNothing) {
  struct Case {
    const char* name;
    std::optional<Bytes> table;
    bool withConfig;
    Strings errors;
  };
  const std::string unreachable = Localization::TableUnreachable;
  const Case cases[] = {
      {"no config module",
       GameTable(),
       false,
       {"模块 CorvidFramework.Core.CorvidDataManager 未创建。",
        unreachable + "Non-static method requires a target."}},
      {"an unreadable table",
       Bytes{1, 2, 3},
       true,
       {unreachable + "Not a config table asset (no \"CVTB\" magic)."}},
      {"no table asset",
       std::nullopt,
       true,
       {"AssetBundle和Resource都找不到指定资源可用的索引：LocalizedStrings"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetFramework();
    PlayerPrefs::DeleteAll();
    InstallTable(c.table);
    Localization* local = nullptr;
    ASSERT_NO_THROW(local = Start(c.withConfig));
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(Errors(), c.errors);
    EXPECT_EQ(local->LanguageList(), Strings{});
    EXPECT_EQ(local->CurrentLanguageName(), "");

    log.Clear();
    TestLocalizer* localizer = MakeLocalizer();
    Step();
    EXPECT_EQ(localizer->shown, Strings{"<none>"});
    EXPECT_EQ(local->GetTextFromId("UI_Start"), std::nullopt);
    EXPECT_EQ(local->GetTextFromIdLanguage("UI_Start", "English"), std::nullopt);
    EXPECT_EQ(local->ActivateNextLanguage(), "");
    EXPECT_EQ(local->ActivatePreviousLanguage(), "");
    EXPECT_EQ(localizer->shown.size(), 1u) << "no step, so no re-localizing";
    local->ChangeLanguage("");
    EXPECT_EQ(local->CurrentLanguageName(), "");
    EXPECT_EQ(log.Count(LogType::Error), 0u);
    local->ChangeLanguage("English");
    EXPECT_EQ(Errors(), Strings{"不可用的语言名称: English"});
    EXPECT_EQ(local->CurrentLanguageName(), "");
    EXPECT_EQ(Stored(), "<none>");
  }
}

TEST_F(LocalizationTest, ChangingAndSteppingSelectColumnsAndSteppingRelocalizes) {
  InstallTable(GameTable());
  Localization* local = Start();
  TestLocalizer* a = MakeLocalizer("UI_Start");
  TestLocalizer* b = MakeLocalizer("UI_Quit");
  EXPECT_EQ(a->prepared, 1) << "prepared when it wakes";
  EXPECT_TRUE(a->shown.empty());
  Step();
  EXPECT_EQ(a->shown, Strings{"Start Game"}) << "localized before its first frame";
  Step();
  EXPECT_EQ(a->shown.size(), 1u);

  local->ChangeLanguage("");
  EXPECT_EQ(local->CurrentLanguageName(), "ChineseSimplified");
  EXPECT_EQ(Stored(), Record("ChineseSimplified"));
  EXPECT_EQ(a->shown.size(), 1u) << "a change alone re-localizes nothing";
  local->ChangeLanguage("English");
  local->ChangeLanguage("Chinese");
  EXPECT_EQ(local->CurrentLanguageName(), "ChineseSimplified") << "always a column name";

  log.Clear();
  local->ChangeLanguage("Klingon");
  EXPECT_EQ(Errors(), Strings{"不可用的语言名称: Klingon"});
  EXPECT_EQ(local->CurrentLanguageName(), "ChineseSimplified") << "an unknown name changes nothing";
  EXPECT_EQ(Stored(), Record("ChineseSimplified"));

  local->ChangeLanguage("English");
  EXPECT_EQ(local->ActivateNextLanguage(), "ChineseSimplified");
  EXPECT_EQ(a->shown.back(), "开始游戏");
  EXPECT_EQ(b->shown, (Strings{"Quit", "退出"}));
  EXPECT_EQ(local->ActivatePreviousLanguage(), "English");
  EXPECT_EQ(local->ActivatePreviousLanguage(), "ChineseSimplified") << "wraps to the last";
  EXPECT_EQ(Stored(), Record("ChineseSimplified"));
  EXPECT_EQ(a->shown, (Strings{"Start Game", "开始游戏", "Start Game", "开始游戏"}));

  log.Clear();
  EXPECT_EQ(local->GetTextFromIdLanguage("UI_Start", "Japanese"), std::nullopt);
  EXPECT_EQ(Errors(), Strings{"不可用的语言名称: Japanese"});
  EXPECT_EQ(local->GetTextFromIdLanguage("UI_Start", "Chinese"), "开始游戏");
}

// A table whose columns include a name that is also part of an earlier column: the name finds
// its own column, and stepping walks every column.
TEST_F(LocalizationTest, AnExactColumnNameWinsOverAColumnContainingIt) {
  Localization* local = StartWide();
  EXPECT_EQ(local->LanguageList(), (Strings{"ChineseSimplified", "Chinese", "English"}));
  EXPECT_EQ(local->CurrentLanguageName(), "English");
  EXPECT_EQ(local->GetLanguageIndex("Chinese"), 1);
  EXPECT_EQ(local->GetLanguageIndex("Chin"), 0) << "otherwise the first column containing it";
  EXPECT_EQ(local->GetTextFromIdLanguage("UI_Start", "Chinese"), "開始遊戲");
  EXPECT_EQ(local->GetDictionaryFromId("UI_Quit"),
            (Localization::Dictionary{
                {"ChineseSimplified", "退出"}, {"Chinese", "退出遊戲"}, {"English", "Quit"}}));

  local->ChangeLanguage("ChineseSimplified");
  Strings walked;
  for (int i = 0; i < 3; ++i) walked.push_back(local->ActivateNextLanguage());
  EXPECT_EQ(walked, (Strings{"Chinese", "English", "ChineseSimplified"}));
  EXPECT_EQ(local->ActivatePreviousLanguage(), "English");
  EXPECT_EQ(local->ActivatePreviousLanguage(), "Chinese");
  EXPECT_EQ(Errors(), Strings{});
}

// A forced reload of a table with fewer columns keeps the languages already known: their
// texts are missing from the new rows and answer none.
TEST_F(LocalizationTest, AReloadKeepsTheKnownLanguagesAndNewRowsLackingOneAnswerNone) {
  Localization* local = StartWide();
  Util::Assembly::SetDomainAssemblies(Util::CodeModule::Loaded());
  InstallTable(GameTable());
  FCorvid::Asset();
  FCorvid::Config();
  log.Clear();
  local->Load(true);
  EXPECT_TRUE(LoggedEnding("<color=green>获取本地化表格成功！</color>"));
  EXPECT_EQ(local->LanguageList(), (Strings{"ChineseSimplified", "Chinese", "English"}));
  EXPECT_EQ(local->CurrentLanguageName(), "English") << "restored from the record";
  EXPECT_EQ(local->GetAllIds().size(), 7u);
  // The game's rows have two texts: ChineseSimplified and English, in that order.
  EXPECT_EQ(local->GetTextFromIdLanguage("UI_Start", "ChineseSimplified"), "开始游戏");
  EXPECT_EQ(local->GetTextFromIdLanguage("UI_Start", "Chinese"), "Start Game");
  EXPECT_EQ(local->GetTextFromIdLanguage("UI_Start", "English"), std::nullopt);
  EXPECT_EQ(local->GetTextFromId("UI_Quit"), std::nullopt);
  EXPECT_EQ(local->GetDictionaryFromId("UI_Quit"),
            (Localization::Dictionary{
                {"ChineseSimplified", "退出"}, {"Chinese", "Quit"}, {"English", std::nullopt}}));
  EXPECT_EQ(Errors(), Strings{});
}

// Table texts are data: placeholders are filled only with arguments and only when well formed.
TEST_F(LocalizationTest, TextsAreFormattedOnlyWithArgumentsAndOnlyWhenWellFormed) {
  LocalizedStrings table;
  const auto row = [&](int id, std::string key, std::string zh, std::string en) {
    table.Dict.emplace(id, std::make_shared<LocalizedStringsItem>(LocalizedStringsItem{
                               id, std::move(key), std::move(zh), std::move(en)}));
  };
  row(1, "UI_Score", "得分：{0}", "Score: {0}");
  row(2, "UI_Bad", "{1}", "{0} of {1");
  row(3, "UI_Score", "重复", "Again");
  InstallTable(Core::EncodeConfigTable(table));
  BindHost();
  FCorvid::Storage();
  FCorvid::Asset();
  FCorvid::Config();
  log.Clear();
  Localization* local = FCorvid::Local();
  EXPECT_EQ(Errors(),
            Strings{"本地化表id：\"<b>3</b>\"，字段：\"<b>UI_Score</b>\" 出现重复，请修改。"});

  log.Clear();
  EXPECT_EQ(local->GetTextFromId("UI_Score", {std::any(120)}), "Score: 120");
  EXPECT_EQ(local->GetTextFromIdLanguage("UI_Score", "ChineseSimplified", {std::any(7)}),
            "得分：7");
  EXPECT_EQ(local->GetTextFromId("UI_Score"), "Score: {0}");
  EXPECT_EQ(local->GetTextFromId("UI_Score", {}), "Score: {0}");
  EXPECT_EQ(Errors(), Strings{});
  EXPECT_EQ(local->GetTextFromId("UI_Bad", {std::any(1)}), "{0} of {1");
  EXPECT_EQ(local->GetTextFromIdLanguage("UI_Bad", "ChineseSimplified", {std::any(1)}), "{1}");
  EXPECT_EQ(Errors(), (Strings{std::string(Core::LocalizedTextFormat::MalformedText) + "{0} of {1",
                               std::string(Core::LocalizedTextFormat::MalformedText) + "{1}"}));
}

// The registry keeps order and duplicates; InjectAll walks the registry as it was when the call
// began, so a Localize that changes it neither runs a newcomer nor touches a destroyed one.
TEST_F(LocalizationTest, InjectAllLocalizesTheRegistryAsItStoodWhenCalled) {
  InstallTable(GameTable());
  Localization* local = Start();
  TestLocalizer* first = MakeLocalizer();
  TestLocalizer* twice = MakeLocalizer();
  TestLocalizer* removed = MakeLocalizer();
  TestLocalizer* destroyed = MakeLocalizer();
  Step();
  local->AddLocalizer(twice);
  ASSERT_EQ(local->Localizers().size(), 5u);

  TestLocalizer* newcomer = nullptr;
  first->onLocalize = [&] {
    if (newcomer) return;
    newcomer = MakeLocalizer();
    local->RemoveLocalizer(removed);
    alder::DestroyImmediate(destroyed->sceneObject());
  };
  const auto counts = [&] {
    return std::vector<std::size_t>{first->shown.size(), twice->shown.size(),
                                    removed->shown.size()};
  };
  local->InjectAll();
  EXPECT_EQ(counts(), (std::vector<std::size_t>{2, 3, 2}))
      << "the one registered twice runs twice; the one removed meanwhile still runs";
  ASSERT_NE(newcomer, nullptr);
  EXPECT_TRUE(newcomer->shown.empty()) << "registered meanwhile: waits for the next call";
  // first, twice, twice, newcomer: `removed` was removed, `destroyed` unregistered itself
  EXPECT_EQ(local->Localizers().size(), 4u);

  local->RemoveLocalizer(twice);
  local->RemoveLocalizer(removed);  // no longer registered: nothing
  local->InjectAll();
  EXPECT_EQ(counts(), (std::vector<std::size_t>{3, 4, 2}));
  EXPECT_EQ(newcomer->shown.size(), 1u);

  alder::DestroyImmediate(first->sceneObject());
  EXPECT_EQ(local->Localizers().size(), 2u) << "a destroyed localizer unregisters";
  EXPECT_EQ(Errors(), Strings{});
}

}  // namespace
}  // namespace CorvidFramework::test
