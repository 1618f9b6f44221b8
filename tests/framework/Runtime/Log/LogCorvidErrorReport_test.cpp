// The logger's error collector and its report: every fifth notification posts what was
// collected, one report at a time, and only to a web address.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/log/debug.hpp"
#include "engine/web/web_service.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"
#include "tests/support/framework/framework_fixture.hpp"
#include "tests/support/web/http_test_server.hpp"

namespace CorvidFramework::test {
namespace {

using alder::LogType;
using Core::LogCorvid;
using Names = std::vector<std::string>;

// Builds the body expected for the texts e<from> to e<to>, both ends included. The separator and
// line break follow each text, the last one too: Body(1, 2) is "e1 | \ne2 | \n".
std::string Body(int from, int to) {
  std::string body;
  for (int i = from; i <= to; ++i) body += "e" + std::to_string(i) + " | \n";
  return body;
}

// Sends the same texts that Body lists, one notification each, so AddErrors(1, 5) reaches exactly
// one fifth and pairs with Body(1, 5).
void AddErrors(int from, int to) {
  for (int i = from; i <= to; ++i) LogCorvid::AddError("e" + std::to_string(i));
}

// Records each post and completes it when the test says so.
class FakeReportClient : public Core::IErrorReportClient {
 public:
  struct Post {
    std::string url;
    std::string body;
  };
  std::vector<Post> posts;

  // Nothing is sent: the report counts as on its way until the test calls Complete. Only the
  // latest completion is kept, so a second post before that would replace the first one's
  // callback.
  void PostAsync(const std::string& url, std::string body, Completion onComplete) override {
    posts.push_back({url, std::move(body)});
    _pending = std::move(onComplete);
  }
  // Ends the pending report, without an error by default. With no report pending, the assertion
  // fails the test and returns from this helper only; the test body itself goes on.
  void Complete(std::optional<std::string> error = std::nullopt) {
    ASSERT_TRUE(_pending);
    // The callback leaves the member before it runs. Were it cleared afterwards, a post started
    // from inside the callback would lose its own completion.
    auto done = std::move(_pending);
    _pending = nullptr;
    done(std::move(error));
  }

 private:
  Completion _pending;
};

constexpr const char* kReportUrl = "https://errors.example.com/report";

class ErrorReportTest : public CorvidTest {
 protected:
  // Installs the fake but sets no report address. Each test sets its own, and the empty-address
  // test relies on none being set here.
  void SetUp() override {
    CorvidTest::SetUp();
    LogCorvid::set_ErrorReportClient(client);
  }
  Names Errors() const { return log.Texts(LogType::Error); }

  std::shared_ptr<FakeReportClient> client = std::make_shared<FakeReportClient>();
};

TEST_F(ErrorReportTest, EveryFifthErrorPostsAllCollectedTextsInOrder) {
  LogCorvid::SetReportErrorUrlForTests(kReportUrl);
  AddErrors(1, 4);
  EXPECT_TRUE(client->posts.empty());
  AddErrors(5, 5);
  ASSERT_EQ(client->posts.size(), 1u);
  EXPECT_EQ(client->posts[0].url, kReportUrl);
  EXPECT_EQ(client->posts[0].body, Body(1, 5));
}

TEST_F(ErrorReportTest, ErrorsArrivingWhileAReportIsOnItsWayWaitForTheNextFifth) {
  LogCorvid::SetReportErrorUrlForTests(kReportUrl);
  // The fifth error posts e1 to e5. The tenth finds that report unfinished, so e6 to e10 stay
  // collected and no second post appears.
  AddErrors(1, 10);  // the second fifth falls while the first report is posting
  ASSERT_EQ(client->posts.size(), 1u);
  // Completing a report does not send the waiting texts by itself: the count is still one after
  // the fourteenth error. The fifteenth then posts e6 to e15, ten texts in one body.
  client->Complete();
  AddErrors(11, 14);
  EXPECT_EQ(client->posts.size(), 1u);
  AddErrors(15, 15);
  ASSERT_EQ(client->posts.size(), 2u);
  EXPECT_EQ(client->posts[1].body, Body(6, 15));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ErrorReportTest, EmptyTextsAreNotCollectedButCount) {
  LogCorvid::SetReportErrorUrlForTests(kReportUrl);
  // Four empty texts and "only" make five notifications, so the post happens although just one
  // text was collected.
  for (int i = 0; i < 4; ++i) LogCorvid::AddError("");
  LogCorvid::AddError("only");
  ASSERT_EQ(client->posts.size(), 1u);
  EXPECT_EQ(client->posts[0].body, "only | \n");

  // The first report must end here. Otherwise the missing second post could be put down to a
  // report still on its way instead of to the empty collection.
  client->Complete();
  for (int i = 0; i < 4; ++i) LogCorvid::AddError("");
  // Stands in for the fifth notification after the four empty texts, without bringing a text of
  // its own.
  LogCorvid::CheckReportError();
  EXPECT_EQ(client->posts.size(), 1u) << "a fifth with nothing collected posts nothing";
}

TEST_F(ErrorReportTest, EmptyAddressEndsReportingAtTheFirstAttempt) {
  // With no address set, the fifth error is the first attempt to report, and it logs the message
  // instead of posting.
  AddErrors(1, 5);
  EXPECT_EQ(Errors(), Names{"REPORT_ERROR_URL is empty"});
  // These 25 errors pass five more fifths (10, 15, 20, 25 and 30), and none of them logs again or
  // posts.
  AddErrors(6, 30);
  EXPECT_TRUE(client->posts.empty());
  EXPECT_EQ(Errors(), Names{"REPORT_ERROR_URL is empty"}) << "logged once";
}

TEST_F(ErrorReportTest, ReportGoesOnlyToAWebAddress) {
  struct Case {
    const char* url;
    bool sent;
  };
  // The scheme is matched without regard to case and has to be http or https. A scheme alone is
  // not enough: the last two rows have no host after the slashes and are refused.
  const Case cases[] = {
      {"http://errors.example.com/r", true},
      {"HTTPS://errors.example.com/r", true},
      {"file:///var/log/errors", false},
      {"ftp://errors.example.com/r", false},
      {"javascript:alert(1)", false},
      {"errors.example.com/r", false},
      {"http://", false},
      {"http:///etc/passwd", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // Every case needs a fresh start. A sent case never completes its report, so without the reset
    // the next case would find one still on its way; the old fake would also still hold its post.
    ResetFramework();
    log.Clear();
    client = std::make_shared<FakeReportClient>();
    LogCorvid::set_ErrorReportClient(client);
    LogCorvid::SetReportErrorUrlForTests(c.url);
    AddErrors(1, 5);
    if (c.sent) {
      ASSERT_EQ(client->posts.size(), 1u);
      // The address reaches the client as it was written, with the upper-case scheme unchanged.
      EXPECT_EQ(client->posts[0].url, c.url);
      EXPECT_TRUE(Errors().empty());
    } else {
      EXPECT_TRUE(client->posts.empty());
      EXPECT_EQ(Errors(),
                Names{"REPORT_ERROR_URL is not an http or https address: " + std::string(c.url)});
    }
  }
}

TEST_F(ErrorReportTest, ReportWithoutAClientFailsLikeAFailedUpload) {
  // Unlike an empty address, a missing client does not end reporting. The texts e1 to e5 are lost
  // with the failed attempt, and the next five go out alone once a client is set.
  LogCorvid::set_ErrorReportClient(nullptr);
  LogCorvid::SetReportErrorUrlForTests(kReportUrl);
  AddErrors(1, 5);
  EXPECT_EQ(Errors(), Names{"error report client is not set"});
  LogCorvid::set_ErrorReportClient(client);
  AddErrors(6, 10);
  ASSERT_EQ(client->posts.size(), 1u);
  EXPECT_EQ(client->posts[0].body, Body(6, 10));
}

TEST_F(ErrorReportTest, CrashCollectionTakesTheExceptionsTheEngineLogs) {
  LogCorvid::SetReportErrorUrlForTests(kReportUrl);
  LogCorvid::GetCrashErrorMessage();
  LogCorvid::GetCrashErrorMessage();  // subscribing twice must not count twice
  // If these four counted, the first exception would already be the fifth notification and the
  // body would lack the other four.
  for (int i = 0; i < 4; ++i) alder::Debug::LogError("plain errors are not collected");
  for (int i = 1; i <= 5; ++i)
    alder::Debug::LogException(alder::InvalidOperationException("boom " + std::to_string(i)));
  ASSERT_EQ(client->posts.size(), 1u);
  const std::string& body = client->posts[0].body;
  // Each search starts at the previous hit, so the exceptions must appear in the order they were
  // logged. Other text may stand between them.
  std::size_t at = 0;
  for (int i = 1; i <= 5; ++i) {
    const std::string head = "InvalidOperationException: boom " + std::to_string(i);
    at = body.find(head, at);
    ASSERT_NE(at, std::string::npos) << body;
  }
  EXPECT_TRUE(body.ends_with(" | \n"));
}

// The logger's own client: a real POST to a recording server.
class WebErrorReportTest : public CorvidTest {
 protected:
  // Sets an address but no client, so the reports travel through the logger's own one to the local
  // server.
  void SetUp() override {
    CorvidTest::SetUp();
    server.Answer("/report", alder::test::HttpAnswer());
    LogCorvid::SetReportErrorUrlForTests(server.url() + "/report");
  }
  // Frames until the server has `count` reports and no transfer runs: the routine that
  // completes the report has then run too.
  bool StepUntilReported(std::size_t count) {
    for (int i = 0; i < 4000; ++i) {
      alder::WebService::Pump(5);
      Step();
      // The request count alone would be too early, since the server can have the request while
      // the client still waits for the answer. Errors added then would meet an unfinished report.
      if (server.Requests().size() >= count && alder::WebService::ActiveCount() == 0) return true;
    }
    return false;
  }
  Names Errors() const { return log.Texts(LogType::Error); }

  alder::test::HttpTestServer server;
};

TEST_F(WebErrorReportTest, ReportIsPostedAndTheNextOneFollowsItsEnd) {
  AddErrors(1, 5);
  ASSERT_TRUE(StepUntilReported(1));
  // Added only after the first report has ended; otherwise the tenth error would not post and the
  // second wait would fail.
  AddErrors(6, 10);
  ASSERT_TRUE(StepUntilReported(2));
  const auto posts = server.Requests();
  ASSERT_EQ(posts.size(), 2u);
  for (const auto& post : posts) {
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.target, "/report");
    EXPECT_EQ(post.Header("Content-Type"), "text/plain; charset=utf-8");
  }
  EXPECT_EQ(posts[0].body, Body(1, 5));
  EXPECT_EQ(posts[1].body, Body(6, 10));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(WebErrorReportTest, FailedReportIsLoggedAndItsTextsAreGone) {
  // Replaces the fixture's answer, so the server still receives the report but the logger sees a
  // failed upload.
  server.Answer("/report", alder::test::HttpAnswer(500));
  AddErrors(1, 5);
  ASSERT_TRUE(StepUntilReported(1));
  EXPECT_EQ(Errors(), Names{"HTTP/1.1 500 Internal Server Error"});
  AddErrors(6, 10);
  ASSERT_TRUE(StepUntilReported(2));
  // The second request holds e6 to e10 only: the texts of the failed report are not put back for
  // another try.
  EXPECT_EQ(server.Requests().at(1).body, Body(6, 10));
}

TEST_F(WebErrorReportTest, ErrorsOfAnotherThreadArePostedFromTheMainThread) {
  std::thread worker([] { AddErrors(1, 5); });
  // Joining first means all five errors have been added before the transfer count is read, so the
  // zero is not a matter of timing. The post starts only while this thread steps frames.
  worker.join();
  EXPECT_EQ(alder::WebService::ActiveCount(), 0u) << "no transfer is started off the main thread";
  ASSERT_TRUE(StepUntilReported(1));
  EXPECT_EQ(server.Requests().at(0).body, Body(1, 5));
}

}  // namespace
}  // namespace CorvidFramework::test
