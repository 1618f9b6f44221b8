// Delay, condition and action tasks of the shared task host, driven through Util::Alder and the
// engine's manual clock.
#include "framework/Runtime/Utility/Coroutine/CoroutineHelper.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/loop/time.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "framework/Runtime/ReferencePool/ReferencePool.hpp"
#include "framework/Runtime/Utility/UtilAlder.hpp"
#include "tests/support/framework/framework_fixture.hpp"

namespace coroutine_helper_test {

using CorvidFramework::CoroutineHelper;
using CorvidFramework::Util::Alder;
using Trace = std::vector<std::string>;

// Records "<name>@<frame>" for every action that runs.
class TaskHostTest : public CorvidFramework::test::CorvidTest {
 protected:
  // ClearAll comes before BindHost, so whatever the bound host takes from the pools is taken after
  // the clearing.
  void SetUp() override {
    CorvidTest::SetUp();
    // Free records left by earlier tests would hide a record being handed out twice.
    CorvidFramework::Core::ReferencePool::ClearAll();
    host = BindHost();
  }

  // The frame number is read when the returned action runs, not when Record is called, so the
  // trace shows the frame of execution. An action run before the first Frames call is recorded at
  // frame 0. The name is copied into the action, but the trace is reached through `this`, so the
  // action must not run after the fixture is gone.
  Alder::Action Record(std::string name) {
    return
        [this, name] { trace.push_back(name + "@" + std::to_string(alder::Time::frameCount())); };
  }

  CorvidFramework::test::TestHost* host = nullptr;
  Trace trace;
};

// ---- delay tasks -------------------------------------------------------------------------

struct DelayCase {
  const char* name;
  float delay;
  // Unscaled length of each frame in seconds; what a task sees is this value after the engine's
  // cap, times timeScale.
  float dt;
  float timeScale;
  int expectedFrame;  // -1: not within ten frames
};

// GoogleTest finds this overload by argument type and prints the case name in failure messages
// instead of the struct's raw bytes.
void PrintTo(const DelayCase& c, std::ostream* os) { *os << c.name; }

class DelayTaskTest : public TaskHostTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayTaskTest, RunsOnceAtTheFirstRefreshWhoseScaledTimeReachesTheDelay) {
  const DelayCase& c = GetParam();
  alder::Time::set_timeScale(c.timeScale);
  Alder::AddDelayTask(c.delay, Record("task"));
  // The run goes on well past the expected frame, and the whole trace is compared afterwards, so a
  // task that ran a second time would fail the test too.
  Frames(10, c.dt);
  if (c.expectedFrame < 0)
    EXPECT_TRUE(trace.empty());
  else
    EXPECT_EQ(trace, Trace{"task@" + std::to_string(c.expectedFrame)});
}

// The delay is reached inclusively: with 0.25 s frames a 0.5 s delay is met at exactly 0.5 s in
// frame 2, while 0.2 s frames give 0.2, 0.4, 0.6 and so frame 3. Half time scale adds 0.125 s a
// frame, which needs four. Frames of 1 s are cut to about 0.33 s, so 0.5 s is passed in frame 2,
// not in frame 1. Zero and negative delays still wait for the first refresh.
INSTANTIATE_TEST_SUITE_P(Delays, DelayTaskTest,
                         ::testing::Values(DelayCase{"zero", 0, 0.25f, 1, 1},
                                           DelayCase{"negative", -1, 0.25f, 1, 1},
                                           DelayCase{"reachedExactly", 0.5f, 0.25f, 1, 2},
                                           DelayCase{"overshot", 0.5f, 0.2f, 1, 3},
                                           DelayCase{"halfTimeScale", 0.5f, 0.25f, 0.5f, 4},
                                           DelayCase{"longFramesClampedToAThird", 0.5f, 1.0f, 1, 2},
                                           DelayCase{"timeStopped", 0.1f, 0.25f, 0, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TaskHostTest, DueDelayTasksRunInTheOrderTheyWereAdded) {
  // Added first but due last: 0.25 s after frame 1 is short of 0.3 s, 0.5 s after frame 2 is past
  // it. It must not hold back the two tasks behind it.
  Alder::AddDelayTask(0.3f, Record("late"));
  Alder::AddDelayTask(0, Record("a"));
  Alder::AddDelayTask(0, Record("b"));
  Frames(3, 0.25f);
  EXPECT_EQ(trace, (Trace{"a@1", "b@1", "late@2"}));
}

TEST_F(TaskHostTest, RemovedOrStoppedDelayTasksNeverRun) {
  const auto removed = Alder::AddDelayTask(0.5f, Record("removed"));
  Alder::AddDelayTask(0.5f, Record("kept"));
  // Removing an id twice, or one that was never given out, must leave the other tasks alone;
  // "kept" still runs at 0.5 s in frame 2.
  Alder::RemoveDelayTask(removed);
  Alder::RemoveDelayTask(removed);    // already gone
  Alder::RemoveDelayTask(123456789);  // never there
  Frames(3, 0.25f);
  // This task is stopped before any frame passes, and the three frames that follow add up to 0.75
  // s, enough for it to have run had it survived.
  Alder::AddDelayTask(0.5f, Record("stopped"));
  Alder::StopAllDelayTask();
  Frames(3, 0.25f);
  EXPECT_EQ(trace, Trace{"kept@2"});
}

TEST_F(TaskHostTest, AnActionThatAddsADelayTaskSeesItRunInTheNextFrame) {
  Alder::AddDelayTask(0, [this] {
    trace.push_back("outer@" + std::to_string(alder::Time::frameCount()));
    // The inner task has no delay left to wait for, yet the refresh that is running must not pick
    // it up. Otherwise an action that keeps adding zero-delay tasks could hold a single frame
    // forever.
    Alder::AddDelayTask(0, Record("inner"));
  });
  Frames(3);
  EXPECT_EQ(trace, (Trace{"outer@1", "inner@2"}));
}

// ---- condition tasks ---------------------------------------------------------------------

struct ConditionCase {
  const char* name;
  std::function<bool()> condition;  // empty: no condition
  // Seconds of scaled time after which the task is dropped; zero or less drops it at the first
  // refresh.
  float timeout;
  int expectedActionFrame;  // -1: never
  int expectedTests;        // how often the condition was asked
};

void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.name; }

class ConditionTaskTest : public TaskHostTest,
                          public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(ConditionTaskTest, RunsTheActionOnceTheConditionHoldsWithinTheTimeout) {
  const ConditionCase& c = GetParam();
  int tests = 0;
  // Stays empty when the case has no condition, so the empty predicate itself reaches
  // AddConditionTask. Wrapping an empty std::function in the counting lambda would instead throw
  // std::bad_function_call on the first test.
  Alder::Predicate condition;
  if (c.condition)
    condition = [&tests, &c] {
      ++tests;
      return c.condition();
    };
  Alder::AddConditionTask(condition, Record("action"), c.timeout);
  Frames(6, 0.25f);
  if (c.expectedActionFrame < 0)
    EXPECT_TRUE(trace.empty());
  else
    EXPECT_EQ(trace, Trace{"action@" + std::to_string(c.expectedActionFrame)});
  // The count shows the order of the checks: the timeout is looked at before the condition. With a
  // timeout of 0 a condition that would hold is asked 0 times, and one that first holds in frame 3
  // is asked in frames 1, 2 and 3.
  EXPECT_EQ(tests, c.expectedTests);
}

// Frames last 0.25 s here. In the last case the condition holds in frame 3 at 0.75 s, inside the 1
// s timeout; one frame later the elapsed time would equal the timeout and the task would be
// dropped unasked.
INSTANTIATE_TEST_SUITE_P(
    Conditions, ConditionTaskTest,
    ::testing::Values(
        ConditionCase{"noCondition", {}, 10, 1, 0},
        ConditionCase{"holdsAtFrameThree", [] { return alder::Time::frameCount() >= 3; }, 10, 3, 3},
        ConditionCase{"zeroTimeoutDropsUntested", [] { return true; }, 0, -1, 0},
        ConditionCase{"negativeTimeoutDropsUntested", [] { return true; }, -2, -1, 0},
        // 0.25 s is still inside a 0.5 s timeout; at 0.5 s it has passed and nothing is asked.
        ConditionCase{"timesOut", [] { return false; }, 0.5f, -1, 1},
        ConditionCase{"holdsJustBeforeTheTimeout", [] { return alder::Time::frameCount() >= 3; },
                      1.0f, 3, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// A throwing condition counts as one that holds: the error is logged and the action runs in the
// same refresh. The second frame shows that the task is then gone and is not tested again.
TEST_F(TaskHostTest, ConditionThatThrowsIsLoggedAndItsActionRuns) {
  Alder::AddConditionTask([]() -> bool { throw alder::InvalidOperationException("not ready"); },
                          Record("action"));
  Frames(2);
  EXPECT_EQ(trace, Trace{"action@1"});
  EXPECT_TRUE(log.Contains(alder::LogType::Error, "System.InvalidOperationException: not ready"));
}

TEST_F(TaskHostTest, TheFacadeWaitsAbout2147483648SecondsByDefault) {
  // Frame time is normally capped at about a third of a second, so without this the 1e9 s frames
  // would be cut short and four of them would come nowhere near the timeout.
  alder::Time::set_maximumDeltaTime(1e9f);
  alder::Time::set_fixedDeltaTime(1e9f);  // keeps the fixed steps to one a frame
  int tests = 0;
  Alder::AddConditionTask(
      [&tests] {
        ++tests;
        return false;
      },
      Record("never"));
  Frames(4, 1e9f);  // 1e9 and 2e9 s are inside the timeout, 3e9 s is past it
  EXPECT_EQ(tests, 2);
  EXPECT_TRUE(trace.empty());
}

// ---- exceptions --------------------------------------------------------------------------

TEST_F(TaskHostTest, AThrowingActionIsLoggedAndTheRefreshGoesOn) {
  // Each failing action is caught on its own, so the tasks behind it still run in frame 1. Engine
  // exceptions are logged under their own System name, while a plain std::exception is logged as
  // System.Exception.
  Alder::AddDelayTask(0, [] { throw alder::InvalidOperationException("boom"); });
  Alder::AddDelayTask(0, [] { throw std::runtime_error("plain"); });
  Alder::AddDelayTask(0, Record("after"));
  Alder::AddConditionTask(nullptr, [] { throw alder::ArgumentException("bad argument"); });
  Alder::AddConditionTask(nullptr, Record("condition after"));
  // Three frames are run although everything is due in the first: a task that threw must not be
  // tried again, which would log its message more than once. The trace also fixes that due delay
  // tasks run before due condition tasks.
  Frames(3);
  EXPECT_EQ(trace, (Trace{"after@1", "condition after@1"}));
  EXPECT_EQ(
      log.Texts(alder::LogType::Error),
      (std::vector<std::string>{"System.InvalidOperationException: boom", "System.Exception: plain",
                                "System.ArgumentException: bad argument"}));
}

// ---- tasks changed by actions during a refresh -------------------------------------------

// Both kinds side by side: a due delay task has delay 0, a due condition task no condition.
enum class Kind { Delay, Condition };

// One set of operations per task kind, so that each scenario below is written once and run against
// both.
struct KindOps {
  std::function<std::int64_t(bool due, Alder::Action)> add;
  std::function<void(std::int64_t)> remove;
  std::function<void()> stopAll;
};

KindOps OpsFor(Kind kind) {
  if (kind == Kind::Delay)
    return {[](bool due, Alder::Action action) {
              // 100 s is far beyond the four frames the scenarios run, so a task that is not due
              // stays waiting throughout.
              return Alder::AddDelayTask(due ? 0.0f : 100.0f, action);
            },
            [](std::int64_t id) { Alder::RemoveDelayTask(id); }, [] { Alder::StopAllDelayTask(); }};
  // No timeout is passed, so the facade's long default applies and a waiting condition task cannot
  // expire during the test.
  return {[](bool due, Alder::Action action) {
            return Alder::AddConditionTask(
                due ? Alder::Predicate() : Alder::Predicate([] { return false; }), action);
          },
          [](std::int64_t id) { Alder::RemoveConditionTask(id); },
          [] { Alder::StopAllConditionTask(); }};
}

struct RefreshChange {
  const char* name;
  // Adds the tasks; `ids` gives each task's id by name once added.
  std::function<void(TaskHostTest&, const KindOps&, std::map<std::string, std::int64_t>& ids,
                     std::function<Alder::Action(std::string)> record)>
      arrange;
  // The complete trace, so a skipped, repeated or wrongly cancelled task each shows up as a
  // difference.
  Trace expected;
};

void PrintTo(const RefreshChange& c, std::ostream* os) { *os << c.name; }
void PrintTo(Kind kind, std::ostream* os) { *os << (kind == Kind::Delay ? "Delay" : "Condition"); }

class RefreshChangeTest : public TaskHostTest,
                          public ::testing::WithParamInterface<std::tuple<Kind, RefreshChange>> {};

TEST_P(RefreshChangeTest, NeitherSkipsNorRepeatsNorCancelsTheWrongTask) {
  const auto& [kind, change] = GetParam();
  const KindOps ops = OpsFor(kind);
  // The actions capture `ids` and `ops` by reference and run inside Frames, so both have to be
  // declared here, where they outlive that call, and not inside the arrange function.
  std::map<std::string, std::int64_t> ids;
  // Record is a protected member of the fixture, which the scenario lambdas at namespace scope
  // cannot call, so it is handed to them as a function.
  change.arrange(*this, ops, ids, [this](std::string name) { return Record(std::move(name)); });
  Frames(4);
  EXPECT_EQ(trace, change.expected);
}

// Names: "a", "b", "c" are due in frame 1 and added in that order.
const RefreshChange kRefreshChanges[] = {
    {"ActionRemovesALaterTask",
     [](TaskHostTest&, const KindOps& ops, auto& ids, auto record) {
       // The id of "b" is looked up when this action runs in frame 1, by which time "b" has been
       // added, although that happens further down. The removal must take effect within the
       // refresh that is already under way.
       ids["a"] = ops.add(true, [&ops, &ids, record] {
         record("a")();
         ops.remove(ids["b"]);
       });
       ids["b"] = ops.add(true, record("b"));
       ids["c"] = ops.add(true, record("c"));
     },
     {"a@1", "c@1"}},
    {"ActionRemovesAnEarlierTask",
     [](TaskHostTest&, const KindOps& ops, auto& ids, auto record) {
       ids["a"] = ops.add(true, record("a"));
       // "a" has already run when it is removed. The removal must not shift the refresh's
       // position, or "c" would be passed over.
       ids["b"] = ops.add(true, [&ops, &ids, record] {
         record("b")();
         ops.remove(ids["a"]);
       });
       ids["c"] = ops.add(true, record("c"));
     },
     {"a@1", "b@1", "c@1"}},
    {"ActionRemovesItselfAndAddsAnother",
     [](TaskHostTest&, const KindOps& ops, auto& ids, auto record) {
       // The task is removed while its own action is still running, and a new one is added at
       // once. "d" must not take the place of "a" in the running refresh: it waits for frame 2 and
       // runs once, and "b" and "c" keep their turn.
       ids["a"] = ops.add(true, [&ops, &ids, record] {
         record("a")();
         ops.remove(ids["a"]);
         ids["d"] = ops.add(true, record("d"));
       });
       ids["b"] = ops.add(true, record("b"));
       ids["c"] = ops.add(true, record("c"));
     },
     {"a@1", "b@1", "c@1", "d@2"}},
    {"ActionRemovesAWaitingTaskAndAddsAnother",
     [](TaskHostTest&, const KindOps& ops, auto& ids, auto record) {
       // This task sits ahead of the due ones and is not due itself, so its removal takes away an
       // entry the refresh has already passed. "b" must still run in frame 1.
       ids["waiting"] = ops.add(false, record("waiting"));
       ids["a"] = ops.add(true, [&ops, &ids, record] {
         record("a")();
         ops.remove(ids["waiting"]);
         ids["d"] = ops.add(true, record("d"));
       });
       ids["b"] = ops.add(true, record("b"));
     },
     {"a@1", "b@1", "d@2"}},
    {"ActionRemovesALaterTaskAndAddsItAgain",
     [](TaskHostTest&, const KindOps& ops, auto& ids, auto record) {
       // Removing and adding again gives "b" a new id and a new action. The old one must not run
       // in frame 1, and its cancellation must not carry over to the replacement, which runs in
       // frame 2.
       ids["a"] = ops.add(true, [&ops, &ids, record] {
         record("a")();
         ops.remove(ids["b"]);
         ids["b"] = ops.add(true, record("b again"));
       });
       ids["b"] = ops.add(true, record("b"));
       ids["c"] = ops.add(true, record("c"));
     },
     {"a@1", "c@1", "b again@2"}},
    {"ActionStopsAllAndAddsAnother",
     [](TaskHostTest&, const KindOps& ops, auto& ids, auto record) {
       // Stopping reaches "b" and "c", which the current refresh has not got to yet, but not "d",
       // which is added after the stop.
       ids["a"] = ops.add(true, [&ops, &ids, record] {
         record("a")();
         ops.stopAll();
         ids["d"] = ops.add(true, record("d"));
       });
       ids["b"] = ops.add(true, record("b"));
       ids["c"] = ops.add(true, record("c"));
     },
     {"a@1", "d@2"}},
};

INSTANTIATE_TEST_SUITE_P(Changes, RefreshChangeTest,
                         ::testing::Combine(::testing::Values(Kind::Delay, Kind::Condition),
                                            ::testing::ValuesIn(kRefreshChanges)),
                         [](const auto& info) {
                           // Two kinds times six scenarios make twelve tests, named like
                           // Delay_ActionRemovesALaterTask. GoogleTest allows only letters, digits
                           // and underscores here.
                           return std::string(std::get<0>(info.param) == Kind::Delay
                                                  ? "Delay_"
                                                  : "Condition_") +
                                  std::get<1>(info.param).name;
                         });

// ---- action tasks ------------------------------------------------------------------------

TEST_F(TaskHostTest, ActionTasksRunOnePerFrameInOrderAndANewRunnerFollows) {
  // The runner starts with the first task, whose action runs inside the call.
  Alder::AddCoroutineActionTask(Record("a"));
  // "b" and "c" queue behind the runner that "a" started, and it takes one of them in each later
  // frame.
  Alder::AddCoroutineActionTask(Record("b"));
  Alder::AddCoroutineActionTask(Record("c"));
  Frames(5);
  EXPECT_EQ(trace, (Trace{"a@0", "b@1", "c@2"}));

  // The queue ran dry long before frame 5, so this task starts a new runner. The trace is checked
  // without another Frames call because the first action runs inside the add.
  Alder::AddCoroutineActionTask(Record("d"));
  EXPECT_EQ(trace.back(), "d@5");
}

TEST_F(TaskHostTest, CancellingAPendingActionTaskPreventsIt) {
  const auto first = Alder::AddCoroutineActionTask(Record("a"));
  const auto second = Alder::AddCoroutineActionTask(Record("b"));
  Alder::AddCoroutineActionTask(Record("c"));
  // Removing "b" closes the gap in the queue: "c" moves up to frame 1 instead of leaving that
  // frame empty.
  Alder::RemoveCoroutineActionTask(second);
  Alder::RemoveCoroutineActionTask(first);  // already taken by the runner: nothing happens
  Frames(4);
  EXPECT_EQ(trace, (Trace{"a@0", "c@1"}));

  Alder::AddCoroutineActionTask(Record("x"));
  Alder::AddCoroutineActionTask(Record("y"));
  // "x" has already run inside its add call, so only "y" is dropped. Three frames later the frame
  // count is 7, and "z" has to get a runner again and run at once.
  Alder::StopAllCoroutineActionTask();
  Frames(3);
  Alder::AddCoroutineActionTask(Record("z"));
  EXPECT_EQ(trace, (Trace{"a@0", "c@1", "x@4", "z@7"}));
}

TEST_F(TaskHostTest, AThrowingActionTaskIsLoggedAndTheNextRunsInTheNextFrame) {
  // This action runs inside the add call, so its exception has to be caught there; if it escaped,
  // the test would end on this line. The runner survives and takes "next" in frame 1.
  Alder::AddCoroutineActionTask([] { throw alder::InvalidOperationException("action failed"); });
  Alder::AddCoroutineActionTask(Record("next"));
  Frames(3);
  EXPECT_EQ(trace, Trace{"next@1"});
  EXPECT_TRUE(
      log.Contains(alder::LogType::Error, "System.InvalidOperationException: action failed"));
}

// However the runner is stopped, later action tasks must get a runner of their own; the task
// that was waiting when it stopped is not lost either.
struct RunnerStop {
  const char* name;
  std::function<void(CorvidFramework::test::TestHost&)> stop;
};

void PrintTo(const RunnerStop& c, std::ostream* os) { *os << c.name; }

class RunnerStopTest : public TaskHostTest, public ::testing::WithParamInterface<RunnerStop> {};

// "a" runs at once and leaves "pending" queued when the runner is stopped. Nothing runs it in the
// next two frames. Adding "later" in frame 2 starts a new runner, which serves the queue in order:
// "pending" at once and "later" in frame 3.
TEST_P(RunnerStopTest, LaterActionTasksStillRun) {
  Alder::AddCoroutineActionTask(Record("a"));
  Alder::AddCoroutineActionTask(Record("pending"));
  GetParam().stop(*host);
  Frames(2);
  Alder::AddCoroutineActionTask(Record("later"));
  Frames(3);
  EXPECT_EQ(trace, (Trace{"a@0", "pending@2", "later@3"}));
}

INSTANTIATE_TEST_SUITE_P(Stops, RunnerStopTest,
                         ::testing::Values(RunnerStop{"UtilAlderStopAllCoroutines",
                                                      [](auto&) { Alder::StopAllCoroutines(); }},
                                           RunnerStop{"EngineStopAllCoroutinesOnTheHelper",
                                                      [](auto&) {
                                                        // The engine's base type is used here, so the runner
                                                        // is stopped without going through Util::Alder.
                                                        alder::ActorBehaviour* helper =
                                                            Alder::CoroutineHelper();
                                                        helper->StopAllCoroutines();
                                                      }},
                                           RunnerStop{"HostDeactivatedAndReactivated",
                                                      [](CorvidFramework::test::TestHost& host) {
                                                        // Deactivating the object ends its running routines
                                                        // and reactivating it does not bring them back, so
                                                        // the queue has to recover just as after an explicit
                                                        // stop.
                                                        host.sceneObject()->SetActive(false);
                                                        host.sceneObject()->SetActive(true);
                                                      }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TaskHostTest, AnActionTaskThatStopsAllRoutinesAndQueuesAnotherStillGetsItRun) {
  Alder::AddCoroutineActionTask([this] {
    Record("a")();
    // This stops the very runner that is executing the action. The task queued next must not be
    // left to that runner: it gets a new one and runs within this nested call, hence "b@0".
    Alder::StopAllCoroutines();
    Alder::AddCoroutineActionTask(Record("b"));
  });
  Frames(3);
  Alder::AddCoroutineActionTask(Record("c"));
  Frames(2);
  EXPECT_EQ(trace, (Trace{"a@0", "b@0", "c@3"}));
}

// ---- ids ---------------------------------------------------------------------------------

TEST_F(TaskHostTest, IdsCountUpAcrossTheThreeKindsAndWrapToZero) {
  // The index is raised before it is handed out, so starting at 0 makes the first id 1. Tasks with
  // a null action still get an id.
  CoroutineHelper::SetTaskIndexForTests(0);
  EXPECT_EQ(Alder::AddDelayTask(1, nullptr), 1);
  EXPECT_EQ(Alder::AddConditionTask(nullptr, nullptr), 2);
  EXPECT_EQ(Alder::AddCoroutineActionTask(nullptr), 3);

  // One below the maximum: the next id is the maximum itself, and the one after it is 0 rather
  // than a negative number. That keeps ids apart from -1, which an add returns when there is no
  // host.
  CoroutineHelper::SetTaskIndexForTests(std::numeric_limits<std::int64_t>::max() - 1);
  EXPECT_EQ(Alder::AddDelayTask(1, nullptr), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(Alder::AddConditionTask(nullptr, nullptr), 0);
  EXPECT_EQ(Alder::AddCoroutineActionTask(nullptr), 1);
}

TEST_F(TaskHostTest, WrappedIdsStillNameTheirOwnTasks) {
  CoroutineHelper::SetTaskIndexForTests(std::numeric_limits<std::int64_t>::max() - 1);
  const auto beforeWrap = Alder::AddDelayTask(0.5f, Record("before wrap"));
  const auto afterWrap = Alder::AddDelayTask(0.5f, Record("after wrap"));
  // The id removed here is 0, which is an ordinary id after the wrap. It must cancel only its own
  // task and not the one holding the maximum.
  Alder::RemoveDelayTask(afterWrap);
  Frames(3, 0.25f);
  EXPECT_EQ(beforeWrap, std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(trace, Trace{"before wrap@2"});
}

// ---- the host ----------------------------------------------------------------------------

TEST_F(TaskHostTest, TheHelperLivesOnTheHostObjectAndComesBackFreshAfterBeingDestroyed) {
  CoroutineHelper* helper = Alder::CoroutineHelper();
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper->sceneObject(), host->sceneObject());
  EXPECT_EQ(Alder::CoroutineHelper(), helper);

  Alder::AddDelayTask(0.5f, Record("gone with the old helper"));
  // The component and the tasks it holds are gone once this returns, so `helper` must not be used
  // again. The next access through the facade has to notice that and build a new helper on the
  // same host object.
  alder::DestroyImmediate(helper);
  CoroutineHelper* fresh = Alder::CoroutineHelper();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(host->sceneObject()->GetComponents<CoroutineHelper>().size(), 1u);
  Alder::AddDelayTask(0.5f, Record("on the new helper"));
  Frames(3, 0.25f);
  EXPECT_EQ(trace, Trace{"on the new helper@2"});
}

// Deliberately skips BindHost, which TaskHostTest calls in its SetUp.
class UnboundTaskHostTest : public CorvidFramework::test::CorvidTest {};

TEST_F(UnboundTaskHostTest, WithoutAHostNothingIsScheduledAndTheModuleCenterSaysWhy) {
  bool ran = false;
  // Without a host an add returns -1 instead of throwing, and StartCoroutine gives back a handle
  // that tests false. Callers have to check these values, because the reason appears only in the
  // log.
  EXPECT_EQ(Alder::AddDelayTask(0, [&ran] { ran = true; }), -1);
  EXPECT_FALSE(static_cast<bool>(Alder::StartCoroutine([&ran] { ran = true; })));
  Frames(2);
  EXPECT_FALSE(ran);
  EXPECT_TRUE(
      log.Contains(alder::LogType::Error, "ModuleCenter 未初始化。使用 ModuleCenter.Initialize"));
}

}  // namespace coroutine_helper_test
