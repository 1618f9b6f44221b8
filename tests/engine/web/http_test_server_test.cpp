// The loopback test server that the web and download tests rely on, driven by the engine's own
// client: a served file answers ranges as a file server does, scripted answers go out as
// written, and every request is recorded as it arrived.
#include <optional>
#include <string>

#include "engine/web/web_request.hpp"
#include "engine/web/web_service.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/web/http_test_server.hpp"

namespace alder {
namespace {

using test::HttpAnswer;
using test::RecordedRequest;

class HttpTestServerTest : public test::EngineTest {
 protected:
  // Each digit equals its own offset, so a body shows directly which bytes were served.
  HttpTestServerTest() { server.Serve("/digits.txt", "0123456789"); }

  // Sends the request, then takes turns pumping the web service and stepping a frame until it is
  // done. The limit of 4000 rounds turns a stalled transfer into a failure instead of a hang.
  static void Run(WebRequest& request) {
    request.SendWebRequest();
    for (int i = 0; i < 4000 && !request.isDone(); ++i) {
      WebService::Pump(5);
      Step();
    }
    // On failure this returns from Run only; the calling test goes on to its own checks.
    ASSERT_TRUE(request.isDone());
  }

  // GoogleTest builds a new fixture for each test, so the recorded requests are those of the
  // current test alone.
  test::HttpTestServer server;
};

TEST_F(HttpTestServerTest, ServedBytesAnswerRangesAsAFileServer) {
  struct Case {
    const char* range;  // nullptr: none sent
    long code;
    std::string body;
    std::optional<std::string> contentRange;
  };
  // Both ends of a range count, so bytes=2-4 is three bytes, and bytes=-3 means the last three. An
  // end past the file is cut back to 9, but a start at 10 has no byte to give and gets 416 with
  // only the size. Several ranges, or a unit other than bytes, are ignored and the whole file goes
  // out with 200.
  const Case cases[] = {
      {nullptr, 200, "0123456789", std::nullopt},
      {"bytes=2-4", 206, "234", "bytes 2-4/10"},
      {"bytes=7-", 206, "789", "bytes 7-9/10"},
      {"bytes=-3", 206, "789", "bytes 7-9/10"},
      {"bytes=5-100", 206, "56789", "bytes 5-9/10"},
      {"bytes=0-0", 206, "0", "bytes 0-0/10"},
      {"bytes=10-", 416, "", "bytes */10"},
      {"bytes=1-2,4-5", 200, "0123456789", std::nullopt},
      {"items=1-2", 200, "0123456789", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range ? c.range : "no range");
    auto request = WebRequest::Get(server.Url("/digits.txt"));
    if (c.range) request.SetRequestHeader("Range", c.range);
    Run(request);
    EXPECT_EQ(request.responseCode(), c.code);
    EXPECT_EQ(request.text(), c.body);
    EXPECT_EQ(request.GetResponseHeader("Content-Range"), c.contentRange);
    // Counts the bytes of this answer, not of the file: 3 for bytes=2-4 and 0 for the 416.
    EXPECT_EQ(request.GetResponseHeader("Content-Length"), std::to_string(c.body.size()));
  }
}

TEST_F(HttpTestServerTest, HeadAndOtherMethodsAndUnknownPaths) {
  auto head = WebRequest::Head(server.Url("/digits.txt"));
  Run(head);
  EXPECT_EQ(head.responseCode(), 200);
  // HEAD reports the length of the body that it leaves out.
  EXPECT_EQ(head.GetResponseHeader("Content-Length"), "10");
  EXPECT_TRUE(head.data().empty());

  auto post = WebRequest::Post(server.Url("/digits.txt"), "x");
  Run(post);
  EXPECT_EQ(post.error(), "HTTP/1.1 405 Method Not Allowed");

  auto missing = WebRequest::Get(server.Url("/missing.txt"));
  Run(missing);
  EXPECT_EQ(missing.result(), WebRequestResult::ProtocolError);
  EXPECT_EQ(missing.error(), "HTTP/1.1 404 Not Found");
}

TEST_F(HttpTestServerTest, ScriptedAnswersGoOutAsWritten) {
  server.Answer(
      "/fixed",
      HttpAnswer(503, "busy").WithReason("Come Back Later").WithHeader("Retry-After", "7"));
  // Without a length the client cannot know the size beforehand, and must still report success
  // with the whole body.
  server.Answer("/unsized", HttpAnswer(200, "until the end").WithoutContentLength());
  // The function form makes its answer from the request as received.
  server.Answer("/echo",
                [](const RecordedRequest& r) { return HttpAnswer(200, r.method + " " + r.body); });

  auto fixed = WebRequest::Get(server.Url("/fixed"));
  Run(fixed);
  EXPECT_EQ(fixed.error(), "HTTP/1.1 503 Come Back Later");
  EXPECT_EQ(fixed.text(), "busy");
  EXPECT_EQ(fixed.GetResponseHeader("Retry-After"), "7");

  auto unsized = WebRequest::Get(server.Url("/unsized"));
  Run(unsized);
  EXPECT_EQ(unsized.result(), WebRequestResult::Success);
  EXPECT_EQ(unsized.GetResponseHeader("Content-Length"), std::nullopt);
  EXPECT_EQ(unsized.text(), "until the end");

  // The answer registered for /echo must be found despite the query, which the recorded target
  // keeps and Path drops.
  auto echo = WebRequest::Post(server.Url("/echo?twice=no"), "ping");
  echo.SetRequestHeader("X-Trace", "abc");
  Run(echo);
  EXPECT_EQ(echo.text(), "POST ping");

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].target, "/fixed");
  EXPECT_EQ(requests[2].method, "POST");
  EXPECT_EQ(requests[2].target, "/echo?twice=no");
  EXPECT_EQ(requests[2].Path(), "/echo");
  // Sent as X-Trace and looked up in lower case: header names match regardless of case.
  EXPECT_EQ(requests[2].Header("x-trace"), "abc");
  EXPECT_EQ(requests[2].body, "ping");
}

}  // namespace
}  // namespace alder
