// The local version record: the built-in one at creation, settled against the persisted copy,
// and the repair that returns to the installed package.
#include <exception>
#include <string>
#include <vector>

#include "tests/support/framework/hot_update_fixture.hpp"

namespace CorvidFramework::test {
namespace {

using alder::LogType;

// The address, flags and first list are the same in each record, so two records made here differ
// only in version and sub-packages. Leaving the second argument out gives an empty list, not an
// absent one.
GameVersion Version(const char* version, std::vector<std::string> subPackages = {}) {
  return GameVersion(version, "http://cdn", true, std::vector<std::string>{}, true,
                     std::move(subPackages));
}

class HotUpdateLocalVersionTest : public HotUpdateTest {
 protected:
  void SetUp() override {
    HotUpdateTest::SetUp();
    // Level2 stands only in this record, not in those LeaveHotUpdate writes. Even when both say
    // 1.1.0, comparing the sub-packages tells which of the two was taken.
    WriteBuiltInVersion(Version("1.1.0", {"Level2"}));
    // The last value ends up in the entry's MD5. LeaveHotUpdate writes "hot" there, so the MD5
    // shows which map is loaded.
    WriteBuiltInMap({{"hero", Entry("hero.ab", "1.1.0", "1", "builtin")}});
  }
  // What a hot update to `version` left behind.
  void LeaveHotUpdate(const char* version) {
    WritePersistedVersion(Version(version));
    WriteFile(persistent / "AssetBundleMap.json",
              Util::PlainJson::ToJson(
                  AssetBundleMap::MappingTable{{"hero", Entry("hero.ab", version, "1", "hot")}}));
    WriteFile(StoredBundle("hero.ab"), "hot hero");
  }
};

TEST_F(HotUpdateLocalVersionTest, CreationReadsTheBuiltInRecordAndAMissingPersistedCopyIsWritten) {
  HotUpdateManager* hot = CreateHotUpdate();
  EXPECT_EQ(GameConfig::LocalGameVersion(), Version("1.1.0", {"Level2"}));
  // Creation has only read the built-in record. This call settles it against the persisted copy
  // and, finding none, writes the built-in one out.
  hot->InitLocalVersion();
  EXPECT_EQ(PersistedVersion(), Version("1.1.0", {"Level2"}));
  EXPECT_EQ(log.Count(LogType::Error), 0u);
}

TEST_F(HotUpdateLocalVersionTest, APersistedRecordOfTheSameOrANewerVersionWins) {
  // The equal version is tried because the comparison must not be strict: a persisted 1.1.0 beats
  // the built-in 1.1.0, and Level2 is then missing from the result.
  for (const char* persisted : {"1.1.0", "1.2.0"}) {
    Restart();
    LeaveHotUpdate(persisted);
    CreateHotUpdate()->InitLocalVersion();
    EXPECT_EQ(GameConfig::LocalGameVersion(), Version(persisted)) << persisted;
    EXPECT_TRUE(fs::exists(StoredBundle("hero.ab"))) << persisted;
    EXPECT_TRUE(fs::exists(persistent / "AssetBundleMap.json")) << persisted;
  }
}

TEST_F(HotUpdateLocalVersionTest, ANewerInstalledPackageDiscardsTheOlderHotUpdate) {
  LeaveHotUpdate("1.0.5");
  AssetBundleMap::set_Mappings(
      {{"hero", Entry("hero.ab", "1.0.5", "1", "hot")}});  // as the asset module read it
  // 1.0.5 is below the built-in 1.1.0, so the persisted record loses and what the hot update
  // stored goes with it.
  CreateHotUpdate()->InitLocalVersion();

  EXPECT_EQ(GameConfig::LocalGameVersion(), Version("1.1.0", {"Level2"}));
  EXPECT_EQ(PersistedVersion(), Version("1.1.0", {"Level2"}));
  EXPECT_FALSE(fs::exists(persistent / "AssetBundleMap.json"));
  EXPECT_FALSE(fs::exists(StoredBundle("hero.ab")));
  // The folder loses its contents but must still exist afterwards.
  EXPECT_TRUE(fs::is_directory(persistent / "HotUpdate"));
  // Deleting the files is not enough: the mapping already in memory has to be replaced by the
  // built-in one too.
  EXPECT_EQ(AssetBundleMap::Mappings().at("hero").MD5, "builtin");
}

TEST_F(HotUpdateLocalVersionTest, AnUnreadablePersistedRecordFallsBackToTheBuiltInOne) {
  const std::string path = (persistent / "GameVersion.json").string();
  std::string jsonError;
  try {
    // The same cut-off text is parsed here to learn the parser's own message, so the expected log
    // line does not depend on its wording.
    Util::PlainJson::ToObject<GameVersion>("{\"Version\":");
  } catch (const std::exception& error) {
    jsonError = error.what();
  }
  struct Case {
    std::string text;
    std::string error;
  };
  // The first text fails while being parsed. The second parses, but "1.x" is no dotted number and
  // gives a fixed message instead.
  const Case cases[] = {
      {"{\"Version\":", "本地版本文件无法读取，使用内置版本：" + path + " ，错误：" + jsonError},
      {Util::PlainJson::ToJson(Version("1.x")),
       "本地版本文件无法读取，使用内置版本：" + path + " ，错误：版本号无效"},
  };
  for (const Case& c : cases) {
    Restart();
    log.Clear();
    WriteFile(path, c.text);
    CreateHotUpdate()->InitLocalVersion();
    EXPECT_TRUE(log.Contains(LogType::Error, c.error)) << c.error;
    EXPECT_EQ(GameConfig::LocalGameVersion(), Version("1.1.0", {"Level2"}));
    EXPECT_EQ(PersistedVersion(), Version("1.1.0", {"Level2"})) << "the broken copy is replaced";
  }
}

TEST_F(HotUpdateLocalVersionTest, RepairReturnsToTheInstalledPackage) {
  LeaveHotUpdate("1.2.0");
  // An installed package file and a partly fetched archive must both go. The settings file belongs
  // to neither and shows that the repair does not simply empty the persistent folder.
  WriteFile(persistent / "Package" / "AssetBundles" / "Android" / "level2.ab", "level2");
  WriteFile(persistent / "Package_Level2.zip", "half an archive");
  WriteFile(persistent / "settings.txt", "kept");
  HotUpdateManager* hot = CreateHotUpdate();
  hot->InitLocalVersion();
  AssetBundleMap::set_Mappings({{"hero", Entry("hero.ab", "1.2.0", "1", "hot")}});

  hot->GameRepairAssetClean();

  // is_empty throws for a path that does not exist, so these two lines also require both folders
  // to be there.
  EXPECT_TRUE(fs::is_empty(persistent / "HotUpdate"));
  EXPECT_TRUE(fs::is_empty(persistent / "Package"));
  // Repair leaves no persisted record behind, and the built-in version applies in memory. A later
  // InitLocalVersion would write the file again, as it does whenever the copy is missing.
  EXPECT_FALSE(fs::exists(persistent / "GameVersion.json"));
  EXPECT_FALSE(fs::exists(persistent / "AssetBundleMap.json"));
  EXPECT_FALSE(fs::exists(persistent / "Package_Level2.zip"));
  EXPECT_EQ(ReadFile(persistent / "settings.txt"), "kept");
  EXPECT_EQ(GameConfig::LocalGameVersion(), Version("1.1.0", {"Level2"}));
  EXPECT_EQ(AssetBundleMap::Mappings().at("hero").MD5, "builtin");
}

}  // namespace
}  // namespace CorvidFramework::test
