// Cloning hierarchies, and the calls by name: SendMessage, BroadcastMessage, Invoke.
#include <string>
#include <vector>

#include "engine/core/log/log_type.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/actor_behaviour.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/core/scene/world.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/log_capture.hpp"

namespace game {

// Tests that clone scene objects with Instantiate, and tests that call component methods by their
// string names, at once or after a delay. The components append "object:method" strings to the
// shared g_calls, so comparing that list checks both which calls ran and in what order. SetUp
// empties the list before each test, and a test that makes several checks clears it in between.
// The ALDER_TYPE entries tie the classes to the names used in the calls. Delayed calls fire only
// as the test advances frames by hand with Step and Frames.
std::vector<std::string> g_calls;

class Linker : public alder::ActorBehaviour {
 public:
  alder::Ref<alder::SceneObject> partner;  // another object of the same hierarchy, or outside
  alder::Ref<alder::Transform> anchor;
  std::vector<alder::Ref<Linker>> friends;
  int hp = 10;
  // Not among the fields registered with ALDER_TYPE below, unlike hp. The cloning tests read it to
  // tell whether an object's own Awake has run.
  bool awoke = false;
  void Awake() override { awoke = true; }
  void OnSpawn() { g_calls.push_back(sceneObject()->name() + ":OnSpawn"); }
  void Heal(int amount) {
    hp += amount;
    g_calls.push_back(sceneObject()->name() + ":Heal");
  }
  void Ring() { g_calls.push_back(sceneObject()->name() + ":Ring"); }
  // Records the frame number instead of the object name, so a test can pin the exact frame in
  // which a delayed call fired.
  void Tick() {
    g_calls.push_back("Tick@" + std::to_string(alder::Engine::Instance().clock().frameCount));
  }
};

// Destroys its own object (or itself) from its wake, when told to.
class SelfDestroyer : public alder::ActorBehaviour {
 public:
  enum class In { Nothing, AwakeObject, OnEnableObject, OnEnableItself };
  // Static because it has to be set before the component exists: Awake and OnEnable run while the
  // clone is still being made. It outlives a test, so whoever sets it must put it back to Nothing.
  static inline In in = In::Nothing;
  void Awake() override {
    if (in == In::AwakeObject) alder::DestroyImmediate(sceneObject());
  }

 protected:
  // Both conditions read only the static in, so the second one touches no member of an object that
  // the first line has just destroyed. At most one of them can hold.
  void OnEnable() override {
    if (in == In::OnEnableObject) alder::DestroyImmediate(sceneObject());
    if (in == In::OnEnableItself) alder::DestroyImmediate(this);
  }
};

class Listener : public alder::ActorBehaviour {
 public:
  void OnSpawn() { g_calls.push_back(sceneObject()->name() + ":Listener.OnSpawn"); }
};

}  // namespace game

// The strings given to SendMessage and Invoke in the tests match the method names listed here. A
// new method that is to be called by name has to be added to this list.
ALDER_TYPE(game::Linker, alder::ActorBehaviour, "Game.Linker", fields(partner, anchor, friends, hp),
           methods(OnSpawn, Heal, Ring, Tick));
ALDER_TYPE(game::SelfDestroyer, alder::ActorBehaviour, "Game.SelfDestroyer");
ALDER_TYPE(game::Listener, alder::ActorBehaviour, "Game.Listener", fields(), methods(OnSpawn));

namespace alder {
namespace {

using game::g_calls;
using game::Linker;
using Calls = std::vector<std::string>;

class ByNameTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_calls.clear();
  }
  // The child is created active and on its own, so its Linker has already woken by the time it is
  // attached to the parent.
  static SceneObject* Child(SceneObject* parent, const char* name) {
    SceneObject* c = SceneObject::CreateWith<Linker>(name);
    c->transform()->SetParent(parent->transform(), false);
    return c;
  }
};

TEST_F(ByNameTest, InstantiateRemapsInnerReferencesAndKeepsOuterOnes) {
  SceneObject* outside = SceneObject::Create("outside");
  SceneObject* root = SceneObject::CreateWith<Linker>("root");
  SceneObject* a = Child(root, "a");
  SceneObject* b = SceneObject::Create("b");
  b->SetActive(false);  // asleep from the start: its Linker never wakes
  b->AddComponent<Linker>();
  b->transform()->SetParent(a->transform(), false);
  // Set after SetParent, so the value is relative to a. The clone of b is expected to show the
  // same local position under the clone of a.
  b->transform()->set_localPosition({1, 2, 3});
  auto* rootLink = root->GetComponent<Linker>();
  rootLink->partner = b;
  rootLink->anchor = a->transform();
  // One live reference and one empty one: the clone's list must keep its length of 2, point its
  // first entry at the cloned a, and leave the second empty.
  rootLink->friends = {a->GetComponent<Linker>(), Ref<Linker>()};
  rootLink->hp = 42;
  // outside is not below root, so it has no counterpart in the clone and the reference must go on
  // pointing at the same object.
  a->GetComponent<Linker>()->partner = outside;

  SceneObject* clone = Instantiate(*root);
  // Asserted, not merely expected, because the lines below go through the clone's pointers and
  // would crash on null.
  ASSERT_NE(clone, root);
  EXPECT_EQ(clone->name(), "root(Clone)");
  Transform* cloneA = clone->transform()->Find("a");
  ASSERT_NE(cloneA, nullptr);
  Transform* cloneB = cloneA->Find("b");
  ASSERT_NE(cloneB, nullptr);
  EXPECT_EQ(cloneA->sceneObject()->name(), "a") << "only the root is renamed";
  EXPECT_FALSE(cloneB->sceneObject()->activeSelf());
  EXPECT_EQ(cloneB->localPosition(), Vector3(1, 2, 3));

  auto* link = clone->GetComponent<Linker>();
  EXPECT_EQ(link->hp, 42);
  EXPECT_EQ(link->partner.get(), cloneB->sceneObject());
  EXPECT_EQ(link->anchor.get(), cloneA);
  ASSERT_EQ(link->friends.size(), 2u);
  EXPECT_EQ(link->friends[0].get(), cloneA->sceneObject()->GetComponent<Linker>());
  EXPECT_FALSE(link->friends[1]);
  EXPECT_EQ(cloneA->sceneObject()->GetComponent<Linker>()->partner.get(), outside)
      << "outside stays";
  EXPECT_TRUE(link->awoke);
  EXPECT_FALSE(cloneB->sceneObject()->GetComponent<Linker>()->awoke)
      << "inactive clones stay asleep";
  EXPECT_EQ(rootLink->partner.get(), b) << "the original is untouched";
}

TEST_F(ByNameTest, TemplatesNeverWakeButTheirClonesDo) {
  SceneObject* tmpl = engine().world().CreateTemplate("Enemy");
  tmpl->AddComponent<Linker>();
  EXPECT_FALSE(tmpl->GetComponent<Linker>()->awoke);
  // Passing true widens the search to inactive objects, and the template still must not turn up.
  EXPECT_EQ(FindObjectOfType<Linker>(true), nullptr) << "templates are never found";
  SceneObject* clone = Instantiate(*tmpl, Vector3(5, 0, 0), Quaternion::identity());
  EXPECT_TRUE(clone->GetComponent<Linker>()->awoke);
  EXPECT_EQ(clone->transform()->position(), Vector3(5, 0, 0));
  EXPECT_EQ(FindObjectOfType<Linker>(), clone->GetComponent<Linker>());
}

// A clone its own wake destroys comes back as null, never as a pointer to freed memory.
TEST_F(ByNameTest, ACloneDestroyedByItsOwnWakeIsReturnedAsNull) {
  using In = game::SelfDestroyer::In;
  // One row per moment of destruction, with what should survive it. OnEnableItself is the row
  // where the two differ: the component removes only itself, so cloning by object returns a live
  // object while cloning by component returns null.
  const struct {
    In in;
    bool objectLives;
    bool componentLives;
  } cases[] = {
      {In::Nothing, true, true},
      {In::AwakeObject, false, false},
      {In::OnEnableObject, false, false},
      {In::OnEnableItself, true, false},
  };
  SceneObject* tmpl = engine().world().CreateTemplate("Bomb");
  const auto* original = tmpl->AddComponent<game::SelfDestroyer>();
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.in));
    // Set before the three clones below, which wake inside Instantiate, and put back right after
    // them, ahead of the checks.
    game::SelfDestroyer::in = c.in;
    SceneObject* clone = Instantiate(*tmpl);
    SceneObject* placed = Instantiate(*tmpl, Vector3(1, 2, 0), Quaternion::identity());
    // Given a component, Instantiate clones the whole object and returns the clone's matching
    // component, as the name check below shows.
    auto* component = Instantiate(*original);
    game::SelfDestroyer::in = game::SelfDestroyer::In::Nothing;
    EXPECT_EQ(clone != nullptr, c.objectLives);
    EXPECT_EQ(placed != nullptr, c.objectLives);
    EXPECT_EQ(component != nullptr, c.componentLives);
    // A failed EXPECT does not stop the test and null is the right answer in some rows, so the
    // name is read only from a pointer that is not null.
    if (clone) {
      EXPECT_EQ(clone->name(), "Bomb(Clone)");
    }
    if (component) {
      EXPECT_EQ(component->sceneObject()->name(), "Bomb(Clone)");
    }
  }
}

TEST_F(ByNameTest, SendMessageReachesEveryReceiverOnTheObject) {
  SceneObject* o = SceneObject::CreateWith<Linker, game::Listener>("o");
  o->SendMessage("OnSpawn", {}, SendMessageOptions::DontRequireReceiver);
  // Receivers are called in the order the components were added: Linker, then Listener.
  EXPECT_EQ(g_calls, (Calls{"o:OnSpawn", "o:Listener.OnSpawn"}));
  g_calls.clear();
  o->SendMessage("Heal", 5);
  // hp starts at 10 and Heal adds the 5 that was passed, giving 15. Listener has no Heal, which is
  // no error since one receiver was found.
  EXPECT_EQ(o->GetComponent<Linker>()->hp, 15);
  EXPECT_EQ(g_calls, (Calls{"o:Heal"}));
}

TEST_F(ByNameTest, MissingReceiverIsAnErrorOnlyWhenRequired) {
  test::LogCapture log;
  SceneObject* o = SceneObject::CreateWith<Linker>("o");
  o->SendMessage("Missing", {}, SendMessageOptions::DontRequireReceiver);
  EXPECT_EQ(log.Count(LogType::Error), 0);
  // Without the options argument a receiver is required, so the same unknown name now logs an
  // error.
  o->SendMessage("Missing");
  EXPECT_TRUE(log.Contains(LogType::Error, "SendMessage Missing has no receiver!"));
  o->SetActive(false);
  // Drops the earlier error, so the last check can be met only by the message sent to the inactive
  // object.
  log.Clear();
  o->SendMessage("OnSpawn");
  EXPECT_TRUE(g_calls.empty()) << "inactive objects receive nothing";
  EXPECT_TRUE(log.Contains(LogType::Error, "SendMessage OnSpawn has no receiver!"));
}

TEST_F(ByNameTest, BroadcastAndUpwards) {
  SceneObject* root = SceneObject::CreateWith<Linker>("root");
  SceneObject* mid = Child(root, "mid");
  Child(mid, "leaf");
  root->BroadcastMessage("OnSpawn");
  // The object itself comes first, then its descendants from the top down.
  EXPECT_EQ(g_calls, (Calls{"root:OnSpawn", "mid:OnSpawn", "leaf:OnSpawn"}));
  g_calls.clear();
  // The first child of mid is leaf. Going upwards, the sender itself is called first and the root
  // last.
  mid->transform()->GetChild(0)->sceneObject()->SendMessageUpwards("OnSpawn");
  EXPECT_EQ(g_calls, (Calls{"leaf:OnSpawn", "mid:OnSpawn", "root:OnSpawn"}));
}

TEST_F(ByNameTest, InvokeRunsAfterTheDelayAndCancelStopsIt) {
  auto* link = SceneObject::CreateWith<Linker>("o")->GetComponent<Linker>();
  link->Invoke("Tick", 0.25f);
  EXPECT_TRUE(link->IsInvoking("Tick"));
  // Two frames of 0.1 reach 0.2, short of the 0.25 delay. The third reaches 0.3, so Tick fires
  // there and records frame 3.
  Frames(2, 0.1f);
  EXPECT_TRUE(g_calls.empty());
  Step(0.1f);
  EXPECT_EQ(g_calls, (Calls{"Tick@3"}));
  // A call made with Invoke is gone once it has fired, so nothing is pending even when no name is
  // given.
  EXPECT_FALSE(link->IsInvoking());

  g_calls.clear();
  link->InvokeRepeating("Tick", 0.1f, 0.2f);
  // Six frames end at 0.6 and the fourth call would be due at 0.7, hence three calls.
  Frames(6, 0.1f);  // due at 0.1, 0.3, 0.5 after the call
  EXPECT_EQ(g_calls.size(), 3u);
  link->CancelInvoke("Tick");
  // Five more frames pass the times 0.7 and 0.9, so a repeat that survived the cancel would raise
  // the count above 3.
  Frames(5, 0.1f);
  EXPECT_EQ(g_calls.size(), 3u);
  EXPECT_FALSE(link->IsInvoking("Tick"));
}

// Calls of several owners interleaved: cancelling some owners' calls, whole or by name, leaves
// the others to fire in the order they were scheduled, also once the cancelled ones are
// cleared out of the way (here: when half the calls are cancelled).
TEST_F(ByNameTest, CancellingOneOwnersCallsKeepsTheOthersInOrder) {
  std::vector<Linker*> links;
  for (const char* name : {"a", "b", "c", "d"})
    links.push_back(SceneObject::CreateWith<Linker>(name)->GetComponent<Linker>());
  // Each round schedules five calls, a, b, c and d ringing plus OnSpawn for d, which makes 15. The
  // cancels below remove 3 + 3 + 3 = 9 of them, more than half, and leave a and d ringing three
  // times each.
  for (int round = 0; round < 3; ++round) {
    for (Linker* link : links) link->Invoke("Ring", 0.1f);
    links[3]->Invoke("OnSpawn", 0.1f);
  }
  links[1]->CancelInvoke();
  links[2]->CancelInvoke();
  links[3]->CancelInvoke("OnSpawn");
  EXPECT_FALSE(links[1]->IsInvoking());
  EXPECT_FALSE(links[2]->IsInvoking("Ring"));
  EXPECT_TRUE(links[3]->IsInvoking("Ring"));
  EXPECT_FALSE(links[3]->IsInvoking("OnSpawn"));
  // Scheduled after the cancels with the same delay, so it must come last, behind the six
  // surviving rings.
  links[0]->Invoke("OnSpawn", 0.1f);
  Frames(2, 0.1f);
  EXPECT_EQ(g_calls,
            (Calls{"a:Ring", "d:Ring", "a:Ring", "d:Ring", "a:Ring", "d:Ring", "a:OnSpawn"}));
  EXPECT_FALSE(links[0]->IsInvoking());
  EXPECT_FALSE(links[3]->IsInvoking());
}

TEST_F(ByNameTest, InvokeOfAnUnknownMethodIsLogged) {
  test::LogCapture log;
  auto* link = SceneObject::CreateWith<Linker>("o")->GetComponent<Linker>();
  link->Invoke("Nope", 0);
  // The delay is 0, but a frame is run before the log is read so that the call has come due.
  Step();
  // The message gives the type as Linker, without the "Game." prefix of its registered name.
  EXPECT_TRUE(
      log.Contains(LogType::Error, "Trying to Invoke method: Linker.Nope couldn't be called."));
}

TEST_F(ByNameTest, DestroyCancelsPendingInvokes) {
  auto* link = SceneObject::CreateWith<Linker>("o")->GetComponent<Linker>();
  link->Invoke("Tick", 0.1f);
  // link dangles from here on, so the rest of the test looks only at g_calls. Three frames of 0.1
  // go well past the time the call was due.
  DestroyImmediate(link->sceneObject());
  Frames(3, 0.1f);
  EXPECT_TRUE(g_calls.empty());
}

}  // namespace
}  // namespace alder
