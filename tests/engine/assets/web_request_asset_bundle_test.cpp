// The bundle GET against a real server, and the bundle cache in the persistent folder.
#include <gtest/gtest.h>

#include <optional>

#include "engine/assets/asset_bundle.hpp"
#include "engine/assets/text_asset.hpp"
#include "engine/assets/web_request_asset_bundle.hpp"
#include "engine/core/app/application.hpp"
#include "engine/web/web_service.hpp"
#include "tests/support/assets/asset_test_support.hpp"
#include "tests/support/web/content_server.hpp"

namespace assettest {
namespace {

using alder::AssetBundle;
using alder::LogType;
using alder::WebRequest;
using alder::WebRequestAssetBundle;
using alder::WebRequestResult;
namespace bf = alder::bundlefile;

// Fetches asset bundles over HTTP from a local server and checks the result, the error text and
// the files left in the cache. SetUp points the persistent folder into the test's own directory,
// writes one good bundle and one HTML page there and serves them. A test builds a request, Fetch
// sends it and waits, and GetContent gives the bundle or null. The member hash names the cache
// entry, and CacheFile tells where that entry must lie, so tests can look for it, plant it or
// compare it with the bytes in bundle.
class BundleRequestTest : public AssetTest {
 protected:
  // The base goes first because the paths below are built from dir, and the site files are written
  // before the server starts on their folder.
  void SetUp() override {
    AssetTest::SetUp();
    alder::Application::SetPersistentDataPath((dir / "persistent").string());
    bundle =
        bf::WriteBundle({{{"greeting.txt", AssetKind::Text, ToBytes("hello from the server")}}});
    WriteFile(dir / "site/ui.bundle", bundle);
    WriteFile(dir / "site/page.html",
              ToBytes("<html>not a bundle, and long enough to have a header</html>"));
    server.emplace((dir / "site").string());
  }
  // Undoes SetUp in reverse. The persistent path is static state of the application, so it is
  // cleared for the tests that follow.
  void TearDown() override {
    server.reset();
    alder::Application::SetPersistentDataPath("");
    AssetTest::TearDown();
  }
  // Sends and waits for the transfer (bounded by the web service's own completion).
  static WebRequest Fetch(WebRequest request) {
    request.SendWebRequest();
    alder::WebService::WaitUntilDone(request);
    return request;
  }
  // The entry's name is the hash text alone; the URL has no part in it.
  std::filesystem::path CacheFile(const alder::Hash128& hash) const {
    return dir / "persistent" / "AssetBundleCache" / hash.ToString();
  }

  Bytes bundle;
  // Optional so that a test can stop the server halfway and show that a request did without it.
  std::optional<alder::test::ContentServer> server;
  const alder::Hash128 hash = alder::Hash128::Parse("00000000000000000000000000abcdef");
};

TEST_F(BundleRequestTest, DownloadBuildsTheBundle) {
  WebRequest request = Fetch(WebRequestAssetBundle::GetAssetBundle(server->url() + "/ui.bundle"));
  ASSERT_EQ(request.result(), WebRequestResult::Success) << request.error();
  AssetBundle* loaded = WebRequestAssetBundle::GetContent(request);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->LoadAsset<alder::TextAsset>("greeting.txt")->text(), "hello from the server");
  EXPECT_EQ(request.data(), bundle) << "the raw body stays readable";
  EXPECT_FALSE(std::filesystem::exists(dir / "persistent" / "AssetBundleCache"))
      << "no hash, no cache";
  loaded->Unload(true);
  EXPECT_EQ(WebRequestAssetBundle::GetContent(request), nullptr)
      << "an unloaded bundle is no content";
}

TEST_F(BundleRequestTest, BadBodiesAndCrcMismatchAreDataProcessingErrors) {
  const std::uint32_t crc = bf::ReadBundleInfo(bundle).crc;
  struct Case {
    std::string path;
    std::uint32_t crc;
    std::string error;
  };
  const std::string url = server->url();
  // The page arrives intact but is no bundle. The second case is a good bundle with a wrong
  // expectation: flipping the lowest bit of the checksum gives a number that is sure to differ.
  const std::vector<Case> cases = {
      {"/page.html", 0,
       "Asset bundle '" + url + "/page.html' is damaged: not an asset bundle: bad magic"},
      {"/ui.bundle", crc ^ 1,
       "CRC mismatch for asset bundle '" + url + "/ui.bundle': expected " +
           std::to_string(crc ^ 1) + ", the bundle has " + std::to_string(crc)},
  };
  for (const Case& c : cases) {
    // The hash is passed so that caching is asked for; without it the missing cache file would
    // prove nothing.
    WebRequest request = Fetch(WebRequestAssetBundle::GetAssetBundle(url + c.path, hash, c.crc));
    EXPECT_EQ(request.result(), WebRequestResult::DataProcessingError) << c.path;
    EXPECT_EQ(request.error(), c.error);
    EXPECT_EQ(WebRequestAssetBundle::GetContent(request), nullptr);
    EXPECT_FALSE(std::filesystem::exists(CacheFile(hash))) << "nothing unverified is cached";
  }
  // A path the server does not have is reported as a protocol error, apart from the data errors
  // above.
  WebRequest missing = Fetch(WebRequestAssetBundle::GetAssetBundle(url + "/absent.bundle"));
  EXPECT_EQ(missing.result(), WebRequestResult::ProtocolError);
  EXPECT_EQ(WebRequestAssetBundle::GetContent(missing), nullptr);
}

TEST_F(BundleRequestTest, AVerifiedDownloadIsCachedAndServedWithoutTheServer) {
  const std::string url = server->url() + "/ui.bundle";
  WebRequest first = Fetch(WebRequestAssetBundle::GetAssetBundle(url, hash));
  ASSERT_EQ(first.result(), WebRequestResult::Success) << first.error();
  EXPECT_EQ(ReadFileBytes(CacheFile(hash)), bundle);
  // Unloaded before the next request, so the content of the hit cannot be this same bundle.
  WebRequestAssetBundle::GetContent(first)->Unload(true);

  server.reset();  // from here on, any transfer to the URL would fail
  const std::uint32_t crc = bf::ReadBundleInfo(bundle).crc;
  // The right checksum is given this time, so a cached bundle must also pass a request that states
  // one.
  WebRequest hit = Fetch(WebRequestAssetBundle::GetAssetBundle(url, hash, crc));
  ASSERT_EQ(hit.result(), WebRequestResult::Success) << hit.error();
  AssetBundle* cached = WebRequestAssetBundle::GetContent(hit);
  ASSERT_NE(cached, nullptr);
  // A bundle from the cache still carries the URL as its path, not the name of the cache file.
  EXPECT_EQ(cached->path(), url);
  EXPECT_EQ(cached->LoadAsset<alder::TextAsset>("greeting.txt")->text(), "hello from the server");
  cached->Unload(true);

  // The URL is the same but the hash differs, so the request goes to the stopped server and fails
  // to connect.
  const alder::Hash128 otherHash = alder::Hash128::Parse("ffffffffffffffffffffffffffffffff");
  WebRequest miss = Fetch(WebRequestAssetBundle::GetAssetBundle(url, otherHash));
  EXPECT_EQ(miss.result(), WebRequestResult::ConnectionError) << "another hash is not in the cache";
}

TEST_F(BundleRequestTest, ADamagedCacheEntryIsDroppedAndDownloadedAgain) {
  Bytes damaged = bundle;
  // XOR with 0xFF changes the byte whatever it was, while the length and everything before it stay
  // intact.
  damaged.back() ^= 0xFF;
  WriteFile(CacheFile(hash), damaged);
  alder::test::LogCapture logs;
  // No checksum is passed, so the damage has to be found from the entry itself.
  WebRequest request =
      Fetch(WebRequestAssetBundle::GetAssetBundle(server->url() + "/ui.bundle", hash));
  ASSERT_EQ(request.result(), WebRequestResult::Success) << request.error();
  EXPECT_TRUE(logs.Contains(
      LogType::Warning,
      "Asset bundle cache entry '" + CacheFile(hash).string() + "' is damaged and was removed"));
  // The fresh download has taken the damaged entry's place under the same hash.
  EXPECT_EQ(ReadFileBytes(CacheFile(hash)), bundle);
}

}  // namespace
}  // namespace assettest
