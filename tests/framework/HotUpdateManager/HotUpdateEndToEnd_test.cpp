// The whole update path against nginx on 127.0.0.1, serving what alder-pack built from the test
// content set (v1 installed on the device, v2 on the server): first install with a
// sub-package, an update of the two changed bundles, files that are missing or corrupt on the
// server, a cut and resumed archive download, a server that ignores Range, a process killed
// between the record writes, and restarts of the process between steps (every module and record
// gone, the persisted state read from disk).
#include <string>
#include <vector>

#include "engine/assets/text_asset.hpp"
#include "framework/Launcher/FCorvid.hpp"
#include "framework/Runtime/AssetManager/AssetBundleManager/AssetBundleHelper.hpp"
#include "framework/Runtime/AssetManager/AssetManager.hpp"
#include "framework/Runtime/Download/DownloadManager.hpp"
#include "framework/Runtime/Download/Downloader.hpp"
#include "framework/Runtime/HotUpdateManager/HotUpdateRecords.hpp"
#include "framework/Runtime/Utility/UtilAlder.hpp"
#include "tests/support/framework/hot_update_fixture.hpp"
#include "tests/support/framework/tool_runner.hpp"
#include "tests/support/web/content_server.hpp"

namespace CorvidFramework::test {
namespace {

using alder::LogType;
using Core::AssetManager;
using Core::ModuleCenter;

// Pump limit for a package install; reaching it fails the wait instead of hanging the suite.
constexpr int kWorkerFrames = 400000;
const fs::path kContentSet = fs::path(ALDER_SOURCE_DIR) / "tests" / "data" / "pack";

// Collects the callbacks of one hot update or package install. They capture its address, so it
// must stay alive until the run has ended.
struct Outcome {
  int completed = 0;
  int failed = 0;
  alder::Action<> Completed() {
    return [this] { ++completed; };
  }
  alder::Action<> Failure() {
    return [this] { ++failed; };
  }
  // True from the first callback on. A hot update can report several failures, one for each file,
  // so UpdateBundles waits for the queue to end and does not use this.
  bool Ended() const { return completed + failed > 0; }
};

// Builds the content once for the suite, then gives each test its own copy of the server tree and
// a device with v1 installed. Launch plays the start of the game and Restart its end, so what
// passes between two launches is what lies on disk.
class HotUpdateEndToEndTest : public HotUpdateTest {
 protected:
  // Built once: v1 and v2 into one server tree, as the content build does.
  static void SetUpTestSuite() {
    built = new TempFolder("corvid-hotupdate-pack");
    // The order matters: v2 is built against the bundle map that v1 wrote. Both go into one server
    // tree, so bundles of 1.0.0 and 1.0.1 lie side by side while the records at its root are those
    // of v2.
    for (const char* version : {"v1", "v2"}) {
      std::vector<std::string> arguments{
          ALDER_PACK_EXE, "build",
          "--rules",      (kContentSet / version / "rules.json").string(),
          "--out",        *built / version,
          "--server",     *built / "server",
          "--remote",     "http://placeholder"};
      if (std::string(version) == "v2")
        arguments.insert(arguments.end(),
                         {"--previous", *built / "v1/Resources/AssetBundleMap.json"});
      // Kept for the message of the assertion in SetUp, where a failed build first shows.
      buildOutput += RunTool(arguments).output;
    }
  }
  static void TearDownTestSuite() {
    delete built;
    built = nullptr;
  }

  void SetUp() override {
    HotUpdateTest::SetUp();
    ASSERT_TRUE(fs::exists(Built("server/HotUpdate_1.0.1/AssetBundles/Android/ui.bundle")))
        << buildOutput;
    served = folder / "served";
    // A copy for each test, because tests delete and corrupt served files and the built tree is
    // shared by the suite.
    fs::copy(Built("server"), served, fs::copy_options::recursive);
    server = std::make_unique<alder::test::ContentServer>(served.string(), kSlowRate);
    // The device has v1 installed, pointed at this server.
    fs::copy(Built("v1/Resources"), resources,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // The build used a placeholder address, since the server's real one is known only once it
    // runs. It has to be replaced before Launch reads the record.
    GameVersion builtIn =
        Util::PlainJson::ToObject<GameVersion>(ReadFile(resources / "GameVersion.json"));
    builtIn.AssetRemoteAddress = server->url();
    WriteBuiltInVersion(builtIn);
    alder::Application::SetStreamingAssetsPath(Built("v1/StreamingAssets").string());
    Core::AssetBundleHelper::ResetForTests();
    Launch();
  }
  void TearDown() override { HotUpdateTest::TearDown(); }

  static fs::path Built(const std::string& relative) { return fs::path(built->path()) / relative; }

  // The start of the game: the launch rows, then the application's first steps.
  void Launch() {
    // Launch runs both after the fixture's setup and after a restart, so it binds a host only when
    // none is bound.
    if (!ModuleCenter::GetBehaviourIfBound()) BindHost();
    // These pointers are replaced at each launch. After a restart, tests must go through the
    // members and not keep an older pointer.
    hot = ModuleCenter::CreateModule<HotUpdateManager>();
    assets = ModuleCenter::CreateModule<AssetManager>();
    FCorvid::set_Download(ModuleCenter::CreateModule<Core::DownloadManager>());
    // The local record comes first, because it holds the address from which the remote records are
    // fetched.
    hot->InitLocalVersion();
    ASSERT_TRUE(RunRoutine(hot->InitRemoteVersion()));
    ASSERT_TRUE(RunRoutine(hot->InitAssetVersion()));
  }
  void RestartAndLaunch() {
    Restart();
    Launch();
  }
  // The server's records at v1 (its tree keeps the v2 bundles; nothing points at them).
  void ServeV1Records() const {
    // Changes files on the server only. Launch has already fetched the v2 records, so the caller
    // must run both remote routines again.
    fs::copy_file(Built("v1/Resources/GameVersion.json"), served / "GameVersion.json",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(Built("v1/Resources/AssetBundleMap.json"),
                  served / "HotUpdate_AssetBundleMap.json", fs::copy_options::overwrite_existing);
  }

  static bool RunRoutine(alder::Routine routine) {
    alder::Coroutine running = Util::Alder::StartCoroutine(std::move(routine));
    return PumpUntil([&] { return !running.IsRunning(); });
  }
  Outcome UpdateBundles() {
    Outcome outcome;
    const auto [changed, size] = hot->CheckHotUpdate();
    hot->StartHotUpdate(changed, outcome.Completed(), outcome.Failure());
    EXPECT_TRUE(PumpUntil(
        [&] { return !hot->hotUpdateDownloader() || !hot->hotUpdateDownloader()->Downloading(); }));
    return outcome;
  }
  // Waits for a callback and not for the downloader, since the archive still has to be unpacked
  // after it has arrived.
  Outcome InstallPackage(const std::string& name) {
    Outcome outcome;
    hot->StartPackageUpdate(hot->CheckPackageUpdate({name}), outcome.Completed(),
                            outcome.Failure());
    EXPECT_TRUE(PumpUntil([&] { return outcome.Ended(); }, kWorkerFrames));
    return outcome;
  }
  std::string TextOf(const std::string& assetName) {
    auto* asset = assets->Load<alder::TextAsset>(assetName);
    // The marker tells a failed load from an asset whose text is empty.
    return asset ? asset->text() : "<none>";
  }
  static std::string ContentText(const char* version, const char* path) {
    return ReadFile(kContentSet / version / path);
  }
  // Reads the tree as it is now, so a test that damages a served file has to take the original
  // bytes first.
  std::string ServedBundle(const std::string& version, const std::string& name) const {
    return ReadFile(served / ("HotUpdate_" + version) / "AssetBundles" / "Android" / name);
  }
  // Partial and finished downloads share this path, so the file's length tells how much has
  // arrived. The archive stays here after a successful install.
  fs::path ArchiveStored() const { return persistent / "Package_extra.zip"; }

  // Rate given to the content server, low enough that a download under /slow can be cut while part
  // of the archive is still missing.
  static constexpr std::uint64_t kSlowRate = 64;
  static inline TempFolder* built = nullptr;
  static inline std::string buildOutput;
  fs::path served;
  std::unique_ptr<alder::test::ContentServer> server;
  HotUpdateManager* hot = nullptr;
  AssetManager* assets = nullptr;
};

TEST_F(HotUpdateEndToEndTest, FirstInstallFindsNothingToUpdateAndInstallsTheSubPackage) {
  ServeV1Records();
  // Replaces the v2 records that Launch fetched with the v1 records just put on the server.
  ASSERT_TRUE(RunRoutine(hot->InitRemoteVersion()));
  ASSERT_TRUE(RunRoutine(hot->InitAssetVersion()));
  EXPECT_EQ(PersistedVersion().Version, "1.0.0");
  EXPECT_TRUE(hot->CheckHotUpdate().first.empty());
  // An update with nothing to fetch still calls completion once.
  const Outcome update = UpdateBundles();
  EXPECT_EQ(update.completed, 1);
  EXPECT_EQ(GameConfig::LocalGameVersion().Version, "1.0.0");

  const Outcome install = InstallPackage("extra");

  EXPECT_EQ(install.completed, 1);
  EXPECT_EQ(ReadFile(persistent / "Package" / "AssetBundles" / "Android" / "extra.bundle"),
            ServedBundle("1.0.0", "extra.bundle"));
  // SubPackage lists the packages still to be installed, so it is empty after the install.
  EXPECT_EQ(PersistedVersion().SubPackage, std::vector<std::string>{});
  // One asset comes from the installed package and the other from the built-in content, so the
  // install has not disturbed ordinary loading.
  EXPECT_EQ(TextOf("bonus"), ContentText("v1", "extra/bonus.txt"));
  EXPECT_EQ(TextOf("title"), ContentText("v1", "ui/title.txt"));
}

TEST_F(HotUpdateEndToEndTest, AnUpdateOfTwoChangedBundlesIsUsedAndSurvivesARestart) {
  const auto [changed, size] = hot->CheckHotUpdate();
  // Three asset names but two files: button and title are both in ui.bundle, whose size therefore
  // counts once in the total below.
  EXPECT_EQ(changed,
            (HotUpdateManager::ChangedBundles{{"button", "1.0.1/AssetBundles/Android/ui.bundle"},
                                              {"jump", "1.0.1/AssetBundles/Android/audio.bundle"},
                                              {"title", "1.0.1/AssetBundles/Android/ui.bundle"}}));
  EXPECT_EQ(size, static_cast<std::int64_t>(ServedBundle("1.0.1", "ui.bundle").size() +
                                            ServedBundle("1.0.1", "audio.bundle").size()));

  const Outcome update = UpdateBundles();

  EXPECT_EQ(update.completed, 1);
  EXPECT_EQ(update.failed, 0);
  EXPECT_EQ(ReadFile(StoredBundle("ui.bundle")), ServedBundle("1.0.1", "ui.bundle"));
  EXPECT_EQ(ReadFile(StoredBundle("audio.bundle")), ServedBundle("1.0.1", "audio.bundle"));
  // This bundle did not change between v1 and v2, so it was not fetched.
  EXPECT_FALSE(fs::exists(StoredBundle("common.bundle")));
  // The new content is served in the same process, before any restart.
  EXPECT_EQ(TextOf("title"), ContentText("v2", "ui/title.txt"));

  RestartAndLaunch();

  EXPECT_EQ(GameConfig::LocalGameVersion().Version, "1.0.1");
  EXPECT_EQ(AssetBundleMap::Mappings().at("title").Updated, "1");
  // The persisted version now equals the server's, so there is nothing to do.
  EXPECT_TRUE(hot->CheckHotUpdate().first.empty());
  EXPECT_EQ(TextOf("title"), ContentText("v2", "ui/title.txt"));
  EXPECT_EQ(log.Texts(LogType::Error), std::vector<std::string>{});
}

TEST_F(HotUpdateEndToEndTest, MissingAndCorruptBundlesKeepTheOldVersionUntilTheServerIsFixed) {
  const fs::path audio = served / "HotUpdate_1.0.1" / "AssetBundles" / "Android" / "audio.bundle";
  // Saved before the file is removed, for building the corrupt copy and for restoring the file at
  // the end.
  const std::string audioBytes = ReadFile(audio);
  fs::remove(audio);

  const Outcome first = UpdateBundles();  // audio answers 404, ui arrives

  EXPECT_EQ(first.completed, 0);
  EXPECT_EQ(first.failed, 1);
  EXPECT_TRUE(log.Contains(
      LogType::Error,
      "获取热更资源失败。：" + server->url() +
          "/HotUpdate_1.0.1/AssetBundles/Android/audio.bundle\nHTTP/1.1 404 Not Found"));
  EXPECT_EQ(GameConfig::LocalGameVersion().Version, "1.0.0");
  EXPECT_EQ(TextOf("title"), ContentText("v2", "ui/title.txt")) << "what arrived is used";

  RestartAndLaunch();
  EXPECT_EQ(GameConfig::LocalGameVersion().Version, "1.0.0");
  // The map saved after the failed run already has the ui entries, so after the restart the
  // missing audio bundle alone is listed.
  EXPECT_EQ(
      hot->CheckHotUpdate().first,
      (HotUpdateManager::ChangedBundles{{"jump", "1.0.1/AssetBundles/Android/audio.bundle"}}));
  std::string corrupt = audioBytes;
  // Changing one byte keeps the length, so a size comparison would pass and the digest has to
  // catch it.
  corrupt[corrupt.size() / 2] ^= 0x5a;
  WriteFile(audio, corrupt);
  log.Clear();

  const Outcome second = UpdateBundles();

  EXPECT_EQ(second.failed, 1);
  EXPECT_TRUE(log.Contains(
      LogType::Error,
      "热更资源校验失败：" + server->url() + "/HotUpdate_1.0.1/AssetBundles/Android/audio.bundle"));
  EXPECT_FALSE(fs::exists(StoredBundle("audio.bundle")));
  EXPECT_EQ(GameConfig::LocalGameVersion().Version, "1.0.0");

  WriteFile(audio, audioBytes);
  // No relaunch is needed: the remote records in memory were right all along, and only the served
  // file was wrong.
  const Outcome third = UpdateBundles();

  EXPECT_EQ(third.completed, 1);
  EXPECT_EQ(ReadFile(StoredBundle("audio.bundle")), audioBytes);
  EXPECT_EQ(GameConfig::LocalGameVersion().Version, "1.0.1");
  EXPECT_EQ(PersistedVersion().Version, "1.0.1");
}

TEST_F(HotUpdateEndToEndTest, ACutArchiveDownloadIsResumedAfterARestart) {
  const std::string archive = ReadFile(served / "Package_extra.zip");
  GameConfig::LocalGameVersion().AssetRemoteAddress = server->url() + "/slow";
  Outcome cut;
  // Called directly and not through InstallPackage, which would pump to the end and leave no
  // moment to cancel.
  hot->StartPackageUpdate({"extra"}, cut.Completed(), cut.Failure());
  // Waits until some bytes are on disk, so the cancel hits a transfer that has begun.
  ASSERT_TRUE(PumpUntil(
      [&] { return fs::exists(ArchiveStored()) && fs::file_size(ArchiveStored()) > 0; }, 40000));
  hot->packageDownloader()->CancelDownload();
  // The failure callback may come after the cancel call returns, so the test pumps for it.
  ASSERT_TRUE(PumpUntil([&] { return cut.Ended(); }));
  EXPECT_EQ(cut.failed, 1);
  EXPECT_EQ(cut.completed, 0);
  const std::uintmax_t kept = fs::file_size(ArchiveStored());
  // Had the whole archive arrived, there would be nothing left to resume and the test would prove
  // nothing.
  ASSERT_LT(kept, archive.size());
  // The kept part must be an exact prefix, or continuing at its length would produce a broken
  // archive.
  EXPECT_EQ(ReadFile(ArchiveStored()), archive.substr(0, kept));

  RestartAndLaunch();
  // The cut download leaves the package pending, so the next check offers it again.
  EXPECT_EQ(GameConfig::LocalGameVersion().SubPackage, std::vector<std::string>{"extra"});
  const Outcome resumed = InstallPackage("extra");

  EXPECT_EQ(resumed.completed, 1);
  EXPECT_EQ(ReadFile(ArchiveStored()), archive);
  EXPECT_EQ(TextOf("bonus"), ContentText("v1", "extra/bonus.txt"));
}

// The completion step writes the bundle map and the version record. Whichever prefix of those
// writes reached the disk before the process died, the next start ends on the new version
// serving the new content, and stays there.
TEST_F(HotUpdateEndToEndTest, AProcessKilledBetweenTheRecordWritesIsRepairedAtTheNextStart) {
  for (int written : {0, 1, 2}) {
    SCOPED_TRACE("killed after " + std::to_string(written) + " of the record writes");
    // The modules go first, then the folder is wiped, so each round begins as a fresh install and
    // no running module sees its files vanish.
    Restart();
    fs::remove_all(persistent);
    fs::create_directories(persistent);
    Launch();
    int writes = 0;
    // The hook answers true for the first writes and false afterwards. With written at 1, the
    // first call compares 0 < 1 and lets the write through, and the second compares 1 < 1 and
    // drops it.
    Core::HotUpdateRecords::SetPersistHookForTests(
        [&](const std::string&) { return writes++ < written; });
    UpdateBundles();
    // Both writes are attempted even when the first was dropped, so each round covers the same
    // completion step.
    EXPECT_EQ(writes, 2);

    RestartAndLaunch();
    // With no record written, the stored bundles are found again by digest. With both written, the
    // list is empty because the versions match. Completion is called in either case.
    const Outcome repair = UpdateBundles();

    EXPECT_EQ(repair.completed, 1);
    EXPECT_EQ(TextOf("title"), ContentText("v2", "ui/title.txt"));
    EXPECT_EQ(PersistedVersion().Version, "1.0.1");
    ASSERT_TRUE(fs::exists(persistent / "AssetBundleMap.json"));
    EXPECT_EQ(PersistedMap().at("title").Updated, "1");
    // A second restart shows that the repair itself reached the disk.
    RestartAndLaunch();
    EXPECT_TRUE(hot->CheckHotUpdate().first.empty());
    EXPECT_EQ(TextOf("title"), ContentText("v2", "ui/title.txt"));
    EXPECT_EQ(log.Texts(LogType::Error), std::vector<std::string>{});
  }
}

// A persisted map that cannot be read gives way to the built-in one (the old content); the
// version recorded with it goes too, so the next check compares with the server again and
// finds the stored bundles.
TEST_F(HotUpdateEndToEndTest, AnUnreadablePersistedMapSendsTheNextCheckBackToTheServer) {
  ASSERT_EQ(UpdateBundles().completed, 1);
  // Eight bytes that end where a value should begin, which is why the parser below reports byte 9,
  // one past the end.
  WriteFile(persistent / "AssetBundleMap.json", "{\"Hero\":");
  log.Clear();

  RestartAndLaunch();

  EXPECT_EQ(log.Texts(LogType::Error),
            std::vector<std::string>{"AssetBundleMap读取失败，改用内置的AssetBundleMap：" +
                                     (persistent / "AssetBundleMap.json").string() +
                                     " Invalid JSON text at byte 9."});
  // If the version had stayed at 1.0.1, the check would see equal versions and the old content
  // would remain in use.
  EXPECT_EQ(GameConfig::LocalGameVersion().Version, "1.0.0");
  EXPECT_EQ(TextOf("title"), ContentText("v1", "ui/title.txt"));
  const Outcome repair = UpdateBundles();
  EXPECT_EQ(repair.completed, 1);
  EXPECT_EQ(TextOf("title"), ContentText("v2", "ui/title.txt"));
  EXPECT_EQ(PersistedVersion().Version, "1.0.1");
  EXPECT_EQ(PersistedMap().at("title").Updated, "1");
}

// A stored bundle damaged on the device: the load that meets it fails, the file goes aside, the
// same run falls back to the packaged copy, and the next start's check fetches it again.
TEST_F(HotUpdateEndToEndTest, ADamagedHotUpdateBundleIsFetchedAgainByTheNextCheck) {
  ASSERT_EQ(UpdateBundles().completed, 1);
  std::string damaged = ReadFile(StoredBundle("ui.bundle"));
  // One changed byte in a file of the same length, which the CRC comparison finds when the bundle
  // is loaded.
  damaged[damaged.size() / 2] ^= 0x5a;
  WriteFile(StoredBundle("ui.bundle"), damaged);
  // The restart makes the next load read the damaged file instead of a bundle already in memory.
  RestartAndLaunch();
  log.Clear();

  EXPECT_EQ(TextOf("title"), "<none>");
  const std::string path = StoredBundle("ui.bundle").string();
  EXPECT_EQ(log.Texts(LogType::Error),
            std::vector<std::string>{"Asset bundle '" + path + "' is damaged: CRC mismatch"});
  EXPECT_EQ(log.Texts(LogType::Warning),
            std::vector<std::string>{"本地资源包已损坏，已移出，将重新下载：" + path});
  // The file is moved with its bytes intact, not deleted, and so no longer blocks its place in the
  // bundle folder.
  EXPECT_EQ(ReadFile(persistent / "HotUpdate" / "Damaged" / "ui.bundle"), damaged);
  EXPECT_FALSE(fs::exists(StoredBundle("ui.bundle")));
  EXPECT_EQ(TextOf("title"), ContentText("v1", "ui/title.txt"));
  // The version on disk goes back as well; otherwise the next start would find equal versions and
  // fetch nothing.
  EXPECT_EQ(PersistedVersion().Version, "1.0.0");

  RestartAndLaunch();
  // Both names in ui.bundle are listed although the test loaded only title. The name jump is
  // absent, because audio.bundle is still stored and intact.
  EXPECT_EQ(hot->CheckHotUpdate().first,
            (HotUpdateManager::ChangedBundles{{"button", "1.0.1/AssetBundles/Android/ui.bundle"},
                                              {"title", "1.0.1/AssetBundles/Android/ui.bundle"}}));
  EXPECT_EQ(UpdateBundles().completed, 1);
  EXPECT_EQ(ReadFile(StoredBundle("ui.bundle")), ServedBundle("1.0.1", "ui.bundle"));
  EXPECT_EQ(TextOf("title"), ContentText("v2", "ui/title.txt"));
  EXPECT_EQ(PersistedVersion().Version, "1.0.1");
  EXPECT_EQ(PersistedMap().at("jump").Updated, "1");
}

TEST_F(HotUpdateEndToEndTest, ADamagedSubPackageBundleIsInstalledAgain) {
  ASSERT_EQ(InstallPackage("extra").completed, 1);
  const fs::path stored = persistent / "Package" / "AssetBundles" / "Android" / "extra.bundle";
  std::string damaged = ReadFile(stored);
  // Cutting the file in half damages it in another way than a changed byte: the load already fails
  // on the index size.
  damaged.resize(damaged.size() / 2);
  WriteFile(stored, damaged);
  RestartAndLaunch();
  log.Clear();

  EXPECT_EQ(TextOf("bonus"), "<none>");
  EXPECT_EQ(log.Texts(LogType::Error),
            std::vector<std::string>{"Asset bundle '" + stored.string() +
                                     "' is damaged: index size exceeds the file"});
  EXPECT_EQ(log.Texts(LogType::Warning),
            std::vector<std::string>{"本地资源包已损坏，已移出，将重新下载：" + stored.string()});
  EXPECT_EQ(ReadFile(persistent / "Package" / "Damaged" / "extra.bundle"), damaged);
  // The downloaded archive is removed too, so the next install has to fetch it again.
  EXPECT_FALSE(fs::exists(ArchiveStored()));
  // The package is back in the pending list on disk, which lets the check after the restart offer
  // it.
  EXPECT_EQ(PersistedVersion().SubPackage, std::vector<std::string>{"extra"});

  RestartAndLaunch();
  EXPECT_EQ(hot->CheckPackageUpdate({"extra"}), std::vector<std::string>{"extra"});
  EXPECT_EQ(InstallPackage("extra").completed, 1);
  EXPECT_EQ(TextOf("bonus"), ContentText("v1", "extra/bonus.txt"));
  EXPECT_EQ(PersistedVersion().SubPackage, std::vector<std::string>{});
}

TEST_F(HotUpdateEndToEndTest, AServerIgnoringRangeGivesTheWholeArchiveOnce) {
  const std::string archive = ReadFile(served / "Package_extra.zip");
  // A third of the archive is already there, as after a cut download. The server then sends the
  // whole file, so appending it would turn 100 kept bytes of a 300-byte archive into 400; the kept
  // part has to be replaced.
  WriteFile(ArchiveStored(), archive.substr(0, archive.size() / 3));
  GameConfig::LocalGameVersion().AssetRemoteAddress = server->url() + "/norange";

  const Outcome install = InstallPackage("extra");

  EXPECT_EQ(install.completed, 1);
  EXPECT_EQ(ReadFile(ArchiveStored()), archive);
  EXPECT_EQ(GameConfig::LocalGameVersion().SubPackage, std::vector<std::string>{});
}

}  // namespace
}  // namespace CorvidFramework::test
