// Stepping routines by hand: plain yields, nested routines, waits on keepWaiting tests.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/routine/routine.hpp"
#include "framework/Runtime/Utility/Coroutine/EditorCoroutine.hpp"

namespace CorvidFramework::test {
namespace {

using Journal = std::vector<std::string>;

// Takes three steps: "a", then "b", then "c" together with the end of the routine.
alder::Routine Plain(Journal& journal) {
  journal.push_back("a");
  co_yield nullptr;
  journal.push_back("b");
  co_yield alder::WaitForSeconds{5.0f};
  journal.push_back("c");
}

// The name is taken by value so that the coroutine frame owns a copy across its suspensions. The
// journal is only referenced and has to outlive the routine.
alder::Routine Inner(Journal& journal, std::string name) {
  journal.push_back(name + "-1");
  co_yield nullptr;
  journal.push_back(name + "-2");
}

// Nothing follows the nested yield, so this routine ends in the same step as Inner, and its own
// parent can resume in that step too.
alder::Routine Middle(Journal& journal) {
  journal.push_back("middle");
  co_yield Inner(journal, "inner");
}

alder::Routine Outer(Journal& journal) {
  journal.push_back("outer-1");
  co_yield Inner(journal, "inner");
  journal.push_back("outer-2");
  co_yield nullptr;
  journal.push_back("outer-3");
}

alder::Routine Deep(Journal& journal) {
  journal.push_back("deep-1");
  co_yield Middle(journal);
  journal.push_back("deep-2");
}

// Counts its own destruction: a routine frame that is dropped runs its locals' destructors.
struct DestroyCounter {
  int* count;
  ~DestroyCounter() { ++*count; }
};

alder::Routine Guarded(int* destroyed) {
  DestroyCounter counter{destroyed};
  co_yield nullptr;
  co_yield nullptr;
}

alder::Routine HoldsGuarded(int* destroyed) {
  DestroyCounter counter{destroyed};
  // The nested routine's counter exists only once its body has been entered, which takes a second
  // step.
  co_yield Guarded(destroyed);
}

alder::Routine Throws() {
  co_yield nullptr;
  throw std::runtime_error("broken step");
}

// Stands in for an asynchronous load operation.
struct FakeLoad {
  // Read again on every test, so the test can finish the load between two steps by changing its
  // flag.
  const bool* done;
  bool keepWaiting() const { return !*done; }
};

alder::Routine WaitsOnLoad(Journal& journal, const bool* done) {
  co_yield FakeLoad{done};
  journal.push_back("loaded");
}

alder::Routine WaitsOnStepper(Journal& journal, std::shared_ptr<EditorCoroutine> other) {
  // A stepper is itself a custom yield instruction. The shared pointer keeps it alive for as long
  // as this routine waits on it.
  co_yield std::shared_ptr<alder::CustomYieldInstruction>(other);
  journal.push_back("other done");
}

alder::Routine WaitsUntil(Journal& journal, const bool* ready) {
  auto isReady = [ready] { return *ready; };
  co_yield alder::WaitUntil{isReady};
  journal.push_back("until");
  co_yield alder::WaitWhile{isReady};
  journal.push_back("while");
}

// Steps until done, at most `limit` times; the number of steps taken.
int StepToEnd(EditorCoroutine& stepper, int limit = 20) {
  int steps = 0;
  while (!stepper.IsDone && steps < limit) {
    stepper.Update();
    ++steps;
  }
  return steps;
}

TEST(EditorCoroutineTest, EachUpdateIsOneStepAndNothingRunsBeforeTheFirst) {
  Journal journal;
  auto stepper = EditorCoroutine::Start(Plain(journal));
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(stepper->IsDone);

  stepper->Update();
  EXPECT_EQ(journal, Journal{"a"});
  stepper->Update();
  EXPECT_EQ(journal, (Journal{"a", "b"}));
  EXPECT_FALSE(stepper->IsDone);
  // Seconds are not counted here: the next step passes the wait.
  EXPECT_EQ(stepper->Current(), alder::WaitKind::NextFrame);
  stepper->Update();
  // Current() names the yield this step started from, not the one where the routine now stands.
  // After the second step it was still NextFrame, although the routine was already suspended at
  // the five-second wait.
  EXPECT_EQ(stepper->Current(), alder::WaitKind::Seconds);
  EXPECT_EQ(journal, (Journal{"a", "b", "c"}));
  EXPECT_TRUE(stepper->IsDone);
  EXPECT_FALSE(stepper->MoveNext());
}

// A nested routine is entered in the step after the one that yields it. Outer shows this: step 1
// gives "outer-1", step 2 "inner-1", and step 3 "inner-2" followed at once by "outer-2", because a
// parent does not lose a step when its child ends.
TEST(EditorCoroutineTest, NestedRoutinesRunInsideAndTheParentResumesInTheStepTheyEnd) {
  struct Case {
    const char* label;
    alder::Routine (*routine)(Journal&);
    std::vector<Journal> steps;
  };
  const Case cases[] = {
      {"one level", &Outer, {{"outer-1"}, {"inner-1"}, {"inner-2", "outer-2"}, {"outer-3"}}},
      {"two levels ending together",
       &Deep,
       {{"deep-1"}, {"middle"}, {"inner-1"}, {"inner-2", "deep-2"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Journal journal;
    EditorCoroutine stepper(c.routine(journal));
    std::size_t seen = 0;
    for (const Journal& step : c.steps) {
      ASSERT_FALSE(stepper.IsDone);
      stepper.Update();
      // Only the entries added since the previous step are compared, so the grouping into steps is
      // checked as well as the order.
      EXPECT_EQ(Journal(journal.begin() + static_cast<std::ptrdiff_t>(seen), journal.end()), step);
      seen = journal.size();
    }
    EXPECT_TRUE(stepper.IsDone);
  }
}

TEST(EditorCoroutineTest, KeepWaitingTestsHoldTheStepWithoutAdvancing) {
  Journal journal;
  bool loaded = false;
  EditorCoroutine stepper(WaitsOnLoad(journal, &loaded));
  stepper.Update();  // reaches the load
  // A held step still reports true, since the routine has more to do.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(stepper.MoveNext());
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(stepper.Current(), alder::WaitKind::Instruction);
  loaded = true;
  stepper.Update();
  EXPECT_EQ(journal, Journal{"loaded"});
  EXPECT_TRUE(stepper.IsDone);
}

TEST(EditorCoroutineTest, ARoutineWaitsForAnotherStepperUntilItIsDone) {
  Journal journal;
  Journal otherJournal;
  auto other = EditorCoroutine::Start(Plain(otherJournal));
  EditorCoroutine waiting(WaitsOnStepper(journal, other));
  waiting.Update();
  waiting.Update();
  EXPECT_TRUE(journal.empty());
  // Still three steps, the full length of Plain: the two updates of the waiting stepper only asked
  // whether the other was done and did not advance it.
  EXPECT_EQ(StepToEnd(*other), 3);
  waiting.Update();
  EXPECT_EQ(journal, Journal{"other done"});
}

TEST(EditorCoroutineTest, PredicateWaitsHoldWhileTheyWouldKeepARoutineWaiting) {
  Journal journal;
  bool ready = false;
  EditorCoroutine stepper(WaitsUntil(journal, &ready));
  stepper.Update();
  stepper.Update();
  EXPECT_TRUE(journal.empty());
  ready = true;
  stepper.Update();
  // `ready` is still true, which is what WaitWhile waits on, so this step holds and "while" is not
  // recorded.
  stepper.Update();
  EXPECT_EQ(journal, Journal{"until"});
  ready = false;
  stepper.Update();
  EXPECT_EQ(journal, (Journal{"until", "while"}));
}

TEST(EditorCoroutineTest, StopOnlyMarksDoneAndStartClearsIt) {
  Journal journal;
  auto stepper = EditorCoroutine::Start(Plain(journal));
  stepper->Update();
  stepper->Stop();
  EXPECT_TRUE(stepper->IsDone);
  EXPECT_EQ(journal, Journal{"a"});
  // Stop keeps the suspended routine. Clearing the flag lets it go on from where it stood, so "b"
  // follows and "a" is not repeated.
  stepper->Start();
  EXPECT_FALSE(stepper->IsDone);
  stepper->Update();
  EXPECT_EQ(journal, (Journal{"a", "b"}));
}

TEST(EditorCoroutineTest, FailuresLeaveTheStep) {
  EditorCoroutine broken(Throws());
  broken.Update();
  EXPECT_THROW(broken.Update(), std::runtime_error);
  // A step that throws does not mark the stepper done, so a loop that runs until IsDone has to
  // deal with the exception itself.
  EXPECT_FALSE(broken.IsDone);

  EditorCoroutine empty{alder::Routine()};
  EXPECT_THROW(empty.Update(), alder::NullReferenceException);
}

TEST(EditorCoroutineTest, DroppingASteppedStepperEndsEveryNestedFrame) {
  int destroyed = 0;
  {
    EditorCoroutine stepper(HoldsGuarded(&destroyed));
    // Two steps are needed to have both frames suspended with a live counter: the first reaches
    // the outer yield, the second enters Guarded. Dropping the stepper then runs both destructors,
    // giving 2.
    stepper.Update();
    stepper.Update();
    EXPECT_EQ(destroyed, 0);
  }
  EXPECT_EQ(destroyed, 2);
}

}  // namespace
}  // namespace CorvidFramework::test
