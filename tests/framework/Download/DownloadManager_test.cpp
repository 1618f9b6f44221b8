// The download module: queue registration, size queries over HEAD and the file listings.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Download/DefaultDownloadRequester.hpp"
#include "framework/Runtime/Download/DefaultDownloadUrlHelper.hpp"
#include "framework/Runtime/Download/DownloadManager.hpp"
#include "tests/support/framework/download_fixture.hpp"
#include "tests/support/web/http_test_server.hpp"

namespace CorvidFramework::test {
namespace {

using Core::Downloader;
using Core::DownloadManager;
using testing::ElementsAre;

class DownloadManagerTest : public DownloadTest {
 protected:
  // The size a query hands its callback, once it has.
  struct SizeAnswer {
    // Empty until the callback runs, which keeps "no answer yet" apart from the answer -1 for a
    // failed query.
    std::optional<std::int64_t> size;
    alder::Action<std::int64_t> Callback() {
      // The callback captures this object's address, so the answer must stay in place until the
      // query has finished.
      return alder::Action<std::int64_t>([this](std::int64_t value) { size = value; });
    }
  };
  // Pumps until the answer arrives. If it never does, the result is -2, which no case expects and
  // which differs from the -1 of a failed query. EXPECT is used because ASSERT cannot return from
  // a function with a result.
  std::int64_t Await(SizeAnswer& answer) {
    EXPECT_TRUE(PumpUntil([&] { return answer.size.has_value(); }));
    return answer.size.value_or(-2);
  }
  // Catches only the argument exception; others reach the test framework and fail the test.
  static std::string ErrorOf(const std::function<void()>& call) {
    try {
      call();
    } catch (const alder::ArgumentNullException& e) {
      return e.what();
    }
    return "no error";
  }
};

TEST_F(DownloadManagerTest, QueuesAreRegisteredOncePerName) {
  auto* downloads = Core::ModuleCenter::CreateModule<DownloadManager>();
  // Ownership of the queue passes to the module, and the returned raw pointer is for use while the
  // module lives.
  Downloader* queue = downloads->CreateDownloader("HotUpdate", std::make_unique<Downloader>());
  ASSERT_NE(queue, nullptr);
  // A taken name gives null and an error in the log, not an exception, and a different name
  // afterwards still works.
  EXPECT_EQ(downloads->CreateDownloader("HotUpdate", std::make_unique<Downloader>()), nullptr);
  EXPECT_TRUE(log.Contains(alder::LogType::Error, "已存在同名的下载器！"));
  EXPECT_NE(downloads->CreateDownloader("SubPackage", std::make_unique<Downloader>()), nullptr);

  downloads->set_DeleteFileOnAbort(true);
  EXPECT_TRUE(Core::DownloadDataProxy::DeleteFileOnAbort());
  // The flag is read through a static function and so is not tied to this module; it is set back
  // to keep it from affecting later tests.
  downloads->set_DeleteFileOnAbort(false);
}

TEST_F(DownloadManagerTest, TerminationCancelsEveryQueue) {
  auto* downloads = Core::ModuleCenter::CreateModule<DownloadManager>();
  Downloader* queue = downloads->CreateDownloader("HotUpdate", std::make_unique<Downloader>());
  queue->AddDownload(Url("/slow/big.bin"), Out("big.bin"), 0, false);
  queue->LaunchDownload();
  // One frame is enough for the request to become active. The slow file keeps it in flight until
  // the module is destroyed.
  Step();
  ASSERT_EQ(alder::WebService::ActiveCount(), 1u);
  // The queue pointer must not be used after this, as the queue goes with the module.
  EXPECT_TRUE(Core::ModuleCenter::DestroyModule<DownloadManager>());
  EXPECT_EQ(alder::WebService::ActiveCount(), 0u);
  // The queue is gone; its routine ends without touching it.
  Frames(3);
}

TEST_F(DownloadManagerTest, ArgumentsAreChecked) {
  auto* downloads = Core::ModuleCenter::CreateModule<DownloadManager>();
  SizeAnswer answer;
  // The checks run inside the call itself, before any request, so the exception reaches the caller
  // directly and no frames need stepping.
  EXPECT_EQ(ErrorOf([&] { downloads->GetUriFileSizeAsync("", answer.Callback()); }),
            "URI is invalid !");
  EXPECT_EQ(ErrorOf([&] { downloads->GetUriFileSizeAsync(Url("/a.bin"), nullptr); }),
            "Callback is invalid !");
  EXPECT_EQ(ErrorOf([&] { downloads->GetUrlFilesSizeAsync("", answer.Callback()); }),
            "URL is invalid !");
}

TEST_F(DownloadManagerTest, SizeOfOneFile) {
  auto* downloads = Core::ModuleCenter::CreateModule<DownloadManager>();
  // A 200 that names no length.
  alder::test::HttpTestServer bare;
  // This separate server answers successfully but leaves out Content-Length, which a HEAD query
  // needs to learn a size.
  bare.Answer("/file", alder::test::HttpAnswer().WithoutContentLength());
  struct Case {
    std::string uri;
    std::int64_t size;
    // No value means that nothing may be logged as an error; otherwise this must be the only
    // error.
    std::optional<std::string> error;
  };
  const std::vector<Case> cases{
      {Url("/b.bin"), static_cast<std::int64_t>(kSizeB), std::nullopt},
      {Url("/missing.bin"), -1, "检索文件大小时出错: HTTP/1.1 404 Not Found"},
      {bare.url() + "/file", -1, "Content-Length 标头找不到或无效: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uri);
    log.Clear();
    // A fresh answer for each case, so that a size left from the previous one cannot end the wait
    // early.
    SizeAnswer answer;
    downloads->GetUriFileSizeAsync(c.uri, answer.Callback());
    EXPECT_EQ(Await(answer), c.size);
    if (c.error) {
      EXPECT_THAT(log.Texts(alder::LogType::Error), ElementsAre(*c.error));
    } else {
      EXPECT_EQ(log.Count(alder::LogType::Error), 0u);
    }
  }
  // The size is asked for with HEAD, so the file's content is not transferred.
  EXPECT_EQ(bare.Requests().at(0).method, "HEAD");
  EXPECT_EQ(bare.Requests().at(0).target, "/file");
}

// A sum leaves out what could not be learned; when nothing could be learned there is no sum.
TEST_F(DownloadManagerTest, SumOfSizes) {
  Core::DefaultDownloadRequester requester;
  struct Case {
    const char* name;
    std::vector<std::string> uris;
    std::int64_t total;
    std::size_t errors;
  };
  // With one of three files missing, the total is kSizeA + kSizeC and one error is logged. If all
  // fail the answer is -1, but an empty list gives 0, because nothing was asked and nothing
  // failed.
  const std::vector<Case> cases{
      {"all known", {Url("/a.bin"), Url("/b.bin")}, static_cast<std::int64_t>(kSizeA + kSizeB), 0},
      {"one failed",
       {Url("/a.bin"), Url("/missing.bin"), Url("/c.bin")},
       static_cast<std::int64_t>(kSizeA + kSizeC),
       1},
      {"all failed", {Url("/missing.bin"), Url("/gone.bin")}, -1, 2},
      {"none asked", {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    SizeAnswer answer;
    requester.GetUriFilesSizeAsync(c.uris, answer.Callback());
    EXPECT_EQ(Await(answer), c.total);
    EXPECT_EQ(log.Count(alder::LogType::Error), c.errors);
  }
}

TEST_F(DownloadManagerTest, SizeOfAListedFolder) {
  auto* downloads = Core::ModuleCenter::CreateModule<DownloadManager>();
  SizeAnswer answer;
  // The query first reads the listing, then adds up the files found in it, including the one in
  // the subfolder.
  downloads->GetUrlFilesSizeAsync(Url("/tree/"), answer.Callback());
  EXPECT_EQ(Await(answer), 7);  // "one" + "two!"
  // Without a callback the total is dropped.
  downloads->GetUrlFilesSizeAsync(Url("/tree/"), nullptr);
  // Lets the query without a callback run on for a few frames; there is no result to check, only
  // that it does no harm.
  Frames(5);
}

TEST_F(DownloadManagerTest, ListingsOfAFolderAndOfAListingPage) {
  Core::DefaultDownloadUrlHelper helper;
  const std::string folder = (*root / "tree").string();
  // Paths of a local folder use the platform's separator, while the entries of a listing page use
  // "/" everywhere.
  const std::string sep(1, fs::path::preferred_separator);
  EXPECT_THAT(helper.ParseUrlToRelativeUris(folder),
              ElementsAre("one.txt", "sub" + sep + "two.txt"));
  EXPECT_THAT(helper.ParseUrlToAbsoluteUris(folder),
              ElementsAre(folder + sep + "one.txt", folder + sep + "sub" + sep + "two.txt"));

  // In the page's order: nginx lists folders first.
  const std::string listing = Url("/tree");
  EXPECT_THAT(helper.ParseUrlToAbsoluteUris(listing),
              ElementsAre(listing + "/sub/two.txt", listing + "/one.txt"));
  // The relative form is what remains once the given address is cut off the front. Without a
  // trailing slash the remainder starts with one, "/one.txt"; with it the remainder is "one.txt".
  EXPECT_THAT(helper.ParseUrlToRelativeUris(listing), ElementsAre("/sub/two.txt", "/one.txt"));
  EXPECT_THAT(helper.ParseUrlToRelativeUris(listing + "/"), ElementsAre("sub/two.txt", "one.txt"));

  // Neither a folder nor reachable.
  EXPECT_THAT(helper.ParseUrlToAbsoluteUris(Url("/nothing-here/")), ElementsAre());
  // A source that cannot be listed gives an empty list, for a local path as well as for an
  // address, so callers cannot tell it from an empty folder.
  EXPECT_THAT(helper.ParseUrlToAbsoluteUris((*root / "nothing-here").string()), ElementsAre());
}

}  // namespace
}  // namespace CorvidFramework::test
