/*
 * Checks adding, removing and replacing whole sequences of items in standard containers and in a
 * hand-written one, pushing sequences onto stacks and queues, and swapping the halves of a pair.
 * The receiver decides what becomes of duplicates, and removal takes one occurrence for each item
 * given. A collection may also be passed as its own items, so the helpers cannot rely on the
 * source staying unchanged while they modify the receiver.
 */
#include "framework/Runtime/Extensions/Collections/ICollectionExts.hpp"

#include <gtest/gtest.h>

#include <list>
#include <queue>
#include <ranges>
#include <set>
#include <stack>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Extensions/Collections/KeyValuePairExts.hpp"
#include "framework/Runtime/Extensions/Collections/QueueExts.hpp"
#include "framework/Runtime/Extensions/Collections/StackExts.hpp"

namespace {

using CorvidFramework::ICollectionExts;
using Texts = std::vector<std::string>;

TEST(ICollectionExtsTest, DuplicatesAreWhatTheCollectionMakesOfThem) {
  std::unordered_set<std::string> set;
  // The set silently drops the second "a", while the vector below stores it again.
  ICollectionExts::AddRange(set, Texts{"a", "b", "a"});
  EXPECT_EQ(set.size(), 2u);

  Texts list;
  ICollectionExts::AddRange(list, std::list<std::string>{"a", "b", "a"});
  EXPECT_EQ(list, (Texts{"a", "b", "a"}));

  std::multiset<int> multi{1, 1, 2};
  // The 3 is not present and is skipped. Erasing a multiset by key would remove both 1s, so the
  // removal has to target a single element.
  ICollectionExts::RemoveRange(multi, std::vector<int>{1, 3});
  EXPECT_EQ(multi, (std::multiset<int>{1, 2})) << "one occurrence per item";
}

TEST(ICollectionExtsTest, RemoveRangeTakesOneOccurrencePerItem) {
  struct Case {
    Texts before, removed, after;
  };
  // The first match is the one that goes: taking one "a" from a, b, a leaves b, a and not a, b.
  // Listing "a" twice removes both.
  const Case cases[] = {
      {{"a", "b", "a"}, {"a"}, {"b", "a"}},
      {{"a", "b", "a"}, {"a", "a"}, {"b"}},
      {{"a", "b"}, {"z"}, {"a", "b"}},
      {{}, {"a"}, {}},
  };
  for (const Case& c : cases) {
    Texts list = c.before;
    ICollectionExts::RemoveRange(list, c.removed);
    EXPECT_EQ(list, c.after);
  }
}

// Replace used to clear first and then read the items, so a collection replaced by its own
// content (or a view of it) came out empty.
TEST(ICollectionExtsTest, ReplaceWithItsOwnItemsKeepsThem) {
  Texts list{"a", "b", "c"};
  ICollectionExts::Replace(list, list);
  EXPECT_EQ(list, (Texts{"a", "b", "c"}));

  // The pipe builds a lazy view that refers to list and copies nothing, so its items are gone as
  // soon as list is cleared.
  ICollectionExts::Replace(list, list | std::views::reverse);
  EXPECT_EQ(list, (Texts{"c", "b", "a"}));

  ICollectionExts::Replace(
      list, list | std::views::filter([](const std::string& s) { return s != "b"; }));
  EXPECT_EQ(list, (Texts{"c", "a"}));

  std::set<int> set{1, 2};
  // The set keeps one of the two 5s, and the earlier 1 and 2 do not survive.
  ICollectionExts::Replace(set, std::vector<int>{5, 5, 6});
  EXPECT_EQ(set, (std::set<int>{5, 6}));
}

TEST(ICollectionExtsTest, CollectionGivenAsItsOwnItems) {
  Texts list{"a", "b"};
  // Appending to a vector while walking it can invalidate the iterators, and the end would keep
  // moving away. The items have to be fixed at the two present when the call starts.
  ICollectionExts::AddRange(list, list);
  EXPECT_EQ(list, (Texts{"a", "b", "a", "b"}));
  // Removing while walking the same vector would shift the later items forward and skip some; all
  // four have to go.
  ICollectionExts::RemoveRange(list, list);
  EXPECT_TRUE(list.empty());
}

TEST(ICollectionExtsTest, ReceiverErrorsStopTheLoopWithoutRollback) {
  // A set of texts that refuses "bad", as a collection with its own rules may.
  struct Picky {
    using value_type = std::string;
    Texts items;
    // This throws before it stores anything, so a refused item leaves no trace in items.
    void push_back(const std::string& item) {
      if (item == "bad") throw std::invalid_argument("bad item");
      items.push_back(item);
    }
    void clear() { items.clear(); }
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }
  };
  Picky picky;
  EXPECT_THROW(ICollectionExts::AddRange(picky, Texts{"a", "bad", "c"}), std::invalid_argument);
  // The "a" was stored before the throw and stays, and "c" is not reached.
  EXPECT_EQ(picky.items, (Texts{"a"}));
}

TEST(ICollectionExtsTest, NullReceiverOrItemsIsANullReference) {
  Texts list;
  const Texts items{"a"};
  // The null pointers carry a type because a bare nullptr would leave the templates nothing to
  // deduce the collection from.
  Texts* noList = nullptr;
  const Texts* noItems = nullptr;
  EXPECT_THROW(ICollectionExts::AddRange(noList, &items), alder::NullReferenceException);
  EXPECT_THROW(ICollectionExts::AddRange(&list, noItems), alder::NullReferenceException);
  EXPECT_THROW(ICollectionExts::RemoveRange(noList, &items), alder::NullReferenceException);
  EXPECT_THROW(ICollectionExts::Replace(&list, noItems), alder::NullReferenceException);
  EXPECT_THROW(
      CorvidFramework::StackExts::PushRange(static_cast<std::stack<std::string>*>(nullptr), &items),
      alder::NullReferenceException);
  ICollectionExts::AddRange(&list, &items);
  EXPECT_EQ(list, items);
}

TEST(RangeReceiversTest, StacksAndQueuesTakeTheItemsInSequenceOrder) {
  std::stack<int> stack;
  CorvidFramework::StackExts::PushRange(stack, std::vector<int>{1, 2, 3});
  std::vector<int> popped;
  // The value is read with top() first because std::stack::pop returns nothing. Items pushed as 1,
  // 2, 3 come off in the opposite order.
  for (; !stack.empty(); stack.pop()) popped.push_back(stack.top());
  EXPECT_EQ(popped, (std::vector<int>{3, 2, 1}));

  std::queue<int> queue;
  CorvidFramework::QueueExts::EnqueueRange(queue, std::vector<int>{1, 2, 3});
  std::vector<int> dequeued;
  for (; !queue.empty(); queue.pop()) dequeued.push_back(queue.front());
  EXPECT_EQ(dequeued, (std::vector<int>{1, 2, 3}));
}

TEST(RangeReceiversTest, ReverseSwapsKeyAndValue) {
  const auto reversed =
      CorvidFramework::KeyValuePairExts::Reverse(std::pair<int, std::string>(1, "one"));
  EXPECT_EQ(reversed, (std::pair<std::string, int>("one", 1)));
}

}  // namespace
