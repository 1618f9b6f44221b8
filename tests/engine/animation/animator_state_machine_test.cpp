// The controller's state machine as an animator runs it through the frame loop: conditions,
// exit times, any-state transitions, triggers, Play, parameters and the state reports.
#include <gtest/gtest.h>

#include "tests/support/animation/animation_fixture.hpp"

namespace animtest {
namespace {

using alder::Animator;
using alder::AnimatorConditionMode;
using alder::AnimatorController;
using alder::ClipWrap;
using alder::LogType;
using Param = alder::AnimatorControllerParameterType;

// Fixture with a ready-made pair of states. Tests add their own transitions, because the pair has
// none and would stay in A.
class StateMachineTest : public AnimationTest {
 protected:
  // States A and B (one-second clips); parameters f, i, b, t.
  AnimatorController* TwoStates(ClipWrap wrap = ClipWrap::Loop) {
    auto* c = Own<AnimatorController>("Pair");
    // The order matters: the parameter test reaches f as index 0 and i as index 1.
    c->AddParameter("f", Param::Float);
    c->AddParameter("i", Param::Int);
    c->AddParameter("b", Param::Bool);
    c->AddParameter("t", Param::Trigger);
    // A moves x within 0 to 1 and B within 10 to 11, so x alone tells which state wrote the pose.
    c->AddState("A", Slide("a", 0, 1, 1, wrap));
    c->AddState("B", Slide("b", 10, 11, 1, wrap));
    return c;
  }
  // Looks at the current state only. During a fade that is still the source, so B answers true
  // only once the transition has finished.
  static bool In(const Animator* a, const char* state) {
    return a->GetCurrentAnimatorStateInfo(0).IsName(state);
  }
};

TEST_F(StateMachineTest, TakesATransitionOnlyWhenAllItsConditionsHold) {
  struct Condition {
    AnimatorConditionMode mode;
    const char* parameter;
    float threshold;
  };
  struct Row {
    const char* what;
    std::vector<Condition> conditions;
    // Run on the animator after it is built, since parameter values live there and not in the
    // controller.
    std::function<void(Animator&)> set;
    bool taken;
  };
  using M = AnimatorConditionMode;
  // The 0.5 against 0.5 rows pin that Greater and Less are both strict. Integer thresholds travel
  // as floats, and the If and IfNot rows pass 0 because their result follows the flag alone.
  const Row rows[] = {
      {"float greater",
       {{M::Greater, "f", 0.5f}},
       [](Animator& a) { a.SetFloat("f", 0.6f); },
       true},
      {"float not greater",
       {{M::Greater, "f", 0.5f}},
       [](Animator& a) { a.SetFloat("f", 0.5f); },
       false},
      {"float less", {{M::Less, "f", 0.5f}}, [](Animator& a) { a.SetFloat("f", 0.4f); }, true},
      {"float not less", {{M::Less, "f", 0.5f}}, [](Animator& a) { a.SetFloat("f", 0.5f); }, false},
      {"int greater", {{M::Greater, "i", 2}}, [](Animator& a) { a.SetInteger("i", 3); }, true},
      {"int equals", {{M::Equals, "i", 3}}, [](Animator& a) { a.SetInteger("i", 3); }, true},
      {"int not equals", {{M::Equals, "i", 3}}, [](Animator& a) { a.SetInteger("i", 2); }, false},
      {"int not equal", {{M::NotEqual, "i", 3}}, [](Animator& a) { a.SetInteger("i", 2); }, true},
      {"int equal for not equal",
       {{M::NotEqual, "i", 3}},
       [](Animator& a) { a.SetInteger("i", 3); },
       false},
      {"bool if", {{M::If, "b", 0}}, [](Animator& a) { a.SetBool("b", true); }, true},
      {"bool if unset", {{M::If, "b", 0}}, [](Animator&) {}, false},
      {"bool if not", {{M::IfNot, "b", 0}}, [](Animator&) {}, true},
      {"bool if not, set", {{M::IfNot, "b", 0}}, [](Animator& a) { a.SetBool("b", true); }, false},
      {"trigger", {{M::If, "t", 0}}, [](Animator& a) { a.SetTrigger("t"); }, true},
      {"trigger reset",
       {{M::If, "t", 0}},
       [](Animator& a) {
         // Set and reset before any update: the trigger must leave nothing behind for the next
         // step to see.
         a.SetTrigger("t");
         a.ResetTrigger("t");
       },
       false},
      {"all of: one fails",
       {{M::If, "b", 0}, {M::Greater, "f", 1}},
       [](Animator& a) {
         // The bool holds but 0.5 is not above 1, and one failing condition is enough to block the
         // transition.
         a.SetBool("b", true);
         a.SetFloat("f", 0.5f);
       },
       false},
      {"all of: all hold",
       {{M::If, "b", 0}, {M::Greater, "f", 1}},
       [](Animator& a) {
         a.SetBool("b", true);
         a.SetFloat("f", 2);
       },
       true},
  };
  for (const Row& row : rows) {
    Reset();
    AnimatorController* c = TwoStates();
    auto& t = c->AddTransition(0, 1);
    // With no fade, the step that takes the transition also finishes it, so a single Step is
    // enough for In to see B.
    t.duration = 0;
    for (const Condition& k : row.conditions) c->AddCondition(t, k.mode, k.parameter, k.threshold);
    Animator* animator = Animate(c);
    row.set(*animator);
    Step(0.125f);
    EXPECT_EQ(In(animator, "B"), row.taken) << row.what;
  }
  // Every row used a known name with the matching type, so nothing may have been logged.
  EXPECT_EQ(logs.Count(), 0u);
}

TEST_F(StateMachineTest, ExitTimeLetsATransitionThroughOncePlayedThatFar) {
  struct Row {
    const char* what;
    ClipWrap wrap;
    float exitTime;
    float startAt;  // Play's normalised time
    int stepsInA;   // 0.125 s steps that stay in A; the next one leaves
  };
  // A step covers 0.125 of the one-second clip, and reaching the exit time exactly is enough: at
  // 0.5, three steps reach 0.375 and the fourth leaves. In the 0.9 row the step goes from 0.88 to
  // 1.005, so the point counts although the loop's fraction is back near 0. In the last row 0.625
  // is past 0.25, and A is left at once without waiting for the next cycle.
  const Row rows[] = {
      {"half way", ClipWrap::Loop, 0.5f, 0.0f, 3},
      {"past the end of a clamped clip", ClipWrap::Clamp, 1.5f, 0.0f, 11},
      {"second cycle of a loop", ClipWrap::Loop, 1.25f, 0.0f, 9},
      {"a loop's step wraps past the point", ClipWrap::Loop, 0.9f, 0.88f, 0},
      {"a loop already past the point in this cycle", ClipWrap::Loop, 0.25f, 0.5f, 0},
  };
  for (const Row& row : rows) {
    Reset();
    AnimatorController* c = TwoStates(row.wrap);
    auto& t = c->AddTransition(0, 1);
    // No condition is added, so the exit time alone decides when the transition is taken.
    t.hasExitTime = true;
    t.exitTime = row.exitTime;
    t.duration = 0;
    Animator* animator = Animate(c);
    animator->Play("A", 0, row.startAt);
    for (int i = 0; i < row.stepsInA; ++i) {
      Step(0.125f);
      // An assert, so that leaving too early stops here with its step number instead of passing
      // the final check by accident.
      ASSERT_TRUE(In(animator, "A")) << row.what << " step " << i;
    }
    Step(0.125f);
    EXPECT_TRUE(In(animator, "B")) << row.what;
  }
}

TEST_F(StateMachineTest, AnyStateTransitionUsesItsTriggerAndOnlyThen) {
  auto* c = Own<AnimatorController>("Jumper");
  c->AddParameter("Jump", Param::Trigger);
  // AddState returns the state's index, which the transitions below use to name their ends.
  const int idle = c->AddState("Idle", Slide("idle", 0, 0, 1));
  const int jump = c->AddState("Jump", Slide("jump", 0, 0, 0.5f, ClipWrap::Clamp));
  auto& any = c->AddAnyStateTransition(jump);
  any.duration = 0;
  // Without this, a trigger raised during Jump would let the any-state transition enter Jump again
  // from itself.
  any.canTransitionToSelf = false;
  c->AddCondition(any, AnimatorConditionMode::If, "Jump");
  auto& land = c->AddTransition(jump, idle);
  land.hasExitTime = true;
  // Exit times are in normalised time: 1 means the whole 0.5 s of this clip.
  land.exitTime = 1;
  land.duration = 0;

  Animator* animator = Animate(c);
  Step(0.125f);
  animator->SetTrigger("Jump");
  // GetBool also reads triggers, which makes a pending one visible before an update uses it.
  EXPECT_TRUE(animator->GetBool("Jump"));
  Step(0.125f);
  EXPECT_TRUE(In(animator, "Jump"));
  EXPECT_FALSE(animator->GetBool("Jump")) << "the transition used the trigger";

  animator->SetTrigger(Animator::StringToHash("Jump"));
  // Jump was entered at time 0, so this is the first of the four steps that make up its 0.5 s, and
  // the last of them lands in Idle.
  Step(0.125f);
  EXPECT_TRUE(In(animator, "Jump")) << "no transition to itself";
  EXPECT_TRUE(animator->GetBool("Jump")) << "kept until a transition uses it";
  Step(0.125f);
  Step(0.125f);  // 0.5 s played in Jump: exit time 1
  Step(0.125f);
  EXPECT_TRUE(In(animator, "Idle"));
  // Landing took the previous step, and the waiting trigger did not fire in that same step; it
  // takes this one to leave Idle.
  Step(0.125f);
  EXPECT_TRUE(In(animator, "Jump")) << "the kept trigger fires from Idle";
  EXPECT_FALSE(animator->GetBool("Jump"));
}

TEST_F(StateMachineTest, PlayJumpsByNameOrHashAndEndsATransition) {
  AnimatorController* c = TwoStates();
  auto& t = c->AddTransition(0, 1);
  // A one-second fade, long enough to be still under way when Play is called.
  t.duration = 1;
  c->AddCondition(t, AnimatorConditionMode::If, "b");
  Animator* animator = Animate(c);
  Frames(2, 0.125f);
  animator->SetBool("b", true);
  Step(0.125f);
  ASSERT_TRUE(animator->IsInTransition(0));

  // The state reports change at once, without a Step in between; only the pose waits for the next
  // update.
  animator->Play("A", 0, 0.5f);
  EXPECT_FALSE(animator->IsInTransition(0));
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime(), 0.5f);
  // With b still set, the next step would start the same transition again and the time check would
  // no longer be about plain playing.
  animator->SetBool("b", false);
  Step(0.25f);
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime(), 0.75f);
  animator->Play("A");  // already playing: keeps its time
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime(), 0.75f);
  // The full path with its layer name works as well as the short name, and -1 is accepted as the
  // layer. B was not playing, so it starts at 0.
  animator->Play(Animator::StringToHash("Base Layer.B"), -1);
  EXPECT_TRUE(In(animator, "B"));
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime(), 0.0f);
  Step(0.25f);
  EXPECT_FLOAT_EQ(X(animator), 10.25f) << "the pose follows at the next update";

  // An unknown state and a layer that does not exist are both logged, one as a warning and one as
  // an error, and B plays on.
  animator->Play("Nowhere");
  animator->Play("A", 1);
  EXPECT_TRUE(In(animator, "B"));
  EXPECT_TRUE(logs.Contains(LogType::Warning, "Animator.GotoState: State could not be found"));
  EXPECT_TRUE(logs.Contains(LogType::Error, "Invalid Layer Index '1'"));
}

TEST_F(StateMachineTest, ReportsCurrentAndNextStatesThroughATransition) {
  AnimatorController* c = TwoStates();
  // Speed 2 makes B last 1 / 2 = 0.5 s, which is the length reported for it below.
  c->state(1).speed = 2;
  auto& t = c->AddTransition(0, 1);
  t.duration = 0.5f;
  c->AddCondition(t, AnimatorConditionMode::If, "t");
  Animator* animator = Animate(c);
  Step(0.25f);
  // With no transition running there is no next state, and its report carries hash 0.
  EXPECT_EQ(animator->GetNextAnimatorStateInfo(0).shortNameHash(), 0);
  EXPECT_FALSE(animator->IsInTransition(0));

  animator->SetTrigger("t");
  // This step takes the transition with A at 0.5 and B at 0. The next moves A to 0.75 and B by
  // 0.25 * 2 to 0.5, halfway through the fade.
  Step(0.25f);
  Step(0.25f);
  ASSERT_TRUE(animator->IsInTransition(0));
  const alder::AnimatorStateInfo current = animator->GetCurrentAnimatorStateInfo(0);
  const alder::AnimatorStateInfo next = animator->GetNextAnimatorStateInfo(0);
  EXPECT_EQ(current.shortNameHash(), Animator::StringToHash("A"));
  EXPECT_EQ(current.fullPathHash(), Animator::StringToHash("Base Layer.A"));
  EXPECT_FLOAT_EQ(current.normalizedTime(), 0.75f);
  EXPECT_TRUE(current.loop());
  EXPECT_EQ(next.shortNameHash(), Animator::StringToHash("B"));
  EXPECT_TRUE(next.IsName("B"));
  EXPECT_TRUE(next.IsName("Base Layer.B"));
  EXPECT_FALSE(next.IsName("A"));
  EXPECT_FLOAT_EQ(next.normalizedTime(), 0.5f) << "speed 2 for 0.25 s";
  EXPECT_FLOAT_EQ(next.length(), 0.5f);
  EXPECT_FLOAT_EQ(next.speed(), 2.0f);

  // The fade's 0.5 s are used up, so B becomes current and keeps the time it gained as next: 0.5 +
  // 0.25 * 2 = 1.
  Step(0.25f);
  EXPECT_FALSE(animator->IsInTransition(0));
  EXPECT_TRUE(In(animator, "B"));
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime(), 1.0f);
  EXPECT_EQ(animator->GetNextAnimatorStateInfo(0).shortNameHash(), 0);
}

TEST_F(StateMachineTest, ParametersByNameAndHashWithTheirWarnings) {
  // Callers may keep these numbers in place of names, so a change to the hash function has to show
  // up here.
  EXPECT_EQ(Animator::StringToHash("Jump"), 125937960);
  EXPECT_EQ(Animator::StringToHash("Base Layer.Idle"), 1432961145);
  EXPECT_EQ(Animator::StringToHash(""), 0);

  // Without a controller there are no parameters: the setter does nothing, the getter gives 0, and
  // each call logs its own warning.
  Animator* bare = Animate(nullptr, "Bare");
  bare->SetFloat("f", 1);
  EXPECT_EQ(bare->GetInteger("i"), 0);
  EXPECT_EQ(logs.Texts(LogType::Warning),
            (std::vector<std::string>{"Animator is not playing an AnimatorController",
                                      "Animator is not playing an AnimatorController"}));
  logs.Clear();

  AnimatorController* c = TwoStates();
  // Defaults sit in the controller and give a new animator its first values, so they are set
  // before Animate.
  c->parameter(0).defaultFloat = 0.25f;
  c->parameter(1).defaultInt = 7;
  Animator* animator = Animate(c);
  EXPECT_FLOAT_EQ(animator->GetFloat("f"), 0.25f);
  EXPECT_EQ(animator->GetInteger(Animator::StringToHash("i")), 7);
  animator->SetFloat(Animator::StringToHash("f"), 2.5f);
  animator->SetInteger("i", -3);
  animator->SetBool("b", true);
  EXPECT_FLOAT_EQ(animator->GetFloat("f"), 2.5f);
  EXPECT_EQ(animator->GetInteger("i"), -3);
  EXPECT_TRUE(animator->GetBool(Animator::StringToHash("b")));
  EXPECT_EQ(logs.Count(), 0u);

  animator->SetFloat("Speed", 1);
  // A lookup must match in type as well as in name. A mismatch counts as a missing parameter, and
  // f keeps its 2.5.
  animator->SetInteger("f", 1);  // a float is not an int
  animator->SetTrigger("b");     // nor a bool a trigger
  // A hash cannot be turned back into a name, so the warning shows the number instead.
  animator->GetBool(Animator::StringToHash("Nope"));
  EXPECT_FLOAT_EQ(animator->GetFloat("f"), 2.5f);
  EXPECT_EQ(logs.Texts(LogType::Warning),
            (std::vector<std::string>{
                "Parameter 'Speed' does not exist.", "Parameter 'f' does not exist.",
                "Parameter 'b' does not exist.",
                "Parameter 'Hash " + std::to_string(Animator::StringToHash("Nope")) +
                    "' does not exist."}));
}

TEST_F(StateMachineTest, AClonedAnimatorStartsOverWithTheSameController) {
  AnimatorController* c = TwoStates();
  Animator* animator = Animate(c);
  // The speed is copied to the clone; the parameter value and the played time set up next are
  // running state and are not.
  animator->set_speed(2);
  animator->SetFloat("f", 9);
  Step(0.25f);
  alder::SceneObject* copy = alder::Instantiate(*animator->sceneObject());
  auto* clone = copy->GetComponent<Animator>();
  ASSERT_NE(clone, animator);
  EXPECT_EQ(clone->runtimeAnimatorController(), c);
  EXPECT_FLOAT_EQ(clone->speed(), 2);
  EXPECT_FLOAT_EQ(clone->GetFloat("f"), 0);
  EXPECT_FLOAT_EQ(clone->GetCurrentAnimatorStateInfo(0).normalizedTime(), 0);
  // Both run at speed 2, so the step adds 0.5 to each: the original goes from 0.5 to 1, the clone
  // from 0 to 0.5.
  Step(0.25f);
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime(), 1.0f);
  EXPECT_FLOAT_EQ(clone->GetCurrentAnimatorStateInfo(0).normalizedTime(), 0.5f);
}

}  // namespace
}  // namespace animtest
