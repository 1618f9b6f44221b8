// What animators write: clip time from normalised time (loops and clamped clips), child paths,
// rotation, scale, active flags, sprite colour and frames, blending through a transition against
// hand-computed values, determinism, and no allocation once running.
#include <gtest/gtest.h>

#include "engine/animation/sprite_channels.hpp"
#include "engine/assets/sprite.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "tests/support/allocation_counter.hpp"
#include "tests/support/animation/animation_fixture.hpp"

namespace animtest {

// Stands in for a sprite renderer through the animator's sprite channels.
class FakeSprite : public alder::Component {
 public:
  alder::Color color{1, 1, 1, 1};
  alder::Sprite* sprite = nullptr;
};

}  // namespace animtest

ALDER_TYPE(animtest::FakeSprite, alder::Component, "Test.FakeSprite");

namespace animtest {
namespace {

using alder::AnimatedProperty;
using alder::AnimationClip;
using alder::AnimationCurve;
using alder::Animator;
using alder::AnimatorConditionMode;
using alder::AnimatorController;
using alder::ClipWrap;
using Param = alder::AnimatorControllerParameterType;

// Fixture that routes colour and frame curves to FakeSprite. Tests on plain AnimationTest skip
// this set-up and so reach the engine's own renderer.
class PoseTest : public AnimationTest {
 protected:
  // The base set-up runs first, so whatever it prepares is in place before the fake channels go
  // in, and the table is filled completely before it is handed over.
  void SetUp() override {
    AnimationTest::SetUp();
    alder::SpriteChannels fake;
    fake.find = [](alder::SceneObject& o) -> alder::Component* {
      return o.GetComponent<FakeSprite>();
    };
    // The casts here and below are unchecked. They hold because find hands out nothing but
    // FakeSprite components, so a change to find must be matched in the four accessors.
    fake.color = [](const alder::Component& c) { return static_cast<const FakeSprite&>(c).color; };
    fake.setColor = [](alder::Component& c, const alder::Color& v) {
      static_cast<FakeSprite&>(c).color = v;
    };
    fake.sprite = [](const alder::Component& c) {
      return static_cast<const FakeSprite&>(c).sprite;
    };
    fake.setSprite = [](alder::Component& c, alder::Sprite* s) {
      static_cast<FakeSprite&>(c).sprite = s;
    };
    alder::SetSpriteChannels(fake);
  }

  // One state and no transitions: the state plays on for good, and its time depends only on the
  // steps, the state speed and the animator speed.
  AnimatorController* Single(AnimationClip* clip, float speed = 1) {
    auto* c = Own<AnimatorController>("Single");
    c->AddState("Play", clip, speed);
    return c;
  }
};

TEST_F(PoseTest, NormalisedTimeGrowsPastOneWhileTheClipLoopsOrHolds) {
  struct Row {
    const char* what;
    ClipWrap wrap;
    float stateSpeed;
    float animatorSpeed;
    int steps;  // of 0.25 s
    float normalizedTime;
    float x;  // the clip moves x from 0 to 4 over its second
  };
  // The clip lasts one second, so normalised time is steps * 0.25 * stateSpeed * animatorSpeed.
  // Looping poses from the fraction and clamping from the end: at 2.5 the loop gives x = 4 * 0.5 =
  // 2, while the clamped clip holds x = 4. With state speed 2, three steps make 1.5 and again x =
  // 2.
  const Row rows[] = {
      {"loop", ClipWrap::Loop, 1, 1, 10, 2.5f, 2.0f},
      {"clamp", ClipWrap::Clamp, 1, 1, 10, 2.5f, 4.0f},
      {"clamp before its end", ClipWrap::Clamp, 1, 1, 3, 0.75f, 3.0f},
      {"state speed", ClipWrap::Loop, 2, 1, 3, 1.5f, 2.0f},
      {"animator speed", ClipWrap::Loop, 1, 0.5f, 3, 0.375f, 1.5f},
  };
  for (const Row& row : rows) {
    Reset();
    Animator* animator = Animate(Single(Slide("move", 0, 4, 1, row.wrap), row.stateSpeed));
    animator->set_speed(row.animatorSpeed);
    Frames(row.steps, 0.25f);
    const alder::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_FLOAT_EQ(info.normalizedTime(), row.normalizedTime) << row.what;
    // The loop flag follows the clip's wrap mode, not how far the state has played, so the clamped
    // row at 2.5 still reports false.
    EXPECT_EQ(info.loop(), row.wrap == ClipWrap::Loop) << row.what;
    EXPECT_NEAR(X(animator), row.x, 1e-5f) << row.what;
  }
}

TEST_F(PoseTest, ATransitionBlendsByItsProgressAgainstTheRestPose) {
  AnimationClip* walk = Slide("walk", 0, 4, 1);  // x = 4t
  // A curve that only Walk has. During the fade it has no partner in Jump, which is the case where
  // the rest pose has to fill in.
  walk->SetCurve("", AnimatedProperty::LocalScaleY, AnimationCurve::Constant(0, 1, 3));
  AnimationClip* jump = Slide("jump", 10, 10, 1);  // x = 10, scale untouched
  auto* c = Own<AnimatorController>("Blend");
  c->AddParameter("Go", Param::Trigger);
  c->AddState("Walk", walk);
  c->AddState("Jump", jump);
  // States are addressed by their index in order of adding: 0 is Walk, 1 is Jump.
  auto& t = c->AddTransition(0, 1);
  t.duration = 0.5f;
  c->AddCondition(t, AnimatorConditionMode::If, "Go");
  Animator* animator = Animate(c);
  // Has to come before the first Step, as that is when the rest value is taken. Set any later, the
  // fade would head for some other scale than the 1 in the table.
  animator->transform()->set_localScale({1, 1, 1});

  Step(0.125f);
  EXPECT_NEAR(X(animator), 0.5f, 1e-5f);
  EXPECT_NEAR(animator->transform()->localScale().y, 3.0f, 1e-5f);
  animator->SetTrigger("Go");
  // Each row: one 0.125 s step; walk time t, fade weight w: x = (1-w) 4t + w 10, scale.y =
  // (1-w) 3 + w 1 (the rest value bound before the first frame).
  struct Row {
    float x, scaleY;
    bool inTransition;
  };
  // A fade of 0.5 s gains 0.25 of weight for each 0.125 s step, and the step that takes the
  // transition counts as weight 0. Walk's clock keeps running meanwhile: in the second row x =
  // 0.75 * 1.5 + 0.25 * 10 = 3.625.
  const Row rows[] = {
      {1.0f, 3.0f, true},                       // t .25, the fade begins: w 0
      {0.75f * 1.5f + 0.25f * 10, 2.5f, true},  // t .375, w .25
      {0.5f * 2.0f + 0.5f * 10, 2.0f, true},    // t .5,   w .5
      {0.25f * 2.5f + 0.75f * 10, 1.5f, true},  // t .625, w .75
      {10.0f, 3.0f, false},                     // done: only Jump writes; scale keeps its last
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    Step(0.125f);
    EXPECT_NEAR(X(animator), rows[i].x, 1e-5f) << "step " << i;
    EXPECT_EQ(animator->IsInTransition(0), rows[i].inTransition) << "step " << i;
    if (rows[i].inTransition) {
      EXPECT_NEAR(animator->transform()->localScale().y, rows[i].scaleY, 1e-5f) << "step " << i;
    }
  }
  // The last blended write had weight 0.75, giving 0.25 * 3 + 0.75 * 1 = 1.5. Ending the fade
  // neither completes the way to the rest value nor restores Walk's 3.
  EXPECT_NEAR(animator->transform()->localScale().y, 1.5f, 1e-5f)
      << "no clip animates it now: it stays as last written";
}

TEST_F(PoseTest, ChildPathsRotationScaleFlagsColourAndFrames) {
  auto* frame0 = Own<alder::Sprite>();
  auto* frame1 = Own<alder::Sprite>();
  AnimationClip* clip = Own<AnimationClip>("Wave");
  // Paths start below the animator's own object and go down by child name, so this is Arm under
  // Body under Root.
  clip->SetCurve("Body/Arm", AnimatedProperty::LocalRotationZ, AnimationCurve::Linear(0, 0, 1, 90));
  clip->SetCurve("Body", AnimatedProperty::LocalScaleX, AnimationCurve::Linear(0, 1, 1, 2));
  clip->SetCurve("Body", AnimatedProperty::LocalPositionY, AnimationCurve::Linear(0, 0, 1, -1));
  clip->SetCurve("Body", AnimatedProperty::ColorA, AnimationCurve::Linear(0, 1, 1, 0));
  // No object has this path. The curve must be skipped without disturbing the others, and must not
  // fall back to the root, whose x is checked below.
  clip->SetCurve("Missing/Path", AnimatedProperty::LocalPositionX,
                 AnimationCurve::Linear(0, 0, 1, 5));
  // Keys hold their value until the next one: at 0.25 s frame0 still shows, at 0.75 s frame1 does.
  // The active keys below step in the same way.
  clip->SetSpriteKeys("Body", {{0.0f, frame0}, {0.5f, frame1}});
  clip->SetActiveKeys("Body/Fx", {{0.0f, false}, {0.5f, true}});
  // The children are made after the animator but before the first Step, so the test relies on
  // paths being resolved no earlier than that step.
  Animator* animator = Animate(Single(clip), "Root");
  alder::SceneObject* body = alder::SceneObject::Create("Body");
  body->transform()->SetParent(animator->transform());
  // An x that no curve touches. Writing y alone must read the position back and keep this 7.
  body->transform()->set_localPosition({7, 0, 0});
  auto* renderer = body->AddComponent<FakeSprite>();
  renderer->color = {0.5f, 0.25f, 1, 1};
  alder::SceneObject* arm = alder::SceneObject::Create("Arm");
  arm->transform()->SetParent(body->transform());
  // A rest angle other than zero shows that the curve replaces the rotation: at 0.25 s the arm
  // stands at 22.5, not at 10 + 22.5.
  arm->transform()->set_localEulerAngles({0, 0, 10});
  alder::SceneObject* fx = alder::SceneObject::Create("Fx");
  fx->transform()->SetParent(body->transform());

  Step(0.25f);
  EXPECT_NEAR(arm->transform()->localEulerAngles().z, 22.5f, 1e-3f);
  EXPECT_NEAR(body->transform()->localScale().x, 1.25f, 1e-5f);
  EXPECT_EQ(body->transform()->localPosition(), alder::Vector3(7, -0.25f, 0))
      << "only y is animated";
  EXPECT_NEAR(renderer->color.a, 0.75f, 1e-5f);
  EXPECT_FLOAT_EQ(renderer->color.r, 0.5f) << "the other channels keep their values";
  EXPECT_EQ(renderer->sprite, frame0);
  EXPECT_FALSE(fx->activeSelf());
  EXPECT_EQ(animator->transform()->localPosition().x, 0) << "a missing path animates nothing";

  // Brings the clip to 0.75 s, past the 0.5 s keys, so the frame and the flag have both switched;
  // the arm is at 0.75 * 90 = 67.5.
  Frames(2, 0.25f);
  EXPECT_NEAR(arm->transform()->localEulerAngles().z, 67.5f, 1e-3f);
  EXPECT_EQ(renderer->sprite, frame1);
  EXPECT_TRUE(fx->activeSelf());
}

// Steady frames write through pointers kept from the last frame: an object that ends between
// frames (or during the walk) must be dropped, whichever animator's write it was.
TEST_F(PoseTest, AnObjectThatEndsBetweenFramesIsNoLongerWritten) {
  Animator* parent = Animate(Single(Slide("Body", 0, 1, 1, ClipWrap::Loop, "Body")), "Root");
  alder::SceneObject* body = alder::SceneObject::Create("Body");
  body->transform()->SetParent(parent->transform());
  Animator* own = Animate(Single(Slide("Own", 0, 1, 1)), "Own");
  Animator* doomed = Animate(Single(Slide("Doomed", 0, 1, 1)), "Doomed");
  // The first frame binds the targets and the second already writes through what was bound, so the
  // objects destroyed next are ones the animators hold pointers to.
  Frames(2, 0.25f);
  EXPECT_FLOAT_EQ(X(body->transform()), 0.5f);

  // Two different losses: here a child goes while the animator that writes it lives on, and next
  // an animator goes together with its own object.
  alder::DestroyImmediate(body);
  alder::DestroyImmediate(doomed->sceneObject());
  Step(0.25f);
  EXPECT_FLOAT_EQ(X(own), 0.75f) << "the others play on";
  // A new object on the same path is found by Rebind only.
  alder::SceneObject* again = alder::SceneObject::Create("Body");
  again->transform()->SetParent(parent->transform());
  again->transform()->set_localPosition({9, 0, 0});
  // The clip would put x at 0.875 here. The 9 staying put shows that the new Body is not picked up
  // by its name alone.
  Step(0.125f);
  EXPECT_FLOAT_EQ(X(again->transform()), 9.0f);
  // Rebind looks the paths up again but keeps the state's clock. The steps so far add up to 0.875
  // s, and the next makes 1, which wraps to x = 0; a restarted state would give 0.125.
  parent->Rebind();
  Step(0.125f);
  EXPECT_FLOAT_EQ(X(again->transform()), 0.0f) << "time 1: the loop starts over";
  EXPECT_FLOAT_EQ(X(own), 0.0f);

  // An event that ends a later animator's object in the same walk: that one is skipped.
  AnimationClip* kill = Slide("Kill", 0, 1, 1);
  // Three steps of 0.25 s cross 0.6 s once, in the third, so the callback destroys the victim a
  // single time.
  kill->AddEvent({0.6f, "Step"});
  Animator* killer = Animate(Single(kill), "Killer");
  auto* listener = killer->sceneObject()->AddComponent<Listener>();
  // Created after the killer so that it comes later in the walk and is still waiting for its turn
  // when the event fires.
  Animator* victim = Animate(Single(Slide("Victim", 0, 1, 1)), "Victim");
  listener->onStep = [&] { alder::DestroyImmediate(victim->sceneObject()); };
  Frames(3, 0.25f);
  EXPECT_EQ(Journal(), std::vector<std::string>{"Killer.Step"});
  EXPECT_FLOAT_EQ(X(own), 0.75f);
}

// Sprites cannot be mixed, so a fade shows the old frame below weight 0.5 and the new one from
// exactly 0.5 on, while colour blends all the way.
TEST_F(PoseTest, FramesAndFlagsSwitchHalfWayThroughAFade) {
  auto* frame0 = Own<alder::Sprite>();
  auto* frame1 = Own<alder::Sprite>();
  AnimationClip* a = Own<AnimationClip>("A");
  a->SetSpriteKeys("", {{0.0f, frame0}});
  // Red is 0 in A and 1 in B, so the blended red equals the fade weight and each row can be read
  // as one.
  a->SetCurve("", AnimatedProperty::ColorR, AnimationCurve::Constant(0, 1, 0));
  a->set_length(1);
  AnimationClip* b = Own<AnimationClip>("B");
  b->SetSpriteKeys("", {{0.0f, frame1}});
  b->SetCurve("", AnimatedProperty::ColorR, AnimationCurve::Constant(0, 1, 1));
  b->set_length(1);
  auto* c = Own<AnimatorController>("Fade");
  c->AddParameter("Go", Param::Bool);
  c->AddState("A", a);
  c->AddState("B", b);
  auto& t = c->AddTransition(0, 1);
  t.duration = 0.4f;
  c->AddCondition(t, AnimatorConditionMode::If, "Go");
  Animator* animator = Animate(c);
  auto* renderer = animator->sceneObject()->AddComponent<FakeSprite>();
  animator->SetBool("Go", true);
  // This step takes the transition at weight 0. Each further 0.1 s of the 0.4 s fade adds 0.25,
  // which gives the four rows.
  Step(0.1f);  // the fade begins
  const struct {
    float red;
    alder::Sprite* frame;
  } rows[] = {{0.25f, frame0}, {0.5f, frame1}, {0.75f, frame1}, {1.0f, frame1}};
  for (const auto& row : rows) {
    Step(0.1f);
    EXPECT_NEAR(renderer->color.r, row.red, 1e-5f);
    EXPECT_EQ(renderer->sprite, row.frame) << row.red;
  }
}

// Switching an object off runs its callbacks, which may end the animator that switched it.
TEST_F(PoseTest, AFlagWhoseCallbackDestroysTheAnimatorEndsTheWrite) {
  struct Ender : alder::ActorBehaviour {
    void OnDisable() override {
      // The ref tests false when no target is set or the target has ended, so the destroy is only
      // asked for while there is something to end.
      if (target) alder::DestroyImmediate(target.get());
    }
    alder::Ref<alder::SceneObject> target;
  };
  AnimationClip* clip = Own<AnimationClip>("Off");
  clip->SetActiveKeys("A", {{0.0f, false}});
  // A second flag, so that the clip can still have a write to make when A's callback has ended the
  // animator and both children with it.
  clip->SetActiveKeys("B", {{0.0f, false}});
  clip->set_length(1);
  Animator* animator = Animate(Single(clip), "Root");
  alder::SceneObject* a = alder::SceneObject::Create("A");
  a->transform()->SetParent(animator->transform());
  // The target is A's own parent: the callback tears down the hierarchy it is being called from,
  // in the middle of the animator's write.
  a->AddComponent<Ender>()->target = animator->sceneObject();
  alder::SceneObject* b = alder::SceneObject::Create("B");
  b->transform()->SetParent(animator->transform());
  // A Ref can still be asked after the object is gone and then tests false; a raw pointer could
  // not be checked below.
  const alder::Ref<Animator> alive = animator;
  Step(0.25f);
  EXPECT_FALSE(alive);
  EXPECT_EQ(logs.Count(), 0u);
}

// The same content and steps give the same poses and reports, frame by frame.
TEST_F(PoseTest, SameStepsGiveTheSamePoses) {
  auto run = [&] {
    // Reset comes inside the lambda so that the second run builds everything anew and inherits no
    // clock, parameter or binding from the first.
    Reset();
    AnimationClip* idle = Own<AnimationClip>("Idle");
    idle->SetCurve("", AnimatedProperty::LocalPositionY,
                   AnimationCurve({{0, 0, 0, 3}, {0.35f, 1, 0, 0}, {0.7f, 0, -3, 0}}));
    idle->SetCurve("", AnimatedProperty::LocalRotationZ,
                   AnimationCurve::EaseInOut(0, -20, 0.7f, 20));
    AnimationClip* run = Slide("Run", -1, 3, 0.45f);
    auto* c = Own<AnimatorController>("Loop");
    c->AddParameter("Speed", Param::Float);
    c->AddState("Idle", idle);
    c->AddState("Run", run, 1.3f);
    auto& go = c->AddTransition(0, 1);
    go.duration = 0.21f;
    c->AddCondition(go, AnimatorConditionMode::Greater, "Speed", 0.5f);
    auto& stop = c->AddTransition(1, 0);
    stop.duration = 0.33f;
    stop.hasExitTime = true;
    stop.exitTime = 0.6f;
    c->AddCondition(stop, AnimatorConditionMode::Less, "Speed", 0.5f);
    Animator* animator = Animate(c);
    std::vector<float> trace;
    for (int frame = 0; frame < 240; ++frame) {
      // Speed changes every 37 frames: 0 for frames 0 to 36, 1 for 37 to 73, and so on. That
      // drives both transitions repeatedly.
      animator->SetFloat("Speed", (frame / 37) % 2 ? 1.0f : 0.0f);
      // Step lengths cycle through 0.013 to 0.029 s, five of them making 0.105 s, so frames do not
      // line up evenly with clip ends, exit times or fades.
      Step(0.013f + 0.004f * static_cast<float>(frame % 5));
      const alder::Transform* t = animator->transform();
      // Five values go in per frame, so index / 5 of a failing value is the frame and index % 5
      // tells which quantity differed.
      trace.insert(trace.end(), {t->localPosition().x, t->localPosition().y, t->localRotation().z,
                                 animator->GetCurrentAnimatorStateInfo(0).normalizedTime(),
                                 animator->GetNextAnimatorStateInfo(0).normalizedTime()});
    }
    return trace;
  };
  const std::vector<float> first = run();
  const std::vector<float> second = run();
  ASSERT_EQ(first.size(), second.size());
  // Exact equality, not a tolerance: the same inputs must give the same floats. The assert stops
  // at the first difference, since later values only follow from it.
  for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "value " << i;
}

TEST_F(PoseTest, RunningAnimatorsAllocateNothing) {
  AnimationClip* walk = Slide("walk", 0, 4, 0.5f);
  walk->SetCurve("", AnimatedProperty::ColorG, AnimationCurve::Linear(0, 0, 0.5f, 1));
  walk->SetCurve("", AnimatedProperty::LocalRotationZ, AnimationCurve::Linear(0, 0, 0.5f, 30));
  walk->AddEvent({0.25f, "Count"});
  AnimationClip* rest = Slide("rest", 4, 0, 0.3f);
  auto* c = Own<AnimatorController>("Busy");
  c->AddParameter("Flip", Param::Trigger);
  c->AddState("Walk", walk);
  c->AddState("Rest", rest);
  auto& there = c->AddTransition(0, 1);
  there.duration = 0.1f;
  c->AddCondition(there, AnimatorConditionMode::If, "Flip");
  auto& back = c->AddTransition(1, 0);
  back.hasExitTime = true;
  back.exitTime = 0.9f;
  back.duration = 0.05f;
  std::vector<Animator*> animators;
  for (int i = 0; i < 20; ++i) {
    // All twenty share one controller, while triggers, clocks and fades belong to each animator.
    animators.push_back(Animate(c, "Walker"));
    // Gives the ColorG curve something to write to, and the Counter below receives the Count
    // event, so those paths run in the measured frames too.
    animators.back()->sceneObject()->AddComponent<FakeSprite>();
    animators.back()->sceneObject()->AddComponent<Counter>();
  }
  auto frames = [&](int n) {
    for (int f = 0; f < n; ++f) {
      // A flip every 40 frames, or 0.8 s. Rest lets go at 0.9 * 0.3 = 0.27 s and fades for 0.05 s,
      // so each animator is back in Walk before the next flip.
      if (f % 40 == 0)
        for (Animator* a : animators) a->SetTrigger("Flip");
      Step(0.02f);
    }
  };
  // The warm-up covers 2.4 s and three flips, so both states and both fades have run before
  // counting starts.
  frames(120);  // every clip bound, every list at its size
  const long allocations = alder::test::AllocationsDuring([&] { frames(240); });
  EXPECT_EQ(allocations, 0);
  // Guards the zero above: had the animators stood still or their events not fired, allocating
  // nothing would prove nothing.
  EXPECT_GT(animators.front()->sceneObject()->GetComponent<Counter>()->count, 5);
}

}  // namespace
}  // namespace animtest

namespace animtest {
namespace {

// Without a stand-in, colour curves and frames reach the engine's SpriteRenderer.
TEST_F(AnimationTest, ColourAndFramesReachTheSpriteRenderer) {
  auto* frame0 = Own<alder::Sprite>();
  auto* frame1 = Own<alder::Sprite>();
  auto* clip = Own<alder::AnimationClip>("Blink");
  clip->SetCurve("Eye", alder::AnimatedProperty::ColorA, alder::AnimationCurve::Linear(0, 1, 1, 0));
  clip->SetCurve("Eye", alder::AnimatedProperty::ColorB,
                 alder::AnimationCurve::Constant(0, 1, 0.5f));
  clip->SetSpriteKeys("Eye", {{0.0f, frame0}, {0.5f, frame1}});
  auto* c = Own<alder::AnimatorController>("Blink");
  c->AddState("Blink", clip);
  alder::Animator* animator = Animate(c);
  alder::SceneObject* eye = alder::SceneObject::Create("Eye");
  eye->transform()->SetParent(animator->transform());
  auto* renderer = eye->AddComponent<alder::SpriteRenderer>();
  // Blue starts at 1, so the 0.5 read below must come from the curve; red has no curve and has to
  // survive the colour being written back.
  renderer->set_color({0.25f, 1, 1, 1});
  Step(0.25f);
  EXPECT_NEAR(renderer->color().a, 0.75f, 1e-5f);
  EXPECT_FLOAT_EQ(renderer->color().b, 0.5f);
  EXPECT_FLOAT_EQ(renderer->color().r, 0.25f) << "not animated: kept";
  EXPECT_EQ(renderer->sprite(), frame0);
  Frames(2, 0.25f);
  EXPECT_NEAR(renderer->color().a, 0.25f, 1e-5f);
  EXPECT_EQ(renderer->sprite(), frame1);
}

}  // namespace
}  // namespace animtest
