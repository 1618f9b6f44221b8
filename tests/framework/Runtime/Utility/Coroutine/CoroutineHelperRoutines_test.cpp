// The routine calls of Util::Alder: what each form runs and in which frame, driven by the
// engine's manual clock.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/loop/time.hpp"
#include "engine/core/routine/routine.hpp"
#include "framework/Runtime/Utility/UtilAlder.hpp"
#include "tests/support/framework/framework_fixture.hpp"

namespace coroutine_helper_routines_test {

using CorvidFramework::Util::Alder;
using Trace = std::vector<std::string>;

// Records which step of a routine runs in which frame and compares that trace with the expected
// one. Mark appends a name with the current frame number, Marker wraps it as a callback and Steps
// as a routine, and all write through this pointer, which the fixture sets to its own trace in
// SetUp and clears in TearDown. The table cases share one path: start the call, run six frames,
// note the frame in which the handle stops running, then compare. The tests after the table cover
// queued starts and stopping.
Trace* gTrace = nullptr;

void Mark(const std::string& name) {
  gTrace->push_back(name + "@" + std::to_string(alder::Time::frameCount()));
}
Alder::Action Marker(std::string name) {
  return [name] { Mark(name); };
}

// Marks each of its steps: "<name>0" at once, then one more step per frame.
alder::Routine Steps(std::string name, int steps) {
  // The mark comes before the yield, so a routine of two steps ends only when it is resumed after
  // the second: marks in frames 0 and 1, end in frame 2.
  for (int i = 0; i < steps; ++i) {
    Mark(name + std::to_string(i));
    co_yield nullptr;
  }
}

class RoutineCallTest : public CorvidFramework::test::CorvidTest {
 protected:
  void SetUp() override {
    CorvidTest::SetUp();
    gTrace = &trace;
    BindHost();
  }
  void TearDown() override {
    // The base goes first while the pointer is still set, so a mark made during its tear-down has
    // a trace to go to.
    CorvidTest::TearDown();
    gTrace = nullptr;
  }

  // Steps `frames` frames of 0.25 s and marks "end" in the frame the handle stops running.
  void Run(const alder::Coroutine& handle, int frames) {
    bool ended = !handle.IsRunning();
    if (ended) Mark("end");
    // Runs all the frames even after the end, so a mark that comes too late still shows in the
    // trace.
    for (int i = 0; i < frames; ++i) {
      Step(0.25f);
      if (!ended && !handle.IsRunning()) {
        ended = true;
        Mark("end");
      }
    }
  }

  Trace trace;
};

struct RoutineCall {
  const char* name;
  // A function, not a handle: the table is built before the fixture of a case exists, and the call
  // must be made once the test has been set up.
  std::function<alder::Coroutine()> start;
  Trace expected;
};

void PrintTo(const RoutineCall& c, std::ostream* os) { *os << c.name; }

class RoutineCallTableTest : public RoutineCallTest,
                             public ::testing::WithParamInterface<RoutineCall> {};

TEST_P(RoutineCallTableTest, RunsItsStepsInTheExpectedFrames) {
  Run(GetParam().start(), 6);
  EXPECT_EQ(trace, GetParam().expected);
  EXPECT_EQ(log.Count(alder::LogType::Error) + log.Count(alder::LogType::Exception), 0u);
}

// A routine's first step runs inside the starting call (frame 0); routines are stepped after
// Update, and a routine waiting on another resumes in the frame after that one ends.
INSTANTIATE_TEST_SUITE_P(
    Calls, RoutineCallTableTest,
    ::testing::Values(
        RoutineCall{"Routine",
                    [] { return Alder::StartCoroutine(Steps("r", 2)); },
                    {"r0@0", "r1@1", "end@2"}},
        RoutineCall{"Handler", [] { return Alder::StartCoroutine(Marker("h")); }, {"h@0", "end@1"}},
        RoutineCall{"HandlerThenCallback",
                    [] { return Alder::StartCoroutine(Marker("h"), Marker("c")); },
                    {"h@0", "c@2", "end@2"}},
        RoutineCall{
            "AfterAnotherRoutine",
            [] { return Alder::StartCoroutine(Alder::StartCoroutine(Steps("r", 2)), Marker("c")); },
            {"r0@0", "r1@1", "c@2", "end@2"}},
        RoutineCall{
            "Delay", [] { return Alder::DelayCoroutine(0.5f, Marker("c")); }, {"c@2", "end@2"}},
        RoutineCall{"Predicate",
                    [] {
                      return Alder::PredicateCoroutine(
                          [] { return alder::Time::frameCount() >= 3; }, Marker("c"));
                    },
                    {"c@3", "end@3"}},
        RoutineCall{"PredicateThenNested",
                    [] {
                      // The nested routine starts in frame 2 and ends in frame 3; the outer one,
                      // waiting for it, resumes and ends in frame 4.
                      return Alder::PredicateNestCoroutine(
                          [] { return alder::Time::frameCount() >= 2; }, Marker("n"));
                    },
                    {"n@2", "end@4"}},
        RoutineCall{"NullCallbacksAreSkipped",
                    [] {
                      Alder::StartCoroutine(nullptr, nullptr);
                      Alder::DelayCoroutine(0, nullptr);
                      Alder::PredicateNestCoroutine([] { return true; }, nullptr);
                      return Alder::StartCoroutine(Alder::StartCoroutine(nullptr), nullptr);
                    },
                    {"end@1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineCallTest, QueuedRoutinesStartInTheNextRefreshWithTheirHandleHandedToTheCallback) {
  alder::Coroutine handed;
  Alder::AddCoroutine(Steps("outer", 2), [&handed](alder::Coroutine started) {
    Mark("callback");
    handed = started;
    // Queued from the callback: started in the same refresh.
    Alder::AddCoroutine(Steps("inner", 1), nullptr);
  });
  // Queuing runs nothing, whereas a direct start would have marked outer0@0 by now.
  EXPECT_TRUE(trace.empty());
  Step(0.25f);
  EXPECT_EQ(trace, (Trace{"outer0@1", "callback@1", "inner0@1"}));
  EXPECT_TRUE(handed.IsRunning());
  Step(0.25f);
  Step(0.25f);
  EXPECT_FALSE(handed.IsRunning());
}

TEST_F(RoutineCallTest, StopCoroutineEndsOneRoutineAndStopAllEndsEveryRoutineOfTheHelper) {
  const alder::Coroutine stopped = Alder::StartCoroutine(Steps("stopped", 5));
  Alder::StartCoroutine(Steps("kept", 3));
  Step(0.25f);
  Alder::StopCoroutine(stopped);
  Step(0.25f);
  EXPECT_EQ(trace, (Trace{"stopped0@0", "kept0@0", "stopped1@1", "kept1@1", "kept2@2"}));

  trace.clear();
  Alder::StartCoroutine(Steps("a", 5));
  Alder::DelayCoroutine(0.25f, Marker("delayed"));
  // Routines of other components are not the helper's.
  auto* elsewhere =
      alder::SceneObject::Create("Elsewhere")->AddComponent<CorvidFramework::test::TestHost>();
  elsewhere->StartCoroutine(Steps("elsewhere", 3));
  // Called in frame 2, after a0 but before the delay is over, so neither a1 nor delayed appears.
  // The routine of the other component goes on to its third step in frame 4.
  Alder::StopAllCoroutines();
  Step(0.25f);
  Step(0.25f);
  EXPECT_EQ(trace, (Trace{"a0@2", "elsewhere0@2", "elsewhere1@3", "elsewhere2@4"}));
}

}  // namespace coroutine_helper_routines_test
