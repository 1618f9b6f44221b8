/*
 * Runs callables on pool threads and follows each through the Task that Run returns, from waiting
 * to completed or faulted. Result waits for the work, then hands back its value or rethrows its
 * exception, while Wait only waits. Latches fix the timing where a test depends on work still
 * running or on several threads running at once.
 */
#include "engine/core/threads/worker_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/routine/yield.hpp"
#include "engine/core/threads/main_thread.hpp"

namespace alder {
namespace {

// A frame routine may yield a task and resume once it is done.
static_assert(YieldInstruction<Task<int>>);
static_assert(YieldInstruction<Task<void>>);

TEST(WorkerPoolTest, RunsWorkOffTheMainThreadAndReturnsResults) {
  WorkerPool pool(4);
  std::vector<Task<int>> tasks;
  for (int i = 0; i < 100; ++i) tasks.push_back(pool.Run([i] { return i * i; }));
  for (int i = 0; i < 100; ++i) EXPECT_EQ(tasks[static_cast<std::size_t>(i)].Result(), i * i);

  Task<std::thread::id> where = pool.Run([] { return std::this_thread::get_id(); });
  EXPECT_NE(where.Result(), MainThread::Id());
  EXPECT_TRUE(where.IsCompleted());
  EXPECT_FALSE(where.IsFaulted());
}

TEST(WorkerPoolTest, TaskKeepsWaitingUntilTheWorkEnds) {
  WorkerPool pool(2);
  // Keeps the work from finishing before the checks below, which would otherwise race with the
  // pool.
  std::latch release(1);
  std::atomic<bool> done{false};
  Task<void> task = pool.Run([&] {
    release.wait();
    done = true;
  });
  EXPECT_TRUE(task.keepWaiting());
  EXPECT_FALSE(task.IsCompleted());

  // Must come before Wait, or the work would never end and this thread would block for good.
  release.count_down();
  task.Wait();
  EXPECT_TRUE(done);
  EXPECT_FALSE(task.keepWaiting());
  EXPECT_NO_THROW(task.Result());
}

TEST(WorkerPoolTest, ExceptionFaultsTheTaskAndResultRethrowsIt) {
  WorkerPool pool(2);
  Task<int> failing = pool.Run([]() -> int { throw std::out_of_range("tile 99 out of map"); });
  Task<void> failingVoid = pool.Run([] { throw std::runtime_error("disk full"); });
  // Wait returns normally even for failed work; the exception surfaces only through Result.
  failing.Wait();
  failingVoid.Wait();
  EXPECT_TRUE(failing.IsFaulted());
  EXPECT_TRUE(failing.IsCompleted());
  EXPECT_FALSE(failing.keepWaiting());
  try {
    (void)failing.Result();
    ADD_FAILURE() << "Result() did not throw";
  } catch (const std::out_of_range& e) {
    // The original type and message survive the move between threads, so callers can catch
    // specific exceptions.
    EXPECT_STREQ(e.what(), "tile 99 out of map");
  }
  EXPECT_THROW(failingVoid.Result(), std::runtime_error);
  // The pool is still usable after a failure.
  EXPECT_EQ(pool.Run([] { return 5; }).Result(), 5);
}

// Work that fails before it reaches a pool still hands its caller a task.
TEST(WorkerPoolTest, TaskFromExceptionIsFaultedAtOnce) {
  // No pool is involved: the task is complete from the start, so Result throws without waiting for
  // anything.
  const Task<int> failing =
      Task<int>::FromException(std::make_exception_ptr(std::runtime_error("no map")));
  const Task<void> failingVoid =
      Task<void>::FromException(std::make_exception_ptr(std::out_of_range("x")));
  EXPECT_TRUE(failing.IsFaulted());
  EXPECT_FALSE(failingVoid.keepWaiting());
  EXPECT_THROW((void)failing.Result(), std::runtime_error);
  EXPECT_THROW(failingVoid.Result(), std::out_of_range);
}

TEST(WorkerPoolTest, WorkMayOwnMoveOnlyStateAndReturnIt) {
  WorkerPool pool(2);
  auto input = std::make_unique<std::string>("level-3");
  // The closure owns a unique_ptr and can't be copied, so Run must accept and store move-only
  // callables. A std::function would not compile here.
  Task<std::unique_ptr<std::string>> task = pool.Run([owned = std::move(input)]() mutable {
    return std::make_unique<std::string>(*owned + ".json");
  });
  EXPECT_EQ(*task.Result(), "level-3.json");
}

TEST(WorkerPoolTest, AllThreadsTakeWork) {
  constexpr std::size_t kThreads = 4;
  WorkerPool pool(kThreads);
  // Each task blocks until all four are running at once, which only distinct threads can do.
  std::latch together(kThreads);
  std::vector<Task<std::thread::id>> tasks;
  for (std::size_t i = 0; i < kThreads; ++i)
    tasks.push_back(pool.Run([&] {
      // With fewer than four workers the latch would never open, and the test would hang instead
      // of failing.
      together.arrive_and_wait();
      return std::this_thread::get_id();
    }));
  std::set<std::thread::id> ids;
  // Collecting the results also waits for every task, so none still uses the latch when it goes
  // out of scope.
  for (auto& task : tasks) ids.insert(task.Result());
  EXPECT_EQ(ids.size(), kThreads);
}

TEST(WorkerPoolTest, SharedPoolHasAtLeastTwoThreads) {
  EXPECT_GE(WorkerPool::Shared().size(), 2u);
  EXPECT_EQ(WorkerPool::Shared().Run([] { return std::string("ok"); }).Result(), "ok");
}

}  // namespace
}  // namespace alder
