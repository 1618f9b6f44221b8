#include "framework/Runtime/Extensions/Collections/QueueExts.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <mutex>

namespace {

// A locked queue with the thread-safe queue's two calls, and a hook that runs between a count
// and the next dequeue, where another thread could enqueue.
class LockedQueue {
 public:
  using value_type = int;

  int Count() {
    std::function<void()> hook;
    int count = 0;
    {
      std::lock_guard lock(_mutex);
      count = static_cast<int>(_items.size());
      hook = std::move(_afterCount);
    }
    if (hook) hook();
    return count;
  }
  bool TryDequeue(int& item) {
    std::lock_guard lock(_mutex);
    if (_items.empty()) return false;
    item = _items.front();
    _items.pop_front();
    return true;
  }
  void Enqueue(int item) {
    std::lock_guard lock(_mutex);
    _items.push_back(item);
  }
  void AfterNextCount(std::function<void()> hook) { _afterCount = std::move(hook); }
  std::size_t Size() {
    std::lock_guard lock(_mutex);
    return _items.size();
  }

 private:
  std::mutex _mutex;
  std::deque<int> _items;
  std::function<void()> _afterCount;
};

TEST(QueueExtsTest, ClearDequeuesUntilItReadsNoItems) {
  LockedQueue queue;
  for (int i = 0; i < 3; ++i) queue.Enqueue(i);
  CorvidFramework::QueueExts::Clear(queue);
  EXPECT_EQ(queue.Size(), 0u);
}

// Not atomic: what arrives while it runs goes too, what arrives after its last count stays.
TEST(QueueExtsTest, ClearTakesItemsEnqueuedMeanwhileButNotAfterItsLastCount) {
  LockedQueue queue;
  queue.Enqueue(1);
  queue.AfterNextCount([&] { queue.Enqueue(2); });
  CorvidFramework::QueueExts::Clear(queue);
  EXPECT_EQ(queue.Size(), 0u);

  queue.AfterNextCount([&] { queue.Enqueue(3); });
  CorvidFramework::QueueExts::Clear(queue);
  EXPECT_EQ(queue.Size(), 1u) << "enqueued after the count of 0 that ended the loop";
}

}  // namespace
