// Which bundles of the remote map a hot update fetches, what they weigh, and what the check
// carries over into the remote map; invalid remote data means no update.
#include <string>
#include <vector>

#include "tests/support/framework/hot_update_fixture.hpp"

namespace CorvidFramework::test {
namespace {

using alder::LogType;

// Each test starts at local version 1.0.0 and remote version 1.0.2, so a check gets past the
// version comparison and the maps the test sets decide the result. Both maps are put straight into
// memory; this class starts no server.
class HotUpdateCheckTest : public HotUpdateTest {
 protected:
  void SetUp() override {
    HotUpdateTest::SetUp();
    hot = CreateHotUpdate();
    SetVersions("1.0.0", "1.0.2");
    // Cleared last, so error counts in the tests cover their own calls and not the setup.
    log.Clear();
  }
  // The remote record is a copy of the local one with another Version, so the two differ in
  // nothing else. A nullopt gives a record without a version.
  static void SetVersions(std::optional<std::string> local, std::optional<std::string> remote) {
    GameVersion localVersion(local, "http://cdn", true, std::vector<std::string>{}, false,
                             std::nullopt);
    GameConfig::set_LocalGameVersion(localVersion);
    GameVersion remoteVersion = localVersion;
    remoteVersion.Version = remote;
    GameConfig::set_RemoteGameVersion(remoteVersion);
  }

  HotUpdateManager* hot = nullptr;
};

// The digest decides, not the version: ui has a newer remote version but the same digest u1 and is
// not listed. The name fresh is listed because the local map lacks it.
TEST_F(HotUpdateCheckTest, ChangedBundlesAreListedAndEachBundleFileWeighedOnce) {
  Mapping unchanged = Entry("ui.ab", "1.0.0", "9", "u1");
  unchanged.Updated = "1";
  unchanged.Package = "Level2";
  AssetBundleMap::set_Mappings({{"hero", Entry("chars/hero.ab", "1.0.0", "90", "h0")},
                                {"shared1", Entry("common.ab", "1.0.0", "40", "c0")},
                                {"shared2", Entry("common.ab", "1.0.0", "40", "c0")},
                                {"ui", unchanged}});
  GameConfig::set_RemoteAssetBundleMap({{"hero", Entry("chars/hero.ab", "1.0.2", "100", "h1")},
                                        {"shared1", Entry("common.ab", "1.0.1", "50", "c1")},
                                        {"shared2", Entry("common.ab", "1.0.1", "50", "c1")},
                                        {"fresh", Entry("fresh.ab", "1.0.2", "", "f1")},
                                        {"ui", Entry("ui.ab", "1.0.2", "9", "u1")}});

  const auto [changed, size] = hot->CheckHotUpdate();

  // Each path starts with the entry's own version, so common.ab is looked for under 1.0.1 although
  // the remote game version is 1.0.2.
  EXPECT_EQ(changed, (HotUpdateManager::ChangedBundles{
                         {"fresh", "1.0.2/AssetBundles/Android/fresh.ab"},
                         {"hero", "1.0.2/AssetBundles/Android/chars/hero.ab"},
                         {"shared1", "1.0.1/AssetBundles/Android/common.ab"},
                         {"shared2", "1.0.1/AssetBundles/Android/common.ab"}}));
  // Weighing by name would count common.ab twice and give 200.
  EXPECT_EQ(size, 150) << "hero 100 + common 50 once + fresh (no size) 0";
  // The unchanged bundle stays where the local copy is: its version folder, place and mark.
  const Mapping& ui = GameConfig::RemoteAssetBundleMap().at("ui");
  // The remote entry said 1.0.2 before the call, so the check rewrites the remote map in place.
  EXPECT_EQ(ui.Version, "1.0.0");
  EXPECT_EQ(ui.Updated, "1");
  EXPECT_EQ(ui.Package, "Level2");
  EXPECT_EQ(log.Count(LogType::Error), 0u);
}

// Being on disk is not enough: the content must hash to the remote digest. Here hero does, while
// map holds older bytes and is listed.
TEST_F(HotUpdateCheckTest, AStoredBundleWithTheRemoteDigestIsMarkedAndNotFetched) {
  WriteFile(StoredBundle("hero.ab"), "new hero");
  WriteFile(StoredBundle("map.ab"), "stale map");
  AssetBundleMap::set_Mappings({{"hero", Entry("hero.ab", "1.0.0", "5", "old")},
                                {"map", Entry("map.ab", "1.0.0", "5", "old")}});
  GameConfig::set_RemoteAssetBundleMap({{"hero", Entry("hero.ab", "1.0.2", "8", Md5Of("new hero"))},
                                        {"map", Entry("map.ab", "1.0.2", "7", Md5Of("new map"))}});

  const auto [changed, size] = hot->CheckHotUpdate();

  EXPECT_EQ(changed,
            (HotUpdateManager::ChangedBundles{{"map", "1.0.2/AssetBundles/Android/map.ab"}}));
  EXPECT_EQ(size, 7);
  // The check itself sets this mark, before any update starts, so a later start can record the
  // bundle without a download.
  EXPECT_EQ(GameConfig::RemoteAssetBundleMap().at("hero").Updated, "1");
  EXPECT_EQ(GameConfig::RemoteAssetBundleMap().at("map").Updated, std::nullopt);
}

TEST_F(HotUpdateCheckTest, NothingToDoGivesAnEmptyResult) {
  struct Case {
    const char* what;
    bool enable;
    const char* remoteVersion;
    bool remoteMap;
  };
  // Each row has one reason to stop. The form 1.0 compares equal to 1.0.0, and 0.9.9 shows that an
  // older remote does not cause a downgrade.
  const Case cases[] = {{"hot update off", false, "1.0.2", true},
                        {"no remote map", true, "1.0.2", false},
                        {"same version", true, "1.0.0", true},
                        {"same version, other form", true, "1.0", true},
                        {"older remote", true, "0.9.9", true}};
  for (const Case& c : cases) {
    // Builds a fresh local record, so the switch turned off by the first row does not carry over
    // into the next ones.
    SetVersions("1.0.0", c.remoteVersion);
    GameConfig::LocalGameVersion().EnableHotUpdate = c.enable;
    // Emptied first, or the row without a remote map would still see the entry of the row before
    // it.
    GameConfig::set_RemoteAssetBundleMap({});
    if (c.remoteMap)
      GameConfig::set_RemoteAssetBundleMap({{"hero", Entry("hero.ab", "1.0.2", "100", "h1")}});
    const auto [changed, size] = hot->CheckHotUpdate();
    EXPECT_TRUE(changed.empty()) << c.what;
    EXPECT_EQ(size, 0) << c.what;
  }
  // These are ordinary outcomes, so unlike invalid remote data they log no error.
  EXPECT_EQ(log.Count(LogType::Error), 0u);
}

TEST_F(HotUpdateCheckTest, InvalidRemoteDataMeansNoUpdateWithALoggedError) {
  struct Case {
    std::optional<std::string> remoteVersion;
    Mapping entry;
    const char* error;
  };
  // Each row breaks one thing. In the first two the entry is good and the version is not; in the
  // rest the version is good and the entry has a bad size, version or path, or is empty. The
  // twenty-digit version does not fit in 64 bits.
  const Case cases[] = {
      {std::nullopt, Entry("hero.ab", "1.0.2", "1", "h"), "远程版本号无效：null"},
      {"1.x", Entry("hero.ab", "1.0.2", "1", "h"), "远程版本号无效：1.x"},
      {"1.0.2", Entry("hero.ab", "1.0.2", "12a", "h"), "远程资源清单条目无效：hero"},
      {"1.0.2", Entry("hero.ab", "1.0.2", "-1", "h"), "远程资源清单条目无效：hero"},
      {"1.0.2", Entry("hero.ab", "99999999999999999999", "1", "h"), "远程资源清单条目无效：hero"},
      {"1.0.2", Entry("../../GameVersion.json", "1.0.2", "1", "h"), "远程资源清单条目无效：hero"},
      {"1.0.2", Entry("/etc/hero.ab", "1.0.2", "1", "h"), "远程资源清单条目无效：hero"},
      {"1.0.2", Entry("chars\\hero.ab", "1.0.2", "1", "h"), "远程资源清单条目无效：hero"},
      {"1.0.2", Entry("hero.ab", "../1", "1", "h"), "远程资源清单条目无效：hero"},
      {"1.0.2", Mapping(), "远程资源清单条目无效：hero"},
  };
  for (const Case& c : cases) {
    log.Clear();
    SetVersions("1.0.0", c.remoteVersion);
    GameConfig::set_RemoteAssetBundleMap({{"hero", c.entry}});
    // Declared outside the macro because the assertions after it need the result.
    std::pair<HotUpdateManager::ChangedBundles, std::int64_t> result;
    ASSERT_NO_THROW(result = hot->CheckHotUpdate()) << c.error;
    EXPECT_TRUE(result.first.empty()) << c.error;
    EXPECT_EQ(result.second, 0) << c.error;
    EXPECT_TRUE(log.Contains(LogType::Error, c.error)) << c.error;
  }
}

TEST_F(HotUpdateCheckTest, SizesTooLargeToSumAreInvalid) {
  // The size of a is the largest signed 64-bit value, so adding the 1 of b overflows. The error
  // names b, the entry that no longer fits, and the whole result is dropped, a included.
  GameConfig::set_RemoteAssetBundleMap({{"a", Entry("a.ab", "1.0.2", "9223372036854775807", "a")},
                                        {"b", Entry("b.ab", "1.0.2", "1", "b")}});
  const auto [changed, size] = hot->CheckHotUpdate();
  EXPECT_TRUE(changed.empty());
  EXPECT_EQ(size, 0);
  EXPECT_TRUE(log.Contains(LogType::Error, "远程资源清单条目无效：b"));
}

}  // namespace
}  // namespace CorvidFramework::test
