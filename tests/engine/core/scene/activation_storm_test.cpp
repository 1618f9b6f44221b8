// Random activation changes, destroys (deferred and immediate, of objects and behaviours),
// additions and routine starts and stops on a small hierarchy, most of them from inside OnEnable,
// OnDisable and routine steps. A model of the hierarchy, kept by the test, says which objects
// exist and which are active in the hierarchy; it is compared after every outside operation
// and frame. Fixed seeds: a failure replays exactly.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/core/reflection/reflect.hpp"
#include "engine/core/routine/scheduler.hpp"
#include "engine/core/scene/actor_behaviour.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/transform.hpp"
#include "tests/support/engine_fixture.hpp"

namespace game {

class Flicker;

// Entries are never removed, only marked dead, so an index stays valid for the whole run. The
// handle turns false once the engine has destroyed the object, which is what the test compares
// with alive.
struct Modelled {
  alder::Ref<alder::SceneObject> object;
  int parent = -1;  // index in the model
  bool alive = true, pendingDestroy = false, activeSelf = true;
};

// The state shared by the test and the callbacks. Operate changes the model before it calls the
// engine, since that call can run callbacks that operate on the same model. All of them draw from
// one generator, so the order of callbacks also decides what happens next.
struct FlickerWorld {
  explicit FlickerWorld(unsigned seed) : rng(seed) {}
  std::mt19937 rng;
  // Reached by index, not through references held across engine calls, because a nested operation
  // can append and move the elements.
  std::vector<Modelled> model;
  std::vector<alder::Coroutine> started;
  // How many Operate calls are in progress: 1 in an operation from the test or from a routine
  // stepped by a frame, more in those nested inside it.
  int depth = 0;
  int destroysInCallbacks = 0;  // immediate destroys of an object from inside a callback
  std::string fault;            // the first rule broken inside a callback
  // Gives 0 to n - 1, so n must be at least 1; callers check for empty lists first.
  int Roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
  void Operate();
  void Aimed(Flicker& self);  // at the behaviour's own object, itself or its parent
  void Kill(int index);
  bool ActiveInHierarchy(int index) const;
  int Find(const alder::SceneObject* o) const;
};
// Callbacks use this without a null check, so it has to stay set for as long as a Flicker can
// still be enabled, disabled or stepped.
FlickerWorld* g_world = nullptr;

class Flicker : public alder::ActorBehaviour {
 public:
  alder::Routine Step() {
    for (;;) {
      if (!sceneObject()->activeInHierarchy() && g_world->fault.empty())
        g_world->fault = "a routine stepped on an inactive object";
      Maybe();
      co_yield nullptr;
    }
  }

 protected:
  void OnEnable() override { Maybe(); }
  void OnDisable() override {
    if (g_world->Roll(4) == 0)
      g_world->Aimed(*this);
    else
      Maybe();
  }

 private:
  // The depth limit ends the recursion: an operation may cause a callback, and that another
  // operation, but at depth 3 nothing more is started.
  void Maybe() {
    if (g_world->depth < 3 && g_world->Roll(3) == 0) g_world->Operate();
  }
};

// Looks only at entries still alive in the model, so an object already marked by Kill gives -1
// even while the engine is still destroying it.
int FlickerWorld::Find(const alder::SceneObject* o) const {
  for (std::size_t i = 0; i < model.size(); ++i)
    if (model[i].alive && model[i].object.get() == o) return static_cast<int>(i);
  return -1;
}

// Marks the whole subtree. The early return makes a second call harmless, as when an object with a
// deferred destroy pending was destroyed at once in the meantime.
void FlickerWorld::Kill(int index) {
  if (!model[static_cast<std::size_t>(index)].alive) return;
  model[static_cast<std::size_t>(index)].alive = false;
  for (std::size_t i = 0; i < model.size(); ++i)
    if (model[i].parent == index) Kill(static_cast<int>(i));
}

// Walks up to the root, whose parent is -1; one inactive ancestor is enough to make the object
// inactive.
bool FlickerWorld::ActiveInHierarchy(int index) const {
  for (; index >= 0; index = model[static_cast<std::size_t>(index)].parent)
    if (!model[static_cast<std::size_t>(index)].activeSelf) return false;
  return true;
}

void FlickerWorld::Aimed(Flicker& self) {
  const int own = Find(self.sceneObject());
  if (own < 0) return;  // its object is on its way out
  const int parent = model[static_cast<std::size_t>(own)].parent;
  switch (Roll(5)) {
    case 0:
      // Aimed does not raise depth, so 1 already means a callback inside an operation; Operate,
      // which counts itself, tests for more than 1.
      if (depth > 0) ++destroysInCallbacks;
      // Marked first, because the destroy runs OnDisable, and operations started there must no
      // longer choose this object.
      Kill(own);
      alder::DestroyImmediate(self.sceneObject());
      break;
    case 1:
      model[static_cast<std::size_t>(own)].pendingDestroy = true;
      alder::Destroy(self.sceneObject());
      break;
    // The model tracks objects only, so destroying a behaviour changes nothing in it.
    case 2:
      alder::DestroyImmediate(&self);
      break;
    case 3:
      alder::Destroy(&self);
      break;
    case 4:
      if (parent >= 0 && model[static_cast<std::size_t>(parent)].alive) {
        if (depth > 0) ++destroysInCallbacks;
        alder::SceneObject* p = model[static_cast<std::size_t>(parent)].object.get();
        // Also marks this behaviour's own object, as a child of the parent.
        Kill(parent);
        alder::DestroyImmediate(p);
      }
      break;
  }
}

void FlickerWorld::Operate() {
  ++depth;
  std::vector<int> living;
  for (std::size_t i = 0; i < model.size(); ++i)
    if (model[i].alive && model[i].object) living.push_back(static_cast<int>(i));
  const int index =
      living.empty() ? -1 : living[static_cast<std::size_t>(Roll(static_cast<int>(living.size())))];
  alder::SceneObject* o = index < 0 ? nullptr : model[static_cast<std::size_t>(index)].object.get();
  auto behaviour = [&]() -> Flicker* {
    if (!o) return nullptr;
    auto all = o->GetComponents<Flicker>();
    return all.empty() ? nullptr
                       : all[static_cast<std::size_t>(Roll(static_cast<int>(all.size())))];
  };
  // A hierarchy that has thinned out grows again first.
  switch (living.size() < 4 && Roll(2) ? 9 : Roll(10)) {
    case 0:
    case 1:
      if (o) {
        // Flipped before the call: callbacks inside SetActive may flip or destroy the same object
        // again, and a write afterwards would overwrite their result.
        model[static_cast<std::size_t>(index)].activeSelf = !o->activeSelf();
        o->SetActive(!o->activeSelf());
      }
      break;
    case 2:
      if (o) {
        if (depth > 1) ++destroysInCallbacks;
        Kill(index);
        alder::DestroyImmediate(o);
      }
      break;
    case 3:
      if (o) {
        model[static_cast<std::size_t>(index)].pendingDestroy = true;
        alder::Destroy(o);
      }
      break;
    case 4:
      if (Flicker* b = behaviour()) {
        if (Roll(2))
          alder::DestroyImmediate(b);
        else
          alder::Destroy(b);
      }
      break;
    case 5:
    case 6:
      // StartCoroutine runs the first step at once, so nested operations may add to the started
      // list before this handle does.
      if (Flicker* b = behaviour(); b && b->isActiveAndEnabled())
        started.push_back(b->StartCoroutine(b->Step()));
      break;
    case 7:
      if (!started.empty()) {
        const std::size_t i = static_cast<std::size_t>(Roll(static_cast<int>(started.size())));
        const alder::Coroutine c = started[i];
        started.erase(started.begin() + static_cast<std::ptrdiff_t>(i));
        // The behaviour is drawn at random, so it need not be the one that started the routine,
        // and the routine may have ended already.
        if (Flicker* b = behaviour()) b->StopCoroutine(c);
      }
      break;
    case 8:
      if (Roll(2)) {
        if (o) o->AddComponent<Flicker>();
      } else if (Flicker* b = behaviour()) {
        b->set_enabled(!b->enabled());  // its routines go on; a deactivation stops them
      }
      break;
    case 9:
      if (living.size() < 8) {
        const alder::Ref<alder::SceneObject> made = alder::SceneObject::Create("o");
        const int parent = Roll(3) ? index : -1;
        // Entered before any component is added, so that callbacks run by AddComponent find the
        // object in the model.
        model.push_back({made, parent});
        if (parent >= 0) made->transform()->SetParent(o->transform(), false);
        // The first Flicker's OnEnable can destroy the new object, so the handle is tested before
        // each addition.
        for (int i = 0; i < 2 && made; ++i) made->AddComponent<Flicker>();
      }
      break;
  }
  --depth;
}

}  // namespace game

ALDER_TYPE(game::Flicker, alder::ActorBehaviour, "Game.Flicker", fields(), methods());

namespace alder {
namespace {

class ActivationStormTest : public test::EngineTest {};

TEST_F(ActivationStormTest, RandomActivationAndDestroysMatchTheModel) {
  for (unsigned seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    Reset();
    game::FlickerWorld world(seed);
    game::g_world = &world;
    auto check = [&](int frame) {
      ASSERT_EQ(world.fault, "") << "frame " << frame;
      for (std::size_t i = 0; i < world.model.size(); ++i) {
        const game::Modelled& m = world.model[i];
        ASSERT_EQ(static_cast<bool>(m.object), m.alive) << "frame " << frame << " object " << i;
        if (!m.alive) continue;
        ASSERT_EQ(m.object->activeSelf(), m.activeSelf) << "frame " << frame << " object " << i;
        ASSERT_EQ(m.object->activeInHierarchy(), world.ActiveInHierarchy(static_cast<int>(i)))
            << "frame " << frame << " object " << i;
      }
    };
    for (int frame = 0; frame < 1000; ++frame) {
      for (int i = world.Roll(4); i > 0; --i) {
        world.Operate();
        // A deferred destroy may be pending; the objects it ends stay until the frame's end.
        check(frame);
      }
      Step(0.01f);
      // Deferred destroys take effect in the model only now, after the frame, including those
      // requested by callbacks during it.
      for (std::size_t i = 0; i < world.model.size(); ++i)
        if (world.model[i].pendingDestroy) world.Kill(static_cast<int>(i));
      check(frame);
    }
    // Makes sure the run really reached destroys inside callbacks; otherwise it could pass without
    // testing them.
    EXPECT_GT(world.destroysInCallbacks, 50);
    // Runs while the world is still set, since clearing the scene may run callbacks that use it.
    Reset();
    EXPECT_EQ(engine().routines().RunningCount(), 0u);
    game::g_world = nullptr;
  }
}

}  // namespace
}  // namespace alder
