// The pool's list, event and shared-record types.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "engine/core/base/delegate.hpp"
#include "framework/Runtime/SceneObjectPool/Data/PoolShared.hpp"
#include "framework/Runtime/SceneObjectPool/Events/CorvidPoolEvent.hpp"
#include "framework/Runtime/SceneObjectPool/List/CorvidPoolList.hpp"
#include "framework/Runtime/SceneObjectPool/List/HandleIndex.hpp"

using CorvidFramework::Core::CorvidPoolEvent;
using CorvidFramework::Core::CorvidPoolList;
using CorvidFramework::Core::HandleIndex;
using CorvidFramework::Core::MakePoolShared;
using CorvidFramework::Core::PoolShared;
using CorvidFramework::Core::PoolSharedCount;

namespace {

std::vector<int> Items(const CorvidPoolList<int>& list) {
  std::vector<int> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
  return out;
}

TEST(CorvidPoolListTest, ARoomOfNothingGrowsToOneThenDoubles) {
  CorvidPoolList<int> list(0);
  list.Add(1);
  EXPECT_EQ(list.Capacity(), 1);
  list.Add(2);
  list.Add(3);
  EXPECT_EQ(list.Capacity(), 4);
  EXPECT_EQ(Items(list), (std::vector<int>{1, 2, 3}));
}

TEST(CorvidPoolListTest, RemovalsKeepOrderOrFillFromTheEnd) {
  CorvidPoolList<int> list(4);
  for (int v : {1, 2, 3, 4}) list.Add(v);
  list.RemoveUnorderedAt(0);
  EXPECT_EQ(Items(list), (std::vector<int>{4, 2, 3}));
  list.RemoveAt(0);
  EXPECT_EQ(Items(list), (std::vector<int>{2, 3}));
  list.SetCapacity(1);
  EXPECT_EQ(Items(list), (std::vector<int>{2}));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 1);
}

TEST(CorvidPoolEventTest, AListenerAddedTwiceAndRemovedOnceRunsOnce) {
  CorvidPoolEvent<int> event;
  event.RaiseEvent(1);  // no listeners: nothing
  int calls = 0;
  const alder::Action<int> f([&](int) { ++calls; });
  event.AddListener(f);
  event.AddListener(f);
  event.RemoveListener(f);
  event.RaiseEvent(1);
  EXPECT_EQ(calls, 1);
  event.RemoveListener(f);
  EXPECT_FALSE(event.HasAction());
}

TEST(CorvidPoolEventTest, ARaiseCallsTheListenersHeldWhenItBegan) {
  CorvidPoolEvent<int> event;
  std::vector<char> order;
  alder::Action<int> late([&](int) { order.push_back('L'); });
  alder::Action<int> second([&](int) { order.push_back('2'); });
  alder::Action<int> first([&](int) {
    order.push_back('1');
    event.AddListener(late);
    event.RemoveListener(second);
  });
  event.AddListener(first);
  event.AddListener(second);
  event.RaiseEvent(0);
  EXPECT_EQ(order, (std::vector<char>{'1', '2'}));
}

// Logs its end, and what a share of another record saw of it while it went.
struct Record : PoolSharedCount {
  Record(std::vector<char>& log, char name) : log(log), name(name) {}
  ~Record() {
    log.push_back(name);
    if (watcher && watched) log.push_back(*watched == nullptr ? '0' : '*');
  }
  std::vector<char>& log;
  char name;
  PoolShared<Record>* watched = nullptr;  // a handle to look at from this destructor
  bool watcher = false;
};

TEST(PoolSharedTest, ARecordGoesWithItsLastShareWhereverItWasTaken) {
  std::vector<char> log;
  PoolShared<Record> a = MakePoolShared<Record>(log, 'a');
  {
    PoolShared<Record> fromBare(a.get());  // as a record hands out a share of itself
    PoolShared<Record> copy = fromBare;
    PoolShared<Record> moved = std::move(copy);
    EXPECT_FALSE(copy);
    EXPECT_TRUE(moved == a);
  }
  EXPECT_TRUE(log.empty());
  a = a;  // a self-assignment keeps it
  EXPECT_TRUE(log.empty());
  PoolShared<const Record> readOnly = a;
  a.reset();
  EXPECT_TRUE(log.empty());
  readOnly = nullptr;
  EXPECT_EQ(log, (std::vector<char>{'a'}));
}

TEST(PoolSharedTest, AnAssignmentLetsTheOldRecordGoOnlyOnceTheHandleHoldsTheNewOne) {
  std::vector<char> log;
  PoolShared<Record> handle = MakePoolShared<Record>(log, 'a');
  handle->watched = &handle;
  handle->watcher = true;
  handle = MakePoolShared<Record>(log, 'b');
  EXPECT_EQ(log, (std::vector<char>{'a', '*'}));
  EXPECT_EQ(handle->name, 'b');
}

// Erasure shifts runs back: a key whose probe passed the erased slot must still be found, also
// where a run wraps round the end of the table, and across growth.
TEST(HandleIndexTest, AgreesWithAMapThroughInsertsErasuresAndGrowth) {
  std::vector<std::uint64_t> blocks(512);  // the keys' addresses: 8 bytes apart, as heap blocks
  std::mt19937 random(7);
  HandleIndex<int> index(4);
  std::unordered_map<const void*, int> model;
  for (int step = 0; step < 20000; ++step) {
    // A narrow window of keys early on keeps the table small and its runs long.
    const std::size_t window = step < 10000 ? 24 : blocks.size();
    const void* key = &blocks[random() % window];
    if (random() % 3 != 0) {
      if (model.count(key)) {
        *index.Find(key) = step;
      } else {
        index.Insert(key, step);
      }
      model[key] = step;
    } else {
      EXPECT_EQ(index.Erase(key), model.erase(key) == 1);
    }
    if (step % 97 != 0) continue;
    for (const std::uint64_t& block : blocks) {
      const int* found = index.Find(&block);
      const auto expected = model.find(&block);
      ASSERT_EQ(found != nullptr, expected != model.end()) << "step " << step;
      if (found) {
        ASSERT_EQ(*found, expected->second);
      }
    }
  }
  index.Clear();
  for (const auto& [key, value] : model) EXPECT_EQ(index.Find(key), nullptr);
}

}  // namespace
