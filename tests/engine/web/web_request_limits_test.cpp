// What a memory GET guards against and how it reads answers: repeated headers, a body over the
// cap (announced or streamed), a server that accepts and then says nothing, and one that never
// lets the connection be made.
#include <string>

#include "engine/web/web_request.hpp"
#include "engine/web/web_service.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/web/http_test_server.hpp"
#include "tests/support/web/loopback.hpp"

namespace alder {
namespace {

class WebLimitsTest : public test::EngineTest {
 protected:
  static bool StepUntilDone(const WebRequest& request) {
    for (int i = 0; i < 4000 && !request.isDone(); ++i) {
      WebService::Pump(5);
      Step();
    }
    return request.isDone();
  }
  test::HttpTestServer server;
};

TEST_F(WebLimitsTest, RepeatedHeadersJoinAndNamesIgnoreCase) {
  server.Answer("/h", test::HttpAnswer(200, "x")
                          .WithHeader("Cache-Control", "no-cache")
                          .WithHeader("cache-control", "max-age=5")
                          .WithHeader("ETag", "\"v1\""));
  auto request = WebRequest::Get(server.Url("/h"));
  request.SendWebRequest();
  ASSERT_TRUE(StepUntilDone(request));
  EXPECT_EQ(request.GetResponseHeader("CACHE-CONTROL"), "no-cache, max-age=5");
  EXPECT_EQ(request.GetResponseHeader("etag"), "\"v1\"");
  EXPECT_EQ(request.GetResponseHeader("Expires"), std::nullopt);
  // Bodies are stored as sent: nothing asks the server to compress.
  EXPECT_EQ(server.Requests().at(0).Header("Accept-Encoding"), std::nullopt);
}

TEST_F(WebLimitsTest, BodyOverTheCapFails) {
  const std::string big(11, 'b');
  server.Answer("/announced", test::HttpAnswer(200, big));
  server.Answer("/streamed", test::HttpAnswer(200, big).WithoutContentLength());
  server.Answer("/fits", test::HttpAnswer(200, std::string(10, 'f')));
  struct Case {
    const char* path;
    WebRequestResult result;
    std::string error;
  };
  const Case cases[] = {
      {"/announced", WebRequestResult::DataProcessingError, "Body larger than 10 bytes"},
      {"/streamed", WebRequestResult::DataProcessingError, "Body larger than 10 bytes"},
      {"/fits", WebRequestResult::Success, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto request = WebRequest::Get(server.Url(c.path));
    request.set_maxBodyBytes(10);
    request.SendWebRequest();
    ASSERT_TRUE(StepUntilDone(request));
    EXPECT_EQ(request.result(), c.result);
    EXPECT_EQ(request.error(), c.error);
    EXPECT_LE(request.data().size(), 10u);
  }
}

TEST_F(WebLimitsTest, StalledServerTimesOut) {
  test::SilentListener silent;
  auto request = WebRequest::Get(silent.Url("/stall"));
  request.set_connectTimeout(5);
  request.set_stallTimeout(1);
  EXPECT_EQ(request.connectTimeout(), 5);
  EXPECT_EQ(request.stallTimeout(), 1);
  request.SendWebRequest();
  ASSERT_TRUE(StepUntilDone(request));
  EXPECT_EQ(request.result(), WebRequestResult::ConnectionError);
  EXPECT_TRUE(request.error().starts_with("Operation too slow")) << request.error();
}

// The connect time-out ends a connection that is never made, well before the total time-out.
TEST_F(WebLimitsTest, AConnectionNeverMadeEndsAtTheConnectTimeOut) {
  test::FullListener full;
  auto request = WebRequest::Get(full.Url("/never"));
  request.set_connectTimeout(1);
  request.set_timeout(30);
  request.SendWebRequest();
  ASSERT_TRUE(StepUntilDone(request));
  EXPECT_EQ(request.result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(request.responseCode(), 0);
  // libcurl words the connect time-out by whichever of its checks sees it first (the socket
  // filter, or the transfer's clock when the machine is busy).
  const std::string& error = request.error();
  const bool connectTimeOut =
      (error.starts_with("Failed to connect to 127.0.0.1") &&
       error.ends_with(": Timeout was reached")) ||
      error.starts_with("Connection timeout after ") ||
      error.starts_with("Connection timed out after ");
  EXPECT_TRUE(connectTimeOut) << error;
}

}  // namespace
}  // namespace alder
