// Bundles whose path is an HTTP address, loaded through the bundle module from a real server:
// callback and blocking loads, a missing bundle, and the bound on the blocking wait.
#include <string>
#include <vector>

#include "engine/assets/asset_bundle.hpp"
#include "engine/core/log/log_type.hpp"
#include "engine/web/web_service.hpp"
#include "tests/support/framework/asset_bundle_fixture.hpp"
#include "tests/support/web/content_server.hpp"

namespace CorvidFramework::test {
namespace {

using Core::AssetBundleLoader;

// The server and its folder are built once for the suite, while every test gets a manager of its
// own, so no loaders carry over from one test to the next.
class AssetBundleRemoteTest : public AssetBundleTest {
 protected:
  static void SetUpTestSuite() {
    // The process id in the folder name keeps test processes running side by side from sharing
    // files.
    served = new fs::path(fs::temp_directory_path() /
                          ("corvid-remote-bundles-" + std::to_string(::getpid())));
    fs::remove_all(*served);
    // The platform folder is part of the path because loaders derive the bundle name from what
    // follows it; here that leaves "r.ab".
    const fs::path folder = *served / "AssetBundles" / "Android";
    WriteFile(folder / "r.ab", TextBundleBytes({{"assets/r.txt", "R"}}));
    // Big and incompressible, so that the slow location cannot finish it within one poll.
    alder::bundlefile::BundleSpec big;
    // Compression is off, so the 262144 bytes of noise are stored and sent at full size.
    big.deflate = false;
    std::vector<std::uint8_t> noise(256 * 1024);
    std::uint32_t x = 12345;
    // A fixed seed makes the bytes the same on every run. The unsigned product wraps at 32 bits by
    // definition, and the top byte is taken because the low bits of such a generator repeat after
    // short periods.
    for (auto& byte : noise) byte = static_cast<std::uint8_t>((x = x * 1103515245u + 12345u) >> 24);
    big.assets.push_back({"assets/big.bin", alder::bundlefile::AssetKind::Bytes, noise});
    WriteFile(folder / "big.ab", alder::bundlefile::WriteBundle(big));
    server = new alder::test::ContentServer(served->string());
  }
  static void TearDownTestSuite() {
    // The server is stopped before the folder it serves is removed.
    delete server;
    fs::remove_all(*served);
    delete served;
  }

  void SetUp() override {
    AssetBundleTest::SetUp();
    manager = CreateManager();
  }

  // The location goes between the server address and the bundle folder, so "/slow" reaches the
  // same files by another route.
  static std::string Folder(const std::string& location = "") {
    return server->url() + location + "/AssetBundles/Android/";
  }

  static inline fs::path* served = nullptr;
  static inline alder::test::ContentServer* server = nullptr;
  Core::AssetBundleManager* manager = nullptr;
};

TEST_F(AssetBundleRemoteTest, CallbackLoadOfARemoteBundle) {
  std::vector<alder::AssetBundle*> results;
  const AssetBundleLoader::OnLoadFinished record(
      [&](alder::AssetBundle* b) { results.push_back(b); });
  manager->LoadAsync("r", InfoFor("r.ab", "assets/r.txt", Folder()), record);
  AssetBundleLoader* loader = manager->GetAssetBundleLoader(Folder() + "r.ab");
  // The loader is in the map as soon as the call returns, long before the transfer ends.
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(loader->LoadType(), AssetBundleLoader::LoaderType::REMOTE_ASYNC);
  EXPECT_EQ(loader->AbName(), "r.ab");
  ASSERT_TRUE(PumpUntil([&] { return !results.empty(); }));
  ASSERT_EQ(results.size(), 1u);
  ASSERT_NE(results[0], nullptr);
  EXPECT_EQ(TextOf(manager->GetAssetObject(Folder() + "r.ab", "assets/r.txt")), "R");
}

TEST_F(AssetBundleRemoteTest, AMissingRemoteBundleReportsNull) {
  std::vector<alder::AssetBundle*> results;
  const AssetBundleLoader::OnLoadFinished record(
      [&](alder::AssetBundle* b) { results.push_back(b); });
  manager->LoadAsync("x", InfoFor("missing.ab", "assets/x.txt", Folder()), record);
  ASSERT_TRUE(PumpUntil([&] { return !results.empty(); }));
  // A failure is reported as exactly one null; an empty list would mean the caller was never
  // answered.
  EXPECT_EQ(results, std::vector<alder::AssetBundle*>{nullptr});
  EXPECT_TRUE(log.Contains(alder::LogType::Error,
                           "无法加载远程资产捆绑包 " + Folder() + "missing.ab ，请重试"));
}

TEST_F(AssetBundleRemoteTest, BlockingLoadOfARemoteBundle) {
  alder::AssetBundle* bundle = manager->Load("r", InfoFor("r.ab", "assets/r.txt", Folder()));
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(TextOf(manager->GetAssetObject(Folder() + "r.ab", "assets/r.txt")), "R");
  // The blocking load has to finish its web request before it returns, leaving none active.
  EXPECT_EQ(alder::WebService::ActiveCount(), 0u);
}

TEST_F(AssetBundleRemoteTest, BlockingLoadGivesUpAfterItsTimeOut) {
  // 0 s: the first poll that finds the transfer still running ends the wait.
  AssetBundleLoader::RemoteLoadTimeoutSeconds = 0;
  const std::string path = Folder("/slow") + "big.ab";
  EXPECT_EQ(manager->Load("big", InfoFor("big.ab", "assets/big.bin", Folder("/slow"))), nullptr);
  EXPECT_TRUE(log.Contains(alder::LogType::Error, "无法加载远程资产捆绑包 " + path + " ，请重试"));
  // Giving up also ends the transfer, which would otherwise stay active after the call.
  EXPECT_EQ(alder::WebService::ActiveCount(), 0u);
  // A load that timed out still counts as finished, so nothing goes on waiting for it.
  EXPECT_TRUE(manager->GetAssetBundleLoader(path)->IsLoadFinished());
}

}  // namespace
}  // namespace CorvidFramework::test
