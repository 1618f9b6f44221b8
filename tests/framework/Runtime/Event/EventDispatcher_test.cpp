/*
 * Checks that a dispatcher registers its listeners on the shared message bus and remembers them,
 * so that it can take back those and leave everyone else's. The fixture first puts another owner's
 * listeners on the same two ids; dispatching both ids then shows by name who is still registered.
 * An empty log matters as much as the calls, because the bus logs a request to remove something it
 * does not hold. The last test runs without a bus.
 */
#include "framework/Runtime/Event/EventDispatcher.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Runtime/Event/MessageManager.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"
#include "tests/support/framework/bus_fixture.hpp"

namespace CorvidFramework::test {
namespace {

using Core::EventDispatcher;
using Core::MessageArgs;
using Core::MessageArgsCallback;
using Core::MessageCallback;
using ::testing::ElementsAre;

// A view's own dispatcher next to listeners that others registered on the bus directly.
class EventDispatcherTest : public BusTest {
 protected:
  void SetUp() override {
    BusTest::SetUp();
    bus->AddEventListener(1, Note("other 1"), &otherOwner);
    bus->AddEventListener(2, Note("other 2"), &otherOwner);
    view.AddEventListener(1, Note("view 1"), &owner);
    view.AddEventListener(2, viewTwo, &owner);
    view.AddEventListener(2, viewTwoWithArgs, &owner);
  }

  // Starts from an empty list, so each result stands for one round of both ids.
  std::vector<std::string> DispatchBoth() {
    calls.clear();
    bus->DispatchEvent(1);
    bus->DispatchEvent(2);
    return calls;
  }

  EventDispatcher view;
  // Kept as members because removal needs the registered callback itself; a second Note with the
  // same text does not compare equal.
  MessageCallback viewTwo = Note("view 2");
  MessageArgsCallback viewTwoWithArgs{
      [this](const MessageArgs*) { calls.push_back("view 2 args"); }};
};

TEST_F(EventDispatcherTest, RegistersOnTheGlobalBus) {
  EXPECT_THAT(DispatchBoth(), ElementsAre("other 1", "view 1", "other 2", "view 2", "view 2 args"));
  calls.clear();
  // Dispatching with arguments also reaches listeners that take none.
  view.DispatchEvent(2, MessageArgs{1});
  EXPECT_THAT(calls, ElementsAre("other 2", "view 2", "view 2 args"));
}

TEST_F(EventDispatcherTest, ClearTakesBackExactlyItsOwnListeners) {
  view.Clear();
  EXPECT_THAT(DispatchBoth(), ElementsAre("other 1", "other 2"));
  EXPECT_EQ(log.Count(), 0u);
}

TEST_F(EventDispatcherTest, RemovingAnIdTakesBackOnlyItsOwnListenersOfIt) {
  view.RemoveEventListener(2);
  EXPECT_THAT(DispatchBoth(), ElementsAre("other 1", "view 1", "other 2"));

  // Nothing of id 2 is left to take back; clearing then removes only id 1.
  view.RemoveEventListener(2);
  view.Clear();
  EXPECT_THAT(DispatchBoth(), ElementsAre("other 1", "other 2"));
  EXPECT_EQ(log.Count(), 0u);
}

TEST_F(EventDispatcherTest, RemovingOneListenerNeedsItsCallbackFormAndOwner) {
  // First the right callback with the wrong owner, then the right owner with a new callback of the
  // same text. Neither matches, so nothing is removed and, as the final count shows, nothing is
  // logged.
  view.RemoveEventListener(2, viewTwo, &otherOwner);
  view.RemoveEventListener(2, Note("view 2"), &owner);
  EXPECT_THAT(DispatchBoth(), ElementsAre("other 1", "view 1", "other 2", "view 2", "view 2 args"));

  view.RemoveEventListener(2, viewTwoWithArgs, &owner);
  EXPECT_THAT(DispatchBoth(), ElementsAre("other 1", "view 1", "other 2", "view 2"));

  // Already taken back: Clear must not try again (the bus would report it).
  view.Clear();
  EXPECT_THAT(DispatchBoth(), ElementsAre("other 1", "other 2"));
  EXPECT_EQ(log.Count(), 0u);
}

TEST_F(EventDispatcherTest, ADuplicateIsRefusedByTheBusAndRememberedOnce) {
  // The same callback is already registered for id 2, which does not matter for id 1. Only the
  // second of these two calls is a duplicate, hence the single log line.
  view.AddEventListener(1, viewTwo, &owner);
  view.AddEventListener(1, viewTwo, &owner);
  EXPECT_THAT(log.Texts(alder::LogType::Log),
              ElementsAre(EventLine("不能允许存在重复的事件处理函数。")));
  EXPECT_THAT(DispatchBoth(),
              ElementsAre("other 1", "view 1", "view 2", "other 2", "view 2", "view 2 args"));
}

using EventDispatcherWithoutBusTest = CorvidTest;

TEST_F(EventDispatcherWithoutBusTest, ReportsTheMissingModuleAndDoesNothing) {
  EventDispatcher view;
  view.AddEventListener(1, MessageCallback([] {}), nullptr);
  view.DispatchEvent(1);
  view.Clear();  // nothing was registered, so nothing to ask the bus
  // One error from adding and one from dispatching; Clear adds none.
  EXPECT_THAT(log.Texts(alder::LogType::Error),
              ElementsAre("模块 CorvidFramework.Core.MessageManager 未创建。",
                          "模块 CorvidFramework.Core.MessageManager 未创建。"));
}

}  // namespace
}  // namespace CorvidFramework::test
