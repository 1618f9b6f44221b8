// A storm of random starts, cancels, pauses, owner and target deaths, and listeners that start
// and cancel tweens mid-tick, checked at every tick against a plain model of each hand-out:
// its delay and time counted down with the same float steps, the tick it was last stepped in,
// and its completions.
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "engine/core/loop/time.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "framework/Launcher/FCorvid.hpp"
#include "framework/Runtime/Tween/Tween.hpp"
#include "framework/Runtime/Tween/TweenPool.hpp"
#include "tests/support/framework/framework_fixture.hpp"

namespace CorvidFramework::Core {
namespace {

using alder::Vector3;

constexpr int kModes = 3;
constexpr UpdateMode kModeOf[kModes] = {UpdateMode::Update, UpdateMode::LateUpdate,
                                        UpdateMode::FixedUpdate};

class TweenStormTest : public test::CorvidTest {
 protected:
  // One hand-out as the model sees it.
  struct Record {
    TweenHandle handle;
    int mode = 0;
    float delay = 0;
    float duration = 0;
    float time = 0;
    bool live = true;
    bool paused = false;
    bool doomed = false;  // its target is gone: it must end at its next running step
    int owner = -1;
    int target = -1;
    int eligibleTick = -1;  // the tick that must step it
    int lastStepTick = -1;
    int completions = 0;
    int completeTick = -1;
  };

  void SetUp() override {
    CorvidTest::SetUp();
    BindHost();
    tween = FCorvid::Tween();
  }

  // Named in a failure only: a trace per check would cost more than the storm.
  std::string Where(int i) const {
    return "record " + std::to_string(i) + ", tick " + std::to_string(tick);
  }

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
  bool Chance(int percent) { return Pick(100) < percent; }

  // A tween first in hand-out order that never ends: its onUpdate opens its mode's tick.
  void StartSentinels() {
    for (int m = 0; m < kModes; ++m)
      sentinels.push_back(tween->ValueTween(0, 1, 1e9f)
                              .SetUpdateMode(kModeOf[m])
                              .SetOnUpdate(alder::Action<>([this, m] { OpenTick(m); })));
  }

  void OpenTick(int mode) {
    CloseTick();
    tickOpen = true;
    tickMode = mode;
    ++tick;
    tickDelta = alder::Time::deltaTime();
    for (const int i : live)
      if (records[i].live && records[i].mode == mode) records[i].eligibleTick = tick;
  }

  // Steps the model of every tween the closing tick had to step and checks the tween agrees.
  void CloseTick() {
    if (!tickOpen) return;
    tickOpen = false;
    for (const int i : live) {
      Record& r = records[i];
      if (r.eligibleTick != tick) continue;
      if (r.completions > 0) {
        if (r.completeTick != tick) continue;
        EXPECT_LE(r.delay, 0) << "completed in its delay: " << Where(i);
        r.time += tickDelta;
        EXPECT_LE(r.duration, r.time) << "completed early: " << Where(i);
        EXPECT_FALSE(r.doomed) << "a tween whose target is gone completed: " << Where(i);
        continue;
      }
      if (!r.live) continue;  // cancelled in this tick, before or after its step
      if (r.paused) {
        EXPECT_NE(r.lastStepTick, tick) << "stepped while paused: " << Where(i);
        EXPECT_TRUE(r.handle) << Where(i);
        continue;
      }
      if (r.delay > 0) {
        r.delay -= tickDelta;
        EXPECT_NE(r.lastStepTick, tick) << "onUpdate ran in its delay: " << Where(i);
        EXPECT_TRUE(r.handle) << Where(i);
        continue;
      }
      if (r.doomed) {
        EXPECT_FALSE(r.handle) << "its target is gone, yet it runs on: " << Where(i);
        r.live = false;
        continue;
      }
      EXPECT_EQ(r.lastStepTick, tick) << "skipped: " << Where(i);
      r.time += tickDelta;
      EXPECT_GT(r.duration, r.time) << "due, but not completed: " << Where(i);
      EXPECT_TRUE(r.handle) << Where(i);
    }
    std::erase_if(live, [this](int i) { return !records[i].live; });
  }

  void OnStep(int i) {
    Record& r = records[i];
    EXPECT_TRUE(r.live) << "stepped after its end: " << Where(i);
    EXPECT_TRUE(tickOpen && tickMode == r.mode) << "stepped outside its mode's tick: " << Where(i);
    EXPECT_EQ(r.eligibleTick, tick) << "stepped by a tick it was not live for: " << Where(i);
    EXPECT_NE(r.lastStepTick, tick) << "stepped twice in one tick: " << Where(i);
    r.lastStepTick = tick;
    ++steps;
    if (Chance(3)) {
      Cancel(i);  // itself
      return;
    }
    ListenerChurn();
  }

  void OnComplete(int i) {
    Record& r = records[i];
    EXPECT_TRUE(r.live) << "completed after its end: " << Where(i);
    EXPECT_EQ(r.completions++, 0) << "completed twice: " << Where(i);
    EXPECT_EQ(r.lastStepTick, tick) << "its completing step ran no onUpdate: " << Where(i);
    EXPECT_FALSE(r.handle) << "handed back before the caller's listeners: " << Where(i);
    r.live = false;
    r.completeTick = tick;
    ++completions;
    ListenerChurn();
  }

  void ListenerChurn() {
    if (Chance(8) && live.size() < kMaxLive) Start();
    if (Chance(5)) CancelRandom();
    if (Chance(2)) CancelByOwner();
  }

  void Start() {
    static constexpr float kDurations[] = {0,    0.005f, 0.02f, 0.03f, 0.05f,
                                           0.1f, 0.25f,  0.6f,  1.5f,  4.0f};
    static constexpr float kDelays[] = {0, 0, 0, 0.01f, 0.04f, 0.15f};
    const int i = static_cast<int>(records.size());
    Record& r = records.emplace_back();
    r.mode = Pick(kModes);
    r.duration = kDurations[Pick(10)];
    r.delay = kDelays[Pick(6)];
    const int kind = Pick(10);
    if (kind < 3 && !targets.empty()) {
      r.target = Pick(static_cast<int>(targets.size()));
      alder::Transform* t = targets[r.target];
      r.handle = kind == 0   ? tween->ScaleTween(t, Vector3{2, 2, 2}, r.duration)
                 : kind == 1 ? tween->RotateTween(t, Vector3{0, 0, 90}, r.duration)
                             : tween->Move(t, Vector3{0, 5, 0}, r.duration);
    } else if (kind == 3) {
      r.handle = tween->VectorTween(alder::Vector2{0, 0}, alder::Vector2{1, 2}, r.duration);
    } else if (kind == 4) {
      r.handle = tween->ColorTween(alder::Color{0, 0, 0, 1}, alder::Color{1, 1, 1, 1}, r.duration);
    } else {
      r.handle = tween->ValueTween(0, 1, r.duration).SetEase(static_cast<Ease>(Pick(32)));
    }
    r.handle.SetUpdateMode(kModeOf[r.mode])
        .SetDelay(r.delay)
        .SetOnUpdate(alder::Action<>([this, i] { OnStep(i); }))
        .SetOnComplete(alder::Action<>([this, i] { OnComplete(i); }));
    if (!owners.empty() && Chance(30)) {
      r.owner = Pick(static_cast<int>(owners.size()));
      r.handle.SetOwner(owners[r.owner]);
      r.owner = ownerIds[r.owner];
    }
    if (tickOpen && tickMode == r.mode) r.eligibleTick = tick;
    live.push_back(i);
  }

  // Any record, live or not: a stale handle must test false and its cancel do nothing.
  void Cancel(int i) {
    Record& r = records[i];
    if (!r.live) {
      EXPECT_FALSE(r.handle) << "over, its handle is not: " << Where(i);
    }
    tween->CancelTween(r.handle);
    r.live = false;
  }

  void CancelRandom() {
    if (records.empty()) return;
    if (!live.empty() && Chance(70)) {
      Cancel(live[Pick(static_cast<int>(live.size()))]);
    } else {
      Cancel(Pick(static_cast<int>(records.size())));
    }
  }

  void CancelByOwner() {
    if (owners.empty()) return;
    const int o = Pick(static_cast<int>(owners.size()));
    tween->CancelTween(owners[o]);
    for (const int i : live)
      if (records[i].owner == ownerIds[o]) records[i].live = false;
  }

  // Operations between frames, outside every tick.
  void Outside() {
    const int op = Pick(100);
    if (op < 40) {
      if (live.size() < kMaxLive) Start();
    } else if (op < 55) {
      CancelRandom();
    } else if (op < 60) {
      CancelByOwner();
    } else if (op < 75) {
      if (live.empty()) return;
      Record& r = records[live[Pick(static_cast<int>(live.size()))]];
      if (!r.live) return;
      r.paused = !r.paused;
      r.handle.SetIsPause(r.paused);
    } else if (op < 80) {
      // A stale handle's setters reach nothing, even when its object has been handed out again.
      if (records.empty()) return;
      Record& r = records[Pick(static_cast<int>(records.size()))];
      if (r.live) return;
      EXPECT_FALSE(r.handle);
      r.handle.SetIsPause(true).SetDelay(5).SetUpdateMode(UpdateMode::LateUpdate);
    } else if (op < 86) {
      owners.push_back(alder::SceneObject::Create("Owner"));
      ownerIds.push_back(nextOwnerId++);
    } else if (op < 90) {
      // A destroyed owner's tweens run on; it can no longer be named in a cancel.
      if (owners.empty()) return;
      const int o = Pick(static_cast<int>(owners.size()));
      alder::DestroyImmediate(owners[o]);
      owners.erase(owners.begin() + o);
      ownerIds.erase(ownerIds.begin() + o);
    } else if (op < 95) {
      targets.push_back(alder::SceneObject::Create("Target")->transform());
    } else {
      if (targets.empty()) return;
      const int t = Pick(static_cast<int>(targets.size()));
      alder::DestroyImmediate(targets[t]->sceneObject());
      for (Record& r : records) {
        if (r.target == t) {
          r.doomed = true;
          r.target = -1;
        } else if (r.target > t) {
          --r.target;
        }
      }
      targets.erase(targets.begin() + t);
    }
  }

  void Storm(std::uint32_t seed, int frames) {
    rng.seed(seed);
    StartSentinels();
    static constexpr float kFrames[] = {0.016f, 0.02f, 0.033f, 0.05f, 0.007f};
    for (int f = 0; f < frames; ++f) {
      const int ops = Pick(12);
      for (int k = 0; k < ops; ++k) Outside();
      Step(kFrames[Pick(5)]);
      CloseTick();
      std::size_t liveCount = live.size();
      for (const int i : live)
        if (!records[i].live) --liveCount;
      ASSERT_EQ(TweenPool::ActiveTweens().size(), liveCount + sentinels.size())
          << "frame " << f << ": the active list holds exactly the live tweens";
      if (HasFailure()) return;
    }
    for (const int i : live) Cancel(i);
    for (const TweenHandle& s : sentinels) tween->CancelTween(s);
    EXPECT_TRUE(TweenPool::ActiveTweens().empty());
    for (alder::SceneObject* o : owners) alder::DestroyImmediate(o);
    Step(0.02f);
    EXPECT_EQ(tween->ConnectionCount(), 0u);
  }

  static constexpr std::size_t kMaxLive = 160;
  Tween* tween = nullptr;
  std::mt19937 rng;
  std::deque<Record> records;
  std::vector<int> live;  // indices of records live at the last tick's end, or started since
  std::vector<TweenHandle> sentinels;
  std::vector<alder::SceneObject*> owners;
  std::vector<int> ownerIds;  // names an owner in the records, so a reused address is not it
  int nextOwnerId = 0;
  std::vector<alder::Transform*> targets;
  bool tickOpen = false;
  int tickMode = 0;
  int tick = 0;
  float tickDelta = 0;
  int steps = 0;
  int completions = 0;
};

TEST_F(TweenStormTest, RandomOperationsAgreeWithTheModelAtEveryTick) {
  for (const std::uint32_t seed : {1u, 20261227u, 777u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    records.clear();
    live.clear();
    sentinels.clear();
    owners.clear();
    ownerIds.clear();
    targets.clear();
    steps = completions = 0;
    Storm(seed, 3000);
    EXPECT_GT(steps, 35000) << "the storm stepped too little to prove anything";
    EXPECT_GT(completions, 3500);
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace CorvidFramework::Core
