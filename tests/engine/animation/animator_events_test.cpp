// Animation events: called once per crossing (several in one step, on every loop), on every
// component of the animator's object that has the method, only among methods marked callable
// from content; handlers that end the animator stop the rest; they run after routines and
// before LateUpdate.
#include <gtest/gtest.h>

#include "engine/core/routine/routine.hpp"
#include "tests/support/animation/animation_fixture.hpp"

namespace animtest {

// Writes the frame's phases into the journal.
class Orderer : public alder::ActorBehaviour {
 public:
  void Start() override { StartCoroutine(Each()); }
  void Update() override { Journal().push_back("Update"); }
  void LateUpdate() override { Journal().push_back("LateUpdate"); }
  // The first yield comes before any entry, so the call from Start writes nothing; each later
  // resumption adds one "routine".
  alder::Routine Each() {
    for (;;) {
      co_yield nullptr;
      Journal().push_back("routine");
    }
  }
};

}  // namespace animtest

ALDER_TYPE(animtest::Orderer, alder::ActorBehaviour, "Test.AnimationOrderer");

namespace animtest {
namespace {

using alder::AnimationClip;
using alder::AnimationEvent;
using alder::Animator;
using alder::AnimatorController;
using alder::ClipWrap;
using alder::LogType;
using Lines = std::vector<std::string>;

class EventsTest : public AnimationTest {
 protected:
  // A one-second clip with the given events, on a one-state controller.
  Animator* WithEvents(std::vector<AnimationEvent> events, ClipWrap wrap = ClipWrap::Loop,
                       const char* object = "Hero") {
    auto* clip = Own<AnimationClip>("Walk");
    // The clip has no curves to give it an extent, so the length is set by hand. With one second,
    // event times read as fractions of a cycle.
    clip->set_length(1);
    clip->set_wrapMode(wrap);
    for (AnimationEvent& e : events) clip->AddEvent(std::move(e));
    auto* c = Own<AnimatorController>("Events");
    c->AddState("Walk", clip);
    Animator* animator = Animate(c, object);
    // Kept in a member so that a test can set onStep after the animator has been built.
    listener = animator->sceneObject()->AddComponent<Listener>();
    return animator;
  }
  // The power travels as the event's int parameter and shows up in the journal, as in "Hit 3",
  // which tells several Hit events apart.
  static AnimationEvent Hit(float time, int power) {
    AnimationEvent e(time, "Hit");
    e.intParameter = power;
    return e;
  }
  Listener* listener = nullptr;
};

TEST_F(EventsTest, EachCrossingCallsOnceEvenSeveralInOneStep) {
  struct Row {
    const char* what;
    ClipWrap wrap;
    std::vector<float> steps;  // frame lengths, each under the longest frame the clock allows
    float animatorSpeed;
    Lines calls;
  };
  // Clip time moved is frame length times animator speed. At 3.2 one step covers 0.8 s and crosses
  // 0, 0.25 and 0.75. At 10 it covers 2.5 s: two full cycles of three calls, then 0 and 0.25 of
  // the third, eight in all. At 12 the clamped clip passes three lengths but calls each event
  // once.
  const Row rows[] = {
      {"one per step", ClipWrap::Loop, {0.25f, 0.25f, 0.25f, 0.25f}, 1, {"Hero.Step", "Hit 3"}},
      {"the start fires on entry, and again on each wrap",
       ClipWrap::Loop,
       {0.25f, 0.25f, 0.25f, 0.25f, 0.25f},
       1,
       {"Say start", "Hero.Step", "Hit 3", "Say start", "Hero.Step"}},
      {"a long step crosses both, in time order",
       ClipWrap::Loop,
       {0.25f},
       3.2f,
       {"Say start", "Hero.Step", "Hit 3"}},
      {"two and a half cycles in one step",
       ClipWrap::Loop,
       {0.25f},
       10,
       {"Say start", "Hero.Step", "Hit 3", "Say start", "Hero.Step", "Hit 3", "Say start",
        "Hero.Step"}},
      {"a clamped clip fires once past its end",
       ClipWrap::Clamp,
       {0.25f},
       12,
       {"Say start", "Hero.Step", "Hit 3"}},
  };
  for (const Row& row : rows) {
    Reset();
    Journal().clear();
    std::vector<AnimationEvent> events{{0.25f, "Step"}, Hit(0.75f, 3)};
    // The event at time 0 is added only to rows whose name contains "start" or whose speed is
    // above 1, so rewording a name can change what its row tests. It is added last although it is
    // earliest; the expected calls are in time order all the same.
    if (std::string(row.what).find("start") != std::string::npos || row.animatorSpeed > 1) {
      AnimationEvent start(0.0f, "Say");
      start.stringParameter = "start";
      events.push_back(start);
    }
    Animator* animator = WithEvents(events, row.wrap);
    animator->set_speed(row.animatorSpeed);
    for (float dt : row.steps) Step(dt);
    EXPECT_EQ(Journal(), row.calls) << row.what;
    if (row.wrap == ClipWrap::Clamp) {
      // Four more frames at the same speed must add nothing, because the clamped clip stays at its
      // end.
      Frames(4, 0.25f);
      EXPECT_EQ(Journal(), row.calls) << row.what << ": nothing more once held";
    }
  }
  EXPECT_EQ(logs.Count(LogType::Error), 0u);
}

TEST_F(EventsTest, BothStatesOfAFadeCallTheirEvents) {
  auto* walk = Own<AnimationClip>("Walk");
  walk->set_length(1);
  walk->AddEvent({0.375f, "Step"});
  auto* jump = Own<AnimationClip>("Jump");
  jump->set_length(1);
  jump->AddEvent(Hit(0.0f, 1));
  jump->AddEvent(Hit(0.125f, 2));
  auto* c = Own<AnimatorController>("Fade");
  c->AddParameter("Go", alder::AnimatorControllerParameterType::Trigger);
  c->AddState("Walk", walk);
  c->AddState("Jump", jump);
  // The arguments are state indices in the order of the AddState calls: from Walk to Jump.
  auto& t = c->AddTransition(0, 1);
  t.duration = 0.5f;
  c->AddCondition(t, alder::AnimatorConditionMode::If, "Go");
  Animator* animator = Animate(c);
  animator->sceneObject()->AddComponent<Listener>();
  animator->SetTrigger("Go");
  Step(0.25f);  // Walk 0.25; the fade begins
  EXPECT_TRUE(Journal().empty());
  Step(0.25f);  // Walk 0.5 crosses 0.375; Jump starts and reaches 0.25
  // The fade lasts 0.5 s, so both clips are still playing in this step. Walk's event comes first,
  // then Jump's in time order; Jump's event at 0 counts as crossed on entry.
  EXPECT_EQ(Journal(), (Lines{"Hero.Step", "Hit 1", "Hit 2"}));
}

TEST_F(EventsTest, EveryComponentWithTheMethodIsCalled) {
  Animator* animator = WithEvents({{0.5f, "Step"}});
  auto* second = animator->sceneObject()->AddComponent<Listener>();
  second->onStep = [] { Journal().push_back("second"); };
  Frames(2, 0.25f);
  // Both listeners write "Hero.Step", and the second then runs its onStep. "second" coming last
  // shows that the components are called in the order they were added.
  EXPECT_EQ(Journal(), (Lines{"Hero.Step", "Hero.Step", "second"}));
}

TEST_F(EventsTest, NamesResolveOnlyToMethodsMarkedCallableFromContent) {
  Animator* animator = WithEvents({{0.25f, "Quit"}, {0.5f, "Nowhere"}, {0.75f, "Step"}});
  Frames(8, 0.25f);  // two cycles: the names are looked up once
  EXPECT_EQ(Journal(), (Lines{"Hero.Step", "Hero.Step"})) << "Quit is never called";
  // Each name is reported once although it is crossed in both cycles. A method that exists but is
  // not marked gets a different message from a name that no component has.
  EXPECT_EQ(logs.Texts(LogType::Error),
            (Lines{"'Hero' AnimationEvent 'Quit' on animation 'Walk': "
                   "Test.AnimationListener.Quit is not callable from content; refused",
                   "'Hero' AnimationEvent 'Nowhere' on animation 'Walk' has no receiver! Are you "
                   "missing a component?"}));
  // Rebind looks them up again (and logs again).
  animator->Rebind();
  Step(0.25f);
  // Two errors from before plus two new ones. This step reaches only 0.25, not "Nowhere" at 0.5,
  // so the names are looked up together and not each at its own crossing.
  EXPECT_EQ(logs.Count(LogType::Error), 4u);
}

TEST_F(EventsTest, AHandlerThatEndsTheAnimatorStopsTheRest) {
  struct Row {
    const char* what;
    std::function<void(Animator&)> handler;
    Lines calls;  // the first step crosses the first two events, the second the third
    bool animatorLives;
  };
  // "Hit 1" is the rest of the first step, and "Hit 2" belongs to the second. Playing a state
  // drops Hit 1 and goes back to 0, so Step comes again. Rebinding drops Hit 1 too, but the time
  // goes on and the second step still reaches 0.3. At speed 0.5 the second step runs from 0.25 to
  // 0.375, which is enough for Hit 2.
  const Row rows[] = {
      {"destroys the object at once",
       [](Animator& a) { alder::DestroyImmediate(a.sceneObject()); },
       {"Hero.Step"},
       false},
      {"destroys the animator at once",
       [](Animator& a) { alder::DestroyImmediate(&a); },
       {"Hero.Step"},
       false},
      {"disables the animator", [](Animator& a) { a.set_enabled(false); }, {"Hero.Step"}, true},
      {"deactivates the object",
       [](Animator& a) { a.sceneObject()->SetActive(false); },
       {"Hero.Step"},
       true},
      // The next step starts the state over: its first event again.
      {"plays a state",
       [](Animator& a) { a.Play("Walk", 0, 0.0f); },
       {"Hero.Step", "Hero.Step"},
       true},
      {"rebinds", [](Animator& a) { a.Rebind(); }, {"Hero.Step", "Hit 2"}, true},
      {"destroys at the end of the frame: the rest of the step still run",
       [](Animator& a) { alder::Destroy(a.sceneObject()); },
       {"Hero.Step", "Hit 1"},
       false},
      {"sets a parameter: the rest still run",
       [](Animator& a) { a.set_speed(0.5f); },
       {"Hero.Step", "Hit 1", "Hit 2"},
       true},
  };
  for (const Row& row : rows) {
    Reset();
    Journal().clear();
    Animator* animator = WithEvents({{0.1f, "Step"}, Hit(0.2f, 1), Hit(0.3f, 2)});
    // Some handlers destroy the animator, so after the steps only this Ref may be asked about it;
    // the plain pointer may dangle.
    const alder::Ref<Animator> alive = animator;
    listener->onStep = [&] { row.handler(*animator); };
    Step(0.25f);  // 0.1 and 0.2 lie in this step, 0.3 in the next
    Step(0.25f);
    EXPECT_EQ(Journal(), row.calls) << row.what;
    EXPECT_EQ(static_cast<bool>(alive), row.animatorLives) << row.what;
  }
}

TEST_F(EventsTest, EventsRunAfterRoutinesAndBeforeLateUpdate) {
  Animator* animator = WithEvents({{0.5f, "Step"}});
  animator->sceneObject()->AddComponent<Orderer>();
  // This frame lets Start run and the routine reach its first yield. Clearing the journal then
  // leaves one complete frame to check, the one that reaches the event at 0.5.
  Step(0.25f);
  Journal().clear();
  Step(0.25f);
  EXPECT_EQ(Journal(), (Lines{"Update", "routine", "Hero.Step", "LateUpdate"}));
}

TEST_F(EventsTest, LateUpdateSeesThisFramesPose) {
  auto* c = Own<AnimatorController>("Move");
  c->AddState("Move", Slide("move", 0, 4, 1));
  Animator* animator = Animate(c);
  struct Probe : alder::ActorBehaviour {
    void LateUpdate() override { seen.push_back(transform()->localPosition().x); }
    std::vector<float> seen;
  };
  auto* probe = animator->sceneObject()->AddComponent<Probe>();
  Frames(3, 0.25f);
  // The slide goes from 0 to 4 in one second, so each 0.25 s frame adds 1. If the pose were
  // applied after LateUpdate, the values would lag one frame behind.
  EXPECT_EQ(probe->seen, (std::vector<float>{1, 2, 3}));
}

}  // namespace
}  // namespace animtest
