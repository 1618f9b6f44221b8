// The bundle and file web request against a real server: what each kind gives, when results
// appear, the bundle cache, and the routine form's failure reports.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/asset_bundle.hpp"
#include "engine/assets/web_request_asset_bundle.hpp"
#include "engine/core/log/log_type.hpp"
#include "framework/Runtime/AssetManager/DownloadRequest/DownloadRequest.hpp"
#include "tests/support/framework/asset_bundle_fixture.hpp"
#include "tests/support/web/content_server.hpp"

namespace CorvidFramework::test {
namespace {

using Core::DownloadRequest;
using DownloadType = DownloadRequest::DownloadType;

// Shares one server and one folder of served files among all tests of the suite, since they only
// read them. Each test makes its own request, pumps until it is finished and then looks at the
// results.
class DownloadRequestTest : public AssetBundleTest {
 protected:
  static void SetUpTestSuite() {
    // The process id in the folder name keeps test processes that run at the same time out of each
    // other's files.
    served = new fs::path(fs::temp_directory_path() /
                          ("corvid-download-request-" + std::to_string(::getpid())));
    // Removes what an earlier process with the same id may have left behind.
    fs::remove_all(*served);
    WriteFile(*served / "hello.txt", "hello");
    // The bytes are kept as well as written, so tests can derive the content hash from them and
    // compare a download with them.
    bundleBytes = new std::vector<std::uint8_t>(TextBundleBytes({{"assets/r.txt", "R"}}));
    WriteFile(*served / "r.ab", *bundleBytes);
    server = new alder::test::ContentServer(served->string());
  }
  static void TearDownTestSuite() {
    // The server goes first because it serves from the folder removed next; the path itself is
    // deleted only after its last use.
    delete server;
    fs::remove_all(*served);
    delete served;
    delete bundleBytes;
  }

  static std::string Url(const std::string& file) { return server->url() + "/" + file; }
  // Gives false if the request didn't finish while pumping, so callers assert on it before reading
  // results.
  static bool Finish(const DownloadRequest& request) {
    return PumpUntil([&] { return request.IsFinished(); });
  }

  // Plain pointers, filled in SetUpTestSuite, so that nothing is built during static
  // initialization and the teardown controls the order of destruction.
  static inline fs::path* served = nullptr;
  static inline std::vector<std::uint8_t>* bundleBytes = nullptr;
  static inline alder::test::ContentServer* server = nullptr;
};

TEST_F(DownloadRequestTest, AnIllegalUriMakesNoRequest) {
  for (const bool bundleKind : {false, true}) {
    SCOPED_TRACE(bundleKind ? "bundle" : "file");
    // The constructor chosen decides the kind: with a hash argument it is a bundle request,
    // without one a file request.
    auto request = bundleKind
                       ? std::make_unique<DownloadRequest>("no-scheme/r.ab", alder::Hash128{})
                       : std::make_unique<DownloadRequest>("no-scheme/hello.txt");
    EXPECT_EQ(request->type(), bundleKind ? DownloadType::ASSET_BUNDLE : DownloadType::FILE);
    EXPECT_FALSE(request->uwr());
    // Finished doesn't mean successful: with no request to wait for, a loop on IsFinished ends at
    // once, while progress stays at 0 and each result is empty.
    EXPECT_TRUE(request->IsFinished());
    EXPECT_FLOAT_EQ(request->Progress(), 0.0f);
    EXPECT_EQ(request->DownloadedBytes(), nullptr);
    EXPECT_EQ(request->DownloadedFileText(), std::nullopt);
    EXPECT_EQ(request->DownloadedAssetBundle(), nullptr);
  }
  // The constructor is silent about a bad uri; only the routine form reports it.
  EXPECT_EQ(log.Count(alder::LogType::Error), 0u);
}

TEST_F(DownloadRequestTest, FileKindKeepsTheBodyInMemory) {
  DownloadRequest request(Url("hello.txt"));
  ASSERT_TRUE(request.uwr());
  EXPECT_FALSE(request.IsFinished());
  EXPECT_EQ(request.DownloadedFileText(), std::nullopt);  // nothing before it is done
  ASSERT_TRUE(Finish(request));
  EXPECT_EQ(request.DownloadedFileText(), "hello");
  ASSERT_NE(request.DownloadedFileBytes(), nullptr);
  EXPECT_EQ(request.DownloadedFileBytes()->size(), 5u);
  // The general accessor gives the very same buffer as the one for this kind, not a copy, while
  // the bundle accessors stay null.
  EXPECT_EQ(request.DownloadedBytes(), request.DownloadedFileBytes());
  EXPECT_EQ(request.DownloadedAssetBundle(), nullptr);
  EXPECT_EQ(request.DownloadedAssetBundleBytes(), nullptr);
  EXPECT_FLOAT_EQ(request.Progress(), 1.0f);

  // Aborting a finished request changes nothing.
  request.Abort();
  EXPECT_EQ(request.uwr().result(), alder::WebRequestResult::Success);
  EXPECT_EQ(request.DownloadedFileText(), "hello");

  // After disposal the request still counts as finished, but its results are gone, so text must be
  // taken out before this call.
  request.Dispose();
  EXPECT_TRUE(request.IsFinished());
  EXPECT_EQ(request.DownloadedFileText(), std::nullopt);
}

TEST_F(DownloadRequestTest, BundleKindBuildsTheBundleAndUsesTheCacheOnlyWithAHash) {
  // The cache folder names an entry after the content hash, so the test can tell from the path
  // whether the download was cached.
  const alder::Hash128 hash = alder::bundlefile::ReadBundleInfo(*bundleBytes).contentHash;
  const fs::path cached = fs::path(alder::WebRequestAssetBundle::cacheFolder()) / hash.ToString();
  {
    DownloadRequest request(Url("r.ab"), alder::Hash128{});
    ASSERT_TRUE(Finish(request));
    alder::AssetBundle* bundle = request.DownloadedAssetBundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->GetAllAssetNames(), std::vector<std::string>{"assets/r.txt"});
    ASSERT_NE(request.DownloadedAssetBundleBytes(), nullptr);
    // The raw bytes stay available beside the built bundle, so a caller can store the file as it
    // was served.
    EXPECT_EQ(*request.DownloadedAssetBundleBytes(), *bundleBytes);
    EXPECT_EQ(request.DownloadedFileText(), std::nullopt);
    EXPECT_EQ(request.DownloadedFileBytes(), nullptr);
    // The test unloads the bundle itself before the second request builds one from the same bytes.
    bundle->Unload(true);
  }
  EXPECT_FALSE(fs::exists(cached));

  // Same file, now with its hash: this time an entry appears in the cache folder.
  DownloadRequest request(Url("r.ab"), hash);
  ASSERT_TRUE(Finish(request));
  ASSERT_NE(request.DownloadedAssetBundle(), nullptr);
  EXPECT_TRUE(fs::exists(cached));
  request.DownloadedAssetBundle()->Unload(true);
}

TEST_F(DownloadRequestTest, DisablingTheCacheDropsTheHash) {
  const alder::Hash128 hash = alder::bundlefile::ReadBundleInfo(*bundleBytes).contentHash;
  // The flag is on only while the constructor runs, so the choice to drop the hash has to be made
  // there. Since it is static, it is switched back before the first assertion, which could
  // otherwise leave the test early with the flag still set.
  DownloadRequest::DisableAlderCacheOnWebGL = true;
  DownloadRequest request(Url("r.ab"), hash);
  DownloadRequest::DisableAlderCacheOnWebGL = false;
  ASSERT_TRUE(Finish(request));
  ASSERT_NE(request.DownloadedAssetBundle(), nullptr);
  EXPECT_FALSE(fs::exists(fs::path(alder::WebRequestAssetBundle::cacheFolder()) / hash.ToString()));
  request.DownloadedAssetBundle()->Unload(true);
}

TEST_F(DownloadRequestTest, RoutineFormReportsFailuresAndDropsTheRequest) {
  // One object is used for three sends in a row: a bad uri, a missing file and a good one.
  DownloadRequest request("bad", alder::Hash128{});
  alder::Coroutine routine =
      host->StartCoroutine(request.SendAssetBundleDownloadRequestCoroutine("bad"));
  // A bad uri ends the routine within the start call, since there is nothing to wait for.
  EXPECT_FALSE(routine.IsRunning());
  EXPECT_TRUE(log.Contains(alder::LogType::Error, "无法为uri：bad资产捆绑包下载请求。无效的URI。"));

  // This uri is well formed, so the failure comes only with the server's answer, and the routine
  // has to be pumped to its end.
  routine =
      host->StartCoroutine(request.SendAssetBundleDownloadRequestCoroutine(Url("missing.ab")));
  ASSERT_TRUE(PumpUntil([&] { return !routine.IsRunning(); }));
  EXPECT_TRUE(log.Contains(
      alder::LogType::Error,
      "无法对 URI：" + Url("missing.ab") + " 发起资源包下载请求。错误：HTTP/1.1 404 Not Found"));
  // The failed request is dropped, not kept for inspection; the logged message is where the HTTP
  // status can be seen.
  EXPECT_FALSE(request.uwr());
  EXPECT_TRUE(request.IsFinished());

  // An earlier failure doesn't spoil the object: the next send makes a new request and gives its
  // bundle.
  routine = host->StartCoroutine(request.SendAssetBundleDownloadRequestCoroutine(Url("r.ab")));
  ASSERT_TRUE(PumpUntil([&] { return !routine.IsRunning(); }));
  ASSERT_NE(request.DownloadedAssetBundle(), nullptr);
  request.DownloadedAssetBundle()->Unload(true);
}

}  // namespace
}  // namespace CorvidFramework::test
