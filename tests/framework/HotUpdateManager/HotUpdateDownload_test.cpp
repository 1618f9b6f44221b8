// The hot update against a real content server (nginx on 127.0.0.1) serving a hand-made tree:
// fetching the remote records, downloading and verifying changed bundles, and what a run with
// failed files records.
#include <string>
#include <vector>

#include "framework/Runtime/Download/Downloader.hpp"
#include "framework/Runtime/Utility/UtilAlder.hpp"
#include "tests/support/framework/hot_update_fixture.hpp"
#include "tests/support/web/content_server.hpp"

namespace CorvidFramework::test {
namespace {

using alder::LogType;

// What the callbacks of one StartHotUpdate heard.
struct RunRecord {
  int completed = 0;
  int failed = 0;
  std::vector<float> progress;
  // The callbacks hold the address of this record, so it has to outlive the run they are passed
  // to.
  alder::Action<> Completed() {
    return [this] { ++completed; };
  }
  alder::Action<> Failure() {
    return [this] { ++failed; };
  }
  alder::Action<float> Progress() {
    return [this](float value) { progress.push_back(value); };
  }
};

// Serves bundles under HotUpdate_<version>/AssetBundles/Android and the two remote records at the
// root. The device side has version 1.0.0 with matching built-in records. A typical test fetches
// the records, checks, starts the update and pumps until the queue ends.
class HotUpdateDownloadTest : public HotUpdateTest {
 protected:
  void SetUp() override {
    HotUpdateTest::SetUp();
    served = folder / "served";
    Serve("HotUpdate_1.0.2/AssetBundles/Android/chars/hero.ab", kHero);
    Serve("HotUpdate_1.0.1/AssetBundles/Android/common.ab", kCommon);
    // The default remote map does not name this file; a test that wants a failed verification adds
    // an entry for it.
    Serve("HotUpdate_1.0.2/AssetBundles/Android/corrupt.ab", "not what the map says");
    // Has to run before the records are written, since they contain the server's address.
    server = std::make_unique<alder::test::ContentServer>(served.string());
    WriteBuiltInVersion(Version("1.0.0"));
    WriteBuiltInMap(LocalMap());
    // The digests of hero and common are computed from the served bytes, so those downloads
    // verify. The entry ui keeps the local digest u1 and has no file on the server, so fetching it
    // by mistake would fail with a 404.
    remoteMap = {
        {"hero", Entry("chars/hero.ab", "1.0.2", std::to_string(kHero.size()), Md5Of(kHero))},
        {"shared1", Entry("common.ab", "1.0.1", std::to_string(kCommon.size()), Md5Of(kCommon))},
        {"shared2", Entry("common.ab", "1.0.1", std::to_string(kCommon.size()), Md5Of(kCommon))},
        {"ui", Entry("ui.ab", "1.0.2", "2", "u1")}};
    ServeRecords();
    hot = CreateHotUpdate();
    hot->InitLocalVersion();
    // Gives the map in memory the same entries as the built-in file, so the check compares with a
    // known state.
    AssetBundleMap::set_Mappings(LocalMap());
  }

  static inline const std::string kHero = "hero bundle, version 1.0.2";
  static inline const std::string kCommon = "common bundle shared by two asset names";

  // Before the server exists the address is left empty; the writers below fill it in.
  GameVersion Version(const char* version) const {
    return GameVersion(version, server ? server->url() : "", true, std::vector<std::string>{"old"},
                       false, std::nullopt);
  }
  static AssetBundleMap::MappingTable LocalMap() {
    return {{"hero", Entry("chars/hero.ab", "1.0.0", "3", "h0")},
            {"shared1", Entry("common.ab", "1.0.0", "3", "c0")},
            {"shared2", Entry("common.ab", "1.0.0", "3", "c0")},
            {"ui", Entry("ui.ab", "1.0.0", "2", "u1")}};
  }
  void Serve(const std::string& path, const std::string& bytes) const {
    WriteFile(served / path, bytes);
  }
  // Writes a snapshot of remoteMap as JSON. A test that changes remoteMap must call this again and
  // then FetchRemote, or the manager keeps working with the old entries.
  void ServeRecords() {
    GameVersion remote = Version("1.0.2");
    remote.AssetRemoteAddress = server->url();
    Serve("GameVersion.json", Util::PlainJson::ToJson(remote));
    Serve("HotUpdate_AssetBundleMap.json", Util::PlainJson::ToJson(remoteMap));
  }
  void WriteBuiltInVersion(const GameVersion& version) {
    GameVersion withAddress = version;
    withAddress.AssetRemoteAddress = server->url();
    HotUpdateTest::WriteBuiltInVersion(withAddress);
  }

  // True means that the routine ended within the pump limit, not that its request succeeded: a 404
  // or unreadable JSON also ends it normally.
  static bool Run(alder::Routine routine) {
    alder::Coroutine running = Util::Alder::StartCoroutine(std::move(routine));
    return PumpUntil([&] { return !running.IsRunning(); });
  }
  // A failed assertion in here leaves this helper but not the calling test.
  void FetchRemote() {
    ASSERT_TRUE(Run(hot->InitRemoteVersion()));
    ASSERT_TRUE(Run(hot->InitAssetVersion()));
  }
  // Check, start and pump until the queue has ended.
  RunRecord UpdateNow() {
    RunRecord record;
    // Some tests have already called the check themselves; repeating it before the start must give
    // the same list.
    const auto [changed, size] = hot->CheckHotUpdate();
    hot->StartHotUpdate(changed, record.Completed(), record.Failure(), record.Progress());
    // A null downloader means nothing was queued, which counts as ended. The wait also keeps the
    // callbacks from outliving the local record they point to.
    EXPECT_TRUE(PumpUntil(
        [&] { return !hot->hotUpdateDownloader() || !hot->hotUpdateDownloader()->Downloading(); }));
    return record;
  }
  std::string BundleUrl(const std::string& relative) const {
    return server->url() + "/HotUpdate_" + relative;
  }
  // Counts lines, not occurrences, so a text found twice in one line counts once.
  int LinesContaining(const std::string& text) const {
    int count = 0;
    for (const std::string& line : log.Texts(LogType::Log))
      if (line.find(text) != std::string::npos) ++count;
    return count;
  }

  fs::path served;
  std::unique_ptr<alder::test::ContentServer> server;
  AssetBundleMap::MappingTable remoteMap;
  HotUpdateManager* hot = nullptr;
};

TEST_F(HotUpdateDownloadTest, AFullUpdateStoresVerifiedBundlesAndRecordsTheNewVersion) {
  FetchRemote();
  EXPECT_EQ(GameConfig::RemoteGameVersion().Version, "1.0.2");
  const auto [changed, size] = hot->CheckHotUpdate();
  // Two names share common.ab, and its size is added once.
  EXPECT_EQ(size, static_cast<std::int64_t>(kHero.size() + kCommon.size()));

  const RunRecord record = UpdateNow();

  EXPECT_EQ(record.completed, 1);
  EXPECT_EQ(record.failed, 0);
  ASSERT_FALSE(record.progress.empty());
  // Progress is reported on a scale up to 100, not 1, and the last report is the full value.
  EXPECT_EQ(record.progress.back(), 100.0f);
  EXPECT_EQ(ReadFile(StoredBundle("chars/hero.ab")), kHero);
  EXPECT_EQ(ReadFile(StoredBundle("common.ab")), kCommon);
  EXPECT_EQ(
      LinesContaining("开始获取热更资源...：" + BundleUrl("1.0.1/AssetBundles/Android/common.ab")),
      1)
      << "a bundle shared by two names is fetched once";
  // Downloads pass through a separate folder with the same layout; once a bundle is stored,
  // nothing of it remains there.
  EXPECT_FALSE(fs::exists(persistent / "HotUpdate" / "Downloading" / "AssetBundles" / "Android" /
                          "common.ab"));
  EXPECT_EQ(LinesContaining("所有热更资源获取完成！，用时："), 1);

  const GameVersion& local = GameConfig::LocalGameVersion();
  EXPECT_EQ(local.Version, "1.0.2");
  EXPECT_EQ(local.HotUpdateVersion, std::vector<std::string>{});
  // Memory and disk must agree, or a restart would begin from another state than the running game.
  EXPECT_EQ(PersistedVersion(), local);
  for (const char* name : {"hero", "shared1", "shared2"})
    EXPECT_EQ(AssetBundleMap::Mappings().at(name).Updated, "1");
  // Nothing was stored for ui, so it gets no mark.
  EXPECT_EQ(AssetBundleMap::Mappings().at("ui").Updated, std::nullopt);
  EXPECT_EQ(AssetBundleMap::Mappings().at("ui").Version, "1.0.0")
      << "the unchanged bundle keeps its folder";
  EXPECT_EQ(PersistedMap(), AssetBundleMap::Mappings());
  EXPECT_EQ(log.Count(LogType::Error), 0u);
}

TEST_F(HotUpdateDownloadTest, FailedFilesKeepTheVersionAndASecondUpdateFetchesTheRest) {
  // One entry fails on its content and the other on its request. The size of broken is left empty,
  // so the digest has to reveal the wrong bytes.
  remoteMap["broken"] = Entry("corrupt.ab", "1.0.2", "", Md5Of("the real bundle"));
  remoteMap["gone"] = Entry("missing.ab", "1.0.2", "5", "m1");
  ServeRecords();
  FetchRemote();

  const RunRecord first = UpdateNow();

  // Failure is called once for each failed file, and completion is not called at all when some
  // file failed.
  EXPECT_EQ(first.completed, 0);
  EXPECT_EQ(first.failed, 2);
  const std::string missingUrl = BundleUrl("1.0.2/AssetBundles/Android/missing.ab");
  EXPECT_TRUE(log.Contains(LogType::Error,
                           "获取热更资源失败。：" + missingUrl + "\nHTTP/1.1 404 Not Found"));
  EXPECT_TRUE(log.Contains(
      LogType::Error, "热更资源校验失败：" + BundleUrl("1.0.2/AssetBundles/Android/corrupt.ab")));
  EXPECT_FALSE(fs::exists(StoredBundle("corrupt.ab")))
      << "an unverified file never reaches the bundle folder";
  EXPECT_FALSE(fs::exists(persistent / "HotUpdate" / "Downloading" / "AssetBundles" / "Android" /
                          "corrupt.ab"));
  // Keeping the old version is what makes the next attempt possible: with equal versions the check
  // returns an empty list.
  EXPECT_EQ(GameConfig::LocalGameVersion().Version, "1.0.0");
  EXPECT_EQ(PersistedVersion().Version, "1.0.0");
  // Only the bundles that arrived are marked, with their new entries.
  EXPECT_EQ(AssetBundleMap::Mappings().at("hero").Updated, "1");
  EXPECT_EQ(AssetBundleMap::Mappings().at("hero").MD5, Md5Of(kHero));
  // The failed bundle is not added to the local map, so the next check still sees it as new.
  EXPECT_EQ(AssetBundleMap::Mappings().count("broken"), 0u);
  EXPECT_EQ(PersistedMap(), AssetBundleMap::Mappings());

  // The server is fixed; the same process updates again through the same queue.
  Core::Downloader* queue = hot->hotUpdateDownloader();
  Serve("HotUpdate_1.0.2/AssetBundles/Android/corrupt.ab", "the real bundle");
  Serve("HotUpdate_1.0.2/AssetBundles/Android/missing.ab", "found");
  // The earlier digest m1 matches no real content; now both the digest and the size of 5 belong to
  // the served bytes "found".
  remoteMap["gone"] = Entry("missing.ab", "1.0.2", "5", Md5Of("found"));
  ServeRecords();
  FetchRemote();
  const auto [changed, size] = hot->CheckHotUpdate();
  // The bundles that arrived in the first run are gone from the list, because their local entries
  // now carry the remote digests.
  EXPECT_EQ(changed,
            (HotUpdateManager::ChangedBundles{{"broken", "1.0.2/AssetBundles/Android/corrupt.ab"},
                                              {"gone", "1.0.2/AssetBundles/Android/missing.ab"}}));
  log.Clear();
  const RunRecord second = UpdateNow();

  EXPECT_EQ(hot->hotUpdateDownloader(), queue);
  // The two failures of the first run do not count against this one.
  EXPECT_EQ(second.completed, 1);
  EXPECT_EQ(second.failed, 0);
  EXPECT_EQ(GameConfig::LocalGameVersion().Version, "1.0.2");
  for (const char* name : {"hero", "shared1", "broken", "gone"})
    EXPECT_EQ(AssetBundleMap::Mappings().at(name).Updated, "1") << name;
  EXPECT_EQ(log.Count(LogType::Error), 0u);
}

// Stands for a run that stored its bundles but did not get to write the records. The check finds
// both files by digest and marks them, so the list is empty, yet starting with it still records
// the new version and map.
TEST_F(HotUpdateDownloadTest, BundlesStoredByAnEarlierRunAreRecordedWithoutFetching) {
  WriteFile(StoredBundle("chars/hero.ab"), kHero);
  WriteFile(StoredBundle("common.ab"), kCommon);
  FetchRemote();
  const auto [changed, size] = hot->CheckHotUpdate();
  ASSERT_TRUE(changed.empty());

  RunRecord record;
  hot->StartHotUpdate(changed, record.Completed(), record.Failure(), record.Progress());

  // No pumping took place, so completion was called inside StartHotUpdate.
  EXPECT_EQ(record.completed, 1);
  EXPECT_EQ(hot->hotUpdateDownloader(), nullptr) << "nothing queued";
  EXPECT_EQ(GameConfig::LocalGameVersion().Version, "1.0.2");
  EXPECT_EQ(AssetBundleMap::Mappings().at("hero").Updated, "1");
  EXPECT_EQ(AssetBundleMap::Mappings().at("shared2").Updated, "1");
}

TEST_F(HotUpdateDownloadTest, UnusableRemoteRecordsAreLoggedAndLeaveTheEarlierOnes) {
  const std::string versionUrl = server->url() + "/GameVersion.json";
  const std::string mapUrl = server->url() + "/HotUpdate_AssetBundleMap.json";
  // The JSON stops before its value, so the request succeeds and the parse fails. The map's
  // request fails instead, which covers both error paths.
  Serve("GameVersion.json", "{\"Version\":");
  fs::remove(served / "HotUpdate_AssetBundleMap.json");
  FetchRemote();

  // No fetch succeeded before, so the earlier records are the default ones.
  EXPECT_EQ(GameConfig::RemoteGameVersion(), GameVersion());
  EXPECT_TRUE(GameConfig::RemoteAssetBundleMap().empty());
  EXPECT_TRUE(log.Contains(LogType::Error,
                           "获取游戏资源版本失败：" + mapUrl + " ，错误：HTTP/1.1 404 Not Found"));
  bool parseLogged = false;
  // The end of the message comes from the parser, so the test compares the beginning.
  for (const std::string& line : log.Texts(LogType::Error))
    parseLogged |= line.starts_with("解析游戏远程版本失败：" + versionUrl + " ，错误：");
  EXPECT_TRUE(parseLogged);
  EXPECT_TRUE(hot->CheckHotUpdate().first.empty());

  // Both switches off: no request at all.
  log.Clear();
  // The server still has the broken version record and no map, so a request would log an error
  // again; a count of zero shows that none was made.
  GameConfig::LocalGameVersion().EnableHotUpdate = false;
  FetchRemote();
  EXPECT_EQ(log.Count(LogType::Error), 0u);
}

TEST_F(HotUpdateDownloadTest, StartingWithHotUpdateOffOrAnEmptyMapCompletesAtOnce) {
  GameConfig::LocalGameVersion().EnableHotUpdate = false;
  RunRecord record;
  // The first call lists a bundle and the second none. Both complete within the call, without
  // pumping, and leave the version as it was.
  hot->StartHotUpdate({{"hero", "1.0.2/AssetBundles/Android/chars/hero.ab"}}, record.Completed(),
                      record.Failure());
  hot->StartHotUpdate({}, record.Completed(), record.Failure());
  EXPECT_EQ(record.completed, 2);
  EXPECT_EQ(hot->hotUpdateDownloader(), nullptr);
  EXPECT_EQ(GameConfig::LocalGameVersion().Version, "1.0.0");
}

TEST_F(HotUpdateDownloadTest, UnsafeChangedPathsAreRefused) {
  FetchRemote();
  RunRecord record;
  // The list bypasses CheckHotUpdate, so StartHotUpdate has to validate the paths itself. The
  // first path leaves 1.0.2 with one step up and climbs two levels further; the second begins with
  // x, which is not a version. Each refused entry reports one failure.
  hot->StartHotUpdate(
      {{"hero", "1.0.2/../../../GameVersion.json"}, {"ui", "x/AssetBundles/Android/ui.ab"}},
      record.Completed(), record.Failure());
  EXPECT_EQ(record.failed, 2);
  EXPECT_EQ(record.completed, 0);
  EXPECT_TRUE(
      log.Contains(LogType::Error, "热更资源路径无效：hero ：1.0.2/../../../GameVersion.json"));
  EXPECT_TRUE(log.Contains(LogType::Error, "热更资源路径无效：ui ：x/AssetBundles/Android/ui.ab"));
}

}  // namespace
}  // namespace CorvidFramework::test
