// The plain singleton is made once, also when its first readers race from several threads.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include "framework/Runtime/Singleton/Singleton.hpp"

namespace CorvidFramework::test {
namespace {

std::atomic<int> g_constructed{0};

class Counted : public Core::Singleton<Counted> {
 public:
  Counted() {
    // Widen the window in which a second thread could slip past an unlocked test.
    for (int i = 0; i < 100000; ++i) g_spin.fetch_add(1, std::memory_order_relaxed);
    g_constructed.fetch_add(1);
  }
  static inline std::atomic<int> g_spin{0};
};

TEST(SingletonTest, EightThreadsRacingForTheFirstReadGetOneObject) {
  constexpr int kThreads = 8;
  std::latch start(kThreads);
  std::vector<Counted*> seen(kThreads, nullptr);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      seen[i] = Counted::Instance();
    });
  }
  for (auto& thread : threads) thread.join();

  EXPECT_EQ(g_constructed.load(), 1);
  ASSERT_NE(seen[0], nullptr);
  for (Counted* instance : seen) EXPECT_EQ(instance, seen[0]);
  EXPECT_EQ(Counted::Instance(), seen[0]);
  EXPECT_EQ(g_constructed.load(), 1);
}

}  // namespace
}  // namespace CorvidFramework::test
