// The request helpers under the cache: NimbusWebRequest's GET and POST and their Results, the
// routine host and its handles, AlderWebRequestHelper's outcome tests and log lines.
#include "framework/Runtime/CacheStorage/Request/AlderWebRequestHelper.hpp"
#include "framework/Runtime/CacheStorage/Request/ManagedCoroutine.hpp"
#include "framework/Runtime/CacheStorage/Request/NimbusWebRequest.hpp"
#include "tests/framework/Runtime/CacheStorage/cache_fixture.hpp"
#include "tests/support/log_capture.hpp"
#include "tests/support/web/http_test_server.hpp"

namespace CorvidFramework::test {
namespace {

using Core::NimbusWebRequest;

class WebRequestHelpersTest : public CorvidTest {
 protected:
  using Result = NimbusWebRequest::Result;
  // Returns at `count` results or after 4000 rounds without them, so a lost answer fails the size
  // check of the caller instead of hanging.
  static void Pump(const std::vector<Result>& got, std::size_t count) {
    for (int i = 0; i < 4000 && got.size() < count; ++i) {
      alder::WebService::Pump(5);
      Step();
    }
  }
  alder::test::HttpTestServer server;
};

TEST_F(WebRequestHelpersTest, GetReportsStatusAndSuccess) {
  server.Answer("/ok", alder::test::HttpAnswer(200, "body"));
  server.Answer("/same", alder::test::HttpAnswer(304));
  struct Case {
    const char* path;
    bool success;
    std::int64_t status;
  };
  // A 304 counts as success at this level, where the cache treats one to an unconditional GET as a
  // failure. Nothing is registered for /missing, which makes it the 404.
  const Case cases[] = {{"/ok", true, 200}, {"/same", true, 304}, {"/missing", false, 404}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::vector<Result> got;
    NimbusWebRequest web;
    // Set twice under one name: the later value replaces the first and is the one the server sees.
    web.SetRequestHeader("X-Mark", "first");
    web.SetRequestHeader("X-Mark", "last");
    web.Get(server.Url(c.path), [&](const Result& r) { got.push_back(r); });
    Pump(got, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].isSuccess, c.success);
    EXPECT_EQ(got[0].responseCode, c.status);
    EXPECT_EQ(got[0].url, server.Url(c.path));
    EXPECT_EQ(Core::AlderWebRequestHelper::IsNotFoundError(got[0].request), c.status == 404);
    EXPECT_EQ(server.Requests().back().Header("X-Mark"), "last");
    EXPECT_EQ(server.Requests().back().Header("Expect"), std::nullopt);
  }
}

TEST_F(WebRequestHelpersTest, EmptyUrlAnswersAtOnceAndSendsNothing) {
  std::vector<Result> got;
  // The temporary is gone after this statement and nothing is pumped, so the callback has to run
  // inside Get.
  NimbusWebRequest().Get("", [&](const Result& r) { got.push_back(r); });
  ASSERT_EQ(got.size(), 1u);
  EXPECT_FALSE(got[0].isSuccess);
  EXPECT_EQ(got[0].responseCode, 0);
  EXPECT_EQ(got[0].message, "url is empty");
  EXPECT_EQ(got[0].url, "");
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(WebRequestHelpersTest, PostSendsTheUtf8BodyAndExactlyTheGivenHeaders) {
  server.Answer("/post", alder::test::HttpAnswer(200));
  std::vector<Result> got;
  NimbusWebRequest web;
  // Set ahead of Post, this header must not be sent: the list given to Post takes the place of
  // earlier ones.
  web.SetRequestHeader("X-Before", "dropped");
  web.Post(server.Url("/post"), "名前=値", {{"X-Given", "kept"}},
           [&](const Result& r) { got.push_back(r); });
  Pump(got, 1);
  ASSERT_EQ(got.size(), 1u);
  const auto request = server.Requests().at(0);
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.body, "名前=値");
  EXPECT_EQ(request.Header("X-Given"), "kept");
  EXPECT_EQ(request.Header("X-Before"), std::nullopt);
  // An Expect header would have the client wait for an interim answer before it sends the body.
  EXPECT_EQ(request.Header("Expect"), std::nullopt);
}

// Runs to the co_yield when started and to its end on the next step. It holds a reference, so the
// counter must outlive the routine.
alder::Routine TwoSteps(int& steps) {
  ++steps;
  co_yield nullptr;
  ++steps;
}

TEST_F(WebRequestHelpersTest, ManagedRoutinesStartInsideTheCallAndEndTheWait) {
  int steps = 0;
  auto handle = Core::ManagedCoroutine::Start(TwoSteps(steps));
  EXPECT_EQ(steps, 1) << "first step inside Start";
  EXPECT_TRUE(handle->keepWaiting());
  Step();
  EXPECT_EQ(steps, 2);
  EXPECT_FALSE(handle->keepWaiting()) << "a wait does not outlast the routine";

  int stopped = 0;
  auto other = Core::ManagedCoroutine::Start(TwoSteps(stopped));
  // Stopped between its two increments: the wait ends at once, and the step after it leaves the
  // count at 1, not 2.
  other->StopCoroutine();
  EXPECT_FALSE(other->keepWaiting());
  Step();
  EXPECT_EQ(stopped, 1);
}

TEST_F(WebRequestHelpersTest, HelperLogsTheOutcome) {
  server.Answer("/down", alder::test::HttpAnswer(500, "db down"));
  server.Answer("/empty", alder::test::HttpAnswer(200));
  struct Case {
    const char* path;
    std::string line;
  };
  const Case cases[] = {
      {"/down",
       "Failed to send request. responseCode:500, error:HTTP/1.1 500 Internal Server Error, "
       "text:db downCorvidFramework.Core.AlderWebRequestHelper"},
      {"/empty", "received a null/empty bufferCorvidFramework.Core.AlderWebRequestHelper"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Core::AlderWebRequestHelper helper(alder::WebRequest::Get(server.Url(c.path)));
    std::vector<Result> got;
    alder::WebRequest seen;
    auto handle =
        Core::ManagedCoroutine::Start(helper.SendWebRequestAndDispose([&](alder::WebRequest& r) {
          // A copy is kept outside, so that the timeout can be read after the routine has ended.
          seen = r;
          // Only the number of results matters: this one tells Pump that the callback has run.
          got.emplace_back("", true, 0, "");
          // Made here, the capture holds just the lines PrintLog writes and can be compared whole.
          alder::test::LogCapture capture;
          Core::AlderWebRequestHelper(r).PrintLog();
          EXPECT_EQ(capture.Texts(alder::LogType::Log), std::vector<std::string>{c.line});
        }));
    Pump(got, 1);
    ASSERT_EQ(got.size(), 1u);
    // The test sets no timeout itself, so the 10 comes from the code under it.
    EXPECT_EQ(seen.timeout(), 10);
  }
}

}  // namespace
}  // namespace CorvidFramework::test
