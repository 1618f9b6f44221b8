// Frame routines: what each wait waits for, nesting, and when routines stop.
#include <string>
#include <vector>

#include "engine/core/loop/time.hpp"
#include "engine/core/routine/scheduler.hpp"
#include "engine/core/scene/actor_behaviour.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "tests/support/engine_fixture.hpp"

namespace alder {
namespace {

// Makes the inherited StartCoroutine public, so that test bodies can start routines on it
// directly.
class Host : public ActorBehaviour {
 public:
  using ActorBehaviour::StartCoroutine;
};

// Routines hold this by reference and write to it across frames, so it has to outlive every
// routine it is passed to.
struct Trace {
  std::vector<std::string> steps;
  void operator()(std::string s) { steps.push_back(std::move(s)); }
};

class RoutineTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    host = SceneObject::CreateWith<Host>("host")->GetComponent<Host>();
  }
  Host* host = nullptr;
  Trace trace;
};

// Never returns, so it ends only when something stops it. The step inside StartCoroutine counts
// too: after n frames the count is n + 1.
Routine CountFrames(int& count) {
  for (;;) {
    ++count;
    co_yield nullptr;
  }
}

TEST_F(RoutineTest, FirstStepRunsInsideStartThenOncePerFrame) {
  int count = 0;
  host->StartCoroutine(CountFrames(count));
  EXPECT_EQ(count, 1);
  Frames(3);
  EXPECT_EQ(count, 4);
}

Routine WaitScaled(Trace& t, float seconds) {
  co_yield WaitForSeconds{seconds};
  t("scaled");
}
Routine WaitReal(Trace& t, float seconds) {
  co_yield WaitForSecondsRealtime{seconds};
  t("real");
}

// With the time scale at zero, ten frames of 0.1 s take the realtime wait past 0.25 s and add
// nothing to the scaled one. Back at scale one, two frames give 0.2 s, still short, and the third
// gives 0.3 s and ends it.
TEST_F(RoutineTest, ScaledSecondsStopWithTimeScaleZeroRealtimeDoesNot) {
  host->StartCoroutine(WaitScaled(trace, 0.25f));
  host->StartCoroutine(WaitReal(trace, 0.25f));
  Time::set_timeScale(0);
  Frames(10, 0.1f);
  EXPECT_EQ(trace.steps, std::vector<std::string>{"real"});
  Time::set_timeScale(1);
  Frames(2, 0.1f);
  EXPECT_EQ(trace.steps.size(), 1u) << "0.2 s of game time so far";
  Step(0.1f);
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"real", "scaled"}));
}

// A wait of 0.25 s at 0.1 s per frame has 0.2 s after two frames and 0.3 s after three, so it ends
// on the third. Even a wait of zero costs one frame, because the yield always gives up the current
// step.
TEST_F(RoutineTest, SecondsWaitEndsOnTheFirstFrameAtOrPastItsTime) {
  struct Case {
    float wait, dt;
    int framesUntilDone;
  } cases[] = {{0.0f, 0.1f, 1}, {0.1f, 0.1f, 1}, {0.25f, 0.1f, 3}, {1.0f, 0.25f, 4}};
  for (const Case& c : cases) {
    Trace t;
    host->StartCoroutine(WaitScaled(t, c.wait));
    int frames = 0;
    // The limit turns a wait that never ends into a failed expectation instead of a hang.
    while (t.steps.empty() && frames < 100) {
      Step(c.dt);
      ++frames;
    }
    EXPECT_EQ(frames, c.framesUntilDone) << "wait " << c.wait << " dt " << c.dt;
  }
}

// The flag is taken by reference, so each check reads the test's current value. The predicate is a
// local of the coroutine and so lives on across both yields.
Routine WaitFor(Trace& t, const bool& flag) {
  auto isSet = [&] { return flag; };
  co_yield WaitUntil{isSet};
  t("until");
  co_yield WaitWhile{isSet};
  t("while");
}

TEST_F(RoutineTest, PredicatesAreCheckedEveryFrame) {
  bool flag = false;
  host->StartCoroutine(WaitFor(trace, flag));
  Frames(3);
  EXPECT_TRUE(trace.steps.empty());
  flag = true;
  // This step ends the first wait and goes straight into the second, which holds because the flag
  // is still true.
  Step();
  EXPECT_EQ(trace.steps, std::vector<std::string>{"until"});
  Frames(2);
  flag = false;
  Step();
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"until", "while"}));
}

// The name is taken by value, which puts it in the coroutine's own frame; a reference to the
// caller's temporary string would dangle after the first yield.
Routine Child(Trace& t, std::string name) {
  t(name + ":begin");
  co_yield nullptr;
  t(name + ":end");
}
Routine Parent(Trace& t) {
  t("parent:begin");
  co_yield Child(t, "a");
  t("parent:after a");
  co_yield Child(t, "b");
  t("parent:end");
}

TEST_F(RoutineTest, NestedRoutinesRunToTheEndBeforeTheParentGoesOn) {
  host->StartCoroutine(Parent(trace));
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"parent:begin", "a:begin"}));
  // A single step finishes a, resumes the parent and begins b, so passing from one nested routine
  // to the next costs no extra frame.
  Step();
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"parent:begin", "a:begin", "a:end",
                                                   "parent:after a", "b:begin"}));
  Step();
  EXPECT_EQ(trace.steps.back(), "parent:end");
}

TEST_F(RoutineTest, WaitingOnAStartedRoutine) {
  Coroutine child = host->StartCoroutine(Child(trace, "c"));
  // The lambda captures nothing: captures would belong to the lambda object, while parameters are
  // copied into the coroutine's frame and last as long as it does.
  auto waiter = [](Trace& t, Coroutine c) -> Routine {
    co_yield c;
    t("waiter");
  };
  host->StartCoroutine(waiter(trace, child));
  Step();
  Step();
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"c:begin", "c:end", "waiter"}));
}

// The stopped routine keeps its count of 1 from the start, while the other reaches 1 + 2 = 3.
TEST_F(RoutineTest, StopByHandleAndStopAll) {
  int a = 0, b = 0;
  Coroutine first = host->StartCoroutine(CountFrames(a));
  host->StartCoroutine(CountFrames(b));
  host->StopCoroutine(first);
  EXPECT_FALSE(first.IsRunning());
  Frames(2);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 3);
  host->StopAllCoroutines();
  Frames(2);
  EXPECT_EQ(b, 3);
}

TEST_F(RoutineTest, DeactivatingOrDestroyingTheObjectStopsItsRoutines) {
  int count = 0;
  host->StartCoroutine(CountFrames(count));
  host->sceneObject()->SetActive(false);
  host->sceneObject()->SetActive(true);
  Frames(2);
  EXPECT_EQ(count, 1) << "not resumed by reactivation";

  int other = 0;
  host->StartCoroutine(CountFrames(other));
  host->set_enabled(false);
  Step();
  EXPECT_EQ(other, 2) << "disabling the behaviour alone keeps its routines";
  // The destroy is deferred: the first of the two frames still steps the routine, from 2 to 3, and
  // the second finds it gone.
  Destroy(host->sceneObject());
  Frames(2);
  EXPECT_EQ(other, 3) << "the frame of the destroy still steps it";
  EXPECT_EQ(engine().routines().RunningCount(), 0u);
}

// Refusal comes before the body runs at all: the handle is empty and not even the first step has
// counted.
TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
  host->sceneObject()->SetActive(false);
  int count = 0;
  Coroutine c = host->StartCoroutine(CountFrames(count));
  EXPECT_FALSE(c);
  EXPECT_EQ(count, 0);
}

Routine Phases(Trace& t) {
  co_yield WaitForFixedUpdate{};
  t("fixed");
  co_yield WaitForEndOfFrame{};
  t("end of frame");
}

class FrameMarker : public ActorBehaviour {
 public:
  // Null until the test sets it, so that the frame that starts the marker leaves nothing in the
  // trace.
  Trace* t = nullptr;
  void FixedUpdate() override {
    if (t) (*t)("FixedUpdate");
  }
  void LateUpdate() override {
    if (t) (*t)("LateUpdate");
  }
};

TEST_F(RoutineTest, FixedAndEndOfFrameWaitsResumeAtTheirPointOfTheFrame) {
  auto* marker = host->sceneObject()->AddComponent<FrameMarker>();
  Step(0);  // starts the marker
  marker->t = &trace;
  host->StartCoroutine(Phases(trace));
  Step(0.02f);
  EXPECT_EQ(trace.steps,
            (std::vector<std::string>{"FixedUpdate", "fixed", "LateUpdate", "end of frame"}));
}

// The handle is a reference because it is assigned only after StartCoroutine returns, when the
// first step has already run. The stop therefore waits for the second step.
Routine SelfStopping(ActorBehaviour& owner, Coroutine& self, int& count) {
  ++count;
  co_yield nullptr;
  ++count;
  // Stopping does not cut off the step in progress: the body runs on to its next yield and is not
  // resumed from there, so the count ends at 2.
  owner.StopCoroutine(self);
  co_yield nullptr;
  ++count;
}

TEST_F(RoutineTest, ARoutineCanStopItself) {
  Coroutine self;
  int count = 0;
  self = host->StartCoroutine(SelfStopping(*host, self, count));
  Frames(3);
  EXPECT_EQ(count, 2);
  EXPECT_FALSE(self.IsRunning());
}

Routine Throws(int& count) {
  ++count;
  co_yield nullptr;
  throw std::runtime_error("routine failed");
}

// The throw comes in the first frame after the start and does not escape the frame loop: the other
// routine still reaches 1 + 3 = 4.
TEST_F(RoutineTest, AnExceptionEndsOnlyThatRoutine) {
  int failing = 0, healthy = 0;
  Coroutine bad = host->StartCoroutine(Throws(failing));
  host->StartCoroutine(CountFrames(healthy));
  Frames(3);
  EXPECT_FALSE(bad.IsRunning());
  EXPECT_EQ(failing, 1);
  EXPECT_EQ(healthy, 4);
}

// Having keepWaiting() is what lets a type be yielded. It holds a pointer, so a copy kept by the
// routine still sees the test change the bool.
struct Flag {
  bool* done;
  bool keepWaiting() const { return !*done; }
};

TEST_F(RoutineTest, CustomYieldInstructionsWaitOnKeepWaiting) {
  bool done = false;
  auto r = [](Trace& t, Flag f) -> Routine {
    co_yield f;
    t("done");
  };
  host->StartCoroutine(r(trace, Flag{&done}));
  Frames(2);
  EXPECT_TRUE(trace.steps.empty());
  done = true;
  Step();
  EXPECT_EQ(trace.steps, std::vector<std::string>{"done"});
}

}  // namespace
}  // namespace alder
