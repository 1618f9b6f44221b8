// POST requests against the loopback test server: what goes out, and what an error answer gives
// back.
#include <string>
#include <utility>
#include <vector>

#include "engine/web/web_request.hpp"
#include "engine/web/web_service.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/web/http_test_server.hpp"

namespace alder {
namespace {

// Sends POST requests to a local test server that records what it receives, then compares the
// record with what each test built. The constructor gives /report a default answer, which a test
// may replace before sending. StepUntilDone alternates Pump and Step for up to 4000 rounds and
// returns whether the request finished, so callers assert on it before reading results. The server
// is a fixture member, so each test starts with an empty record.
class WebPostTest : public test::EngineTest {
 protected:
  WebPostTest() { server.Answer("/report", test::HttpAnswer()); }
  static bool StepUntilDone(const WebRequest& request) {
    for (int i = 0; i < 4000 && !request.isDone(); ++i) {
      WebService::Pump(5);
      Step();
    }
    return request.isDone();
  }
  test::HttpTestServer server;
};

TEST_F(WebPostTest, BodyAndContentTypeGoOut) {
  struct Case {
    const char* name;
    WebRequest request;
    std::string body;
    std::string contentType;
  };
  const std::string url = server.url() + "/report?from=test";
  // The form case covers the encoding rules: a space becomes +, & becomes %26, = becomes %3D, and
  // ü becomes its two UTF-8 bytes, %C3%BC. Of the marks, * - . _ stay as they are, while ~ becomes
  // %7E.
  Case cases[] = {
      {"text", WebRequest::Post(url, "line one | \nline two | \n", "text/plain; charset=utf-8"),
       "line one | \nline two | \n", "text/plain; charset=utf-8"},
      {"text with the default type", WebRequest::Post(url, "a=1&b=2"), "a=1&b=2",
       "application/x-www-form-urlencoded"},
      {"empty body", WebRequest::Post(url, ""), "", "application/x-www-form-urlencoded"},
      {"form",
       WebRequest::PostForm(
           url, {{"name", "Ada Lovelace"}, {"q", "a&b=c"}, {"city", "Zürich"}, {"mark", "*-._~"}}),
       "name=Ada+Lovelace&q=a%26b%3Dc&city=Z%C3%BCrich&mark=*-._%7E",
       "application/x-www-form-urlencoded"},
  };
  std::size_t n = 0;
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.request.method(), "POST");
    c.request.SendWebRequest();
    ASSERT_TRUE(StepUntilDone(c.request));
    EXPECT_EQ(c.request.result(), WebRequestResult::Success) << c.request.error();
    const auto requests = server.Requests();
    // The record grows across the cases, so the expected size runs 1, 2, 3, 4. This also shows
    // that each case sent exactly one request, which makes back() the right one to inspect.
    ASSERT_EQ(requests.size(), ++n);
    const auto& got = requests.back();
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.target, "/report?from=test");
    EXPECT_EQ(got.body, c.body);
    EXPECT_EQ(got.Header("Content-Type"), c.contentType);
  }
}

TEST_F(WebPostTest, RequestHeadersReplaceTheDefaults) {
  auto request = WebRequest::Post(server.url() + "/report", "{}");
  // Written in lower case on purpose: it has to replace the default type that Post supplies,
  // whatever the case of the name.
  request.SetRequestHeader("content-type", "application/json");
  request.SetRequestHeader("X-Token", "abc");
  request.SendWebRequest();
  ASSERT_TRUE(StepUntilDone(request));
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
  EXPECT_EQ(requests[0].Header("X-Token"), "abc");
  // Looking up one header would not reveal a second one with the same name, so both spellings are
  // counted over the raw list.
  int contentTypes = 0;
  for (const auto& [name, value] : requests[0].headers)
    contentTypes += name == "Content-Type" || name == "content-type";
  EXPECT_EQ(contentTypes, 1);
}

TEST_F(WebPostTest, ErrorAnswerIsAProtocolErrorWithItsBody) {
  // Takes the place of the answer registered for this path in the constructor.
  server.Answer("/report", test::HttpAnswer(500, "database down"));
  auto request = WebRequest::Post(server.url() + "/report", "x");
  request.SendWebRequest();
  ASSERT_TRUE(StepUntilDone(request));
  EXPECT_EQ(request.result(), WebRequestResult::ProtocolError);
  EXPECT_EQ(request.error(), "HTTP/1.1 500 Internal Server Error");
  EXPECT_EQ(request.responseCode(), 500);
  EXPECT_EQ(request.text(), "database down");
}

}  // namespace
}  // namespace alder
