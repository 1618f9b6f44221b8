// Sequences of module-made tweens driven by the engine's clock: appends, joins, callbacks,
// timed calls, loops, and the hand-back of a sequence and its tweens when it ends.
#include "framework/Runtime/Tween/Sequences/SequenceManager.hpp"

#include <memory>
#include <string>
#include <vector>

#include "framework/Launcher/FCorvid.hpp"
#include "framework/Runtime/Tween/Tween.hpp"
#include "framework/Runtime/Tween/TweenPool.hpp"
#include "tests/support/framework/framework_fixture.hpp"

namespace CorvidFramework::Core {
namespace {

class SequenceTest : public test::CorvidTest {
 protected:
  void SetUp() override {
    CorvidTest::SetUp();
    BindHost();
    tween = FCorvid::Tween();
  }
  // A one-second value tween that notes when it first runs and when it reaches its end, in
  // frames of 0.25 s counted by `frame`.
  TweenHandle Noted(const std::string& name, float duration = 1) {
    auto started = std::make_shared<bool>(false);
    return tween->ValueTween(0, 1, duration)
        .SetOnUpdate(alder::Action<>([this, name, started] {
          if (*started) return;
          *started = true;
          notes.push_back(name + " starts " + std::to_string(frame));
        }))
        // A value listener outlives a replay (completion listeners do not): it notes every pass.
        .SetOnUpdateFloat(alder::Action<float>([this, name](float v) {
          if (v == 1) notes.push_back(name + " ends " + std::to_string(frame));
        }));
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      ++frame;
      Step(0.25f);
    }
  }
  Tween* tween = nullptr;
  std::vector<std::string> notes;
  int frame = 0;
};

TEST_F(SequenceTest, AppendedTweensRunOneAfterAnotherAndAJoinedOneWithTheLast) {
  Sequence* sequence = SequenceManager::GetSequence();
  sequence->Append(Noted("A"))->Append(Noted("B"))->Join(Noted("C"));
  Frames(9);
  // B and C stand behind A in the module's list: resumed by A's completion, they take their
  // first step in that same tick.
  EXPECT_EQ(notes, (std::vector<std::string>{"A starts 1", "A ends 4", "B starts 4", "C starts 4",
                                             "B ends 7", "C ends 7"}));
}

TEST_F(SequenceTest, AFirstJoinPlaysAtOnceAndAJoinAfterOneAppendWaitsForIt) {
  Sequence* sequence = SequenceManager::GetSequence();
  sequence->Join(Noted("A"));
  Sequence* other = SequenceManager::GetSequence();
  other->Append(Noted("B"))->Join(Noted("C"));
  Frames(8);
  EXPECT_EQ(notes, (std::vector<std::string>{"A starts 1", "B starts 1", "A ends 4", "B ends 4",
                                             "C starts 4", "C ends 7"}));
}

TEST_F(SequenceTest, CallbacksRunAtOnceOnAnEmptySequenceOrWhenTheirTweenCompletes) {
  Sequence* sequence = SequenceManager::GetSequence();
  sequence->Append(alder::Action<>([this] { notes.push_back("at once"); }));
  sequence->Append(Noted("A"));
  sequence->Append(
      alder::Action<>([this] { notes.push_back("after A " + std::to_string(frame)); }));
  Frames(4);
  EXPECT_EQ(notes, (std::vector<std::string>{"at once", "A starts 1", "A ends 4", "after A 4"}));
}

TEST_F(SequenceTest, TimedCallsFireOncePastTheirTimeInTheOrderAdded) {
  Sequence* sequence = SequenceManager::GetSequence();
  sequence->Append(Noted("A", 2));
  sequence->RunAtTime(alder::Action<>([this] { notes.push_back("0.5 " + std::to_string(frame)); }),
                      0.5f);
  sequence->RunAtTime(alder::Action<>([this] { notes.push_back("0.6 " + std::to_string(frame)); }),
                      0.6f);
  sequence->RunAtTime(alder::Action<>([this] { notes.push_back("0.55 " + std::to_string(frame)); }),
                      0.55f);
  Frames(2);
  EXPECT_EQ(notes, std::vector<std::string>{"A starts 1"})
      << "a timer of exactly 0.5 fires nothing";
  Frames(1);
  EXPECT_EQ(notes, (std::vector<std::string>{"A starts 1", "0.5 3", "0.6 3", "0.55 3"}));
}

TEST_F(SequenceTest, SetLoopsCountsReplays) {
  struct Case {
    int loops;
    int stored;
  };
  for (const Case c : {Case{0, 0}, Case{1, 0}, Case{3, 2}, Case{-1, -2}}) {
    Sequence* sequence = SequenceManager::GetSequence();
    EXPECT_EQ(sequence->SetLoops(c.loops)->Loops(), c.stored) << c.loops;
    SequenceManager::KillSequence(sequence);
  }
}

// A sequence holds its tweens live to the end, replays each pass from its first step, runs
// its completion listeners once after the last pass, then hands its tweens and itself back.
TEST_F(SequenceTest, LoopsReplayAtOnceAndTheEndHandsEverythingBack) {
  Sequence* sequence = SequenceManager::GetSequence();
  TweenHandle a = Noted("A");
  TweenHandle b = Noted("B");
  int completed = 0;
  sequence->Append(a)->Append(b)->SetLoops(2)->SetOnComplete(alder::Action<>([&] {
    notes.push_back("sequence ends " + std::to_string(frame));
    ++completed;
  }));
  Frames(17);
  EXPECT_EQ(notes, (std::vector<std::string>{"A starts 1", "A ends 4", "B starts 4", "B ends 7",
                                             "A ends 11", "B ends 14", "sequence ends 14"}))
      << "pass two starts with A at once, in the frame after pass one";
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(a) << "handed back when the sequence ended";
  EXPECT_FALSE(b);
  EXPECT_TRUE(TweenPool::ActiveTweens().empty());
  EXPECT_EQ(TweenPool::FreeCount(typeid(ValueTween)), 2u);
  EXPECT_EQ(SequenceManager::PooledCount(), 1u);

  // The next tween of that kind is a fresh one: not paused, stepped, completed.
  int next = 0;
  tween->ValueTween(0, 1, 0.25f).SetOnComplete(alder::Action<>([&] { ++next; }));
  Frames(1);
  EXPECT_EQ(next, 1);
  // And the sequence taken from the stack behaves as a new one.
  EXPECT_EQ(SequenceManager::GetSequence(), sequence);
  notes.clear();
  sequence->Append(Noted("C"));
  Frames(4);
  EXPECT_EQ(notes, (std::vector<std::string>{"C starts 19", "C ends 22"}));
  EXPECT_EQ(SequenceManager::PooledCount(), 1u);
}

TEST_F(SequenceTest, ASingleTweenSequenceReplaysAtOnce) {
  Sequence* sequence = SequenceManager::GetSequence();
  int passes = 0;
  int completed = 0;
  TweenHandle a = tween->ValueTween(0, 1, 0.5f).SetOnUpdateFloat(alder::Action<float>([&](float v) {
    if (v == 1) ++passes;
  }));
  sequence->Append(a)->SetLoops(3)->SetOnComplete(alder::Action<>([&] { ++completed; }));
  Frames(6);
  EXPECT_EQ(passes, 3);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(a);
}

TEST_F(SequenceTest, TheSequenceStepsOnlyInTheFrameTick) {
  Sequence* sequence = SequenceManager::GetSequence();
  Step(0.05f);  // one frame tick, two fixed steps and one after-frame tick
  EXPECT_FLOAT_EQ(sequence->Timer(), 0.05f);
}

}  // namespace
}  // namespace CorvidFramework::Core
