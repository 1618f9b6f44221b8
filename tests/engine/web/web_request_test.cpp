// Requests into memory against a real server: what a transfer returns, and how each kind of
// failure is reported.
#include <functional>
#include <optional>
#include <string>

#include "tests/support/web/loopback.hpp"
#include "tests/support/web/web_test_content.hpp"

namespace alder {
namespace {

using test::BlobBytes;
using test::kBlobSize;
using test::kHelloText;
using test::UnusedPort;

// Sends requests from memory-bound handles to a real server, or to file URLs, and reads back the
// result, error text, response code, headers, body and progress. Most tests follow one path: build
// the request, set its options, send it, wait until it is done, then compare. The failure table
// runs several broken requests through that same path. The tests on slow URLs look at a transfer
// that is stopped or observed partway through its body.
class WebRequestTest : public test::WebTest {};

TEST_F(WebRequestTest, GetKeepsBodyCodeAndHeaders) {
  auto request = WebRequest::Get(Url("/hello.txt"));
  EXPECT_EQ(request.method(), "GET");
  EXPECT_FALSE(request.isDone()) << "not sent yet";
  request.SendWebRequest();
  ASSERT_TRUE(StepUntilDone(request));

  EXPECT_EQ(request.result(), WebRequestResult::Success);
  EXPECT_EQ(request.error(), "");
  EXPECT_EQ(request.responseCode(), 200);
  EXPECT_EQ(request.text(), kHelloText);
  EXPECT_EQ(request.downloadedBytes(), std::string(kHelloText).size());
  EXPECT_EQ(request.downloadProgress(), 1.0f);
  for (const char* name : {"Content-Length", "content-length", "CONTENT-LENGTH"})
    EXPECT_EQ(request.GetResponseHeader(name), std::to_string(std::string(kHelloText).size()))
        << name;
  // Only the first five characters are compared, because a version may follow the name. A missing
  // header becomes an empty string and fails the comparison instead of throwing.
  EXPECT_EQ(request.GetResponseHeader("Server").value_or("").substr(0, 5), "nginx");
  EXPECT_EQ(request.GetResponseHeader("X-Not-Sent"), std::nullopt);
  EXPECT_EQ(WebService::ActiveCount(), 0u);
}

TEST_F(WebRequestTest, LargeBodyArrivesWhole) {
  auto request = WebRequest::Get(Url("/blob.bin"));
  request.SendWebRequest();
  ASSERT_TRUE(StepUntilDone(request));
  ASSERT_EQ(request.result(), WebRequestResult::Success);
  EXPECT_EQ(request.downloadedBytes(), kBlobSize);
  // Compared inside EXPECT_TRUE so that a mismatch does not print both large bodies.
  EXPECT_TRUE(request.text() == BlobBytes());
}

TEST_F(WebRequestTest, HeadGivesTheLengthWithoutABody) {
  auto request = WebRequest::Head(Url("/blob.bin"));
  EXPECT_EQ(request.method(), "HEAD");
  request.SendWebRequest();
  ASSERT_TRUE(StepUntilDone(request));
  EXPECT_EQ(request.result(), WebRequestResult::Success);
  EXPECT_EQ(request.responseCode(), 200);
  EXPECT_EQ(request.GetResponseHeader("Content-Length"), std::to_string(kBlobSize));
  EXPECT_TRUE(request.data().empty());
  // The byte count follows what was received, so it stays at zero although Content-Length
  // announces the full size.
  EXPECT_EQ(request.downloadedBytes(), 0u);
}

TEST_F(WebRequestTest, RequestHeadersAreSent) {
  auto request = WebRequest::Get(Url("/hello.txt"));
  request.SetRequestHeader("Range", "bytes=0-0");
  request.SetRequestHeader("range", "bytes=7-");  // same header, case aside: replaces
  request.SendWebRequest();
  ASSERT_TRUE(StepUntilDone(request));
  EXPECT_EQ(request.result(), WebRequestResult::Success);
  EXPECT_EQ(request.responseCode(), 206);
  // The whole text is 10 bytes long, so "bytes=7-" selects offsets 7 to 9, the three letters
  // "web". Had the first value been sent, a single byte would have come back.
  EXPECT_EQ(request.text(), "web");
  EXPECT_EQ(request.GetResponseHeader("Content-Range"), "bytes 7-9/10");
}

struct FailureCase {
  const char* name;
  // A factory, so that each request is built inside the loop, just before it is sent.
  std::function<WebRequest()> make;
  WebRequestResult result;
  std::string errorStart;  // the error text begins with this (libcurl's texts end in timings)
  // Zero when no HTTP answer was received, as with a refused connection.
  long code;
};

TEST_F(WebRequestTest, FailuresAreReportedByKindAndText) {
  // Known only at run time, so both the URL and the expected error text are built from it.
  const int closedPort = UnusedPort();
  const FailureCase cases[] = {
      {"missing file", [] { return WebRequest::Get(Url("/missing.txt")); },
       WebRequestResult::ProtocolError, "HTTP/1.1 404 Not Found", 404},
      {"range past the end",
       [] {
         auto r = WebRequest::Get(Url("/hello.txt"));
         r.SetRequestHeader("Range", "bytes=100-");
         return r;
       },
       WebRequestResult::ProtocolError, "HTTP/1.1 416 Requested Range Not Satisfiable", 416},
      {"connection refused",
       [&] {
         return WebRequest::Get("http://127.0.0.1:" + std::to_string(closedPort) + "/hello.txt");
       },
       WebRequestResult::ConnectionError,
       "Failed to connect to 127.0.0.1 port " + std::to_string(closedPort), 0},
      {"redirect with none allowed",
       [] {
         auto r = WebRequest::Get(Url("/dir"));  // the server redirects to "/dir/"
         // With a limit of 0 the first redirect already fails. The response code stays at the 301
         // that was received, while the error names the limit.
         r.set_redirectLimit(0);
         return r;
       },
       WebRequestResult::ProtocolError, "Maximum (0) redirects followed", 301},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto request = c.make();
    request.SendWebRequest();
    ASSERT_TRUE(StepUntilDone(request));
    EXPECT_EQ(request.result(), c.result);
    EXPECT_EQ(request.error().substr(0, c.errorStart.size()), c.errorStart) << request.error();
    EXPECT_EQ(request.responseCode(), c.code);
    // A failed request also reports full progress: the value tells that it ended, not that it
    // succeeded.
    EXPECT_EQ(request.downloadProgress(), 1.0f);
  }
}

TEST_F(WebRequestTest, RedirectsAreFollowedWithinTheLimit) {
  auto request = WebRequest::Get(Url("/dir"));
  // /dir needs exactly one redirect, to /dir/, so this is the smallest limit that succeeds.
  request.set_redirectLimit(1);
  EXPECT_EQ(request.redirectLimit(), 1);
  request.SendWebRequest();
  ASSERT_TRUE(StepUntilDone(request));
  EXPECT_EQ(request.result(), WebRequestResult::Success);
  EXPECT_EQ(request.responseCode(), 200);
  EXPECT_NE(request.text().find("inner.txt"), std::string::npos) << "the listing of /dir/";
}

TEST_F(WebRequestTest, FileUrlsReadLocalFiles) {
  const auto path = scratch / "local.txt";
  test::WriteFile(path, "on disk");
  auto found = WebRequest::Get("file://" + path.string());
  auto missing = WebRequest::Get("file://" + (scratch / "absent.txt").string());
  // Both are sent before either is waited for, so the two reads are under way together.
  found.SendWebRequest();
  missing.SendWebRequest();
  ASSERT_TRUE(StepUntilDone(found));
  ASSERT_TRUE(StepUntilDone(missing));
  EXPECT_EQ(found.result(), WebRequestResult::Success);
  EXPECT_EQ(found.text(), "on disk");
  // There is no HTTP status for a local file, so a missing one counts as a ConnectionError and not
  // as a ProtocolError like a 404.
  EXPECT_EQ(missing.result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(missing.error(), "Couldn't open file " + (scratch / "absent.txt").string());
}

TEST_F(WebRequestTest, TimeOutEndsASlowTransfer) {
  auto request = WebRequest::Get(Url("/slow/blob.bin"));
  EXPECT_EQ(request.timeout(), 0);
  request.set_timeout(1);
  request.SendWebRequest();
  WebService::WaitUntilDone(request);
  EXPECT_TRUE(request.isDone());
  EXPECT_EQ(request.result(), WebRequestResult::ConnectionError);
  // The compared text is 25 characters long; the timings that follow it vary from run to run.
  EXPECT_EQ(request.error().substr(0, 25), "Operation timed out after") << request.error();
  // Some bytes but not all of them: the time-out struck in the middle of the body, and the count
  // of what had arrived is kept.
  EXPECT_GT(request.downloadedBytes(), 0u);
  EXPECT_LT(request.downloadedBytes(), kBlobSize);
}

TEST_F(WebRequestTest, ProgressFollowsTheBodyAgainstItsLength) {
  auto request = WebRequest::Get(Url("/slow/blob.bin"));
  request.SendWebRequest();
  EXPECT_EQ(request.downloadProgress(), 0.0f);
  ASSERT_TRUE(StepUntilBytes(request));
  // Divides in double and narrows once at the end, since the count and the blob size are integers
  // and an integer division would give 0.
  const float expected =
      static_cast<float>(static_cast<double>(request.downloadedBytes()) / kBlobSize);
  EXPECT_FLOAT_EQ(request.downloadProgress(), expected);
  EXPECT_LT(request.downloadProgress(), 1.0f);
  EXPECT_EQ(request.result(), WebRequestResult::InProgress);
  // The body is still arriving, so the transfer is ended here instead of being left to run.
  request.Abort();
}

}  // namespace
}  // namespace alder
