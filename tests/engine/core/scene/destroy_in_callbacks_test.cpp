// Objects destroyed, or changed, from inside their own callbacks: every walk over components,
// children or routines survives it, and a behaviour being destroyed leaves nothing behind.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log/log_type.hpp"
#include "engine/core/loop/invoke_scheduler.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/routine/scheduler.hpp"
#include "engine/core/scene/actor_behaviour.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/transform.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/log_capture.hpp"

namespace game {

std::vector<std::string> g_seen;

// Each callback records itself and then runs what the test put in its slot.
class Scripted : public alder::ActorBehaviour {
 public:
  static std::function<void(Scripted&)> onAwake;
  std::string label = "s";
  std::function<void(Scripted&)> onEnable, onDisable, onDestroy, onPoke, onUpdate;
  void Poke() {
    g_seen.push_back(label + ":Poke");
    if (onPoke) onPoke(*this);
  }
  void Tick() { g_seen.push_back(label + ":Tick"); }
  alder::Routine Loop() {
    for (;;) {
      g_seen.push_back(label + ":Loop");
      co_yield nullptr;
    }
  }

 protected:
  void Awake() override {
    g_seen.push_back(label + ":Awake");
    if (onAwake) onAwake(*this);
  }
  void OnEnable() override {
    g_seen.push_back(label + ":OnEnable");
    if (onEnable) onEnable(*this);
  }
  void Update() override {
    if (onUpdate) onUpdate(*this);
  }
  void OnDisable() override {
    g_seen.push_back(label + ":OnDisable");
    if (onDisable) onDisable(*this);
  }
  void OnDestroy() override {
    g_seen.push_back(label + ":OnDestroy");
    if (onDestroy) onDestroy(*this);
  }
};
std::function<void(Scripted&)> Scripted::onAwake;

}  // namespace game

ALDER_TYPE(game::Scripted, alder::ActorBehaviour, "Game.Scripted", fields(), methods(Poke, Tick));

namespace alder {
namespace {

using game::g_seen;
using game::Scripted;
using Seen = std::vector<std::string>;

class DestroyInCallbacksTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_seen.clear();
    Scripted::onAwake = nullptr;
  }
  void TearDown() override {
    Scripted::onAwake = nullptr;
    EngineTest::TearDown();
  }
  static Scripted* Add(SceneObject* o, std::string label) {
    auto* s = o->AddComponent<Scripted>();
    s->label = std::move(label);
    return s;
  }
  static Seen Take() { return std::exchange(g_seen, {}); }
};

// OnDestroy that starts a routine or schedules a call on the behaviour being destroyed: the
// behaviour is freed right after, so nothing may be left to run on it.
TEST_F(DestroyInCallbacksTest, DestroyingBehaviourStartsAndInvokesNothing) {
  struct Case {
    const char* name;
    bool wholeObject;
  } cases[] = {{"component alone", false}, {"whole object", true}};
  for (const Case& c : cases) {
    Reset();
    Take();
    SceneObject* o = SceneObject::Create("o");
    Scripted* s = Add(o, "s");
    bool handleEmpty = false;
    s->onDestroy = [&](Scripted& self) {
      handleEmpty = !self.StartCoroutine(self.Loop());
      self.Invoke("Tick", 0);
      self.InvokeRepeating("Tick", 0, 0.1f);
    };
    Step();
    Take();
    if (c.wholeObject)
      DestroyImmediate(o);
    else
      DestroyImmediate(s);
    EXPECT_TRUE(handleEmpty) << c.name;
    EXPECT_EQ(engine().routines().RunningCount(), 0u) << c.name;
    Frames(3);
    EXPECT_EQ(Take(), (Seen{"s:OnDisable", "s:OnDestroy"})) << c.name;
  }
}

// The own object destroyed from inside each kind of callback the engine walks a list around.
TEST_F(DestroyInCallbacksTest, OwnObjectDestroyedInsideACallbackEndsTheWalk) {
  test::LogCapture log;
  struct Case {
    const char* name;
    std::function<void(SceneObject*)> trigger;  // runs the walk with a self-destroying callback
    Seen expected;
  } cases[] = {
      {"Awake",
       [](SceneObject* o) {
         // The label is set after AddComponent returns: this one keeps the default "s".
         Scripted::onAwake = [](Scripted& self) { DestroyImmediate(self.sceneObject()); };
         o->AddComponent<Scripted>();
         Scripted::onAwake = nullptr;
       },
       {"s:Awake", "a:OnDisable", "s:OnDestroy", "a:OnDestroy"}},
      {"OnEnable on activation",
       [](SceneObject* o) {
         o->SetActive(false);
         o->GetComponent<Scripted>()->onEnable = [](Scripted& self) {
           DestroyImmediate(self.sceneObject());
         };
         o->SetActive(true);
       },
       {"a:OnDisable", "a:OnEnable", "a:OnDisable", "a:OnDestroy"}},
      {"OnDisable on deactivation",
       [](SceneObject* o) {
         o->GetComponent<Scripted>()->onDisable = [](Scripted& self) {
           DestroyImmediate(self.sceneObject());
         };
         o->SetActive(false);
       },
       {"a:OnDisable", "a:OnDestroy"}},
      {"SendMessage receiver",
       [](SceneObject* o) {
         o->GetComponent<Scripted>()->onPoke = [](Scripted& self) {
           DestroyImmediate(self.sceneObject());
         };
         o->SendMessage("Poke");
       },
       {"a:Poke", "a:OnDisable", "a:OnDestroy"}},
      {"BroadcastMessage receiver",
       [](SceneObject* o) {
         o->GetComponent<Scripted>()->onPoke = [](Scripted& self) {
           DestroyImmediate(self.sceneObject());
         };
         o->BroadcastMessage("Poke");
       },
       {"a:Poke", "a:OnDisable", "a:OnDestroy"}},
  };
  for (Case& c : cases) {
    Reset();
    SceneObject* o = SceneObject::Create("o");
    Add(o, "a");
    // The second behaviour stays out of the record, except when it is reached after its object
    // is gone.
    Add(o, "x")->onPoke = [](Scripted&) { g_seen.push_back("a freed object was walked"); };
    Take();
    Ref<SceneObject> handle = o;
    c.trigger(o);
    Seen seen;
    for (auto& s : Take())
      if (!s.starts_with("x:")) seen.push_back(s);
    EXPECT_FALSE(handle) << c.name;
    EXPECT_EQ(seen, c.expected) << c.name;
    Step();
  }
  EXPECT_EQ(log.Count(LogType::Exception), 0u);
}

// A behaviour's OnDestroy destroys a sibling component that has not been destroyed yet: each
// OnDestroy runs once.
TEST_F(DestroyInCallbacksTest, OnDestroyThatDestroysASiblingRunsEachOnDestroyOnce) {
  SceneObject* o = SceneObject::Create("o");
  Scripted* a = Add(o, "a");
  Add(o, "b")->onDestroy = [a](Scripted&) { DestroyImmediate(a); };
  Add(o, "c");
  Take();
  DestroyImmediate(o);
  EXPECT_EQ(Take(), (Seen{"a:OnDisable", "b:OnDisable", "c:OnDisable", "c:OnDestroy", "b:OnDestroy",
                          "a:OnDestroy"}));
}

// A parent destroyed from its child's OnDisable while the child is being destroyed.
TEST_F(DestroyInCallbacksTest, ParentDestroyedFromTheOnDisableOfItsDyingChild) {
  SceneObject* parent = SceneObject::Create("p");
  Add(parent, "p");
  SceneObject* child = SceneObject::Create("c");
  child->transform()->SetParent(parent->transform());
  Add(child, "c")->onDisable = [parent](Scripted&) { DestroyImmediate(parent); };
  Ref<SceneObject> p = parent, c = child;
  Take();
  DestroyImmediate(child);
  EXPECT_FALSE(p);
  EXPECT_FALSE(c);
  EXPECT_EQ(Take(), (Seen{"c:OnDisable", "p:OnDisable", "p:OnDestroy", "c:OnDestroy"}));
}

// A component added to an object that is being destroyed is never woken: no Awake, no
// OnEnable, and so no OnDestroy; it goes with its object.
TEST_F(DestroyInCallbacksTest, ComponentAddedWhileItsObjectIsDestroyedNeverWakes) {
  struct Case {
    const char* name;
    bool fromOnDisable;
  } cases[] = {{"from OnDisable", true}, {"from OnDestroy", false}};
  for (const Case& c : cases) {
    Reset();
    Take();
    SceneObject* o = SceneObject::Create("o");
    Ref<Scripted> added;
    auto add = [&](Scripted& self) { added = Add(self.sceneObject(), "late"); };
    Scripted* s = Add(o, "s");
    (c.fromOnDisable ? s->onDisable : s->onDestroy) = add;
    Take();
    DestroyImmediate(o);
    EXPECT_TRUE(added.IsAssigned()) << c.name;
    EXPECT_FALSE(added) << c.name;
    EXPECT_EQ(Take(), (Seen{"s:OnDisable", "s:OnDestroy"})) << c.name;
  }
}

// A receiver that destroys a sibling behaviour: the walk neither skips nor repeats the rest.
TEST_F(DestroyInCallbacksTest, ReceiverThatDestroysASiblingKeepsTheMessageWalkInOrder) {
  SceneObject* o = SceneObject::Create("o");
  Scripted* a = Add(o, "a");
  Scripted* b = Add(o, "b");
  Add(o, "c");
  a->onPoke = [b](Scripted& self) {
    DestroyImmediate(b);
    DestroyImmediate(&self);  // last: it frees this very closure
  };
  Take();
  o->SendMessage("Poke");
  EXPECT_EQ(Take(),
            (Seen{"a:Poke", "b:OnDisable", "b:OnDestroy", "a:OnDisable", "a:OnDestroy", "c:Poke"}));
}

// Activation that destroys an earlier sibling component mid-walk still wakes every other one.
TEST_F(DestroyInCallbacksTest, ActivationWalkSurvivesAComponentDestroyingItself) {
  SceneObject* o = SceneObject::Create("o");
  o->SetActive(false);
  Add(o, "a")->onEnable = [](Scripted& self) { DestroyImmediate(&self); };
  Add(o, "b");
  Take();
  o->SetActive(true);
  EXPECT_EQ(Take(),
            (Seen{"a:Awake", "a:OnEnable", "a:OnDisable", "a:OnDestroy", "b:Awake", "b:OnEnable"}));
}

// A deactivation stops the routines of each behaviour it disables, also when an OnDisable ends
// an object on the way (the walk then has to tell whether the behaviour is still there).
TEST_F(DestroyInCallbacksTest, DeactivationStopsRoutinesWhateverAnOnDisableDestroys) {
  struct Case {
    const char* what;
    std::function<void(Scripted& a, Scripted& b, SceneObject& other)> destroy;
  };
  const Case cases[] = {
      {"another object",
       [](Scripted&, Scripted&, SceneObject& other) { DestroyImmediate(&other); }},
      {"its sibling", [](Scripted&, Scripted& b, SceneObject&) { DestroyImmediate(&b); }},
      {"itself", [](Scripted& a, Scripted&, SceneObject&) { DestroyImmediate(&a); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject* o = SceneObject::Create("o");
    SceneObject* other = SceneObject::Create("other");
    const Ref<SceneObject> oHeld = o, otherHeld = other;
    Scripted* a = Add(o, "a");
    Scripted* b = Add(o, "b");
    Scripted* outside = Add(other, "outside");
    for (Scripted* s : {a, b, outside}) s->StartCoroutine(s->Loop());
    a->onDisable = [&c, b, other](Scripted& self) { c.destroy(self, *b, *other); };
    Take();
    o->SetActive(false);
    Take();
    Step();
    Step();
    for (const std::string& seen : Take()) {
      EXPECT_NE(seen, "a:Loop");
      EXPECT_NE(seen, "b:Loop");
    }
    DestroyImmediate(oHeld.get());
    DestroyImmediate(otherHeld.get());
  }
}

// An OnDisable run by a deactivation destroys something of the object being walked while
// behaviours there and below run routines. Hierarchy: r > o (a, b) > c1, c2; the deactivation
// starts at o or at r, from outside or from a routine of a, and a's OnDisable (and c1's, to its
// own object, its sibling object and o) does the destroy. Nothing freed may be read, no routine
// of a disabled or destroyed behaviour runs again, and each OnDestroy runs once.
TEST_F(DestroyInCallbacksTest, OnDisableOfADeactivationDestroysWhileRoutinesRun) {
  enum class Target { OwnObjectNow, OwnObjectLater, ItselfNow, ItselfLater, SiblingNow, ParentNow };
  struct What {
    const char* name;
    Target target;
  };
  const What targets[] = {
      {"own object, at once", Target::OwnObjectNow},
      {"own object, deferred", Target::OwnObjectLater},
      {"itself, at once", Target::ItselfNow},
      {"itself, deferred", Target::ItselfLater},
      {"sibling, at once", Target::SiblingNow},
      {"parent, at once", Target::ParentNow},
  };
  for (const What& what : targets)
    for (const bool routines : {false, true})
      for (const bool children : {false, true})
        for (const bool fromParent : {false, true})
          for (const bool inRoutine : {false, true})
            for (const bool inChild : {false, true}) {
              if (inChild && !children) continue;
              SCOPED_TRACE(std::string(what.name) + (routines ? ", routines" : "") +
                           (children ? ", children" : "") + (fromParent ? ", from parent" : "") +
                           (inRoutine ? ", from a routine of a" : "") +
                           (inChild ? ", c1 too" : ""));
              Reset();
              SceneObject* r = SceneObject::Create("r");
              SceneObject* o = SceneObject::Create("o");
              o->transform()->SetParent(r->transform());
              std::vector<Scripted*> all{Add(r, "r"), Add(o, "a"), Add(o, "b")};
              Scripted* a = all[1];
              Scripted* b = all[2];
              if (children)
                for (const char* label : {"c1", "c2"}) {
                  SceneObject* c = SceneObject::Create(label);
                  c->transform()->SetParent(o->transform());
                  all.push_back(Add(c, label));
                }
              std::vector<Ref<Scripted>> held(all.begin(), all.end());
              std::vector<std::string> labels;
              for (Scripted* s : all) labels.push_back(s->label);
              if (routines)
                for (Scripted* s : all) s->StartCoroutine(s->Loop());
              // The child c1 does the same to its own object, sibling object and parent.
              auto destroyer = [&what](Object* sibling, SceneObject* parent) {
                return [&what, sibling, parent](Scripted& self) {
                  switch (what.target) {
                    case Target::OwnObjectNow:
                      DestroyImmediate(self.sceneObject());
                      break;
                    case Target::OwnObjectLater:
                      Destroy(self.sceneObject());
                      break;
                    case Target::ItselfNow:
                      DestroyImmediate(&self);
                      break;
                    case Target::ItselfLater:
                      Destroy(&self);
                      break;
                    case Target::SiblingNow:
                      DestroyImmediate(sibling);
                      break;
                    case Target::ParentNow:
                      DestroyImmediate(parent);
                      break;
                  }
                };
              };
              a->onDisable = destroyer(b, r);
              if (children && inChild) all[3]->onDisable = destroyer(all[4], o);
              const Ref<SceneObject> rHeld = r, oHeld = o;
              Take();
              SceneObject* deactivated = fromParent ? r : o;
              if (inRoutine) {
                a->StartCoroutine([](SceneObject* target) -> Routine {
                  co_yield nullptr;
                  g_seen.push_back("deactivating");
                  target->SetActive(false);
                  co_yield nullptr;
                }(deactivated));
                Step();
              } else {
                g_seen.push_back("deactivating");
                deactivated->SetActive(false);
              }
              Step();
              Step();
              std::vector<std::string> destroyed;
              Seen seenAll = Take();
              auto from = std::find(seenAll.begin(), seenAll.end(), "deactivating");
              ASSERT_NE(from, seenAll.end());
              for (const std::string& seen : Seen(from + 1, seenAll.end())) {
                if (seen.ends_with(":OnDestroy")) {
                  EXPECT_EQ(std::count(destroyed.begin(), destroyed.end(), seen), 0) << seen;
                  destroyed.push_back(seen);
                }
                // Only r may still be active, and only when the deactivation began below it and
                // nothing took it down.
                if (seen.ends_with(":Loop")) {
                  EXPECT_EQ(seen, "r:Loop");
                }
              }
              for (std::size_t i = 0; i < held.size(); ++i)
                if (!held[i]) {
                  EXPECT_EQ(
                      std::count(destroyed.begin(), destroyed.end(), labels[i] + ":OnDestroy"), 1);
                }
              const bool rRuns = routines && !fromParent && rHeld;
              EXPECT_EQ(engine().routines().RunningCount(), rRuns ? 1u : 0u);
              const bool ownGone = what.target == Target::OwnObjectNow ||
                                   what.target == Target::OwnObjectLater ||
                                   what.target == Target::ParentNow;
              EXPECT_EQ(static_cast<bool>(oHeld), !ownGone);
              EXPECT_EQ(static_cast<bool>(held[1]), !ownGone && what.target != Target::ItselfNow &&
                                                        what.target != Target::ItselfLater);
              EXPECT_EQ(static_cast<bool>(held[2]), !ownGone && what.target != Target::SiblingNow);
            }
}

}  // namespace
}  // namespace alder
