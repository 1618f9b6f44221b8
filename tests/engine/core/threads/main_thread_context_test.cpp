/*
 * Queues actions from worker threads and drains them on the main thread, checking order, blocking
 * and error handling. Post returns at once, while Send from a worker waits until a Drain has run
 * its action. The queue is static and shared by all tests, so the fixture drains it at the end of
 * each one. Tests that use Send must see the action queued before they drain, and join the worker
 * only afterwards.
 */
#include "engine/core/threads/main_thread_context.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/threads/main_thread.hpp"
#include "tests/support/log_capture.hpp"

namespace alder {
namespace {

class MainThreadContextTest : public ::testing::Test {
 protected:
  void TearDown() override { MainThreadContext::Drain(); }
};

// Until the queue has `count` actions. Send gives no other signal that it has queued.
void WaitUntilPending(std::size_t count) {
  while (MainThreadContext::Pending() < count) std::this_thread::yield();
}

TEST_F(MainThreadContextTest, PostsFromManyThreadsRunOnDrainInEachThreadsOrder) {
  constexpr int kThreads = 8, kPerThread = 200;
  std::vector<std::pair<int, int>> ran;  // touched only by the main thread, inside Drain
  // Holds the threads until all eight are running, so that their posts overlap.
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &ran, &start] {
      start.arrive_and_wait();
      for (int i = 0; i < kPerThread; ++i)
        MainThreadContext::Post([t, i, &ran] {
          EXPECT_TRUE(MainThread::IsCurrent());
          ran.emplace_back(t, i);
        });
    });
  for (auto& thread : threads) thread.join();
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(MainThreadContext::Pending(), static_cast<std::size_t>(kThreads * kPerThread));

  EXPECT_EQ(MainThreadContext::Drain(), static_cast<std::size_t>(kThreads * kPerThread));
  ASSERT_EQ(ran.size(), static_cast<std::size_t>(kThreads * kPerThread));
  // Maps each thread to the index expected next, starting at 0 by default. Threads may interleave,
  // but a thread's own actions must come as 0, 1, 2 up to 199.
  std::map<int, int> next;
  for (const auto& [t, i] : ran) {
    ASSERT_EQ(i, next[t]) << "thread " << t;
    next[t] = i + 1;
  }
  EXPECT_EQ(MainThreadContext::Pending(), 0u);
}

TEST_F(MainThreadContextTest, ActionsPostedDuringADrainWaitForTheNextOne) {
  std::vector<std::string> ran;
  MainThreadContext::Post([&] {
    ran.push_back("first");
    MainThreadContext::Post([&] { ran.push_back("posted by first"); });
  });
  MainThreadContext::Post([&] { ran.push_back("second"); });

  // The count is 2 because the nested post arrives while the drain is under way and stays queued.
  // An action that posts itself again therefore can't keep one drain going forever.
  EXPECT_EQ(MainThreadContext::Drain(), 2u);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(MainThreadContext::Drain(), 1u);
  EXPECT_EQ(ran.back(), "posted by first");
}

TEST_F(MainThreadContextTest, SendFromAWorkerBlocksUntilTheMainThreadRunsIt) {
  std::atomic<bool> ran{false}, returned{false};
  std::thread::id ranOn;
  std::thread worker([&] {
    MainThreadContext::Send([&] {
      ranOn = std::this_thread::get_id();
      ran = true;
    });
    returned = true;
  });
  // Draining before the action is queued would run nothing, and the join below would then wait
  // forever for a Send that nobody serves.
  WaitUntilPending(1);
  EXPECT_FALSE(ran);
  EXPECT_FALSE(returned);

  EXPECT_EQ(MainThreadContext::Drain(), 1u);
  worker.join();
  EXPECT_TRUE(returned);
  EXPECT_EQ(ranOn, MainThread::Id());
}

TEST_F(MainThreadContextTest, SendOnTheMainThreadRunsInline) {
  bool ran = false;
  // Queuing here would deadlock, since the main thread would be waiting for a drain that only it
  // can perform.
  MainThreadContext::Send([&] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_EQ(MainThreadContext::Pending(), 0u);
}

TEST_F(MainThreadContextTest, SendRethrowsTheActionsExceptionToTheSender) {
  test::LogCapture logs;
  std::string caught;
  std::thread worker([&] {
    try {
      MainThreadContext::Send([] { throw std::invalid_argument("no such level"); });
    } catch (const std::invalid_argument& e) {
      caught = e.what();
    }
  });
  WaitUntilPending(1);
  // The exception doesn't leave Drain on the main thread; it is carried over to the worker and
  // thrown from its Send call.
  MainThreadContext::Drain();
  worker.join();
  EXPECT_EQ(caught, "no such level");
  EXPECT_EQ(logs.Count(), 0u) << "the sender handles it; nothing is logged";
}

TEST_F(MainThreadContextTest, ThrowingPostedActionIsLoggedAndTheDrainGoesOn) {
  test::LogCapture logs;
  std::vector<int> ran;
  MainThreadContext::Post([&] { ran.push_back(1); });
  MainThreadContext::Post([] { throw std::runtime_error("save failed"); });
  MainThreadContext::Post([&] { ran.push_back(3); });

  // The count covers actions taken from the queue, including the one that threw, so it is 3
  // although only two values were recorded.
  EXPECT_EQ(MainThreadContext::Drain(), 3u);
  EXPECT_EQ(ran, (std::vector<int>{1, 3}));
  EXPECT_EQ(logs.Texts(LogType::Exception),
            std::vector<std::string>{"std::runtime_error: save failed"});
}

TEST_F(MainThreadContextTest, DrainOffTheMainThreadRunsNothingAndSaysSo) {
  test::LogCapture logs;
  bool ran = false;
  MainThreadContext::Post([&] { ran = true; });
  // Starts at a value Drain wouldn't return here, so the 0 below must come from the call.
  std::size_t drained = 99;
  std::thread([&] { drained = MainThreadContext::Drain(); }).join();
  EXPECT_EQ(drained, 0u);
  EXPECT_FALSE(ran);
  EXPECT_EQ(logs.Texts(LogType::Error),
            std::vector<std::string>{
                "MainThreadContext::Drain must run on the main thread; nothing was run"});
  // The refused drain left the action in the queue, and it runs now.
  EXPECT_EQ(MainThreadContext::Drain(), 1u);
}

}  // namespace
}  // namespace alder
