// Registration, priorities and the three ticks of the module center, driven through a bound
// host and the engine's frame loop.
#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/base/assert.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"
#include "tests/support/framework/framework_fixture.hpp"
#include "tests/support/framework/module_journal.hpp"

namespace CorvidFramework::test {

using Core::FixedUpdateRefreshAttribute;
using Core::LateUpdateRefreshAttribute;
using Core::ModuleCenter;
using Core::UpdateRefreshAttribute;
using Names = std::vector<std::string>;

// Drives the module center with small recording modules that differ mainly in the tick traits
// their reflection entries carry. A test creates modules, runs engine frames or calls Update
// directly, then reads from a shared journal which modules were called and in what order. The
// journal and its OnJournal hook are state shared between tests, so the fixture resets them; a
// hook can also create or destroy modules from inside another module's callback. Tests that step
// frames call BindHost first, while a direct Update needs no host.
class First : public RecordingModule {};
class Second : public RecordingModule {};
class Third : public RecordingModule {};
class Creator : public RecordingModule {};
class AllTicks : public RecordingModule {};
class AllTicksChild : public AllTicks {};
class LateOnly : public RecordingModule {};
class FixedOnly : public RecordingModule {};
class Quiet : public RecordingModule {};

}  // namespace CorvidFramework::test

using namespace CorvidFramework::Core;
// The full name given here is what the center's error lines print; the creation line shows just
// First.
ALDER_TYPE(CorvidFramework::test::First, void, "CorvidFramework.Tests.First",
           traits(UpdateRefreshAttribute));
ALDER_TYPE(CorvidFramework::test::Second, void, "CorvidFramework.Tests.Second",
           traits(UpdateRefreshAttribute));
ALDER_TYPE(CorvidFramework::test::Third, void, "CorvidFramework.Tests.Third",
           traits(UpdateRefreshAttribute));
ALDER_TYPE(CorvidFramework::test::Creator, void, "CorvidFramework.Tests.Creator",
           traits(UpdateRefreshAttribute));
ALDER_TYPE(CorvidFramework::test::AllTicks, void, "CorvidFramework.Tests.AllTicks",
           traits(UpdateRefreshAttribute, LateUpdateRefreshAttribute, FixedUpdateRefreshAttribute));
// Carries no traits of its own. The tick test relies on this to show that the parent's markers are
// not inherited.
ALDER_TYPE(CorvidFramework::test::AllTicksChild, CorvidFramework::test::AllTicks,
           "CorvidFramework.Tests.AllTicksChild");
ALDER_TYPE(CorvidFramework::test::LateOnly, void, "CorvidFramework.Tests.LateOnly",
           traits(LateUpdateRefreshAttribute));
ALDER_TYPE(CorvidFramework::test::FixedOnly, void, "CorvidFramework.Tests.FixedOnly",
           traits(FixedUpdateRefreshAttribute));
ALDER_TYPE(CorvidFramework::test::Quiet, void, "CorvidFramework.Tests.Quiet");

namespace CorvidFramework::test {
namespace {

class ModuleCenterTest : public CorvidTest {
 protected:
  void SetUp() override {
    CorvidTest::SetUp();
    ResetJournal();
  }
  void TearDown() override {
    // Hooks capture locals of the test body by reference, and those are gone by now. Clearing the
    // hook before the base tears down keeps a late module callback from reaching them.
    OnJournal() = nullptr;
    CorvidTest::TearDown();
  }
  // One frame's worth of module ticks, as they were called.
  static Names UpdatesOfOneFrame() {
    // Drops calls left from creation and earlier frames, so the result covers this step alone.
    // Other calls made during the step stay in the journal, and a test can still ask for them
    // afterwards, such as OnTermination.
    Journal().clear();
    Step();
    return CallsOf("OnUpdate");
  }
  std::vector<std::string> Errors() const { return log.Texts(alder::LogType::Error); }
};

// A default priority is one above the current highest. An empty center reports INT_MIN, so First
// gets INT_MIN + 1 = -2147483647 and Second the number after it.
TEST_F(ModuleCenterTest, DefaultPrioritiesCountUpFromTheLowestInt) {
  EXPECT_EQ(ModuleCenter::GetMaxPriority(), INT_MIN);
  ModuleCenter::CreateModule<First>();
  EXPECT_EQ(ModuleCenter::GetMaxPriority(), -2147483647);
  ModuleCenter::CreateModule<Second>();
  EXPECT_EQ(ModuleCenter::GetMaxPriority(), -2147483646);
}

TEST_F(ModuleCenterTest, ExplicitPrioritiesOrderTheTicksAndDefaultFollowsTheHighest) {
  BindHost();
  ModuleCenter::CreateModule<First>(5);
  ModuleCenter::CreateModule<Second>();  // 6
  EXPECT_EQ(ModuleCenter::GetMaxPriority(), 6);
  ModuleCenter::CreateModule<Third>(3);
  EXPECT_EQ(ModuleCenter::GetMaxPriority(), 6);
  // Lower numbers tick first: Third at 3, First at 5, Second at 6, whatever the order of creation.
  EXPECT_EQ(UpdatesOfOneFrame(), (Names{"Third", "First", "Second"}));
}

TEST_F(ModuleCenterTest, NegativePriorityIsRefusedAndTreatedAsDefault) {
  ModuleCenter::CreateModule<First>(10);
  // The refusal covers only the number: the module is still created, with the default 10 + 1 = 11.
  // Negative priorities do exist, but only as defaults counted up from INT_MIN.
  ModuleCenter::CreateModule<Second>(-4);
  EXPECT_EQ(Errors(), Names{"优先级不能为负"});
  EXPECT_EQ(ModuleCenter::GetMaxPriority(), 11);
}

TEST_F(ModuleCenterTest, PriorityAfterTheLargestIntWrapsInsteadOfOverflowing) {
  ModuleCenter::CreateModule<First>(INT_MAX);
  // One past INT_MAX wraps round to INT_MIN, so the highest stays First's and Second, though
  // created later, ticks before it.
  ModuleCenter::CreateModule<Second>();
  EXPECT_EQ(ModuleCenter::GetMaxPriority(), INT_MAX);
  BindHost();
  EXPECT_EQ(UpdatesOfOneFrame(), (Names{"Second", "First"}));
}

TEST_F(ModuleCenterTest, CreatingLogsTheModuleLineAndPassesTheParameterToOnInit) {
  std::any seen;
  OnJournal() = [&](std::string_view, std::string_view call, const std::any& param) {
    if (call == "OnInit") seen = param;
  };
  // A lone std::any is taken as the OnInit parameter, while a lone int, as in
  // CreateModule<First>(5), is taken as the priority.
  First* created = ModuleCenter::CreateModule<First>(std::any(std::string("settings")));
  ASSERT_NE(created, nullptr);
  // Must stop the test on a mismatch, because the any_cast below would throw on another type.
  ASSERT_EQ(seen.type(), typeid(std::string));
  EXPECT_EQ(std::any_cast<std::string>(seen), "settings");

  const auto infos = log.Texts(alder::LogType::Log);
  ASSERT_EQ(infos.size(), 1u);
  const std::string suffix = "[模块日志]</color>创建游戏模块: First";
  EXPECT_TRUE(infos[0].ends_with(suffix)) << infos[0];
  EXPECT_TRUE(infos[0].starts_with("<color=#24A6FF>")) << infos[0];
  EXPECT_EQ(ModuleCenter::GetModule<First>(), created);
}

TEST_F(ModuleCenterTest, CreatingAnExistingModuleReturnsItWithoutASecondInit) {
  First* first = ModuleCenter::CreateModule<First>(std::any(1));
  log.Clear();
  // Neither the new parameter nor priority 40 takes effect: OnInit is not run again and the
  // highest priority stays at First's original -2147483647.
  First* again = ModuleCenter::CreateModule<First>(std::any(2), 40);
  EXPECT_EQ(again, first);
  EXPECT_EQ(CallsOf("OnInit"), Names{"First"});
  EXPECT_EQ(Errors(), Names{"游戏模块 CorvidFramework.Tests.First 已存在"});
  EXPECT_EQ(log.Count(alder::LogType::Log), 0u) << "no second creation line";
  EXPECT_EQ(ModuleCenter::GetMaxPriority(), -2147483647);
}

// A module enters the list only after its OnInit returns, but its priority is settled before.
// Creator takes INT_MIN + 1; the center still looks empty to the hook, so First takes the same
// number and Second the next. First is in the list before Creator, and equal priorities keep that
// order.
TEST_F(ModuleCenterTest, ModuleCreatedInOnInitSharesItsCreatorsPriorityAndTicksBeforeIt) {
  OnJournal() = [](std::string_view module, std::string_view call, const std::any&) {
    if (module == "Creator" && call == "OnInit") {
      ModuleCenter::CreateModule<First>();   // same priority as Creator
      ModuleCenter::CreateModule<Second>();  // sees First: one more
    }
  };
  ModuleCenter::CreateModule<Creator>();
  const int creatorPriority = -2147483647;
  EXPECT_EQ(ModuleCenter::GetMaxPriority(), creatorPriority + 1);
  ModuleCenter::CreateModule<Third>();
  EXPECT_EQ(ModuleCenter::GetMaxPriority(), creatorPriority + 2);

  BindHost();
  EXPECT_EQ(UpdatesOfOneFrame(), (Names{"First", "Creator", "Second", "Third"}));
}

TEST_F(ModuleCenterTest, ModuleCreatedDuringATickRunsInThatPassLastThenInPriorityOrder) {
  ModuleCenter::CreateModule<First>(10);
  ModuleCenter::CreateModule<Second>(20);
  OnJournal() = [](std::string_view module, std::string_view call, const std::any&) {
    // The Contains check limits this to one creation; without it the second frame would ask for
    // Third again and log an error.
    if (module == "First" && call == "OnUpdate" && !ModuleCenter::Contains<Third>())
      ModuleCenter::CreateModule<Third>(1);
  };
  BindHost();
  // Third has the lowest number, yet joins the end of the pass already under way. Its priority of
  // 1 counts from the next frame, which runs 1, 10, 20.
  EXPECT_EQ(UpdatesOfOneFrame(), (Names{"First", "Second", "Third"}));
  EXPECT_EQ(UpdatesOfOneFrame(), (Names{"Third", "First", "Second"}));
}

TEST_F(ModuleCenterTest, EachTickCallsOnlyClassesThatCarryItsMarkerThemselves) {
  ModuleCenter::CreateModule<AllTicks>();
  ModuleCenter::CreateModule<AllTicksChild>();
  ModuleCenter::CreateModule<LateOnly>();
  ModuleCenter::CreateModule<FixedOnly>();
  ModuleCenter::CreateModule<Quiet>();
  BindHost();
  Journal().clear();
  // Two steps give two update and two late passes, but the number of fixed passes is left open, so
  // those calls are checked as repeating pairs further down.
  Step(0.02f);
  Step(0.02f);

  struct Case {
    const char* call;
    Names expected;
  };
  const Case cases[] = {
      {"OnUpdate", {"AllTicks", "AllTicks"}},
      {"OnLateUpdate", {"AllTicks", "LateOnly", "AllTicks", "LateOnly"}},
  };
  for (const Case& c : cases) EXPECT_EQ(CallsOf(c.call), c.expected) << c.call;
  const Names fixed = CallsOf("OnFixedUpdate");
  // An empty list would let the loop pass without checking anything, and an odd size would make
  // fixed[i + 1] read past the end.
  ASSERT_FALSE(fixed.empty());
  ASSERT_EQ(fixed.size() % 2, 0u);
  for (std::size_t i = 0; i < fixed.size(); i += 2) {
    EXPECT_EQ(fixed[i], "AllTicks");
    EXPECT_EQ(fixed[i + 1], "FixedOnly");
  }
}

TEST_F(ModuleCenterTest, LookupsMatchTheExactClassOnly) {
  ModuleCenter::CreateModule<AllTicksChild>();
  EXPECT_TRUE(ModuleCenter::Contains<AllTicksChild>());
  EXPECT_TRUE(ModuleCenter::Contains(alder::TypeRegistry::Get<AllTicksChild>()));
  EXPECT_FALSE(ModuleCenter::Contains<AllTicks>());
  log.Clear();

  EXPECT_EQ(ModuleCenter::GetModule<AllTicks>(), nullptr);
  // Even the interface that the modules implement finds nothing. A failed GetModule returns null
  // and logs the full name of the type asked for.
  EXPECT_EQ(ModuleCenter::GetModule<Core::IModule>(), nullptr);
  EXPECT_EQ(Errors(), (Names{"未找到游戏模块 CorvidFramework.Tests.AllTicks",
                             "未找到游戏模块 CorvidFramework.Core.IModule"}));
}

TEST_F(ModuleCenterTest, DestroyingAnUnregisteredClassReturnsFalseAndLogsNothing) {
  ModuleCenter::CreateModule<First>();
  log.Clear();
  EXPECT_FALSE(ModuleCenter::DestroyModule<Second>());
  // A type that is no module at all is accepted too and simply not found.
  EXPECT_FALSE(ModuleCenter::DestroyModule<std::string>());
  EXPECT_EQ(log.Count(), 0u);
  EXPECT_TRUE(ModuleCenter::Contains<First>());
}

TEST_F(ModuleCenterTest, DestroyedModuleIsTerminatedAtOnceNeverTickedAgainAndCanBeRemade) {
  BindHost();
  ModuleCenter::CreateModule<First>();
  ModuleCenter::CreateModule<Second>();
  // Lets both modules tick once, so the destruction below hits a module already taking part in the
  // frames.
  Step();
  Journal().clear();

  EXPECT_TRUE(ModuleCenter::DestroyModule<First>());
  // No step has run since the destroy call, so termination happens inside DestroyModule, not at a
  // later frame.
  EXPECT_EQ(CallsOf("OnTermination"), Names{"First"});
  EXPECT_FALSE(ModuleCenter::Contains<First>());
  EXPECT_EQ(UpdatesOfOneFrame(), Names{"Second"});
  EXPECT_EQ(UpdatesOfOneFrame(), Names{"Second"});

  ModuleCenter::CreateModule<First>();
  // The remade module does not get its old place back: its default priority is one above Second's,
  // so it now ticks last.
  EXPECT_EQ(UpdatesOfOneFrame(), (Names{"Second", "First"}));
}

TEST_F(ModuleCenterTest, ModulesDestroyedDuringATickAreSkippedAndTheWalkGoesOn) {
  ModuleCenter::CreateModule<First>();
  ModuleCenter::CreateModule<Second>();
  ModuleCenter::CreateModule<Third>();
  ModuleCenter::CreateModule<Creator>();
  int frame = 0;
  OnJournal() = [&](std::string_view module, std::string_view call, const std::any&) {
    // Limits the destruction to one frame; in frame 2 the hook does nothing and the survivors can
    // be counted.
    if (call != "OnUpdate" || frame != 1) return;
    if (module == "First") ModuleCenter::DestroyModule<Third>();    // later in the list
    if (module == "Second") ModuleCenter::DestroyModule<Second>();  // itself
    if (module == "Creator") ModuleCenter::DestroyModule<First>();  // already ticked
  };
  BindHost();
  frame = 1;
  // Third is removed before its turn and never called. Second's own call is already in the journal
  // when it removes itself, and Creator still gets its turn although the list shrank around it.
  EXPECT_EQ(UpdatesOfOneFrame(), (Names{"First", "Second", "Creator"}));
  EXPECT_EQ(CallsOf("OnTermination"), (Names{"Third", "Second", "First"}));
  frame = 2;
  EXPECT_EQ(UpdatesOfOneFrame(), Names{"Creator"});
}

TEST_F(ModuleCenterTest, ExceptionFromOnInitLeavesTheModuleUnregistered) {
  OnJournal() = [](std::string_view module, std::string_view call, const std::any&) {
    if (module == "First" && call == "OnInit") throw std::runtime_error("init failed");
  };
  EXPECT_THROW(ModuleCenter::CreateModule<First>(), std::runtime_error);
  EXPECT_FALSE(ModuleCenter::Contains<First>());
  // The failed creation uses up no priority, so the retry below gets the first default again.
  EXPECT_EQ(ModuleCenter::GetMaxPriority(), INT_MIN);

  OnJournal() = nullptr;
  EXPECT_NE(ModuleCenter::CreateModule<First>(), nullptr);
  EXPECT_EQ(ModuleCenter::GetMaxPriority(), -2147483647);
}

TEST_F(ModuleCenterTest, ExceptionFromATickEndsThatPassOnly) {
  ModuleCenter::CreateModule<First>();
  ModuleCenter::CreateModule<Second>();
  bool fail = true;
  OnJournal() = [&](std::string_view module, std::string_view call, const std::any&) {
    if (fail && module == "First" && call == "OnUpdate") throw std::runtime_error("tick failed");
  };
  // Update is called directly so that the exception comes straight back to this check, without a
  // frame loop in between.
  EXPECT_THROW(ModuleCenter::Update(), std::runtime_error);
  // First's call is journalled before the hook throws; Second is never reached. The next pass
  // starts again from the top.
  EXPECT_EQ(CallsOf("OnUpdate"), Names{"First"});
  fail = false;
  Journal().clear();
  ModuleCenter::Update();
  EXPECT_EQ(CallsOf("OnUpdate"), (Names{"First", "Second"}));
}

// Main thread only, and checked: a lookup from a worker aborts where builds check invariants.
TEST_F(ModuleCenterTest, AModuleLookedUpOnAnotherThreadAborts) {
  if (!alder::AssertionsEnabled) GTEST_SKIP() << "assertions are compiled out in this build";
  // This style runs the test afresh in a new process instead of carrying on from a bare fork,
  // which suits a statement that starts a thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ModuleCenter::CreateModule<First>();
  // The join holds the statement open until the worker has made its lookup; a statement that
  // finishes without dying fails the test.
  EXPECT_DEATH(std::thread([] { ModuleCenter::GetModule<First>(); }).join(),
               "in FindWrapper: assertion .* failed: main thread only, called from another thread");
}

}  // namespace
}  // namespace CorvidFramework::test
