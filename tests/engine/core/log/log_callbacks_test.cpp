/*
 * Checks how log messages reach two kinds of handler: threaded ones run on whichever thread logs,
 * main-thread ones get other threads' messages from a queue that Debug::DispatchQueuedLogs empties
 * on the main thread. Tests register handlers, often from a Recorder, log from the main thread or
 * from workers, and compare what was recorded. Each worker message carries its thread number and
 * index in its text, so order, loss and duplication can be read back from the text alone. Handlers
 * and queue are reached through static Debug calls and outlive a test, so the fixture clears them
 * after each one.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <latch>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log/debug.hpp"
#include "engine/core/threads/main_thread.hpp"
#include "tests/support/log_capture.hpp"

namespace alder {
namespace {

constexpr int kThreads = 8;
constexpr int kPerThread = 250;

// The text doubles as a key that sscanf reads back with "t%d m%d", so both formats must change
// together. Thread 3, index 7 gives "t3 m7".
std::string MessageText(int thread, int index) {
  return "t" + std::to_string(thread) + " m" + std::to_string(index);
}

// Logs kPerThread messages from each of kThreads threads, all released at once.
void LogFromThreads() {
  // The count must equal the number of threads created: each waits until the last has arrived, and
  // with fewer threads they would wait forever.
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value because the loop variable changes; the latch is
    // captured by reference and lives until the joins below are done.
    threads.emplace_back([t, &start] {
      start.arrive_and_wait();
      for (int i = 0; i < kPerThread; ++i) Debug::Log(MessageText(t, i));
    });
  }
  for (auto& thread : threads) thread.join();
}

// What a handler saw, with the thread it ran on.
struct Recorder {
  struct Seen {
    std::string text;
    std::thread::id thread;
  };
  // Threaded handlers can run on several threads at once, so push_back needs the lock. Tests read
  // the list without it, after the logging threads have been joined.
  std::mutex mutex;
  std::vector<Seen> seen;

  // The handler holds a pointer to this Recorder, so no message may be delivered to it once the
  // Recorder is gone.
  Logger::Handler Handler() {
    return [this](const std::string& text, const std::string&, LogType) {
      std::lock_guard lock(mutex);
      seen.push_back({text, std::this_thread::get_id()});
    };
  }
};

// Every message exactly once, and each thread's messages in the order that thread logged them.
void ExpectEachMessageOnceInThreadOrder(const std::vector<Recorder::Seen>& seen) {
  ASSERT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kPerThread));
  // A missing entry starts at 0, so each thread's first message must have index 0. After 0 and 1
  // the next expected is 2, so a repeated 1 or a skip to 3 fails.
  std::map<int, int> next;
  for (const auto& s : seen) {
    int thread = -1, index = -1;
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_EQ(std::sscanf(s.text.c_str(), "t%d m%d", &thread, &index), 2) << s.text;
    EXPECT_EQ(index, next[thread]) << "thread " << thread;
    next[thread] = index + 1;
  }
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[t], kPerThread) << "thread " << t;
}

class LogCallbacksTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Handlers go first: locals of the test body, such as its Recorder, are already destroyed
    // here, and the dispatch below must not call into them.
    for (int token : mainTokens) Debug::RemoveLogHandler(token);
    for (int token : threadedTokens) Debug::RemoveThreadedLogHandler(token);
    // Drains leftover messages so that the next test's queue count starts at zero.
    Debug::DispatchQueuedLogs();
    Debug::set_consoleOutput(false);
  }
  std::vector<int> mainTokens, threadedTokens;
};

TEST_F(LogCallbacksTest, ThreadedHandlerGetsEveryMessageOnceOnTheLoggingThread) {
  Recorder recorder;
  threadedTokens.push_back(Debug::AddThreadedLogHandler(recorder.Handler()));
  LogFromThreads();
  ExpectEachMessageOnceInThreadOrder(recorder.seen);
  // Thread ids can be reused once a thread ends, but the latch holds all the workers alive
  // together, so their ids differ.
  std::map<std::thread::id, std::set<int>> threadsPerId;
  for (const auto& s : recorder.seen) {
    int thread = -1, index = -1;
    std::sscanf(s.text.c_str(), "t%d m%d", &thread, &index);
    threadsPerId[s.thread].insert(thread);
  }
  // Eight distinct threads, none of them main, each delivering only its own messages.
  EXPECT_EQ(threadsPerId.size(), static_cast<std::size_t>(kThreads));
  EXPECT_EQ(threadsPerId.count(MainThread::Id()), 0u);
  for (const auto& [id, logged] : threadsPerId) EXPECT_EQ(logged.size(), 1u);
}

TEST_F(LogCallbacksTest, MainThreadHandlerGetsOtherThreadsMessagesOnlyWhenDispatched) {
  Recorder recorder;
  mainTokens.push_back(Debug::AddLogHandler(recorder.Handler()));
  LogFromThreads();
  EXPECT_TRUE(recorder.seen.empty());
  EXPECT_EQ(Debug::logger().queuedLogCount(), static_cast<std::size_t>(kThreads * kPerThread));

  EXPECT_EQ(Debug::DispatchQueuedLogs(), static_cast<std::size_t>(kThreads * kPerThread));
  ExpectEachMessageOnceInThreadOrder(recorder.seen);
  for (const auto& s : recorder.seen) ASSERT_EQ(s.thread, MainThread::Id());
  // The first dispatch emptied the queue, so nothing is delivered twice.
  EXPECT_EQ(Debug::DispatchQueuedLogs(), 0u);
}

TEST_F(LogCallbacksTest, MainThreadMessageReachesBothKindsAtOnce) {
  Recorder main, threaded;
  mainTokens.push_back(Debug::AddLogHandler(main.Handler()));
  threadedTokens.push_back(Debug::AddThreadedLogHandler(threaded.Handler()));
  Debug::LogWarning("from main");
  ASSERT_EQ(main.seen.size(), 1u);
  ASSERT_EQ(threaded.seen.size(), 1u);
  EXPECT_EQ(main.seen[0].text, "from main");
  // On the main thread the handler runs inside the logging call, so the message is not queued as
  // well.
  EXPECT_EQ(Debug::logger().queuedLogCount(), 0u);
}

TEST_F(LogCallbacksTest, DispatchOffTheMainThreadDeliversNothing) {
  Recorder recorder;
  mainTokens.push_back(Debug::AddLogHandler(recorder.Handler()));
  std::thread([] { Debug::Log("queued"); }).join();
  // Starts at a value the call cannot return with one message queued, so the 0 below must come
  // from the call itself.
  std::size_t dispatchedElsewhere = 99;
  std::thread([&] { dispatchedElsewhere = Debug::DispatchQueuedLogs(); }).join();
  EXPECT_EQ(dispatchedElsewhere, 0u);
  EXPECT_TRUE(recorder.seen.empty());
  // The refused dispatch left the message in the queue, and the main thread can still deliver it.
  EXPECT_EQ(Debug::DispatchQueuedLogs(), 1u);
}

// A handler that logs must not deadlock or recurse: its message goes to the console only.
TEST_F(LogCallbacksTest, LoggingFromAHandlerReachesTheConsoleButNoHandler) {
  struct Case {
    const char* name;
    bool threaded;
  };
  for (const Case& c : {Case{"threaded", true}, Case{"main-thread", false}}) {
    SCOPED_TRACE(c.name);
    test::LogCapture logs;
    int calls = 0;
    auto echo = [&calls](const std::string& text, const std::string&, LogType) {
      ++calls;
      Debug::LogError("echo of " + text);
    };
    const int token = c.threaded ? Debug::AddThreadedLogHandler(echo) : Debug::AddLogHandler(echo);
    // Console output is on only around this one call, so the captured text holds nothing but the
    // ping and its echo.
    Debug::set_consoleOutput(true);
    ::testing::internal::CaptureStderr();
    Debug::Log("ping");
    const std::string console = ::testing::internal::GetCapturedStderr();
    Debug::set_consoleOutput(false);
    // Removed within the iteration because the handler refers to this iteration's call counter.
    c.threaded ? Debug::RemoveThreadedLogHandler(token) : Debug::RemoveLogHandler(token);

    EXPECT_EQ(calls, 1);
    // The ping line comes first, so a message is written to the console before its handlers run.
    EXPECT_EQ(console, "[Log] ping\n[Error] echo of ping\n");
    EXPECT_EQ(logs.Texts(LogType::Log), std::vector<std::string>{"ping"});
    EXPECT_EQ(logs.Count(LogType::Error), 0u);
  }
}

TEST_F(LogCallbacksTest, HandlersMayAddAndRemoveHandlersWhileBeingCalled) {
  std::vector<std::string> order;
  // Declared ahead of the handler, which reads it by reference when called; by then the
  // registration has stored the real token.
  int selfToken = 0;
  selfToken =
      Debug::AddThreadedLogHandler([&](const std::string& text, const std::string&, LogType) {
        order.push_back("once:" + text);
        Debug::RemoveThreadedLogHandler(selfToken);
      });
  bool added = false;
  threadedTokens.push_back(Debug::AddThreadedLogHandler([&](const std::string& text,
                                                            const std::string&, LogType) {
    order.push_back("adder:" + text);
    // Without this guard each message would register one more late handler.
    if (added) return;
    added = true;
    threadedTokens.push_back(Debug::AddThreadedLogHandler(
        [&](const std::string& t, const std::string&, LogType) { order.push_back("late:" + t); }));
  }));

  Debug::Log("a");
  Debug::Log("b");
  // A handler added during a delivery starts with the next message.
  EXPECT_EQ(order, (std::vector<std::string>{"once:a", "adder:a", "adder:b", "late:b"}));
  // The handler already removed itself during "a", so its token is no longer known.
  EXPECT_FALSE(Debug::RemoveThreadedLogHandler(selfToken));
}

TEST_F(LogCallbacksTest, RemovingAHandlerNotYetReachedSkipsIt) {
  std::vector<std::string> order;
  int second = 0;
  threadedTokens.push_back(
      Debug::AddThreadedLogHandler([&](const std::string&, const std::string&, LogType) {
        order.push_back("first");
        // Removal takes effect within the delivery under way, unlike an addition, which waits for
        // the next message.
        Debug::RemoveThreadedLogHandler(second);
      }));
  second = Debug::AddThreadedLogHandler(
      [&](const std::string&, const std::string&, LogType) { order.push_back("second"); });
  Debug::Log("x");
  EXPECT_EQ(order, std::vector<std::string>{"first"});
}

TEST_F(LogCallbacksTest, UnknownTokensAreRefused) {
  EXPECT_FALSE(Debug::RemoveLogHandler(-1));
  EXPECT_FALSE(Debug::RemoveThreadedLogHandler(123456));
  // Tokens of one kind do not remove handlers of the other.
  const int token = Debug::AddLogHandler([](const std::string&, const std::string&, LogType) {});
  EXPECT_FALSE(Debug::RemoveThreadedLogHandler(token));
  // Still registered, which shows that the refused call above left it in place.
  EXPECT_TRUE(Debug::RemoveLogHandler(token));
}

}  // namespace
}  // namespace alder
