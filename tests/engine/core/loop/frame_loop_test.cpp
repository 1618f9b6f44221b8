// The frame loop's clock, its fixed steps, hooks and the application notifications.
#include <string>
#include <vector>

#include "engine/core/app/application.hpp"
#include "engine/core/loop/time.hpp"
#include "engine/core/scene/actor_behaviour.hpp"
#include "tests/support/engine_fixture.hpp"

namespace alder {
namespace {

class FixedCounter : public ActorBehaviour {
 public:
  int fixed = 0;
  float fixedDelta = 0;
  void FixedUpdate() override {
    ++fixed;
    fixedDelta = Time::deltaTime();
  }
};

using FrameLoopTest = test::EngineTest;

TEST_F(FrameLoopTest, ClockAdvancesScaledAndUnscaledTime) {
  Time::set_timeScale(0.5f);
  Step(0.1f);
  Step(0.1f);
  EXPECT_EQ(Time::frameCount(), 2);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
  EXPECT_FLOAT_EQ(Time::time(), 0.1f);
  EXPECT_FLOAT_EQ(Time::unscaledTime(), 0.2f);
  EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 0.2f);
  Time::set_timeScale(-1);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f) << "a negative scale is refused";
}

TEST_F(FrameLoopTest, FixedStepsFollowScaledTimeAndAreCappedPerFrame) {
  struct Case {
    float timeScale, dt;
    int frames, expectedSteps;
  } cases[] = {
      {1, 0.02f, 5, 5},  // one step per frame
      {1, 0.05f, 2, 5},  // 0.1 s: five steps, the half step carried over
      {1, 0.01f, 4, 2},  // two frames per step
      {0, 0.1f, 5, 0},   // paused game time: no physics
      {1, 2.0f, 1, 16},  // a long frame counts as at most 1/3 s
      {2, 0.02f, 3, 6},
  };
  for (const Case& c : cases) {
    Reset();
    auto* counter = SceneObject::CreateWith<FixedCounter>("f")->GetComponent<FixedCounter>();
    Step(0);  // Start
    Time::set_timeScale(c.timeScale);
    Frames(c.frames, c.dt);
    EXPECT_EQ(counter->fixed, c.expectedSteps) << "scale " << c.timeScale << " dt " << c.dt;
    if (counter->fixed) {
      EXPECT_FLOAT_EQ(counter->fixedDelta, 0.02f) << "deltaTime inside FixedUpdate";
    }
  }
}

TEST_F(FrameLoopTest, HooksRunInFrameOrderAndCanRemoveThemselves) {
  std::vector<std::string> order;
  engine().AddHook(FramePhase::Render, [&] { order.push_back("render"); });
  engine().AddHook(FramePhase::Events, [&] { order.push_back("events"); });
  engine().AddHook(FramePhase::EndOfFrame, [&] { order.push_back("end"); });
  int token = 0;
  token = engine().AddHook(FramePhase::Physics, [&] {
    order.push_back("physics");
    engine().RemoveHook(token);
  });
  Step(0.02f);
  Step(0.02f);
  EXPECT_EQ(order, (std::vector<std::string>{"events", "physics", "render", "end", "events",
                                             "render", "end"}));
}

// Hooks added from a running hook land in a list that must not move under the walk, however
// many there are; they run from the next walk of their phase on.
TEST_F(FrameLoopTest, HookThatAddsManyHooksWhileRunning) {
  int added = 0;
  int token = 0;
  token = engine().AddHook(FramePhase::Events, [&] {
    for (int i = 0; i < 100; ++i) engine().AddHook(FramePhase::Events, [&] { ++added; });
    engine().RemoveHook(token);
  });
  Step();
  EXPECT_EQ(added, 0);
  Step();
  EXPECT_EQ(added, 100);
}

// A quit handler that removes itself, or adds another, leaves the rest of the walk intact.
TEST_F(FrameLoopTest, QuitHandlersThatRemoveThemselvesOrAddOthers) {
  std::vector<std::string> order;
  int first = 0;
  first = engine().AddQuitHandler([&] {
    order.push_back("first");
    engine().RemoveQuitHandler(first);
    for (int i = 0; i < 40; ++i) engine().AddQuitHandler([&] { order.push_back("late"); });
  });
  engine().AddQuitHandler([&] { order.push_back("second"); });
  engine().AddQuitHandler([&] { order.push_back("third"); });
  engine().SimulateQuit();
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third"}));
}

class AppListener : public ActorBehaviour {
 public:
  std::vector<std::string> seen;
  void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
  void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
  void OnApplicationQuit() override { seen.push_back("quit"); }
};

TEST_F(FrameLoopTest, FocusPauseAndQuitReachActiveBehaviours) {
  auto* on = SceneObject::CreateWith<AppListener>("on")->GetComponent<AppListener>();
  auto* off = SceneObject::CreateWith<AppListener>("off")->GetComponent<AppListener>();
  off->sceneObject()->SetActive(false);
  int quitHandlers = 0;
  engine().AddQuitHandler([&] { ++quitHandlers; });
  engine().SimulateFocus(false);
  engine().SimulatePause(true);
  engine().SimulateQuit();
  engine().SimulateQuit();
  EXPECT_EQ(on->seen, (std::vector<std::string>{"blur", "pause", "quit"}));
  EXPECT_TRUE(off->seen.empty());
  EXPECT_EQ(quitHandlers, 1) << "quit is delivered once";
}

TEST_F(FrameLoopTest, RunStopsAfterMaxFramesOrOnQuitRequest) {
  int frames = 0;
  engine().AddHook(FramePhase::Events, [&] {
    if (++frames == 5) Application::Quit();
  });
  RunOptions options;
  options.realTime = false;
  options.maxFrames = 100;
  EXPECT_EQ(engine().Run(options), 0);
  EXPECT_EQ(frames, 5);
  EXPECT_TRUE(engine().isQuitting());
}

}  // namespace
}  // namespace alder
