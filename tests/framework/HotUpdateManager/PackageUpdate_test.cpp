// Sub-package archives: downloaded (and resumed) from the content server, installed through a
// staging folder within caps, and what a failed install leaves.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "framework/Runtime/Download/Downloader.hpp"
#include "framework/Runtime/Utility/UtilAlder.hpp"
#include "tests/support/framework/hot_update_fixture.hpp"
#include "tests/support/framework/raw_zip.hpp"
#include "tests/support/web/content_server.hpp"

namespace CorvidFramework::test {
namespace {

using alder::LogType;

// Counts how often each callback ran, so a test can tell one call from two. The actions keep this
// object's address, so it must stay alive and in place until the install has ended.
struct Outcome {
  int completed = 0;
  int failed = 0;
  alder::Action<> Completed() {
    return [this] { ++completed; };
  }
  alder::Action<> Failure() {
    return [this] { ++failed; };
  }
  bool Ended() const { return completed + failed > 0; }
};

// Installs run on worker threads; a frame takes microseconds when no transfer is pending, so
// the bound on frames is wide.
constexpr int kWorkerFrames = 400000;

const std::string kLevelBundle = "level two bundle bytes";

// Two entries of 22 and 6 bytes, 28 unpacked in all. The cap test relies on both numbers.
std::string LevelArchive() {
  return RawZip({RawZipEntry("Package/AssetBundles/Android/level2.ab", kLevelBundle),
                 RawZipEntry("Package/AssetBundles/Android/level2b.ab", "second")});
}

class PackageUpdateTest : public HotUpdateTest {
 protected:
  void SetUp() override {
    HotUpdateTest::SetUp();
    served = folder / "served";
    WriteFile(served / "Package_Level2.zip", LevelArchive());
    // This archive downloads like the other one and fails only when it is unpacked.
    WriteFile(served / "Package_Broken.zip",
              RawZip({RawZipEntry("Package/broken.ab", "data", std::nullopt, 1234u)}));
    server = std::make_unique<alder::test::ContentServer>(served.string());
    hot = CreateHotUpdate();
    // Set after CreateHotUpdate, because creation loads the built-in record and would overwrite
    // this one. Level2 is listed twice on purpose, to show that a finished install removes each
    // occurrence.
    GameConfig::set_LocalGameVersion(
        GameVersion("1.0.0", server->url(), false, std::nullopt, true,
                    std::vector<std::string>{"Level2", "Broken", "Level2"}));
    // Messages from the set-up must not count in tests that expect no errors.
    log.Clear();
  }
  // The caps are static members of the manager, so a lowered value would carry over into the tests
  // that follow.
  void TearDown() override {
    HotUpdateManager::PackageEntryLimit = kEntryLimit;
    HotUpdateManager::PackageSizeLimit = kSizeLimit;
    HotUpdateTest::TearDown();
  }

  // Starts the update and runs frames until it has ended. The names must lead to a download: with
  // nothing queued, packageDownloader() is null and the wait below would dereference it.
  Outcome Install(const std::vector<std::string>& names) {
    Outcome outcome;
    hot->StartPackageUpdate(names, outcome.Completed(), outcome.Failure());
    // The installs that follow the queue run on workers; the callbacks say when they ended.
    EXPECT_TRUE(
        PumpUntil([&] { return !hot->packageDownloader()->Downloading() && outcome.Ended(); },
                  kWorkerFrames));
    return outcome;
  }
  fs::path Installed(const std::string& name) const {
    return persistent / "Package" / "AssetBundles" / "Android" / name;
  }
  // Reads the optional without a check, which holds because the tests here keep a list in the
  // record, even if it is empty.
  std::vector<std::string> Pending() const { return *GameConfig::LocalGameVersion().SubPackage; }

  static inline const std::int64_t kEntryLimit = HotUpdateManager::PackageEntryLimit;
  static inline const std::int64_t kSizeLimit = HotUpdateManager::PackageSizeLimit;
  fs::path served;
  std::unique_ptr<alder::test::ContentServer> server;
  HotUpdateManager* hot = nullptr;
};

TEST_F(PackageUpdateTest, AnArchiveIsDownloadedInstalledAndLeavesTheList) {
  // Only names in the local record pass, and each comes back once: Level3 is not listed, and the
  // doubled Level2 gives a single entry.
  EXPECT_EQ(hot->CheckPackageUpdate({"Level2", "Level3"}), std::vector<std::string>{"Level2"});
  const Outcome outcome = Install(hot->CheckPackageUpdate({"Level2"}));

  EXPECT_EQ(outcome.completed, 1);
  EXPECT_EQ(outcome.failed, 0);
  EXPECT_EQ(ReadFile(Installed("level2.ab")), kLevelBundle);
  EXPECT_EQ(Pending(), std::vector<std::string>{"Broken"}) << "every entry of the name is gone";
  // The shortened list is also saved, so the package does not count as pending again after a
  // restart.
  EXPECT_EQ(PersistedVersion().SubPackage, std::vector<std::string>{"Broken"});
  EXPECT_FALSE(fs::exists(persistent / "Package_Level2.staging"));
  EXPECT_EQ(log.Count(LogType::Error), 0u);
}

TEST_F(PackageUpdateTest, APartlyOrWhollyDownloadedArchiveIsContinued) {
  // A third of the archive leaves a remainder to fetch. The full length leaves nothing, and the
  // install must still follow.
  for (const std::size_t kept : {LevelArchive().size() / 3, LevelArchive().size()}) {
    // The first round installed the bundle and took Level2 off the list. Both are put back, or the
    // second round could pass on what the first one left.
    fs::remove_all(persistent / "Package");
    GameConfig::LocalGameVersion().SubPackage = std::vector<std::string>{"Level2"};
    WriteFile(persistent / "Package_Level2.zip", LevelArchive().substr(0, kept));
    const Outcome outcome = Install({"Level2"});
    EXPECT_EQ(outcome.completed, 1) << kept;
    // Equal bytes show that the remainder was appended at the right offset. The archive also stays
    // on disk after a successful install.
    EXPECT_EQ(ReadFile(persistent / "Package_Level2.zip"), LevelArchive()) << kept;
    EXPECT_EQ(ReadFile(Installed("level2.ab")), kLevelBundle) << kept;
    EXPECT_TRUE(Pending().empty()) << kept;
  }
}

TEST_F(PackageUpdateTest, AFailedInstallKeepsTheNameAndCallsFailureOnly) {
  const Outcome outcome = Install({"Broken"});

  EXPECT_EQ(outcome.completed, 0);
  EXPECT_EQ(outcome.failed, 1);
  EXPECT_TRUE(log.Contains(LogType::Error,
                           "分包解压失败：" + (persistent / "Package_Broken.zip").string()));
  // The list is untouched, repeated name and order included, so the package can be tried again.
  EXPECT_EQ(Pending(), (std::vector<std::string>{"Level2", "Broken", "Level2"}));
  // Unpacking goes to the staging folder first, so a broken archive leaves nothing in the package
  // folder.
  EXPECT_FALSE(fs::exists(persistent / "Package" / "broken.ab"));
  EXPECT_FALSE(fs::exists(persistent / "Package_Broken.staging"));
}

TEST_F(PackageUpdateTest, AnInstallThatCannotBePutInPlaceFailsAndLeavesNoStaging) {
  // The archive itself is good here. A plain file occupies the folder's path, so the install fails
  // only when its result is to be put in place, and the staging folder must be removed on that
  // path too.
  WriteFile(persistent / "Package", "a file where the package folder belongs");
  const Outcome outcome = Install({"Level2"});

  EXPECT_EQ(outcome.completed, 0);
  EXPECT_EQ(outcome.failed, 1);
  EXPECT_TRUE(log.Contains(LogType::Error,
                           "分包解压失败：" + (persistent / "Package_Level2.zip").string()));
  EXPECT_EQ(Pending().size(), 3u);
  EXPECT_FALSE(fs::exists(persistent / "Package_Level2.staging"));
}

TEST_F(PackageUpdateTest, AMissingArchiveFailsWithoutCompleting) {
  // Level9 is in neither the record nor the served folder. StartPackageUpdate does not filter by
  // the record as CheckPackageUpdate does, so the request is sent and answered with 404. Failure
  // is still called only once.
  const Outcome outcome = Install({"Level9"});
  EXPECT_EQ(outcome.completed, 0);
  EXPECT_EQ(outcome.failed, 1);
  EXPECT_TRUE(log.Contains(LogType::Error, "获取分包资源失败。：" + server->url() +
                                               "/Package_Level9.zip\nHTTP/1.1 404 Not Found"));
}

TEST_F(PackageUpdateTest, ArchivesOverTheCapsAreNotInstalled) {
  const std::string archive = (persistent / "Package_Level2.zip").string();
  struct Case {
    std::int64_t entries;
    std::int64_t bytes;
    std::string error;
  };
  // Each case lowers one cap and keeps the other at its normal value. Two entries exceed a cap of
  // 1, and 28 bytes exceed a cap of 10.
  const Case cases[] = {{1, kSizeLimit, "分包文件数量超出上限：" + archive},
                        {kEntryLimit, 10, "分包解压大小超出上限：" + archive}};
  for (const Case& c : cases) {
    log.Clear();
    HotUpdateManager::PackageEntryLimit = c.entries;
    HotUpdateManager::PackageSizeLimit = c.bytes;
    const Outcome outcome = Install({"Level2"});
    EXPECT_EQ(outcome.failed, 1) << c.error;
    EXPECT_TRUE(log.Contains(LogType::Error, c.error)) << c.error;
    EXPECT_FALSE(fs::exists(Installed("level2.ab"))) << c.error;
    EXPECT_EQ(Pending().size(), 3u) << c.error;
  }
}

TEST_F(PackageUpdateTest, HostileEntriesStayInsideThePersistentFolder) {
  const std::string archive = (persistent / "Package_Evil.zip").string();
  // A climbing path, an absolute path, a symbolic link and one ordinary file. The first three are
  // left out without failing the archive, so the ordinary file is installed and completion is
  // called.
  WriteFile(archive,
            RawZip({RawZipEntry("../escaped.txt", "out"), RawZipEntry("/tmp/absolute.txt", "abs"),
                    RawZipEntry("Package/link", "/etc", S_IFLNK | 0777),
                    RawZipEntry("Package/fine.txt", "fine")}));
  // The listed name is the archive's file name without "Package_" and ".zip"; that is how a
  // finished install finds the entry to remove.
  GameConfig::LocalGameVersion().SubPackage = std::vector<std::string>{"Evil"};
  Outcome outcome;
  alder::Coroutine running =
      HotUpdateManager::UnZipPackagePaths({archive}, outcome.Completed(), outcome.Failure());
  ASSERT_TRUE(PumpUntil([&] { return !running.IsRunning(); }, kWorkerFrames));

  EXPECT_EQ(outcome.completed, 1);
  EXPECT_EQ(ReadFile(persistent / "Package" / "fine.txt"), "fine");
  EXPECT_FALSE(fs::exists(folder / "escaped.txt"));
  // An absolute name is not moved below the persistent folder either.
  EXPECT_FALSE(fs::exists(persistent / "tmp" / "absolute.txt"));
  EXPECT_FALSE(fs::is_symlink(persistent / "Package" / "link"));
  EXPECT_TRUE(Pending().empty());
}

// The callbacks answer for the whole batch: one bad archive means one failure call and no
// completion. The good archive is still installed and its name leaves the list.
TEST_F(PackageUpdateTest, TheFrameRoutineFormInstallsTheSameWay) {
  const std::string good = (persistent / "Package_Level2.zip").string();
  const std::string bad = (persistent / "Package_Broken.zip").string();
  WriteFile(good, LevelArchive());
  WriteFile(bad, ReadFile(served / "Package_Broken.zip"));
  Outcome outcome;
  alder::Coroutine running = Util::Alder::StartCoroutine(
      HotUpdateManager::UnZipPackagePathsCo({good, bad}, outcome.Completed(), outcome.Failure()));
  ASSERT_TRUE(PumpUntil([&] { return !running.IsRunning(); }, kWorkerFrames));

  EXPECT_EQ(outcome.completed, 0) << "one archive failed";
  EXPECT_EQ(outcome.failed, 1);
  EXPECT_EQ(ReadFile(Installed("level2.ab")), kLevelBundle);
  EXPECT_EQ(Pending(), std::vector<std::string>{"Broken"});
}

// No frames are run here: an empty list, packages switched off and an invalid name are each
// answered within the call itself, before any downloader exists.
TEST_F(PackageUpdateTest, PackagesOffOrAnEmptyListCompleteAtOnce) {
  Outcome outcome;
  hot->StartPackageUpdate({}, outcome.Completed(), outcome.Failure());
  // LocalGameVersion gives access to the held record itself, so this assignment changes what the
  // manager reads.
  GameConfig::LocalGameVersion().EnablePackage = false;
  hot->StartPackageUpdate({"Level2"}, outcome.Completed(), outcome.Failure());
  EXPECT_EQ(outcome.completed, 2);
  EXPECT_EQ(hot->packageDownloader(), nullptr);
  GameConfig::LocalGameVersion().EnablePackage = true;
  // The name is checked before a path or address is built from it. The count of completions stays
  // at two, and this is the only failure.
  hot->StartPackageUpdate({"../Level2"}, outcome.Completed(), outcome.Failure());
  EXPECT_EQ(outcome.failed, 1);
  EXPECT_TRUE(log.Contains(LogType::Error, "分包名称无效：../Level2"));
}

}  // namespace
}  // namespace CorvidFramework::test
