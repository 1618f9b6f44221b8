// Handing work from worker threads to the main thread: posts run in the next frame, sends
// block their worker until the main thread has run them.
#include <gtest/gtest.h>

#include <any>
#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/threads/main_thread.hpp"
#include "engine/core/threads/main_thread_context.hpp"
#include "framework/Runtime/Utility/AlderThread/AlderThreadSync.hpp"
#include "framework/Runtime/Utility/UtilAlder.hpp"
#include "tests/support/framework/framework_fixture.hpp"

namespace CorvidFramework::test {
namespace {

using Util::Alder;

// Worker threads hand actions over through PostToAlderThread and SendToAlderThread, and the tests
// run the main thread's side by calling Step for a frame. A post returns at once, so its worker
// can be joined before the frame; a send blocks its worker until the action has run, so the frame
// has to come before the join. AwaitQueued lines the two sides up: it waits until the send is in
// the queue, so that the frame which follows is sure to run it.
class AlderThreadSyncTest : public CorvidTest {
 protected:
  void SetUp() override {
    CorvidTest::SetUp();
    // AwaitQueued takes any pending entry for the worker's send, so work left in the queue has to
    // go first.
    alder::MainThreadContext::Drain();
    AlderThreadSync::Instance();
  }

  // Until a worker's send has reached the main thread's queue; the worker is blocked from then on.
  static void AwaitQueued() {
    while (alder::MainThreadContext::Pending() == 0) std::this_thread::yield();
  }
};

TEST_F(AlderThreadSyncTest, LivesOnAKeptObjectNamedAfterTheClass) {
  AlderThreadSync* sync = AlderThreadSync::Instance();
  EXPECT_EQ(sync->sceneObject()->name(), "AlderThreadSync");
  EXPECT_EQ(AlderThreadSync::Instance(), sync);
}

TEST_F(AlderThreadSyncTest, PostsFromEightThreadsRunOnTheMainThreadInTheNextFrame) {
  constexpr int kThreads = 8;
  // Filled without a lock: the actions run one after another on the main thread, which allOnMain
  // confirms.
  std::vector<int> ran;
  bool allOnMain = true;
  bool allWithoutState = true;
  std::vector<std::thread> workers;
  for (int i = 0; i < kThreads; ++i) {
    workers.emplace_back([&, i] {
      Alder::PostToAlderThread([&, i](std::any state) {
        ran.push_back(i);
        allOnMain = allOnMain && alder::MainThread::IsCurrent();
        allWithoutState = allWithoutState && !state.has_value();
      });
    });
  }
  // Joining proves the posts returned without waiting for the main thread.
  for (std::thread& worker : workers) worker.join();
  EXPECT_TRUE(ran.empty());

  Step();
  ASSERT_EQ(ran.size(), static_cast<std::size_t>(kThreads));
  // The workers' posts may arrive in any order, so the test marks each index; with eight entries
  // and eight marks, none is missing or doubled.
  std::vector<bool> seen(kThreads, false);
  for (int i : ran) seen[static_cast<std::size_t>(i)] = true;
  EXPECT_EQ(seen, std::vector<bool>(kThreads, true));
  EXPECT_TRUE(allOnMain);
  EXPECT_TRUE(allWithoutState);
}

TEST_F(AlderThreadSyncTest, SendFromAWorkerReturnsOnlyAfterTheMainThreadRanIt) {
  std::atomic<bool> returned{false};
  // Starts as true, so an action that never runs fails the test.
  bool returnedBeforeItRan = true;
  bool ranOnMain = false;
  std::thread worker([&] {
    Alder::SendToAlderThread([&](std::any) {
      returnedBeforeItRan = returned.load();
      ranOnMain = alder::MainThread::IsCurrent();
    });
    returned = true;
  });
  AwaitQueued();
  EXPECT_FALSE(returned.load());

  Step();
  worker.join();
  EXPECT_TRUE(returned.load());
  EXPECT_FALSE(returnedBeforeItRan);
  EXPECT_TRUE(ranOnMain);
}

TEST_F(AlderThreadSyncTest, SendRethrowsTheActionsExceptionInTheWorker) {
  std::promise<std::string> failure;
  std::future<std::string> seen = failure.get_future();
  std::thread worker([&] {
    try {
      Alder::SendToAlderThread(
          [](std::any) { throw alder::InvalidOperationException("no table"); });
      // Set on this path too, or seen.get() would wait forever when nothing is thrown.
      failure.set_value("no exception");
    } catch (const alder::InvalidOperationException& e) {
      failure.set_value(e.Message());
    }
  });
  AwaitQueued();
  Step();
  worker.join();
  EXPECT_EQ(seen.get(), "no table");
}

TEST_F(AlderThreadSyncTest, OnTheMainThreadSendRunsAtOnceAndPostWaitsForTheFrame) {
  int sent = 0;
  // A send that queued itself here would wait for a frame that only this same thread can run.
  Alder::SendToAlderThread([&](std::any) { ++sent; });
  EXPECT_EQ(sent, 1);

  int posted = 0;
  Alder::PostToAlderThread([&](std::any) { ++posted; });
  EXPECT_EQ(posted, 0);
  Step();
  EXPECT_EQ(posted, 1);
}

TEST_F(AlderThreadSyncTest, APostedActionsExceptionIsLoggedAndTheOthersStillRun) {
  int ran = 0;
  // The throwing action is posted first, so the second one runs only if the frame goes on after
  // the exception.
  Alder::PostToAlderThread(
      [](std::any) { throw alder::InvalidOperationException("bad hand-off"); });
  Alder::PostToAlderThread([&](std::any) { ++ran; });
  Step();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(log.Texts(alder::LogType::Exception),
            std::vector<std::string>{"InvalidOperationException: bad hand-off"});
}

}  // namespace
}  // namespace CorvidFramework::test
