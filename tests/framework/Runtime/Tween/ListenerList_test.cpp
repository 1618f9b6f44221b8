// A listener list invokes the list as it stood when the invocation began.
#include "framework/Runtime/Tween/Tweens/ListenerList.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CorvidFramework::Core {
namespace {

TEST(ListenerList, AddedDuringACallDoNotRunRemovedOrClearedStillDo) {
  struct Case {
    const char* what;
    int listeners;  // one takes the single-listener path, three the copied one
  };
  for (const Case c : {Case{"one listener", 1}, Case{"three listeners", 3}}) {
    SCOPED_TRACE(c.what);
    ListenerList<int> list;
    std::vector<std::string> calls;
    alder::Action<int> late([&](int) { calls.push_back("late"); });
    for (int i = 0; i < c.listeners; ++i) {
      list.Add(alder::Action<int>([&, i](int value) {
        calls.push_back(std::to_string(i) + ":" + std::to_string(value));
        if (i == 0) {
          list.Add(late);
          list.Clear();  // the rest of this call still runs
        }
      }));
    }
    list.Invoke(7);
    std::vector<std::string> expected;
    for (int i = 0; i < c.listeners; ++i) expected.push_back(std::to_string(i) + ":7");
    EXPECT_EQ(calls, expected);
    EXPECT_TRUE(list.empty());
  }
}

// A lone member callback runs from the list itself, not from a copy: what it does to the list
// must still not reach the call in progress.
TEST(ListenerList, ALoneMemberCallbackThatClearsAndRefillsItsListRunsOnce) {
  struct Listener {
    ListenerList<int>* list = nullptr;
    std::vector<std::string> calls;
    void First(int value) {
      calls.push_back("first:" + std::to_string(value));
      list->Clear();
      list->Add(alder::Action<int>(this, &Listener::Late));
    }
    void Late(int value) { calls.push_back("late:" + std::to_string(value)); }
  };
  ListenerList<int> list;
  Listener listener{&list, {}};
  list.Add(alder::Action<int>(&listener, &Listener::First));
  list.Invoke(1);
  EXPECT_EQ(listener.calls, std::vector<std::string>{"first:1"});
  list.Invoke(2);
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"first:1", "late:2"}));
  EXPECT_EQ(list.size(), 1u);
}

TEST(ListenerList, TheSameCallbackAddedTwiceRunsTwiceAndRemoveTakesTheLast) {
  ListenerList<> list;
  int calls = 0;
  alder::Action<> count([&] { ++calls; });
  list.Add(count);
  list.Add(count);
  list.Invoke();
  EXPECT_EQ(calls, 2);
  list.Remove(count);
  list.Invoke();
  EXPECT_EQ(calls, 3);
}

// A list with four places of its own (a tween's completion listeners): the order, the
// snapshot and a removal hold across the boundary between its own places and the rest.
TEST(ListenerList, AListWithFourInlinePlacesKeepsOrderAndSnapshotAcrossTheBoundary) {
  struct Recorder {
    std::vector<int>* calls;
    int number;
    void Call(int) { calls->push_back(number); }
  };
  std::vector<int> calls;
  std::vector<Recorder> recorders;
  for (int i = 1; i <= 7; ++i) recorders.push_back({&calls, i});
  const auto handler = [&](int i) {
    return alder::Action<int>(&recorders[i - 1], &Recorder::Call);
  };

  BasicListenerList<4, int> list;
  for (int i = 1; i <= 6; ++i) list.Add(handler(i));
  list.Invoke(0);
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 4, 5, 6}));

  list.Remove(handler(2));  // an inline one: the first of the rest moves in
  list.Remove(handler(6));  // one of the rest
  list.Remove(handler(7));  // not there
  calls.clear();
  list.Invoke(0);
  EXPECT_EQ(calls, (std::vector<int>{1, 3, 4, 5}));
  EXPECT_EQ(list.size(), 4u);
  list.Add(handler(7));
  list.Remove(handler(1));
  calls.clear();
  list.Invoke(0);
  EXPECT_EQ(calls, (std::vector<int>{3, 4, 5, 7}));

  // Cleared and refilled by its first listener: the call in progress still runs all four.
  bool once = false;
  BasicListenerList<4, int> cleared;
  cleared.Add(alder::Action<int>([&](int) {
    calls.push_back(0);
    if (once) return;
    once = true;
    cleared.Clear();
    cleared.Add(handler(7));
  }));
  for (int i = 1; i <= 3; ++i) cleared.Add(handler(i));
  calls.clear();
  cleared.Invoke(0);
  EXPECT_EQ(calls, (std::vector<int>{0, 1, 2, 3}));
  calls.clear();
  cleared.Invoke(0);
  EXPECT_EQ(calls, std::vector<int>{7});
}

TEST(ListenerList, ANestedInvocationOfTheSameListWorksOnItsOwnCopy) {
  ListenerList<int> list;
  std::vector<int> seen;
  list.Add(alder::Action<int>([&](int depth) {
    seen.push_back(depth);
    if (depth < 3) list.Invoke(depth + 1);
  }));
  list.Add(alder::Action<int>([&](int depth) { seen.push_back(-depth); }));
  list.Invoke(1);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, -3, -2, -1}));
}

}  // namespace
}  // namespace CorvidFramework::Core
