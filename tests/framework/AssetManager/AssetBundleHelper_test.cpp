// Where bundle files live: the four cached folders, the source type of a full path, and the
// bundle module's folder choices for dependencies (by the files present) and for requested
// bundles (by the bundle-map entry).
#include <string>
#include <vector>

#include "engine/core/log/log_type.hpp"
#include "tests/support/framework/asset_bundle_fixture.hpp"

namespace CorvidFramework::test {
namespace {

using Core::AssetBundleHelper;
using SourceType = AssetBundleHelper::SourceType;

// Checks how bundle folders are built from the application paths and the local version record, and
// how a folder is then chosen for a bundle. The folders are cached on first use, so a test sets
// paths and addresses before asking for one, or calls ResetForTests to have them computed again.
// The folder-choice tests set the switches, write bundle files, fill the bundle map and only then
// create the manager, whose answers are compared with the helper's own folders.
class AssetBundleHelperTest : public AssetBundleTest {
 protected:
  std::string StreamingRoot() const { return (root / "StreamingAssets").string(); }
  std::string PersistentRoot() const { return (root / "Persistent").string(); }
};

TEST_F(AssetBundleHelperTest, FoldersAreComputedOnceFromThePathsAndTheVersionRecord) {
  Core::GameConfig::LocalGameVersion().AssetRemoteAddress = "http://cdn.example/Game";
  EXPECT_EQ(AssetBundleHelper::GetStreamingAssetsPath(),
            StreamingRoot() + "/AssetBundles/Android/");
  EXPECT_EQ(AssetBundleHelper::GetHotUpdatePath(),
            PersistentRoot() + "/HotUpdate/AssetBundles/Android/");
  EXPECT_EQ(AssetBundleHelper::GetPackagePath(),
            PersistentRoot() + "/Package/AssetBundles/Android/");
  EXPECT_EQ(AssetBundleHelper::GetRemoteAddress(), "http://cdn.example/Game/AssetBundles/Android/");

  // Later changes are not seen until the cache is reset.
  Core::GameConfig::LocalGameVersion().AssetRemoteAddress = "http://other";
  // Points the streaming path at a different root, so a getter that recomputed its folder would
  // give a visibly different answer below.
  alder::Application::SetStreamingAssetsPath(PersistentRoot());
  EXPECT_EQ(AssetBundleHelper::GetRemoteAddress(), "http://cdn.example/Game/AssetBundles/Android/");
  EXPECT_EQ(AssetBundleHelper::GetStreamingAssetsPath(),
            StreamingRoot() + "/AssetBundles/Android/");
  AssetBundleHelper::ResetForTests();
  EXPECT_EQ(AssetBundleHelper::GetRemoteAddress(), "http://other/AssetBundles/Android/");
}

TEST_F(AssetBundleHelperTest, PathsBySourceType) {
  const std::string streaming = AssetBundleHelper::GetStreamingAssetsPath();
  // NONE has no folder, and every lookup built on it gives nullopt instead of a path with an empty
  // start.
  EXPECT_EQ(AssetBundleHelper::GetAssetBundlePath(SourceType::NONE), std::nullopt);
  EXPECT_EQ(AssetBundleHelper::GetAssetBundleManifestPath(SourceType::NONE), std::nullopt);
  EXPECT_EQ(AssetBundleHelper::GetAssetBundleManifestPathWithSuffix(SourceType::NONE),
            std::nullopt);
  EXPECT_EQ(AssetBundleHelper::GetAssetBundleFullName("a.ab", SourceType::NONE), std::nullopt);
  EXPECT_EQ(AssetBundleHelper::GetAssetBundleManifestPath(SourceType::STREAMING_ASSETS),
            streaming + "Android");
  EXPECT_EQ(AssetBundleHelper::GetAssetBundleManifestPathWithSuffix(SourceType::STREAMING_ASSETS),
            streaming + "Android.manifest");
  // The folder already ends in a slash, so the bundle name, which may hold a subfolder, is simply
  // appended.
  EXPECT_EQ(AssetBundleHelper::GetAssetBundleFullName("ui/a.ab", SourceType::HOT_UPDATE_PATH),
            AssetBundleHelper::GetHotUpdatePath() + "ui/a.ab");
  // Checked before the remote lookup, which logs an error on purpose; up to here even the NONE
  // lookups must have been silent.
  EXPECT_EQ(log.Count(alder::LogType::Error), 0u);

  // No remote address: logged, and the address-less folder still given.
  EXPECT_EQ(AssetBundleHelper::GetAssetBundlePath(SourceType::REMOTE_ADDRESS),
            "/AssetBundles/Android/");
  // The expected message says that loading remote bundles needs AssetRemoteAddress to be
  // configured.
  EXPECT_TRUE(
      log.Contains(alder::LogType::Error, "加载远程包需要配置远程地址：AssetRemoteAddress"));
}

TEST_F(AssetBundleHelperTest, SourceTypeOfAFullPath) {
  const struct {
    std::string path;
    SourceType type;
  } cases[] = {
      {AssetBundleHelper::GetStreamingAssetsPath() + "a.ab", SourceType::STREAMING_ASSETS},
      {AssetBundleHelper::GetHotUpdatePath() + "a.ab", SourceType::HOT_UPDATE_PATH},
      {AssetBundleHelper::GetPackagePath() + "a.ab", SourceType::PACKAGE_PATH},
      {"HTTPS://cdn.example/AssetBundles/Android/a.ab", SourceType::REMOTE_ADDRESS},
      {"ftp://cdn.example/a.ab", SourceType::NONE},
      {"/elsewhere/a.ab", SourceType::NONE},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AssetBundleHelper::GetAssetBundleSourceType(c.path), c.type) << c.path;
}

// Folder choices: which folder a dependency (by file) and a requested bundle (by entry) come from.
struct FolderCase {
  const char* name;
  bool enableHotUpdate;
  bool enablePackage;
  bool forceRemote;
  bool fileInHotUpdate;
  bool fileInPackage;
  // Either "1" or empty in the cases; the hot-update folder is chosen by entry only for "1" with
  // hot update enabled.
  const char* updated;  // the entry's Updated
  const char* package;  // the entry's Package
  // Expected when asking by bundle name, where the files present decide.
  SourceType byFile;
  // Expected when asking by asset name, where the bundle-map entry decides.
  SourceType byEntry;
};

class AssetBundleFolderChoiceTest : public AssetBundleHelperTest,
                                    public ::testing::WithParamInterface<FolderCase> {};

// Turns an expected source type into the folder text that the manager returns. Call it only after
// the remote address is set, since folders are cached when first computed. NONE falls into the
// default and gives the streaming folder.
std::string FolderOf(SourceType type) {
  switch (type) {
    case SourceType::HOT_UPDATE_PATH:
      return AssetBundleHelper::GetHotUpdatePath();
    case SourceType::PACKAGE_PATH:
      return AssetBundleHelper::GetPackagePath();
    case SourceType::REMOTE_ADDRESS:
      return AssetBundleHelper::GetRemoteAddress();
    default:
      return AssetBundleHelper::GetStreamingAssetsPath();
  }
}

TEST_P(AssetBundleFolderChoiceTest, ChoosesTheFolder) {
  const FolderCase& c = GetParam();
  Core::GameVersion& version = Core::GameConfig::LocalGameVersion();
  version.EnableHotUpdate = c.enableHotUpdate;
  version.EnablePackage = c.enablePackage;
  // Set before the first folder lookup in this test, or the ForcedRemote case could compare
  // against a folder cached without an address.
  version.AssetRemoteAddress = "http://cdn.example";
  // This switch is shared by the whole program and not held by the fixture, so each case writes
  // it, even when the value is false.
  Core::AssetManager::ForceRemoteAssetBundle = c.forceRemote;
  // Only the presence of the file matters here: its content is never read by this test.
  if (c.fileInHotUpdate)
    WriteTextBundle(AssetBundleHelper::GetHotUpdatePath(), "a.ab", {{"assets/a.txt", "hot"}});
  if (c.fileInPackage)
    WriteTextBundle(AssetBundleHelper::GetPackagePath(), "a.ab", {{"assets/a.txt", "pkg"}});
  // The entry takes the package before the updated mark, the reverse of their order in FolderCase.
  // Both are strings, so swapping them would compile and quietly test the wrong rule.
  Core::AssetBundleMap::Mappings()["hero"] = Core::AssetBundleMap::AssetMapping(
      "a.ab", std::vector<std::string>{"assets/a.txt"}, "1.0.0", "1", "", c.package, c.updated);
  Core::AssetBundleManager* manager = CreateManager();

  EXPECT_EQ(manager->GetAssetBundlePathWithoutAbByAbName("a.ab"), FolderOf(c.byFile));
  EXPECT_EQ(manager->GetAssetBundlePathWithoutAb("hero"), FolderOf(c.byEntry));
}

// NothingOn has both files and both marks, yet the disabled switches lead to the streaming folder.
// HotUpdateFile and HotUpdateEntry are mirror images: a file without a mark moves only the lookup
// by file, a mark without a file only the lookup by entry. When hot update and package both apply,
// hot update wins. ForcedRemote needs neither file nor mark. Each case's name becomes part of the
// test name, so it has to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Settings, AssetBundleFolderChoiceTest,
    ::testing::Values(FolderCase{"NothingOn", false, false, false, true, true, "1", "p1",
                                 SourceType::STREAMING_ASSETS, SourceType::STREAMING_ASSETS},
                      // A dependency is taken from the hot-update folder when its file is there,
                      // whatever its entry says.
                      FolderCase{"HotUpdateFile", true, false, false, true, false, "", "",
                                 SourceType::HOT_UPDATE_PATH, SourceType::STREAMING_ASSETS},
                      FolderCase{"HotUpdateEntry", true, false, false, false, false, "1", "",
                                 SourceType::STREAMING_ASSETS, SourceType::HOT_UPDATE_PATH},
                      FolderCase{"HotUpdateBeforePackage", true, true, false, true, true, "1", "p1",
                                 SourceType::HOT_UPDATE_PATH, SourceType::HOT_UPDATE_PATH},
                      FolderCase{"Package", true, true, false, false, true, "", "p1",
                                 SourceType::PACKAGE_PATH, SourceType::PACKAGE_PATH},
                      FolderCase{"PackageOff", false, false, false, false, true, "", "p1",
                                 SourceType::STREAMING_ASSETS, SourceType::STREAMING_ASSETS},
                      FolderCase{"ForcedRemote", false, false, true, false, false, "", "",
                                 SourceType::REMOTE_ADDRESS, SourceType::REMOTE_ADDRESS}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AssetBundleHelperTest, RemoteCompletePathNeedsAnAddress) {
  Core::AssetBundleManager* manager = CreateManager();
  // Without an address this gives nullopt, unlike GetAssetBundlePath, which still returns the
  // folder part.
  EXPECT_EQ(manager->GetRemoteAssetBundleCompletePath(), std::nullopt);
  // Drops the cached folders so that the address set next is used; a remote folder computed
  // earlier would otherwise stay in force.
  AssetBundleHelper::ResetForTests();
  Core::GameConfig::LocalGameVersion().AssetRemoteAddress = "http://cdn.example";
  EXPECT_EQ(manager->GetRemoteAssetBundleCompletePath(),
            "http://cdn.example/AssetBundles/Android/");
  // An unknown asset name takes the packaged folder.
  EXPECT_EQ(manager->GetAssetBundlePathWithoutAb("nobody"),
            AssetBundleHelper::GetStreamingAssetsPath());
}

}  // namespace
}  // namespace CorvidFramework::test
