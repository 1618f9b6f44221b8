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
