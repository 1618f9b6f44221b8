/*
 * Steps the engine one frame at a time and compares the frame numbers at which timer callbacks ran
 * with the expected ones. StepFrame keeps three things together: the frame counter, a wall clock
 * set by the test, and the engine update that ticks the timer module. Callbacks append the current
 * frame number to journals that the tests read afterwards. The table-driven cases cover step,
 * delay and repeat count; the others cover removal, dead owners, changes made from callbacks, ids,
 * allocation and clocks. The focus tests add the message module, through which focus changes reach
 * the timers.
 */
#include "framework/Runtime/Timer/TimerManager.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/base/datetime.hpp"
#include "engine/core/loop/engine.hpp"
#include "engine/core/loop/time.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "framework/Runtime/Event/MessageEvent.hpp"
#include "framework/Runtime/Event/MessageManager.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"
#include "tests/support/allocation_counter.hpp"
#include "tests/support/framework/framework_fixture.hpp"

namespace CorvidFramework::test {
namespace {

using Core::ModuleCenter;
using Core::TimerManager;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The timer module ticked by a bound host, a wall clock the test moves by hand, and a journal of
// the frames at which callbacks ran.
class TimerManagerTest : public CorvidTest {
 protected:
  // The clock override is installed before the module is created, because GetTime counts from the
  // module's start. Clearing the log last drops setup messages, so tests can expect an exact
  // number of entries.
  void SetUp() override {
    CorvidTest::SetUp();
    alder::DateTime::SetClockOverride([this] {
      return alder::DateTime::UnixEpochTicks + nowMs * alder::TimeSpan::TicksPerMillisecond;
    });
    BindHost();
    timers = ModuleCenter::CreateModule<TimerManager>();
    owner = alder::SceneObject::Create("owner");
    log.Clear();
  }

  void Run(const std::vector<float>& steps) {
    for (float dt : steps) StepFrame(dt);
  }
  // The wall clock goes along with the frames.
  void StepFrame(float dt = 0.25f) {
    // Counted before the engine steps, so a callback running inside the first update records frame
    // 1, not 0.
    ++frame;
    // The cast cuts off fractions of a millisecond; the usual 0.25 s frame adds exactly 250.
    nowMs += static_cast<std::int64_t>(dt * 1000);
    alder::Engine::Instance().Step(dt);
  }
  void RunFrames(int frames, float dt = 0.25f) {
    for (int i = 0; i < frames; ++i) StepFrame(dt);
  }

  // Reads the counter when the callback fires, not when the timer is added. The closure holds the
  // fixture's address, so it must not outlive the test.
  alder::Action<> NoteSecond() {
    return [this] { secondFrames.push_back(frame); };
  }
  alder::Action<> NoteComplete() {
    return [this] { completeFrames.push_back(frame); };
  }

  std::int64_t nowMs = 1'767'225'600'000;  // 2026-01-01 00:00:00 UTC
  int frame = 0;
  std::vector<int> secondFrames;
  std::vector<int> completeFrames;
  TimerManager* timers = nullptr;
  // Timers are tied to this object: once it is destroyed, those that name it as owner are dropped.
  alder::SceneObject* owner = nullptr;
};

// Step and delay are seconds for a second timer and updates for a frame timer. Field is the number
// of firings: 0 and 1 both mean one, and -1 means without end, so OnComplete never runs.
struct FiringCase {
  const char* name;
  bool frameTimer;
  float step;
  float delay;
  int field;
  std::vector<float> frames;  // the length of each frame, in seconds
  std::vector<int> onSecond;  // frames (from 1) at which OnSecond ran
  std::vector<int> onComplete;
};

std::ostream& operator<<(std::ostream& out, const FiringCase& c) { return out << c.name; }

std::vector<float> Repeat(int count, float dt) {
  return std::vector<float>(static_cast<std::size_t>(count), dt);
}

class TimerFiringTest : public TimerManagerTest,
                        public ::testing::WithParamInterface<FiringCase> {};

TEST_P(TimerFiringTest, FiresAtTheExpectedFrames) {
  const FiringCase& c = GetParam();
  // Must precede the run: a case with a 3 s frame would otherwise reach the timers with a
  // shortened frame and fire at other times.
  alder::Time::set_maximumDeltaTime(5.0f);  // let a long frame through unclamped
  if (c.frameTimer)
    timers->AddTimerFrame(owner, c.step, c.delay, c.field, NoteSecond(), NoteComplete());
  else
    timers->AddTimer(owner, c.step, c.delay, c.field, NoteSecond(), NoteComplete());

  Run(c.frames);

  // Both journals are compared whole, so a missing, extra or early firing fails. Completion falls
  // in the same frame as the last firing.
  EXPECT_EQ(secondFrames, c.onSecond);
  EXPECT_EQ(completeFrames, c.onComplete);
  EXPECT_EQ(log.Count(), 0u);
}

// With 0.25 s frames and a step of 1 s, four frames separate firings: 1, 5, 9. A 2.5 s delay on
// 0.5 s frames runs out at frame 5, and later firings count from there: 7, 9. In the long-frame
// case frame 2 brings 3 s, three steps' worth, paid one per update in frames 2, 3 and 4.
INSTANTIATE_TEST_SUITE_P(
    Timers, TimerFiringTest,
    ::testing::Values(
        FiringCase{
            "field 0 fires once at the first update", false, 1, 0, 0, Repeat(12, 0.25f), {1}, {1}},
        FiringCase{"field 1 is field 0", false, 1, 0, 1, Repeat(12, 0.25f), {1}, {1}},
        FiringCase{"field 3 fires three times a second apart",
                   false,
                   1,
                   0,
                   3,
                   Repeat(12, 0.25f),
                   {1, 5, 9},
                   {9}},
        FiringCase{
            "a negative field never completes", false, 1, 0, -1, Repeat(8, 0.5f), {1, 3, 5, 7}, {}},
        FiringCase{
            "step 0 fires every frame", false, 0, 0, -1, Repeat(5, 0.25f), {1, 2, 3, 4, 5}, {}},
        FiringCase{"steps count from the update the delay ran out",
                   false,
                   1,
                   2.5f,
                   3,
                   Repeat(10, 0.5f),
                   {5, 7, 9},
                   {9}},
        FiringCase{"a 3 s frame is worked off one step per update",
                   false,
                   1,
                   0,
                   -1,
                   {0.25f, 3, 0.25f, 0.25f, 0.25f},
                   {1, 2, 3, 4},
                   {}},
        FiringCase{"a frame timer counts updates", true, 2, 1, 2, Repeat(5, 0.25f), {1, 3}, {3}},
        FiringCase{"a frame timer ignores the frame's length",
                   true,
                   1,
                   0,
                   3,
                   {3, 0.01f, 0.5f, 0.2f},
                   {1, 2, 3},
                   {3}}));

TEST_F(TimerManagerTest, ATimeScaleOfZeroHoldsSecondTimersButNotFrameTimers) {
  std::vector<int> frameTimerFrames;
  timers->AddTimer(owner, 1, 0.5f, -1, NoteSecond());
  timers->AddTimerFrame(owner, 1, 0, -1, [&] { frameTimerFrames.push_back(frame); });

  alder::Time::set_timeScale(0);
  RunFrames(4);
  EXPECT_THAT(secondFrames, IsEmpty());
  EXPECT_THAT(frameTimerFrames, ElementsAre(1, 2, 3, 4));

  alder::Time::set_timeScale(1);
  RunFrames(2);
  EXPECT_THAT(secondFrames, ElementsAre(6));
}

TEST_F(TimerManagerTest, ARemovedTimerFiresNoMore) {
  // Declared ahead of the call because the callback captures it by reference. It fires in a later
  // update, by which time the returned id has been assigned.
  int id = 0;
  id = timers->AddTimer(
      owner, 1, 0, 3,
      [&] {
        secondFrames.push_back(frame);
        timers->RemoveTimer(id);
      },
      NoteComplete());
  const int pending =
      timers->AddTimer(owner, 1, 0, 0, [] { ADD_FAILURE() << "removed before it started"; });
  timers->RemoveTimer(pending);
  timers->RemoveTimer(12345);  // unknown: ignored

  // Sixteen frames are 4 s, enough for the firings at 1, 5 and 9 had the timer stayed. Removal
  // also cancels completion, so only frame 1 is recorded.
  RunFrames(16);

  EXPECT_THAT(secondFrames, ElementsAre(1));
  EXPECT_THAT(completeFrames, IsEmpty());
}

// A null owner drops the timer at once, and a destroyed scene object drops it before its delay
// ends. A pointer to an ordinary object cannot be seen to die, so that timer fires as usual.
TEST_F(TimerManagerTest, ATimerWithoutALiveOwnerIsDroppedWithoutFiring) {
  struct PlainOwner {
  } plainOwner;
  std::vector<std::string> fired;
  timers->AddTimer(
      owner, 1, 1, 0, [&] { fired.push_back("destroyed owner"); },
      [&] { fired.push_back("destroyed owner completed"); });
  timers->AddTimer(nullptr, 1, 0, 0, [&] { fired.push_back("no owner"); });
  timers->AddTimer(&plainOwner, 1, 1, 0, [&] { fired.push_back("plain owner"); });

  // One frame uses up only 0.25 s of the 1 s delay, so the owner dies while its timer is still
  // waiting.
  StepFrame();
  alder::DestroyImmediate(owner);
  RunFrames(8);

  EXPECT_THAT(fired, ElementsAre("plain owner"));
}

TEST_F(TimerManagerTest, ATimerAddedByACallbackStartsAtTheNextUpdate) {
  // The outer timer fires at frame 1 and adds the inner one, which has no delay but still waits
  // for frame 2. A callback that keeps adding timers therefore cannot trap an update in an endless
  // walk.
  timers->AddTimer(owner, 1, 0, 0, [&] { timers->AddTimer(owner, 1, 0, 0, NoteSecond()); });
  RunFrames(3);
  EXPECT_THAT(secondFrames, ElementsAre(2));
}

TEST_F(TimerManagerTest, TimersFireInTheOrderTheyWereAdded) {
  std::vector<int> order;
  std::vector<int> ids;
  for (int i = 0; i < 50; ++i)
    ids.push_back(timers->AddTimer(owner, 0, 0, -1, [&order, i] { order.push_back(i); }));
  StepFrame();
  std::vector<int> expected;
  for (int i = 0; i < 50; ++i) expected.push_back(i);
  EXPECT_EQ(order, expected);

  // Most of them dropped, which closes up the gaps they leave, then one more added: the rest
  // keep their order, the newcomer comes last, and ids still name the right timers.
  for (int i = 0; i < 50; ++i)
    if (i % 10 != 0) timers->RemoveTimer(ids[static_cast<std::size_t>(i)]);
  timers->AddTimer(owner, 0, 0, -1, [&order] { order.push_back(99); });
  StepFrame();
  // Removed by an id handed out before the gaps closed: the timer has moved since, so this checks
  // that ids follow their timers.
  timers->RemoveTimer(ids[20]);
  StepFrame();
  // Discards the entries of the earlier frames, so only the final order is compared: 0, 10, 30,
  // 40, then 99.
  order.clear();
  StepFrame();
  EXPECT_THAT(order, ElementsAre(0, 10, 30, 40, 99));
}

// Every timer fires at every update; the callbacks change the set of timers as they run.
TEST_F(TimerManagerTest, CallbacksThatAddAndRemoveTimersNeitherSkipNorRepeatOne) {
  std::vector<std::string> fired;
  std::vector<std::string> completed;
  // All five slots are filled before the first frame, so a callback can look up the id of a timer
  // added after its own.
  std::vector<int> id(5);
  const auto note = [&](const char* name) { fired.push_back(std::to_string(frame) + name); };
  id[0] = timers->AddTimer(owner, 0, 0, -1, [&] {
    note("A");
    timers->RemoveTimer(id[2]);  // later in this walk: it does not fire now
    timers->AddTimer(
        owner, 0, 0, 2, [&] { note("F"); }, [&] { completed.push_back("F"); });
  });
  id[1] = timers->AddTimer(owner, 0, 0, -1, [&] {
    note("B");
    timers->RemoveTimer(id[1]);  // itself
  });
  id[2] = timers->AddTimer(owner, 0, 0, -1, [&] { note("C"); });
  id[3] = timers->AddTimer(owner, 0, 0, -1, [&] {
    note("D");
    timers->RemoveTimer(id[0]);  // earlier in this walk: it already fired
  });
  id[4] = timers->AddTimer(
      owner, 0, 0, 3, [&] { note("E"); },
      [&] {
        completed.push_back("E");
        timers->RemoveTimer(id[4]);  // itself, as it completes
      });

  RunFrames(4);

  // Frame 1: A removes C before its turn and adds F, B removes itself, D removes A, which has
  // already fired. F joins at frame 2. E's third and F's second firing fall in frame 3, which
  // leaves D alone in frame 4.
  EXPECT_THAT(fired, ElementsAre("1A", "1B", "1D", "1E",  //
                                 "2D", "2E", "2F",        //
                                 "3D", "3E", "3F",        //
                                 "4D"));
  // Both complete in frame 3, E first because it was added earlier. Removing its own id during
  // completion does it no harm.
  EXPECT_THAT(completed, ElementsAre("E", "F"));
}

TEST_F(TimerManagerTest, ATakenIdIsNeverGivenAgain) {
  // The first timer takes 7. The second draws 7, 7, 9 and keeps 9. The third draws 9, 7, 11 and
  // keeps 11, since the two earlier timers are still running.
  std::vector<int> draws{7, 7, 7, 9, 9, 7, 11};
  std::size_t next = 0;
  timers->SetIdSourceForTests([&] { return draws.at(next++); });

  const int first = timers->AddTimer(owner, 1, 0, -1, NoteSecond());
  const int second = timers->AddTimer(owner, 1, 0, -1, NoteSecond());
  StepFrame();
  const int third = timers->AddTimer(owner, 1, 0, -1, NoteSecond());
  StepFrame();

  EXPECT_EQ(first, 7);
  EXPECT_EQ(second, 9);
  EXPECT_EQ(third, 11);
  // Two firings in frame 1 and one in frame 2: the third timer was added after the first update
  // and replaced neither of the others.
  EXPECT_THAT(secondFrames, ElementsAre(1, 1, 2));
}

TEST_F(TimerManagerTest, UpdatesAllocateNothingOnceTimersRun) {
  int fired = 0;
  for (int i = 0; i < 200; ++i)
    timers->AddTimer(owner, 0.5f, static_cast<float>(i % 4) / 4, -1, [&] { ++fired; });
  for (int i = 0; i < 20; ++i) timers->AddTimerFrame(owner, 2, 0, 50, [&] { ++fired; });
  // Eight frames (2 s) take each timer past its delay of at most 0.75 s and let buffers grow
  // before counting begins.
  RunFrames(8);
  // The frame timers fire at 1, 3 and so on, reaching their 50th firing at frame 99. That lies
  // inside the measured frames 9 to 108, so finishing a timer is covered too.
  EXPECT_EQ(alder::test::AllocationsDuring([&] { RunFrames(100); }), 0);
  // Guards against passing because nothing ran: 200 timers firing every second frame give about
  // 100 firings per frame.
  EXPECT_GT(fired, 10'000);
}

TEST_F(TimerManagerTest, ClocksFollowTheWallClock) {
  EXPECT_EQ(timers->GetLocalTime(), nowMs);
  nowMs += 1234;
  EXPECT_EQ(timers->GetTime(), 1234);
  EXPECT_EQ(timers->GetServerTime(), 1234);  // before any server time: time since start

  // Sets a base that then advances with the wall clock: 5,000,000 plus 250 ms. The later call with
  // 0 is ignored and leaves the running value in place.
  timers->SetServerTime(5'000'000);
  nowMs += 250;
  EXPECT_EQ(timers->GetServerTime(), 5'000'250);
  timers->SetServerTime(0);
  EXPECT_EQ(timers->GetServerTime(), 5'000'250);
}

// Focus changes reach the timers through the message bus once tracking is switched on.
class TimerFocusTest : public TimerManagerTest {
 protected:
  void SetUp() override {
    TimerManagerTest::SetUp();
    // The listeners are registered with this module, so it has to exist before a test calls
    // AddListenerApplicationFocus.
    ModuleCenter::CreateModule<Core::MessageManager>();
    log.Clear();
  }
  void Away(std::int64_t milliseconds) {
    alder::Engine::Instance().SimulateFocus(false);
    RunFrames(8);  // timers stand still meanwhile
    // The eight frames have already moved the clock by 2000 ms, so that part is taken off:
    // Away(4500) adds 2500 here. The argument should be at least 2000, or the clock would run
    // backwards.
    nowMs += milliseconds - 8 * 250;
    alder::Engine::Instance().SimulateFocus(true);
  }
};

TEST_F(TimerFocusTest, TimeAwayIsChargedInWholeSeconds) {
  timers->AddListenerApplicationFocus();
  timers->AddTimer(owner, 1, 0, 10, NoteSecond(), NoteComplete());
  StepFrame();

  Away(4500);
  RunFrames(40);

  // One firing before leaving, four whole seconds charged out of 4.5, and five firings afterwards:
  // 10 - 4 = 6 recorded.
  EXPECT_EQ(secondFrames.size(), 6u);  // 4 of its 10 firings went by while away
  ASSERT_EQ(completeFrames.size(), 1u);
  EXPECT_EQ(completeFrames[0], secondFrames.back());
}

TEST_F(TimerFocusTest, ATimerOutlastedByTheAbsenceCompletesWithoutFiring) {
  timers->AddListenerApplicationFocus();
  timers->AddTimer(owner, 1, 0, 10, NoteSecond(), NoteComplete());
  StepFrame();

  Away(12'000);
  // Checked before any further frame runs: completion happens on the return of focus itself.
  // Twelve seconds exceed the nine firings still due.
  EXPECT_THAT(completeFrames, ElementsAre(frame));
  RunFrames(40);

  EXPECT_THAT(secondFrames, ElementsAre(1));
  // The forty later frames must neither complete the timer again nor fire it.
  EXPECT_EQ(completeFrames.size(), 1u);
}

TEST_F(TimerFocusTest, WithoutTrackingFocusChangesDoNotStopTimers) {
  timers->AddTimer(owner, 1, 0, -1, NoteSecond());
  StepFrame();
  alder::Engine::Instance().SimulateFocus(false);
  RunFrames(4);
  // The next firing comes four frames after the first although focus is lost, because the timers
  // hear of focus only after AddListenerApplicationFocus.
  EXPECT_THAT(secondFrames, ElementsAre(1, 5));
}

TEST_F(TimerFocusTest, TerminationTakesBackTheFocusListeners) {
  timers->AddListenerApplicationFocus();
  ASSERT_TRUE(ModuleCenter::DestroyModule<TimerManager>());
  log.Clear();

  // Both ids are left with empty lists: a dispatch calls nothing and says nothing, a removal
  // finds nothing to remove.
  alder::Engine::Instance().SimulateFocus(false);
  // A listener left behind would be called on a destroyed module here.
  EXPECT_EQ(log.Count(), 0u);
  const Core::MessageCallback unknown([] {});
  Core::MessageManager::Instance()->RemoveEventListener(Core::MessageEvent::ApplicationFocus,
                                                        unknown, nullptr);
  // Removing an unknown callback logs this line, with the event id and the callback's name. The
  // test's clock stands still meanwhile, so the timestamp can be matched exactly as well.
  const std::string line =
      "函数不存在：【10001】【" + Core::detail::CallbackMethodName(unknown) + "】";
  EXPECT_THAT(log.Texts(alder::LogType::Log),
              ElementsAre("<color=#00FFFF>" + alder::DateTime::Now().ToString() +
                          "[事件日志]</color>" + line));
  EXPECT_EQ(TimerManager::Instance(), nullptr);
}

}  // namespace
}  // namespace CorvidFramework::test
