/*
 * Runs the config table manager against real asset bundles in a sandbox and checks its blocking
 * loads, its coroutine loads and the direct hand-over of finished tables. The fixture encodes
 * three small tables into one bundle, and Start then writes the bundle map and creates the asset
 * module and the manager. Tests may rewrite the bundle before or after Start, but must call Start
 * before using the manager pointer. Coroutine loads advance only as frames are stepped, so their
 * results are awaited with a frame limit. Errors are checked through the captured log as well as
 * through exceptions.
 */
#include "framework/ConfigData/CorvidDataManager.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/text_asset.hpp"
#include "engine/core/base/exceptions.hpp"
#include "framework/ConfigData/ConfigTableCodec.hpp"
#include "framework/Runtime/AssetManager/AssetBundleManager/AssetBundleManager.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"
#include "framework/Runtime/Utility/UtilAlder.hpp"
#include "framework/Runtime/Utility/UtilAssembly.hpp"
#include "framework/Runtime/Utility/UtilPlainJson.hpp"
#include "tests/support/framework/asset_sandbox_fixture.hpp"

namespace {

using namespace CorvidFramework;
using namespace CorvidFramework::CorvidExcelDataClass;
using Core::CorvidDataManager;
using Bytes = std::vector<std::uint8_t>;

// A new table on each call, with one row under id 1. The name is the part that varies, so a test
// can tell which table it is looking at.
std::shared_ptr<Sheet1> MakeSheet1(const std::string& name) {
  auto table = std::make_shared<Sheet1>();
  table->Dict.emplace(
      1, std::make_shared<Sheet1Item>(Sheet1Item{1, name, {2.5f}, 3, 0.5f, {4}, {"x"}}));
  return table;
}
std::shared_ptr<Sheet2> MakeSheet2(const std::string& name) {
  auto table = std::make_shared<Sheet2>();
  table->Dict.emplace(2, std::make_shared<Sheet2Item>(Sheet2Item{2, name, {}, 0, 0, {}, {}}));
  return table;
}
std::shared_ptr<LocalizedStrings> MakeStrings(const std::string& english) {
  auto table = std::make_shared<LocalizedStrings>();
  table->Dict.emplace(1001, std::make_shared<LocalizedStringsItem>(
                                LocalizedStringsItem{1001, "UI_Start", "开始游戏", english}));
  return table;
}

// The tables as shipped: each its own asset in one bundle, found by its name through the bundle
// map.
class CorvidDataManagerTest : public test::AssetSandboxTest {
 protected:
  // The base set-up comes first because the bundle and manifest are written into the sandbox it
  // prepares.
  void SetUp() override {
    AssetSandboxTest::SetUp();
    WriteTables(Core::EncodeConfigTable(*MakeSheet1("sword")),
                Core::EncodeConfigTable(*MakeSheet2("cave")),
                Core::EncodeConfigTable(*MakeStrings("Start Game")));
    WriteStreamingManifest({{"tables.ab", {1, 1}, {}}});
  }

  // Called again, it writes tables.ab anew, which lets a test swap in damaged bytes. Sheet1 and
  // the strings go in whatever their bytes are; only Sheet2 can be left out.
  void WriteTables(Bytes sheet1, Bytes sheet2, Bytes strings) {
    std::vector<alder::bundlefile::SourceAsset> assets = {
        {"assets/tables/sheet1.bytes", alder::bundlefile::AssetKind::Bytes, std::move(sheet1)},
        {"assets/tables/localizedstrings.bytes", alder::bundlefile::AssetKind::Bytes,
         std::move(strings)},
    };
    // Empty bytes mean "leave the asset out". They cannot be confused with a table that has no
    // rows, since that still encodes to a header.
    if (!sheet2.empty())
      assets.push_back(
          {"assets/tables/sheet2.bytes", alder::bundlefile::AssetKind::Bytes, std::move(sheet2)});
    WriteStreamingBundle("tables.ab", std::move(assets));
  }

  // Starts the asset module over a bundle map that lists `names` (of the three).
  void Start(const std::vector<std::string>& names = {"Sheet1", "Sheet2", "LocalizedStrings"}) {
    // Each name maps to a lower case path inside the bundle: "Sheet1" becomes
    // "assets/tables/sheet1.bytes", matching the paths used by WriteTables.
    Core::AssetBundleMap::MappingTable map;
    for (const std::string& name : names) {
      std::string lower = name;
      // The cast to unsigned char is needed because std::tolower is undefined for negative char
      // values.
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      map.emplace(name,
                  Core::AssetBundleMap::AssetMapping(
                      "tables.ab", std::vector<std::string>{"assets/tables/" + lower + ".bytes"},
                      "1.0.0", "0", "", "", ""));
    }
    WriteResource("AssetBundleMap.json", Util::PlainJson::ToJson(map));
    WriteResource("ResourceMap.json", "{}");
    BindHost();
    // The asset module comes first, as the manager loads its tables through it.
    Core::ModuleCenter::CreateModule<Core::AssetManager>();
    config = Core::ModuleCenter::CreateModule<CorvidDataManager>();
    // Drops what start-up logged, so tests see only the messages they cause.
    log.Clear();
  }

  // Steps frames until the condition holds or the limit is used up, then asks once more, so a
  // result from the last frame still counts. Nothing is stepped if it holds at once. With a
  // condition that is never true it simply runs that many frames.
  template <class F>
  static bool StepUntil(F done, int limit = 30) {
    for (int i = 0; i < limit && !done(); ++i) Step();
    return done();
  }

  // Null until Start has run. The tests use it without deleting it.
  CorvidDataManager* config = nullptr;
};

TEST_F(CorvidDataManagerTest, LoadAllFillsEveryTableAndLookupsFindRowsById) {
  Start();
  // Before any load every table reads as empty.
  EXPECT_EQ(config->GetSheet1ByID(1), nullptr);
  EXPECT_TRUE(config->GetSheet2().empty());
  EXPECT_TRUE(config->GetLocalizedStrings().empty());
  // A lookup in a table that is not loaded logs the same error as an unknown id in a loaded one.
  EXPECT_TRUE(log.Contains(alder::LogType::Error, "找不到id： 1 ，配置表： Sheet1"));

  config->LoadAll();
  ASSERT_TRUE(config->GetSheet1ByID(1));
  EXPECT_EQ(config->GetSheet1ByID(1)->name, "sword");
  EXPECT_EQ(config->GetSheet2ByID(2)->name, "cave");
  EXPECT_EQ(config->GetLocalizedStrings().at(1001)->English, "Start Game");

  // Clears the error from the lookup before loading, so the count of three below covers just the
  // three misses, one error each.
  log.Clear();
  struct Miss {
    std::function<bool()> lookup;
    std::string error;
  };
  const std::vector<Miss> misses = {
      {[&] { return config->GetSheet1ByID(5) == nullptr; }, "找不到id： 5 ，配置表： Sheet1"},
      {[&] { return config->GetSheet2ByID(-3) == nullptr; }, "找不到id： -3 ，配置表： Sheet2"},
      {[&] { return config->GetLocalizedStringsByID(999) == nullptr; },
       "找不到id： 999 ，配置表： LocalizedStrings"},
  };
  for (const Miss& miss : misses) {
    EXPECT_TRUE(miss.lookup());
    EXPECT_TRUE(log.Contains(alder::LogType::Error, miss.error)) << miss.error;
  }
  EXPECT_EQ(log.Count(alder::LogType::Error), 3u);
}

TEST_F(CorvidDataManagerTest, EveryLoadUnloadsItsAssetAndHeldRowsKeepTheirValues) {
  Start();
  auto* bundles = Core::AssetBundleManager::Instance();
  const std::string bundle = StreamingBundlePath("tables.ab");
  // Loaded through the asset module alone, the bundle stays; a table load lets it go.
  ASSERT_TRUE(Core::AssetManager::Instance()->Load<alder::TextAsset>("Sheet1"));
  EXPECT_TRUE(bundles->GetAssetBundle(bundle));
  // The test stores the returned table itself, so that the later lookups by id find it.
  config->p_Sheet1 = config->Load<Sheet1>("Sheet1");
  ASSERT_TRUE(config->p_Sheet1);
  EXPECT_FALSE(bundles->GetAssetBundle(bundle));

  bool loaded = false;
  // The callback writes to a local by reference, so the test must wait for it before that local
  // goes out of scope.
  Util::Alder::StartCoroutine(config->LoadAsync<Sheet2>(
      "Sheet2", [&](std::shared_ptr<Sheet2> t) { loaded = t != nullptr; }));
  ASSERT_TRUE(StepUntil([&] { return loaded; }));
  EXPECT_FALSE(bundles->GetAssetBundle(bundle));

  // A replaced table lives on in the rows and maps handed out before.
  const auto heldRow = config->GetSheet1ByID(1);
  // The auto makes a copy of the map. The copy shares its rows with the manager's table, and those
  // shared pointers keep "sword" alive after the replacement.
  const auto heldMap = config->GetSheet1();
  // All three names have to be present even to replace one table; the empty values leave the other
  // two unloaded.
  config->RuntimeLoadAll({{"Sheet1", std::any(MakeSheet1("axe"))},
                          {"Sheet2", std::any()},
                          {"LocalizedStrings", std::any()}});
  EXPECT_EQ(config->GetSheet1ByID(1)->name, "axe");
  EXPECT_EQ(heldRow->name, "sword");
  EXPECT_EQ(heldMap.at(1)->name, "sword");
}

TEST_F(CorvidDataManagerTest, BlockingLoadsOfMissingWrongOrDamagedAssets) {
  // Sheet2 is still in the bundle but not in the bundle map, so its name cannot be resolved. The
  // load gives null instead of throwing, and LoadAll carries on with the other tables.
  Start({"Sheet1", "LocalizedStrings"});
  EXPECT_EQ(config->Load<Sheet2>("Sheet2"), nullptr);
  config->LoadAll();
  EXPECT_TRUE(config->p_Sheet1);
  EXPECT_FALSE(config->p_Sheet2);

  // "Sheet1" holds a Sheet1 table: asked for as Sheet2 it is refused.
  try {
    config->Load<Sheet2>("Sheet1");
    FAIL() << "no error";
  } catch (const alder::InvalidCastException& e) {
    EXPECT_EQ(e.Message(),
              "Config table asset 'Sheet1' holds CorvidFramework.CorvidExcelDataClass.Sheet1, not "
              "CorvidFramework.CorvidExcelDataClass.Sheet2.");
  }
  // The next load must read the rewritten file: had the refused load kept the old bundle open,
  // valid Sheet1 bytes would still come back and nothing would be thrown.
  WriteTables({'j', 'u', 'n', 'k'}, {}, Core::EncodeConfigTable(*MakeStrings("x")));
  EXPECT_THROW(config->Load<Sheet1>("Sheet1"), alder::FormatException);
}

TEST_F(CorvidDataManagerTest, RoutineLoadsCallBackOnceAlsoWithoutAnAsset) {
  Start({"Sheet1", "LocalizedStrings"});
  // Seeds Sheet2 with a table whose asset cannot be found, to show below that a failed routine
  // load keeps the earlier table.
  config->RuntimeLoadAll({{"Sheet1", std::any()},
                          {"Sheet2", std::any(MakeSheet2("earlier"))},
                          {"LocalizedStrings", std::any()}});

  int completions = 0;
  config->LoadAllAsyncCallback([&] { ++completions; });
  ASSERT_TRUE(StepUntil([&] { return completions > 0; }));
  // Five further frames give a second, unwanted completion the chance to show up.
  StepUntil([] { return false; }, 5);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(config->GetSheet1ByID(1)->name, "sword");
  EXPECT_EQ(config->GetSheet2ByID(2)->name, "earlier");
  EXPECT_EQ(config->GetLocalizedStringsByID(1001)->English, "Start Game");

  // The single-table routine hands a missing table over as null, once.
  std::vector<std::shared_ptr<Sheet2>> got;
  Util::Alder::StartCoroutine(
      config->LoadAsync<Sheet2>("Sheet2", [&](std::shared_ptr<Sheet2> t) { got.push_back(t); }));
  ASSERT_TRUE(StepUntil([&] { return !got.empty(); }));
  StepUntil([] { return false; }, 5);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], nullptr);
}

TEST_F(CorvidDataManagerTest, RoutineLoadOfDamagedBytesLogsAndCallsBackWithNull) {
  // Three bytes are too short even for the four byte magic, and are refused with the same message
  // as a wrong one.
  WriteTables({1, 2, 3}, {}, Core::EncodeConfigTable(*MakeStrings("Play")));
  Start({"Sheet1", "LocalizedStrings"});
  std::vector<std::shared_ptr<Sheet1>> got;
  Util::Alder::StartCoroutine(
      config->LoadAsync<Sheet1>("Sheet1", [&](std::shared_ptr<Sheet1> t) { got.push_back(t); }));
  ASSERT_TRUE(StepUntil([&] { return !got.empty(); }));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], nullptr);
  // Unlike the blocking load, which throws to its caller, the routine logs the exception and still
  // calls back, so a waiting caller is not left hanging.
  EXPECT_TRUE(log.Contains(alder::LogType::Exception,
                           "FormatException: Not a config table asset (no \"CVTB\" magic)."));

  int done = 0;
  // The damaged Sheet1 does not stop another table in the same bundle from loading.
  config->LoadLocalizedStringsCallback([&] { ++done; });
  ASSERT_TRUE(StepUntil([&] { return done > 0; }));
  EXPECT_EQ(done, 1);
  EXPECT_EQ(config->GetLocalizedStringsByID(1001)->English, "Play");
}

TEST_F(CorvidDataManagerTest, RuntimeLoadAllChecksEveryNameBeforeReplacingAny) {
  Start();
  config->LoadAll();
  // Holding the old table keeps its address from being reused, so the pointer comparison below
  // really proves that it was not replaced.
  const auto before = config->p_Sheet1;

  try {
    // Sheet1 is valid and Sheet2 is absent. Replacing tables one by one would already have swapped
    // Sheet1 when the missing key was found.
    config->RuntimeLoadAll({{"Sheet1", std::any(MakeSheet1("new"))},
                            {"LocalizedStrings", std::any(MakeStrings("n"))}});
    FAIL() << "no error";
  } catch (const alder::KeyNotFoundException& e) {
    EXPECT_EQ(e.Message(), "The given key 'Sheet2' was not present in the dictionary.");
  }
  EXPECT_EQ(config->p_Sheet1, before);
  EXPECT_EQ(config->GetLocalizedStringsByID(1001)->English, "Start Game");

  // An entry of the wrong class, or an empty one, leaves that table unloaded.
  config->RuntimeLoadAll({{"Sheet1", std::any(MakeSheet1("new"))},
                          {"Sheet2", std::any(MakeSheet1("not a Sheet2"))},
                          {"LocalizedStrings", std::any()}});
  EXPECT_EQ(config->GetSheet1ByID(1)->name, "new");
  // LoadAll had filled both tables, so null here means they were cleared: a value of the wrong
  // class counts as empty and does not throw.
  EXPECT_FALSE(config->p_Sheet2);
  EXPECT_FALSE(config->p_LocalizedStrings);
}

TEST_F(CorvidDataManagerTest, ReachableByNameForTheImportAndTheLocalizationModule) {
  Start();
  Util::Assembly::InvokeMethod("CorvidDataManager", "LoadLocalizedStrings", {});
  // The result comes back as std::any, so the cast has to name the dictionary type exactly.
  const std::any strings =
      Util::Assembly::InvokeMethod("CorvidDataManager", "GetLocalizedStrings", {});
  EXPECT_EQ(
      std::any_cast<CorvidDataManager::LocalizedStringsDict>(strings).at(1001)->ChineseSimplified,
      "开始游戏");

  // Declared with its exact type because it travels inside a std::any, where a braced list or a
  // similar map type would not match.
  const Core::ConfigTableMap tables = {{"Sheet1", std::any(MakeSheet1("by name"))},
                                       {"Sheet2", std::any(MakeSheet2("s2"))},
                                       {"LocalizedStrings", std::any(MakeStrings("e"))}};
  Util::Assembly::InvokeMethod("CorvidDataManager", "RuntimeLoadAll", {std::any(tables)});
  EXPECT_EQ(config->GetSheet1ByID(1)->name, "by name");
}

}  // namespace
