// The blocking GET under the network utilities, against a real server on 127.0.0.1 and the two
// ways a server fails: nothing listening, and a server that never answers.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Utility/Internal/HttpGet.hpp"
#include "framework/Runtime/Utility/UtilWebException.hpp"
#include "tests/support/framework/expect_error.hpp"
#include "tests/support/web/http_test_server.hpp"
#include "tests/support/web/loopback.hpp"

namespace CorvidFramework::test {
namespace {

using alder::test::SilentListener;
using alder::test::UnusedPort;
using Util::WebException;
using Util::WebExceptionStatus;
using namespace Util::Internal;

// Every byte value, so nothing in the body is treated as text.
std::string AllByteValues() {
  std::string bytes;
  for (int value = 0; value < 256; ++value) bytes += static_cast<char>(value);
  return bytes;
}

class HttpGetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server = std::make_unique<alder::test::HttpTestServer>();
    server->Serve("/folder/bytes.bin", AllByteValues());
    // "Grüße" in UTF-16 little endian behind its byte-order mark.
    server->Serve("/folder/utf16.txt", std::string("\xFF\xFE"
                                                   "G\0r\0\xFC\0\xDF\0"
                                                   "e\0",
                                                   12));
    // A folder asked for without its "/", as a file server answers it.
    server->Answer("/folder", alder::test::HttpAnswer(301).WithHeader("Location", Url("/folder/")));
    server->Serve("/folder/",
                  "<a href=\"bytes.bin\">bytes.bin</a>\n<a href=\"utf16.txt\">utf16.txt</a>\n");
  }
  static void TearDownTestSuite() { server.reset(); }
  static std::string Url(const std::string& path) { return server->Url(path); }

  static inline std::unique_ptr<alder::test::HttpTestServer> server;
};

TEST_F(HttpGetTest, BodyArrivesByteForByte) {
  const HttpResponse response = HttpGet(Url("/folder/bytes.bin"), {.timeoutMilliseconds = 10'000});
  EXPECT_EQ(response.statusCode, 200);
  EXPECT_EQ(response.reasonPhrase, "OK");
  EXPECT_EQ(response.body, AllByteValues());
  EXPECT_EQ(response.effectiveUrl, Url("/folder/bytes.bin"));
}

TEST_F(HttpGetTest, RedirectIsFollowedAndTheAnsweringUrlKept) {
  const HttpResponse response = HttpGet(Url("/folder"));
  EXPECT_EQ(response.statusCode, 200);
  EXPECT_EQ(response.effectiveUrl, Url("/folder/"));
}

TEST_F(HttpGetTest, StatusIsAnAnswerForGetAndAnErrorForTextDownloads) {
  EXPECT_EQ(HttpGet(Url("/folder/missing.txt")).statusCode, 404);
  try {
    DownloadText(Url("/folder/missing.txt"));
    FAIL() << "nothing was thrown";
  } catch (const WebException& error) {
    EXPECT_STREQ(error.what(), "The remote server returned an error: (404) Not Found.");
    EXPECT_EQ(error.Status(), WebExceptionStatus::ProtocolError);
    EXPECT_EQ(error.StatusCode(), 404);
  }
}

TEST_F(HttpGetTest, TextFollowsTheByteOrderMark) {
  EXPECT_EQ(DownloadText(Url("/folder/utf16.txt"), 10'000).text, "Grüße");
}

TEST_F(HttpGetTest, BodyBeyondTheLimitIsRefused) {
  EXPECT_TRUE(HttpGet(Url("/folder/bytes.bin"), {.keepBody = false}).body.empty());
  EXPECT_EQ(HttpGet(Url("/folder/bytes.bin"), {.maxBodyBytes = 256}).body.size(), 256u);
  EXPECT_TRUE(
      ThrowsExactly<WebException>([] { HttpGet(Url("/folder/bytes.bin"), {.maxBodyBytes = 255}); },
                                  "The message length limit was exceeded"));
}

TEST(HttpGetFailureTest, ServerFailuresCarryThePlatformsTexts) {
  const std::string closed = "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/x";
  try {
    HttpGet(closed);
    FAIL() << "nothing was thrown";
  } catch (const WebException& error) {
    EXPECT_STREQ(error.what(), "Unable to connect to the remote server");
    EXPECT_EQ(error.Status(), WebExceptionStatus::ConnectFailure);
  }
  // The time-out is the whole wait: a server that takes the connection and never answers.
  SilentListener silent;
  try {
    HttpGet(silent.Url("/x"), {.timeoutMilliseconds = 1});
    FAIL() << "nothing was thrown";
  } catch (const WebException& error) {
    EXPECT_STREQ(error.what(), "The operation has timed out");
    EXPECT_EQ(error.Status(), WebExceptionStatus::Timeout);
  }
}

// Whether Cancel() comes before the request starts or while it waits, the request ends then,
// not at its time-out.
TEST(HttpGetFailureTest, CancelledRequestEndsAtOnce) {
  SilentListener silent;
  RequestCancellation cancellation;
  auto request = std::async(std::launch::async, [&] {
    HttpGet(silent.Url("/x"), {.timeoutMilliseconds = 600'000, .cancellation = &cancellation});
  });
  cancellation.Cancel();
  EXPECT_TRUE(ThrowsExactly<alder::OperationCanceledException>([&] { request.get(); },
                                                               "The operation was canceled."));
}

// Only http and https are spoken: a link or a setting cannot make a request read a local file.
TEST(HttpGetFailureTest, UrlsThatAreNotHttpAreRefusedBeforeAnyRequest) {
  const struct {
    std::string url;
    bool unsupported;  // otherwise malformed
    const char* text;
  } cases[] = {
      {"", false, "Invalid URI: The URI is empty."},
      {std::string("http://127.0.0.1/\0http://elsewhere/", 35), false,
       "Invalid URI: The format of the URI could not be determined."},
      {"127.0.0.1/folder/", false, "Invalid URI: The format of the URI could not be determined."},
      {"http://", false, "Invalid URI: The format of the URI could not be determined."},
      {"file:///etc/passwd", true, "The URI prefix is not recognized."},
      {"ftp://127.0.0.1/folder/", true, "The URI prefix is not recognized."},
      {"gopher://127.0.0.1/", true, "The URI prefix is not recognized."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    if (c.unsupported) {
      EXPECT_TRUE(ThrowsExactly<alder::NotSupportedException>([&] { HttpGet(c.url); }, c.text));
    } else {
      EXPECT_TRUE(ThrowsExactly<alder::FormatException>([&] { HttpGet(c.url); }, c.text));
    }
  }
  EXPECT_TRUE(ThrowsExactly<alder::ArgumentOutOfRangeException>(
      [] { HttpGet("http://127.0.0.1/", {.timeoutMilliseconds = 0}); },
      "Timeout must be a positive number of milliseconds."));
}

}  // namespace
}  // namespace CorvidFramework::test
