// The tween module driven through the facade and the engine's clock: stepping in the three
// ticks, delays, events, completion and hand-back, the per-tick stepping rule, stale handles,
// owners, and the factories over transforms.
#include "framework/Runtime/Tween/Tween.hpp"

#include <string>
#include <vector>

#include "engine/core/scene/object_ops.hpp"
#include "framework/Launcher/FCorvid.hpp"
#include "framework/Launcher/GameLauncher.hpp"
#include "framework/Runtime/Tween/TweenPool.hpp"
#include "tests/support/framework/framework_fixture.hpp"

namespace CorvidFramework::Core {
namespace {

using alder::Vector3;

// Starts tweens through the module that the facade returns, moves the clock on by hand with Step,
// and compares values, listener calls and pool contents after the steps. TweenTest binds a host in
// its set-up; TweenLaunchTest leaves that out and lets a GameLauncher component drive the ticks. A
// handle reads as false once its tween has completed or been cancelled, while the pooled object
// behind it may already serve another caller. The active list belongs to the static TweenPool and
// not to the module, so a tween can outlive the module that started it.
class TweenTest : public test::CorvidTest {
 protected:
  void SetUp() override {
    CorvidTest::SetUp();
    BindHost();
    tween = FCorvid::Tween();
  }
  static alder::Transform* MakeTransform(const char* name = "Target") {
    return alder::SceneObject::Create(name)->transform();
  }
  Tween* tween = nullptr;
};

// Counts the steps a tween takes (its onUpdate runs once per running step).
struct StepCount {
  int steps = 0;
  void Step() { ++steps; }
  // The returned action holds the address of this object, so a StepCount has to stay alive and in
  // place for as long as its tween can be stepped.
  alder::Action<> Listener() { return alder::Action<>(this, &StepCount::Step); }
};

TEST_F(TweenTest, AValueTweenReportsEasedValuesAndCompletesOnce) {
  std::vector<float> values;
  int completed = 0;
  TweenHandle handle =
      tween->ValueTween(0, 10, 1)
          .SetOnUpdateFloat(alder::Action<float>([&](float v) { values.push_back(v); }))
          .SetOnComplete(alder::Action<>([&] { ++completed; }));
  // Four steps of 0.25 s fill the one second: 10 x 0.25 = 2.5, then 5, 7.5 and 10. The fifth step
  // finds no tween, so it adds neither a value nor a second completion.
  for (int i = 0; i < 5; ++i) Step(0.25f);
  EXPECT_EQ(values, (std::vector<float>{2.5f, 5, 7.5f, 10}));
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(handle) << "handed back on completion";
  EXPECT_TRUE(TweenPool::ActiveTweens().empty());
  EXPECT_EQ(TweenPool::FreeCount(typeid(ValueTween)), 1u);
}

// The running time tells the clocks apart. A fixed tween takes 2 x 0.02 = 0.04 s from a 0.05 s
// frame, where the other two modes take the whole 0.05 s in one step.
TEST_F(TweenTest, EachModeIsSteppedByItsOwnTickWithThatTicksTime) {
  struct Case {
    UpdateMode mode;
    int steps;      // in one frame of 0.05 s
    float elapsed;  // running time after it
  };
  const Case cases[] = {{UpdateMode::Update, 1, 0.05f},
                        {UpdateMode::LateUpdate, 1, 0.05f},
                        {UpdateMode::FixedUpdate, 2, 0.04f}};  // two fixed steps of 0.02 s
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    StepCount count;
    TweenHandle handle =
        tween->ValueTween(0, 1, 10).SetUpdateMode(c.mode).SetOnUpdate(count.Listener());
    Step(0.05f);
    EXPECT_EQ(count.steps, c.steps);
    EXPECT_FLOAT_EQ(handle.get()->CurrentTime(), c.elapsed);
    tween->CancelTween(handle);
  }
}

// A delay of 0.5 s falls by 0.2 per step to 0.3, 0.1 and -0.1. The 0.1 s by which the third step
// overshoots is dropped, not carried into the running time, so the fourth step starts from 0 and
// gives 0.2.
TEST_F(TweenTest, ADelayOnlyCountsDownAndItsLastStepDoesNotAdvance) {
  TweenHandle handle = tween->ValueTween(0, 1, 1).SetDelay(0.5f);
  const float delays[] = {0.3f, 0.1f, -0.1f};
  for (const float left : delays) {
    Step(0.2f);
    EXPECT_NEAR(handle.get()->Delay(), left, 1e-6f);
    EXPECT_EQ(handle.get()->CurrentTime(), 0.0f);
  }
  Step(0.2f);
  EXPECT_FLOAT_EQ(handle.get()->CurrentTime(), 0.2f);
}

TEST_F(TweenTest, EveryDueEventFiresInItsStepAndOnTheLastStepBeforeCompletion) {
  std::vector<std::string> order;
  auto mark = [&](std::string text) {
    return alder::Action<>([&order, text] { order.push_back(text); });
  };
  TweenHandle handle = tween->ValueTween(0, 1, 1);
  // The events are added out of time order, yet fire by time. The first step reaches 0.25 and
  // takes 0.2 and 0.25, as an event at exactly the reached time counts as due. The next two steps
  // reach 0.5 and 0.75 and find nothing. The last reaches 1.0 and takes 0.8 and 1.0 before the
  // completion runs.
  handle.SetEvent(mark("0.8"), 0.8f)
      .SetEvent(mark("0.2"), 0.2f)
      .SetEvent(mark("0.25"), 0.25f)
      .SetEvent(mark("1.0"), 1.0f)
      .SetOnComplete(mark("complete"));
  Step(0.25f);
  EXPECT_EQ(order, (std::vector<std::string>{"0.2", "0.25"})) << "both due in the first step";
  Step(0.25f);
  Step(0.25f);
  EXPECT_EQ(order.size(), 2u);
  Step(0.25f);
  EXPECT_EQ(order, (std::vector<std::string>{"0.2", "0.25", "0.8", "1.0", "complete"}));
}

// The value listener is added before the plain one but still runs after it, so the order comes
// from the kind of listener and not from the order of the calls. The one completion action is
// added twice and runs twice, as no duplicate is dropped.
TEST_F(TweenTest, OnUpdateRunsBeforeTheValueListenersAndListenersRunAsOftenAsAdded) {
  std::vector<std::string> order;
  auto completed = alder::Action<>([&] { order.push_back("complete"); });
  tween->ValueTween(0, 1, 0.5f)
      .SetOnUpdateFloat(alder::Action<float>([&](float) { order.push_back("value"); }))
      .SetOnUpdate(alder::Action<>([&] { order.push_back("update"); }))
      .SetOnComplete(completed)
      .SetOnComplete(completed);
  Step(0.25f);
  Step(0.25f);
  EXPECT_EQ(order, (std::vector<std::string>{"update", "value", "update", "value", "complete",
                                             "complete"}));
}

TEST_F(TweenTest, AZeroDurationTweenCompletesOnItsFirstStepAfterTheDelay) {
  std::vector<float> values;
  tween->ValueTween(3, 7, 0).SetDelay(0.1f).SetOnUpdateFloat(
      alder::Action<float>([&](float v) { values.push_back(v); }));
  // The first step takes the delay from 0.1 to -0.1 and reports nothing. The second completes the
  // tween and reports the end value 7 without ever reporting 3, and the third finds it gone.
  Step(0.2f);
  EXPECT_TRUE(values.empty());
  Step(0.2f);
  Step(0.2f);
  EXPECT_EQ(values, std::vector<float>{7});
}

// Each tween live when a tick starts, or started during it, is stepped once in that tick,
// whatever the listeners of the tweens before it start, cancel or complete.
TEST_F(TweenTest, EveryTweenIsSteppedOncePerTickWhateverTheListenersDo) {
  struct Case {
    const char* what;
    bool startInCompletion;  // the first tween completes and its completion starts one
    bool cancelAhead;        // the second tween's value listener cancels the first and starts one
  };
  const Case cases[] = {{"a completion that starts a tween", true, false},
                        {"a cancel of an earlier tween with a start", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StepCount first, second, behind, started;
    // At 0.01 s the first tween completes within the 0.1 s step below; at 10 s it stays live until
    // the second tween's listener cancels it.
    TweenHandle a =
        tween->ValueTween(0, 1, c.startInCompletion ? 0.01f : 10).SetOnUpdate(first.Listener());
    TweenHandle b = tween->ValueTween(0, 1, 10).SetOnUpdate(second.Listener());
    TweenHandle d = tween->ValueTween(0, 1, 10).SetOnUpdate(behind.Listener());
    TweenHandle fresh;
    auto start = [&] { fresh = tween->ValueTween(0, 1, 10).SetOnUpdate(started.Listener()); };
    if (c.startInCompletion) a.SetOnComplete(alder::Action<>(start));
    bool once = false;
    if (c.cancelAhead)
      b.SetOnUpdateFloat(alder::Action<float>([&](float) {
        // The listener runs in the second step as well. Without the guard it would start another
        // tween there, which would lose the handle in fresh and bring started to 3 instead of 2.
        if (once) return;
        once = true;
        tween->CancelTween(a);
        start();
      }));
    Step(0.1f);
    EXPECT_EQ(first.steps, 1);
    EXPECT_EQ(second.steps, 1);
    EXPECT_EQ(behind.steps, 1) << "the tween behind is not skipped";
    EXPECT_EQ(started.steps, 1) << "the tween started in the tick is stepped in it, once";
    Step(0.1f);
    EXPECT_EQ(second.steps, 2);
    EXPECT_EQ(behind.steps, 2);
    EXPECT_EQ(started.steps, 2);
    // Counters and listeners end with this pass, so the live tweens are cancelled here. The handle
    // a is stale by now in both cases, and cancelling through it does nothing.
    for (const TweenHandle& h : {a, b, d, fresh}) tween->CancelTween(h);
  }
}

// A tween handed back during a tick leaves its place empty until the tick ends, so the tick
// walks the places as they stood; afterwards the active list is whole again.
TEST_F(TweenTest, CancelsDuringATickSkipTheCancelledAndLeaveTheListWhole) {
  StepCount first, second, third, fourth;
  TweenHandle a = tween->ValueTween(0, 1, 10).SetOnUpdate(first.Listener());
  TweenHandle b = tween->ValueTween(0, 1, 10).SetOnUpdate(second.Listener());
  TweenHandle c = tween->ValueTween(0, 1, 10).SetOnUpdate(third.Listener());
  TweenHandle d = tween->ValueTween(0, 1, 10).SetOnUpdate(fourth.Listener());
  bool once = false;
  // The places are walked as a, b, c, d, so when b's listener runs, a has had its step and c and d
  // have not. The three cancels thus cover a place not yet reached, one already passed and one
  // already emptied.
  b.SetOnUpdateFloat(alder::Action<float>([&](float) {
    if (once) return;
    once = true;
    tween->CancelTween(c);  // behind: not stepped in this tick
    tween->CancelTween(a);  // already stepped
    tween->CancelTween(c);  // a second cancel finds nothing
  }));
  Step(0.1f);
  EXPECT_EQ(first.steps, 1);
  EXPECT_EQ(second.steps, 1);
  EXPECT_EQ(third.steps, 0);
  EXPECT_EQ(fourth.steps, 1) << "the tween after the cancelled one is not skipped";
  EXPECT_EQ(TweenPool::ActiveTweens(), (std::vector<BaseTween*>{b.get(), d.get()}));
  tween->CancelTween(b);
  EXPECT_EQ(TweenPool::ActiveTweens(), std::vector<BaseTween*>{d.get()})
      << "outside a tick a cancel leaves the list at once";
  Step(0.1f);
  EXPECT_EQ(fourth.steps, 2);
  tween->CancelTween(d);
}

// Hand-backs leave room that is taken back later, in one go, moving the running state of the
// tweens still live: each keeps its own state and place in the order, whatever was moved.
TEST_F(TweenTest, ManyHandBacksLeaveTheLiveTweensTheirStateAndOrder) {
  std::vector<int> stepped;
  std::vector<TweenHandle> handles;
  // Each tween gets its own duration, from 1 s to 4.75 s, so state that ended up with the wrong
  // tween would show. The four kept to the end, 3, 7, 11 and 15, have odd numbers and so use
  // EaseInQuad.
  for (int i = 0; i < 16; ++i) {
    handles.push_back(tween->ValueTween(0, 1, 1.0f + 0.25f * static_cast<float>(i))
                          .SetEase(i % 2 ? Ease::EaseInQuad : Ease::Linear)
                          .SetOnUpdateFloat(alder::Action<float>(
                              [&stepped, i](float) { stepped.push_back(i); })));
  }
  Step(0.1f);
  // Three of four go, in a tick (from a listener) and outside one.
  handles[0].SetOnUpdateFloat(alder::Action<float>([&](float) {
    // Runs while tween 0 is being stepped: 1, 2, 4, 5 and 6 go before the tick reaches them, and 3
    // and 7 stay.
    for (int i = 1; i < 8; ++i)
      if (i % 4 != 3) tween->CancelTween(handles[static_cast<std::size_t>(i)]);
  }));
  Step(0.1f);
  // Outside the tick 8, 9, 10, 12, 13 and 14 go, and then tween 0, which leaves four of sixteen.
  for (int i = 8; i < 16; ++i)
    if (i % 4 != 3) tween->CancelTween(handles[static_cast<std::size_t>(i)]);
  tween->CancelTween(handles[0]);
  std::vector<BaseTween*> live;
  for (int i = 3; i < 16; i += 4) {
    const TweenHandle& h = handles[static_cast<std::size_t>(i)];
    ASSERT_TRUE(h) << i;
    live.push_back(h.get());
    EXPECT_FLOAT_EQ(h.get()->Duration(), 1.0f + 0.25f * static_cast<float>(i)) << i;
    EXPECT_FLOAT_EQ(h.get()->CurrentTime(), 0.2f) << i;
    EXPECT_EQ(h.get()->GetEase(), Ease::EaseInQuad) << i;
  }
  EXPECT_EQ(TweenPool::ActiveTweens(), live);
  // A delay can be set on a running tween: 7 keeps the 0.2 s it has run and only counts down in
  // the next step, while the others reach 0.3 s.
  handles[7].SetDelay(0.5f);
  EXPECT_FLOAT_EQ(handles[7].get()->Delay(), 0.5f);
  stepped.clear();
  Step(0.1f);
  EXPECT_EQ(stepped, (std::vector<int>{3, 11, 15})) << "in hand-out order; 7 waits";
  EXPECT_FLOAT_EQ(handles[7].get()->CurrentTime(), 0.2f);
  EXPECT_FLOAT_EQ(handles[15].get()->CurrentTime(), 0.3f);
  for (int i = 3; i < 16; i += 4) tween->CancelTween(handles[static_cast<std::size_t>(i)]);
  EXPECT_TRUE(TweenPool::ActiveTweens().empty());
}

// Everything the last caller gave the object is gone when the pool hands it out again.
TEST_F(TweenTest, AReusedObjectCarriesNothingOfItsLastLife) {
  alder::SceneObject* owner = alder::SceneObject::Create("Owner");
  int oldCalls = 0;
  TweenHandle old = tween->VectorTween(Vector3{0, 0, 0}, Vector3{1, 1, 1}, 1);
  BaseTween* object = old.get();
  old.SetEase(Ease::EaseInQuad)
      .SetUpdateMode(UpdateMode::LateUpdate)
      .SetOwner(owner)
      .SetEvent(alder::Action<>([&] { ++oldCalls; }), 0.5f)
      .SetOnUpdate(alder::Action<>([&] { ++oldCalls; }))
      .SetOnUpdateFloat(alder::Action<float>([&](float) { ++oldCalls; }))
      .SetOnUpdateVector2(alder::Action<alder::Vector2>([&](alder::Vector2) { ++oldCalls; }))
      .SetOnUpdateVector3(alder::Action<Vector3>([&](Vector3) { ++oldCalls; }))
      .SetOnUpdateColor(alder::Action<alder::Color>([&](alder::Color) { ++oldCalls; }))
      .SetOnUpdateQuaternion(
          alder::Action<alder::Quaternion>([&](alder::Quaternion) { ++oldCalls; }));
  object->AddPauseReset(alder::Action<>([&] { ++oldCalls; }));
  tween->CancelTween(old);

  std::vector<Vector3> values;
  TweenHandle fresh = tween->VectorTween(Vector3{0, 0, 0}, Vector3{4, 0, 0}, 1);
  ASSERT_EQ(fresh.get(), object) << "the object just handed back";
  fresh.SetOnUpdateVector3(alder::Action<Vector3>([&](Vector3 v) { values.push_back(v); }));
  BaseTween* reused = fresh.get();
  EXPECT_EQ(reused->GetEase(), Ease::Linear);
  EXPECT_EQ(reused->UpdateMode(), UpdateMode::Update);
  EXPECT_EQ(reused->Owner(), nullptr);
  EXPECT_TRUE(reused->ListedOwners().empty());
  EXPECT_EQ(reused->PendingEventCount(), 0u);
  EXPECT_EQ(reused->CompleteListenerCount(), 3u) << "the built-in one and the module's two";
  fresh.SetIsPause(true).SetIsPause(false);  // no old restart hook
  Step(0.25f);
  Step(0.25f);
  // Linear from 0 to 4 gives 1 at 0.25 s and 2 at 0.5 s. With the old EaseInQuad the values would
  // be 0.25 and 1.
  EXPECT_EQ(values, (std::vector<Vector3>{{1, 0, 0}, {2, 0, 0}})) << "linear, in Update";
  EXPECT_EQ(oldCalls, 0);
  EXPECT_EQ(tween->ConnectionCount(), 0u);
}

TEST_F(TweenTest, TwoTweensCompletingInOneTickBothComplete) {
  int completed = 0;
  tween->ValueTween(0, 1, 0.1f).SetOnComplete(alder::Action<>([&] { ++completed; }));
  tween->ValueTween(0, 1, 0.1f).SetOnComplete(alder::Action<>([&] { ++completed; }));
  Step(0.1f);
  EXPECT_EQ(completed, 2);
}

// A completion listener that starts a tween of the same kind gets the object that just
// completed: the old handle must not reach the new caller's tween.
TEST_F(TweenTest, AStaleHandleDoesNothing) {
  TweenHandle old = tween->ColorTween(alder::Color{0, 0, 0, 1}, alder::Color{1, 1, 1, 1}, 0.1f);
  TweenHandle next;
  old.SetOnComplete(alder::Action<>([&] {
    next = tween->ColorTween(alder::Color{1, 0, 0, 1}, alder::Color{0, 0, 1, 1}, 0.5f);
  }));
  Step(0.1f);
  ASSERT_TRUE(next);
  EXPECT_FALSE(old);
  EXPECT_NE(next.ID(), old.ID());
  int oldListener = 0;
  // All three calls go through the old handle. Had they reached the new tween, the delay of 5 s or
  // the pause would keep it from completing below, and the listener would be counted.
  old.SetDelay(5).SetIsPause(true).SetOnComplete(alder::Action<>([&] { ++oldListener; }));
  tween->CancelTween(old);
  EXPECT_TRUE(next) << "a cancel through the old handle leaves the new tween alone";
  EXPECT_EQ(next.get()->Delay(), 0.0f);
  EXPECT_FALSE(next.get()->IsPause());
  int completed = 0;
  next.SetOnComplete(alder::Action<>([&] { ++completed; }));
  Step(0.3f);
  Step(0.3f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(oldListener, 0);
}

TEST_F(TweenTest, OwnersListOnlyLiveTweensAndCancelByOwnerCancelsThem) {
  alder::SceneObject* owner = alder::SceneObject::Create("Owner");
  int completed = 0;
  TweenHandle shortOne = tween->ValueTween(0, 1, 0.1f).SetOwner(owner);
  TweenHandle longOne = tween->ValueTween(0, 1, 5).SetOwner(owner).SetOnComplete(
      alder::Action<>([&] { ++completed; }));
  ASSERT_NE(tween->ConnectionsOf(owner), nullptr);
  EXPECT_EQ(*tween->ConnectionsOf(owner), (std::vector<int>{shortOne.ID(), longOne.ID()}));
  Step(0.1f);
  EXPECT_EQ(*tween->ConnectionsOf(owner), std::vector<int>{longOne.ID()})
      << "a finished tween's id leaves its owner's list";
  tween->CancelTween(owner);
  EXPECT_FALSE(longOne);
  EXPECT_EQ(tween->ConnectionsOf(owner), nullptr);
  tween->CancelTween(owner);  // a second call finds nothing
  Step(5);
  EXPECT_EQ(completed, 0) << "a cancel runs no completion listener";

  // An owner that is destroyed leaves the map with its tweens.
  alder::SceneObject* gone = alder::SceneObject::Create("Gone");
  tween->ValueTween(0, 1, 0.1f).SetOwner(gone);
  // The owner goes first and the tween ends afterwards, so the entry must be removable when the
  // owner no longer exists.
  alder::DestroyImmediate(gone);
  Step(0.1f);
  EXPECT_EQ(tween->ConnectionCount(), 0u);
  tween->ValueTween(0, 1, 1).SetOwner(nullptr);  // no owner to list it under
  EXPECT_EQ(tween->ConnectionCount(), 0u);
}

TEST_F(TweenTest, AMoveFollowsItsTargetAndEndsWhenEitherTransformIsGone) {
  alder::Transform* mover = MakeTransform("Mover");
  alder::Transform* target = MakeTransform("Goal");
  target->set_position(Vector3{10, 0, 0});
  int completed = 0;
  tween->Move(mover, target, 1).SetOnComplete(alder::Action<>([&] { ++completed; }));
  Step(0.25f);
  Step(0.25f);
  // Moved at the halfway point. A goal read once at the start would end the move at (10, 0, 0);
  // the mover ends at (20, 4, 0), so the target's position is read while the tween runs.
  target->set_position(Vector3{20, 4, 0});
  Step(0.25f);
  Step(0.25f);
  EXPECT_EQ(mover->position(), (Vector3{20, 4, 0})) << "ends exactly on the moved target";
  EXPECT_EQ(completed, 1);

  struct Case {
    const char* what;
    bool destroyMover;
  };
  for (const Case c : {Case{"target", false}, Case{"mover", true}}) {
    SCOPED_TRACE(c.what);
    alder::Transform* m = MakeTransform("Mover2");
    alder::Transform* t = MakeTransform("Goal2");
    t->set_position(Vector3{4, 0, 0});
    int done = 0;
    TweenHandle handle = tween->Move(m, t, 1).SetOnComplete(alder::Action<>([&] { ++done; }));
    Step(0.25f);
    Step(0.25f);
    alder::DestroyImmediate(c.destroyMover ? m->sceneObject() : t->sceneObject());
    Step(0.25f);
    EXPECT_FALSE(handle) << "cancelled at its next step";
    Step(1);
    EXPECT_EQ(done, 0);
    // Half of the way to 4 is 2. The mover's position is read only in the case where the mover
    // still exists.
    if (!c.destroyMover) {
      EXPECT_EQ(m->position(), (Vector3{2, 0, 0})) << "left where it was";
    }
  }
}

TEST_F(TweenTest, ASpeedOfZeroOrLessOrNoDistanceGivesDurationZero) {
  struct Case {
    float from, to, speed;
  };
  // Distance divided by speed has no usable result for a speed of 0 and would be negative for -2;
  // the duration is 0 instead, and the first step reports the end value alone. The third case has
  // no distance to cover, so it ends in its first step too.
  for (const Case c : {Case{0, 1, 0}, Case{0, 1, -2}, Case{3, 3, 1}}) {
    std::vector<float> values;
    tween->ValueTweenAtSpeed(c.from, c.to, c.speed)
        .SetOnUpdateFloat(alder::Action<float>([&](float v) { values.push_back(v); }));
    Step(0.1f);
    EXPECT_EQ(values, std::vector<float>{c.to}) << c.speed;
  }
  alder::Transform* t = MakeTransform();
  TweenHandle scale = tween->ScaleTweenAtSpeed(t, Vector3{3, 1, 1}, 2);
  EXPECT_FLOAT_EQ(scale.get()->Duration(), 1.0f) << "distance 2 at speed 2";
}

TEST_F(TweenTest, AResumedScaleContinuesFromWhereTheTargetStands) {
  alder::Transform* t = MakeTransform();
  TweenHandle handle = tween->ScaleTween(t, Vector3{2, 2, 2}, 1);
  Step(0.25f);
  Step(0.25f);
  EXPECT_EQ(t->localScale(), (Vector3{1.5f, 1.5f, 1.5f}));
  handle.SetIsPause(true);
  Step(0.5f);
  t->set_localScale(Vector3{3, 3, 3});
  handle.SetIsPause(false);
  // Resuming takes the current scale 3 as the new start but keeps the time, which is now 0.75 s: 3
  // + (2 - 3) x 0.75 = 2.25.
  Step(0.25f);
  EXPECT_EQ(t->localScale(), (Vector3{2.25f, 2.25f, 2.25f})) << "from 3 towards 2 at 0.75";
}

TEST_F(TweenTest, GoneTargetsCancelTheTweenExceptForTheAxisScales) {
  int completedAxis = 0;
  int completedScale = 0;
  alder::Transform* a = MakeTransform("Axis");
  alder::Transform* s = MakeTransform("Scale");
  tween->ScaleX(a, 3, 0.5f).SetOnComplete(alder::Action<>([&] { ++completedAxis; }));
  TweenHandle scale =
      tween->ScaleTween(s, Vector3{3, 3, 3}, 0.5f).SetOnComplete(alder::Action<>([&] {
        ++completedScale;
      }));
  Step(0.1f);
  alder::DestroyImmediate(a->sceneObject());
  alder::DestroyImmediate(s->sceneObject());
  Step(0.1f);
  EXPECT_FALSE(scale) << "cancelled by its step writer";
  Step(0.5f);
  EXPECT_EQ(completedAxis, 1) << "runs to its end without writing";
  EXPECT_EQ(completedScale, 0);
}

TEST_F(TweenTest, RotationsAndMovesToAPointWriteTheWorldValues) {
  alder::Transform* t = MakeTransform();
  tween->RotateTween(t, Vector3{0, 0, 1}, 90, 0.2f);
  // Both tweens run on the same transform. At half time the quadratic ease gives 0.5 x 0.5 = 0.25,
  // and 5 x 0.25 = 1.25; the next step ends both.
  tween->Move(t, Vector3{0, 5, 0}, 0.2f).SetEase(Ease::EaseInQuad);
  Step(0.1f);
  EXPECT_NEAR(t->position().y, 1.25f, 1e-5f);
  Step(0.1f);
  EXPECT_NEAR(t->eulerAngles().z, 90, 1e-3f);
  EXPECT_EQ(t->position(), (Vector3{0, 5, 0}));
}

TEST_F(TweenTest, TerminationKeepsTheTweensForTheNextModule) {
  TweenHandle handle = tween->ValueTween(0, 1, 1);
  // The running tweens are held by the pool and not by the module, so they stay. The fixture's own
  // pointer names the destroyed module from here on, so the test goes on through the one the
  // facade returns next.
  ModuleCenter::DestroyModule<Tween>();
  Tween* again = FCorvid::Tween();
  ASSERT_NE(again, nullptr);
  Step(0.25f);
  EXPECT_FLOAT_EQ(handle.get()->CurrentTime(), 0.25f) << "stepped by the module made since";
}

class TweenLaunchTest : public test::CorvidTest {};

TEST_F(TweenLaunchTest, AfterTheLaunchTheThreeTicksStepTheFacadesTweens) {
  alder::SceneObject::Create("GameLauncher")->AddComponent<GameLauncher>();
  Step(0.02f);  // the launch sequence, and one fixed step before any tween
  ASSERT_EQ(FCorvid::Tween(), ModuleCenter::GetModule<Tween>());
  // Indexed by the number behind each mode, so the checks below rely on Update being 0, LateUpdate
  // 1 and FixedUpdate 2.
  int steps[3] = {0, 0, 0};
  for (const UpdateMode mode :
       {UpdateMode::Update, UpdateMode::LateUpdate, UpdateMode::FixedUpdate})
    FCorvid::Tween()->ValueTween(0, 1, 10).SetUpdateMode(mode).SetOnUpdate(
        alder::Action<>([&steps, mode] { ++steps[static_cast<int>(mode)]; }));
  Step(0.05f);
  EXPECT_EQ(steps[0], 1);
  EXPECT_EQ(steps[1], 1);
  EXPECT_EQ(steps[2], 2);
}

}  // namespace
}  // namespace CorvidFramework::Core
