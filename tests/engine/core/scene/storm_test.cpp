// A storm of random operations over thousands of frames, from outside and from inside every
// kind of callback: create, destroy (deferred and immediate), activate, enable, routines,
// delayed calls and messages. A ledger that outlives each behaviour checks what must hold
// after every operation and frame. Fixed seed: a failure replays exactly.
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/loop/invoke_scheduler.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/routine/scheduler.hpp"
#include "engine/core/scene/actor_behaviour.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/core/scene/world.hpp"
#include "tests/support/engine_fixture.hpp"

namespace game {

// What happened to one behaviour; kept past its destruction.
struct Ledger {
  int awake = 0, enables = 0, disables = 0, starts = 0, destroys = 0;
  std::string lateCall;  // the first callback, routine step or delayed call after OnDestroy
  bool updatedUnstarted = false;
};

class Storm;
struct StormWorld {
  // The frame loop and the callbacks draw from this one engine, so adding, dropping or reordering
  // a single Roll changes every operation after it.
  std::mt19937 rng{20261227};
  std::map<int, Ledger> ledgers;  // by instance id
  std::vector<alder::Ref<alder::SceneObject>> objects;
  int depth = 0;  // nested operations from inside callbacks
  // Uniform over 0 to n - 1: Roll(3) gives 0, 1 or 2. n must be at least 1, so callers test for an
  // empty list first.
  int Roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
  void Operate(Storm* from);
};
// Storm's callbacks use this without a null check, so the test sets it before the first Storm
// exists and clears it after Reset.
StormWorld* g_storm = nullptr;

class Storm : public alder::ActorBehaviour {
 public:
  // operator[] adds a zeroed ledger the first time an id is seen, and nothing removes it when the
  // behaviour dies.
  Ledger& ledger() { return g_storm->ledgers[GetInstanceID()]; }
  // OnDestroy calls this before it raises destroys, so a first OnDestroy is no late call while a
  // second one would be.
  void Note(const char* what) {
    if (ledger().destroys && ledger().lateCall.empty()) ledger().lateCall = what;
  }
  void Poke() {
    Note("Poke");
    Maybe();
  }
  void Tick() {
    Note("Tick");
    Maybe();
  }
  // Never ends by itself, so a routine still counted after Reset would be one that outlived its
  // behaviour.
  alder::Routine Wander() {
    for (;;) {
      Note("Wander");
      Maybe();
      co_yield nullptr;
    }
  }

 protected:
  void Awake() override {
    // Counted before Maybe, as in the other callbacks: the operation may destroy this very
    // behaviour, and nested callbacks must find the ledger up to date.
    ++ledger().awake;
    Maybe();
  }
  void OnEnable() override {
    Note("OnEnable");
    ++ledger().enables;
    Maybe();
  }
  void Start() override {
    Note("Start");
    ++ledger().starts;
    Maybe();
  }
  void Update() override {
    Note("Update");
    if (!HasStarted()) ledger().updatedUnstarted = true;
    Maybe();
  }
  void OnDisable() override {
    Note("OnDisable");
    ++ledger().disables;
    Maybe();
  }
  void OnDestroy() override {
    Note("OnDestroy");
    ++ledger().destroys;
    Maybe();
  }

 private:
  // One callback in eight does something to the world, at most two levels deep.
  void Maybe() {
    // Operate raises depth while it runs: a callback reached from the frame loop's Operate sees 1
    // and may nest once more; one inside that sees 2 and stops.
    if (g_storm->depth < 2 && g_storm->Roll(8) == 0) g_storm->Operate(this);
  }
};

void StormWorld::Operate(Storm* from) {
  ++depth;
  // May return null even when the list is not empty: a destroyed object's Ref stays listed until
  // the frame loop prunes it, so callers test the result.
  auto pick = [&]() -> alder::SceneObject* {
    if (objects.empty()) return nullptr;
    alder::Ref<alder::SceneObject>& o =
        objects[static_cast<std::size_t>(Roll(static_cast<int>(objects.size())))];
    return o.get();
  };
  auto pickBehaviour = [&]() -> Storm* {
    alder::SceneObject* o = pick();
    if (!o) return nullptr;
    auto all = o->GetComponents<Storm>();
    return all.empty() ? nullptr
                       : all[static_cast<std::size_t>(Roll(static_cast<int>(all.size())))];
  };
  switch (Roll(13)) {
    case 0:
    case 1: {
      const alder::Ref<alder::SceneObject> parent = Roll(2) ? pick() : nullptr;
      alder::SceneObject* o = alder::SceneObject::Create("o");
      // Listed before it gets a parent or a Storm, so operations nested in those steps can already
      // pick it.
      objects.emplace_back(o);
      if (parent) o->transform()->SetParent(parent->transform(), false);
      if (o->IsAlive()) o->AddComponent<Storm>();
      break;
    }
    case 2:
      if (alder::SceneObject* o = pick()) o->AddComponent<Storm>();
      break;
    case 3:
      // Delays of 0, 0.01 or 0.02, against test frames of 0.01.
      if (alder::SceneObject* o = pick()) alder::Destroy(o, Roll(3) * 0.01f);
      break;
    case 4:
      if (alder::SceneObject* o = pick()) alder::DestroyImmediate(o);
      break;
    case 5:
      if (Storm* b = pickBehaviour()) {
        if (Roll(2))
          alder::DestroyImmediate(b);
        else
          alder::Destroy(b);
      }
      break;
    case 6:
      if (alder::SceneObject* o = pick()) o->SetActive(!o->activeSelf());
      break;
    case 7:
      if (Storm* b = pickBehaviour()) b->set_enabled(!b->enabled());
      break;
    case 8:
      // from is only the innermost caller; a behaviour further out in the nesting can still be
      // picked.
      if (Storm* b = pickBehaviour(); b && b->isActiveAndEnabled() && b != from)
        b->StartCoroutine(b->Wander());
      break;
    case 9:
      if (Storm* b = pickBehaviour(); b && b != from) b->StopAllCoroutines();
      break;
    case 10:
      if (Storm* b = pickBehaviour()) b->Invoke("Tick", Roll(3) * 0.01f);
      break;
    case 11:
      if (alder::SceneObject* o = pick())
        o->SendMessage("Poke", {}, alder::SendMessageOptions::DontRequireReceiver);
      break;
    case 12:
      if (alder::SceneObject* o = pick())
        o->BroadcastMessage("Poke", {}, alder::SendMessageOptions::DontRequireReceiver);
      break;
  }
  // Every case leaves by break, not return: a skipped decrement would keep depth raised and end up
  // silencing Maybe.
  --depth;
}

}  // namespace game

ALDER_TYPE(game::Storm, alder::ActorBehaviour, "Game.Storm", fields(), methods(Poke, Tick));

namespace alder {
namespace {

using game::Ledger;
using game::StormWorld;

class StormTest : public test::EngineTest {};

TEST_F(StormTest, RandomOperationsKeepEveryLifetimeRule) {
  StormWorld storm;
  game::g_storm = &storm;
  constexpr int kFrames = 3000;
  std::vector<Ref<game::Storm>> behaviours;
  for (int frame = 0; frame < kFrames; ++frame) {
    const int operations = storm.Roll(6);
    for (int i = 0; i < operations; ++i) storm.Operate(nullptr);
    Step(0.01f);
    std::erase_if(storm.objects, [](const Ref<SceneObject>& o) { return !o; });
    // Creations append and pruning keeps the order, so the front is the oldest object. Its
    // destruction runs callbacks that may destroy others, hence the test of each Ref below.
    if (storm.objects.size() > 300) DestroyImmediate(storm.objects.front().get());

    // Behaviours that live are the ones the world dispatches.
    behaviours.clear();
    for (auto& o : storm.objects)
      if (o)
        for (auto* b : o->GetComponents<game::Storm>()) behaviours.emplace_back(b);
    for (auto& b : behaviours) {
      if (!b) continue;
      const Ledger& l = storm.ledgers[b->GetInstanceID()];
      ASSERT_EQ(l.destroys, 0) << "frame " << frame;
      ASSERT_LE(l.awake, 1) << "frame " << frame;
      // One open enable exactly while the behaviour is active, enabled and awake: on, off, on
      // gives 2 - 1 = 1. One that has not woken yet must balance to 0.
      ASSERT_EQ(l.enables - l.disables, b->isActiveAndEnabled() && l.awake ? 1 : 0)
          << "frame " << frame;
      ASSERT_LE(l.starts, 1) << "frame " << frame;
    }
  }
  Reset();  // every remaining object destroyed: every ledger is closed now
  int destroyed = 0;
  for (auto& [id, l] : storm.ledgers) {
    SCOPED_TRACE(id);
    EXPECT_EQ(l.lateCall, "");
    EXPECT_FALSE(l.updatedUnstarted);
    EXPECT_LE(l.awake, 1);
    EXPECT_EQ(l.destroys, l.awake) << "OnDestroy once for every behaviour that woke";
    EXPECT_EQ(l.enables, l.disables) << "every OnEnable is matched before OnDestroy";
    EXPECT_LE(l.starts, l.awake);
    destroyed += l.destroys;
  }
  // The checks above would pass on an empty map too; these two floors make sure that there was
  // something to check.
  EXPECT_GT(storm.ledgers.size(), 1000u) << "the storm made enough behaviours to matter";
  EXPECT_GT(destroyed, 500);
  EXPECT_EQ(engine().routines().RunningCount(), 0u);
  game::g_storm = nullptr;
}

}  // namespace
}  // namespace alder
