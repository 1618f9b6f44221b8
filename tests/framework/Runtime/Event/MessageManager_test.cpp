/*
 * Pins down how the message bus treats its listeners: the order of calls, what makes two
 * registrations the same, what is logged, and what happens when a listener changes the bus,
 * dispatches again or throws while a dispatch is running. Listeners write their names into a
 * shared list, which is compared in order together with the captured log. The loop guard tests
 * nest dispatches and bound their depth, so that a failure ends instead of recursing without
 * limit. The remaining tests cover focus and quit notifications, removal of the module and the
 * main-thread rule.
 */
#include "framework/Runtime/Event/MessageManager.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/base/assert.hpp"
#include "engine/core/loop/engine.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "framework/Runtime/Event/MessageEvent.hpp"
#include "tests/support/allocation_counter.hpp"
#include "tests/support/framework/bus_fixture.hpp"

namespace CorvidFramework::test {
namespace {

using Core::MessageArgs;
using Core::MessageArgsCallback;
using Core::MessageCallback;
using Core::MessageEvent;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using MessageManagerTest = BusTest;

TEST_F(MessageManagerTest, CallsListenersInRegistrationOrderWithOrWithoutArguments) {
  // Keeps the addresses only. They show that a dispatch without arguments passes null and that one
  // with arguments passes the caller's own object, not a copy.
  std::vector<const MessageArgs*> received;
  const MessageArgsCallback withArgs([&](const MessageArgs* args) {
    calls.push_back("B");
    received.push_back(args);
  });
  bus->AddEventListener(5, Note("A"), &owner);
  bus->AddEventListener(5, withArgs, &owner);
  bus->AddEventListener(5, Note("C"), &owner);

  bus->DispatchEvent(5);
  const MessageArgs args{std::string("hp"), 3};
  bus->DispatchEvent(5, args);

  EXPECT_THAT(calls, ElementsAre("A", "B", "C", "A", "B", "C"));
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0], nullptr);
  EXPECT_EQ(received[1], &args);
  EXPECT_EQ(log.Count(), 0u);
}

TEST_F(MessageManagerTest, EnumerationIdsAreTheirIntegerValues) {
  bus->AddEventListener(MessageEvent::SDKOnPayFail, Note("pay failed"), &owner);
  // Registered by enumerator and dispatched by number: both forms must reach the same listener.
  bus->DispatchEvent(10011);
  bus->DispatchEvent(MessageEvent::SDKOnPayFail, MessageArgs{std::string("reason")});
  EXPECT_THAT(calls, ElementsAre("pay failed", "pay failed"));
}

// A registration is identified by id and callback. A different owner does not make it a new one,
// so the second call is refused and logged, while id 6 accepts the same callback.
TEST_F(MessageManagerTest, TheSameCallbackForAnIdIsOneRegistrationWhateverTheOwner) {
  const MessageCallback listener = Note("A");
  bus->AddEventListener(5, listener, &owner);
  bus->AddEventListener(5, listener, &otherOwner);
  bus->AddEventListener(6, listener, &owner);  // another id is another registration

  EXPECT_TRUE(log.Contains(alder::LogType::Log, EventLine("不能允许存在重复的事件处理函数。")));
  EXPECT_EQ(log.Count(), 1u);
  bus->DispatchEvent(5);
  bus->DispatchEvent(6);
  EXPECT_THAT(calls, ElementsAre("A", "A"));
}

TEST_F(MessageManagerTest, RemovalTakesTheSameCallbackAndTheVeryOwner) {
  const MessageCallback listener = Note("A");
  bus->AddEventListener(5, listener, &owner);

  // A mismatch of owner or callback removes nothing and stays silent as long as the id still has a
  // listener.
  bus->RemoveEventListener(5, listener, &otherOwner);
  bus->RemoveEventListener(5, Note("A"), &owner);  // a new wrapping is another callback
  bus->DispatchEvent(5);
  EXPECT_THAT(calls, ElementsAre("A"));
  EXPECT_EQ(log.Count(), 0u);

  bus->RemoveEventListener(5, listener, &owner);
  bus->DispatchEvent(5);
  // The list is not cleared in between, so the single "A" is the one from the earlier dispatch.
  EXPECT_THAT(calls, ElementsAre("A"));
  // The id keeps its now empty list: dispatching it is silent, removing from it is not.
  EXPECT_EQ(log.Count(), 0u);
  bus->RemoveEventListener(5, listener, &owner);
  EXPECT_THAT(log.Texts(alder::LogType::Log),
              ElementsAre(EventLine("函数不存在：【5】【" +
                                    Core::detail::CallbackMethodName(listener) + "】")));
}

TEST_F(MessageManagerTest, AMemberCallbackIsRemovedByItsObjectAndMethod) {
  struct Counter {
    int hits = 0;
    void OnHit() { ++hits; }
  } counter;
  bus->AddEventListener(5, MessageCallback(&counter, &Counter::OnHit), &counter);
  bus->DispatchEvent(5);
  // Built anew, yet equal to the registered one because object and method are the same. Wrapped
  // lambdas have no such identity and must be kept for removal.
  bus->RemoveEventListener(5, MessageCallback(&counter, &Counter::OnHit), &counter);
  bus->DispatchEvent(5);
  EXPECT_EQ(counter.hits, 1);
}

TEST_F(MessageManagerTest, IdsWithoutListenersAreReported) {
  bus->DispatchEvent(7);
  bus->RemoveEventListener(8, Note("A"), &owner);
  EXPECT_THAT(log.Texts(alder::LogType::Log),
              ElementsAre(EventLine("没有创建监听，发送事件：【7】"),
                          EventLine("没有创建监听，移除监听：【8】")));
}

TEST_F(MessageManagerTest, RemovingAnIdDropsEveryListenerOfIt) {
  bus->AddEventListener(5, Note("A"), &owner);
  bus->AddEventListener(5, Note("B"), &otherOwner);
  bus->AddEventListener(6, Note("other id"), &owner);

  // Drops the id together with its list, so the next dispatch reports that there are no listeners.
  // Removing the last listener one by one leaves an empty list, which is dispatched silently.
  bus->RemoveEventListener(5);
  bus->DispatchEvent(5);
  bus->DispatchEvent(6);

  EXPECT_THAT(calls, ElementsAre("other id"));
  EXPECT_THAT(log.Texts(alder::LogType::Log),
              ElementsAre(EventLine("没有创建监听，发送事件：【5】")));
}

TEST_F(MessageManagerTest, ListenersWhoseOwnerIsGoneAreSkipped) {
  alder::SceneObject* doomed = alder::SceneObject::Create("doomed");
  const MessageCallback orphan = Note("orphan");
  const MessageCallback unowned = Note("unowned");
  bus->AddEventListener(5, orphan, doomed);
  // A null owner is accepted here but treated at dispatch like an owner that has been destroyed:
  // the listener is skipped and reported.
  bus->AddEventListener(5, unowned, nullptr);
  bus->AddEventListener(5, Note("alive"), alder::SceneObject::Create("alive"));
  alder::Destroy(doomed);
  // Lets the destruction take effect before the dispatch.
  alder::Engine::Instance().Step(0.02f);

  bus->DispatchEvent(5);

  EXPECT_THAT(calls, ElementsAre("alive"));
  EXPECT_THAT(log.Texts(alder::LogType::Log),
              ElementsAre(EventLine("监听者不存在：" + DebugInfo(5, orphan)),
                          EventLine("监听者不存在：" + DebugInfo(5, unowned))));
}

TEST_F(MessageManagerTest, ChangesDuringADispatchTakeEffectFromTheNextOne) {
  const MessageCallback second = Note("second");
  bool changed = false;
  bus->AddEventListener(5, MessageCallback([&] {
                          calls.push_back("first");
                          // Makes the change once only; otherwise the second dispatch would try to
                          // remove "second" again, which would be logged, and register another
                          // "late".
                          if (std::exchange(changed, true)) return;
                          bus->RemoveEventListener(5, second, &owner);
                          bus->AddEventListener(5, Note("late"), &owner);
                        }),
                        &owner);
  bus->AddEventListener(5, second, &owner);

  bus->DispatchEvent(5);
  EXPECT_THAT(calls, ElementsAre("first", "second"));  // queued before it was removed

  calls.clear();
  bus->DispatchEvent(5);
  // The listener added during the first dispatch runs for the first time here, and the removed one
  // is gone.
  EXPECT_THAT(calls, ElementsAre("first", "late"));
  EXPECT_EQ(log.Count(), 0u);
}

TEST_F(MessageManagerTest, ADispatchAllocatesNothingOnceItsIdHasBeenSent) {
  int hits = 0;
  std::vector<MessageCallback> listeners;
  for (int i = 0; i < 20; ++i) listeners.emplace_back([&] { ++hits; });
  for (const auto& listener : listeners) bus->AddEventListener(5, listener, &owner);
  // Dispatches id 6 from inside id 5, so the measurement covers a nested dispatch too.
  bus->AddEventListener(5, MessageArgsCallback([&](const MessageArgs*) { bus->DispatchEvent(6); }),
                        &owner);
  bus->AddEventListener(6, MessageCallback([&] { ++hits; }), &owner);
  const MessageArgs args{1, 2.5f};
  // A first round outside the measurement, so storage that grows on first use is already there.
  bus->DispatchEvent(5, args);

  EXPECT_EQ(alder::test::AllocationsDuring([&] {
              for (int i = 0; i < 100; ++i) bus->DispatchEvent(5, args);
            }),
            0);
  // One dispatch of 5 gives 20 hits from its own listeners and one through id 6, 21 in all. With
  // the first round there are 101 dispatches, which makes 2121.
  EXPECT_EQ(hits, 101 * 21);
}

// Guards the bus against a listener being re-entered while it is queued or running.
class LoopGuardTest : public BusTest {
 protected:
  // A listener that dispatches `eventId` from inside itself, at most `limit` times, so that a
  // broken guard shows as extra calls rather than a stack overflow.
  MessageCallback Redispatching(std::string name, int eventId, int limit = 20) {
    // Name, id and limit are captured by value because the callback outlives this call. The depth
    // is raised before it is compared, so a limit of 20 allows 20 nested dispatches and the next
    // call only notes its name.
    return MessageCallback([this, name, eventId, limit] {
      calls.push_back(name);
      if (++depth <= limit) bus->DispatchEvent(eventId);
    });
  }
  // Shared by all the listeners of a test, so the limit applies to them together.
  int depth = 0;
};

TEST_F(LoopGuardTest, ReDispatchingItsOwnIdRunsEveryListenerOnce) {
  const MessageCallback a = Redispatching("A", 5);
  const MessageCallback b = Note("B");
  bus->AddEventListener(5, a, &owner);
  bus->AddEventListener(5, b, &owner);

  // The outer dispatch queues A and B before A runs. When A dispatches 5 again, A is running and B
  // is waiting, so both are refused with an error each; B then gets its one call from the outer
  // dispatch.
  bus->DispatchEvent(5);

  EXPECT_THAT(calls, ElementsAre("A", "B"));
  EXPECT_THAT(log.Texts(alder::LogType::Error),
              ElementsAre("消息死循环：" + DebugInfo(5, a), "消息死循环：" + DebugInfo(5, b)));
}

TEST_F(LoopGuardTest, AnInnerDispatchOfAnotherIdKeepsTheOuterGuard) {
  // A dispatches 6 and then its own id again: the end of the dispatch of 6 must not release
  // the records the dispatch of 5 is still running.
  const MessageCallback a([this] {
    calls.push_back("A");
    if (++depth > 20) return;
    bus->DispatchEvent(6);
    bus->DispatchEvent(5);
  });
  bus->AddEventListener(5, a, &owner);
  bus->AddEventListener(6, Note("six"), &owner);

  bus->DispatchEvent(5);

  // The inner dispatch of 6 completes normally, and only the dispatch of 5 that follows it is
  // refused.
  EXPECT_THAT(calls, ElementsAre("A", "six"));
  EXPECT_THAT(log.Texts(alder::LogType::Error), ElementsAre("消息死循环：" + DebugInfo(5, a)));

  // Released once the outer dispatch is over.
  calls.clear();
  log.Clear();
  // Above the limit, so A returns before it dispatches anything. This round then shows only
  // whether the guard has been released.
  depth = 100;
  bus->DispatchEvent(5);
  EXPECT_THAT(calls, ElementsAre("A"));
  EXPECT_EQ(log.Count(), 0u);
}

TEST_F(LoopGuardTest, AListenerRegisteredAgainWhileRunningIsStillGuarded) {
  // Its old record is still running; the new one compares equal to it.
  MessageCallback self;
  // Captured by reference, since the listener has to name the very callback it is stored in. That
  // variable is filled by this assignment, before the first dispatch can run it.
  self = MessageCallback([&] {
    calls.push_back("A");
    if (++depth > 20) return;
    bus->RemoveEventListener(5, self, &owner);
    bus->AddEventListener(5, self, &owner);
    bus->DispatchEvent(5);
  });
  bus->AddEventListener(5, self, &owner);

  bus->DispatchEvent(5);

  // The guard goes by equality of callbacks and not by the record, so removing and adding again
  // does not get the listener a second run.
  EXPECT_THAT(calls, ElementsAre("A"));
  EXPECT_THAT(log.Texts(alder::LogType::Error), ElementsAre("消息死循环：" + DebugInfo(5, self)));
}

TEST_F(LoopGuardTest, AThrowingListenerLeavesNothingQueuedOrGuarded) {
  bool fail = true;
  bus->AddEventListener(5, MessageCallback([&] {
                          calls.push_back("A");
                          if (fail) throw std::runtime_error("listener failed");
                        }),
                        &owner);
  bus->AddEventListener(5, Note("B"), &owner);

  // The exception reaches the caller, and B, which was waiting behind A, is not called.
  EXPECT_THROW(bus->DispatchEvent(5), std::runtime_error);
  EXPECT_THAT(calls, ElementsAre("A"));

  fail = false;
  calls.clear();
  // With nothing left over, each listener runs once. A B still queued would show as an extra call,
  // and a guard still held as an error.
  bus->DispatchEvent(5);
  EXPECT_THAT(calls, ElementsAre("A", "B"));
  EXPECT_EQ(log.Count(alder::LogType::Error), 0u);
}

TEST_F(LoopGuardTest, AFailedInnerDispatchCaughtByAListenerLetsTheOuterOneGoOn) {
  bus->AddEventListener(5, MessageCallback([&] {
                          calls.push_back("A");
                          try {
                            bus->DispatchEvent(6);
                          } catch (const std::runtime_error&) {
                            calls.push_back("caught");
                          }
                        }),
                        &owner);
  bus->AddEventListener(5, Note("B"), &owner);
  bus->AddEventListener(6, MessageCallback([&] { throw std::runtime_error("six failed"); }),
                        &owner);
  bus->AddEventListener(6, Note("never"), &owner);

  bus->DispatchEvent(5);
  // B was queued by the outer dispatch and must survive the clearing up after the failed inner
  // one.
  EXPECT_THAT(calls, ElementsAre("A", "caught", "B"));

  // The aborted dispatch of 6 left nothing waiting: its second listener is not called first
  // by the next dispatch of 6.
  calls.clear();
  // Replaces the listeners of 6, so a call to "never" could come only from a queue that was not
  // emptied.
  bus->RemoveEventListener(6);
  bus->AddEventListener(6, Note("fresh"), &owner);
  bus->DispatchEvent(6);
  EXPECT_THAT(calls, ElementsAre("fresh"));
  EXPECT_EQ(log.Count(alder::LogType::Error), 0u);
}

class ApplicationNotificationTest : public BusTest {
 protected:
  void SetUp() override {
    BusTest::SetUp();
    bus->AddEventListener(MessageEvent::ApplicationFocus, Note("focus"), &owner);
    bus->AddEventListener(MessageEvent::NotApplicationFocus, Note("no focus"), &owner);
    bus->AddEventListener(MessageEvent::ApplicationQuit, Note("quit"), &owner);
  }
};

TEST_F(ApplicationNotificationTest, FocusAndQuitArriveAsTheFrameworkIds) {
  // Losing and gaining focus are two separate ids and not one id with a flag, so each has its own
  // listener.
  alder::Engine::Instance().SimulateFocus(false);
  alder::Engine::Instance().SimulateFocus(true);
  alder::Engine::Instance().SimulateQuit();
  EXPECT_THAT(calls, ElementsAre("no focus", "focus", "quit"));
}

TEST_F(ApplicationNotificationTest, TerminationClearsTheBusAndRemovesItsObject) {
  // Taken while the bus still exists. The reference turns false once its object is destroyed,
  // which is checked after the step.
  const alder::Ref<alder::SceneObject> object = bus->sceneObject();
  EXPECT_EQ(object->name(), "MessageManager");

  ASSERT_TRUE(Core::ModuleCenter::DestroyModule<Core::MessageManager>());
  alder::Engine::Instance().Step(0.02f);

  EXPECT_FALSE(object);
  // The listeners are still alive at this point, so an empty list shows that notifications no
  // longer reach them.
  alder::Engine::Instance().SimulateFocus(false);
  EXPECT_THAT(calls, IsEmpty());
  EXPECT_EQ(Core::MessageManager::Instance(), nullptr);
  EXPECT_TRUE(
      log.Contains(alder::LogType::Error, "模块 CorvidFramework.Core.MessageManager 未创建。"));
}

// Main thread only, and checked: a dispatch from a worker aborts before any listener runs.
TEST_F(MessageManagerTest, DispatchingOnAnotherThreadAborts) {
  if (!alder::AssertionsEnabled) GTEST_SKIP() << "assertions are compiled out in this build";
  // This style runs the death test in a newly started process instead of only forking, which suits
  // a statement that starts a thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  bus->AddEventListener(5, Note("A"), &owner);
  // The join belongs to the statement: it keeps the child process waiting until the worker has
  // reached the assertion.
  EXPECT_DEATH(std::thread([this] { bus->DispatchEvent(5); }).join(),
               "in Dispatch: assertion .* failed: main thread only, called from another thread");
  EXPECT_THAT(calls, IsEmpty());
}

}  // namespace
}  // namespace CorvidFramework::test
