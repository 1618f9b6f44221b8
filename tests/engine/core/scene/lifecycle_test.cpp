// Lifecycle order of scripted components: creation, activation, enabling, per-frame calls,
// destruction; and the handles that turn null when an object is gone.
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/scene/actor_behaviour.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/transform.hpp"
#include "tests/support/engine_fixture.hpp"

namespace alder {
namespace {

// Tests the order in which the engine calls a component's lifecycle methods, what handles report
// once their object is destroyed, and which objects and components the lookups find. Recorder
// appends "label:method" to the shared g_events for each callback. Take() hands that list over and
// empties it, so each comparison covers only what happened since the previous Take(). Tests
// usually build objects, drop the wake-up events, then change one thing or run a frame with Step
// and compare the exact sequence. The lookup tests compare pointers, counts or Ping() texts
// instead.
std::vector<std::string> g_events;

class Recorder : public ActorBehaviour {
 public:
  // The default shows up in events recorded before a test sets its own label, such as "r:Awake".
  std::string label = "r";
  void Awake() override { g_events.push_back(label + ":Awake"); }
  void OnEnable() override { g_events.push_back(label + ":OnEnable"); }
  void Start() override { g_events.push_back(label + ":Start"); }
  void Update() override { g_events.push_back(label + ":Update"); }
  void LateUpdate() override { g_events.push_back(label + ":LateUpdate"); }
  void FixedUpdate() override { g_events.push_back(label + ":FixedUpdate"); }
  void OnDisable() override { g_events.push_back(label + ":OnDisable"); }
  void OnDestroy() override { g_events.push_back(label + ":OnDestroy"); }
};

// On an active object Awake and OnEnable run inside AddComponent, before the label is set.
Recorder* AddRecorder(SceneObject* o, std::string label) {
  // For an active object this line already records r:Awake and r:OnEnable, which is why callers
  // often follow with Take(). For an inactive one the wake comes later, with the label in place,
  // as in "x:Awake".
  auto* r = o->AddComponent<Recorder>();
  r->label = std::move(label);
  return r;
}

// A pure interface, not a component, implemented by components of unrelated classes; Chime puts
// it first among its bases, so its interface part does not sit at the component's address.
class IPing {
 public:
  virtual ~IPing() = default;
  virtual std::string Ping() const = 0;
};
// The counterpart to Chime: the component base comes first here, so lookups by interface are tried
// with both base orders.
class Bell : public ActorBehaviour, public IPing {
 public:
  std::string label;
  std::string Ping() const override { return "bell " + label; }
};
// Getting from the component to its IPing part needs a real pointer conversion. A lookup that
// reused the component's address as an IPing pointer would call through the wrong table, and the
// Ping() texts would expose it.
class Chime : public IPing, public ActorBehaviour {
 public:
  std::string label;
  std::string Ping() const override { return "chime " + label; }
};
template <class T>
T* AddLabelled(SceneObject* o, std::string label) {
  T* component = o->AddComponent<T>();
  component->label = std::move(label);
  return component;
}
// Turns the found pointers into text, so one comparison checks which components were found, their
// order, and that each pointer can really be called.
std::vector<std::string> Pings(const std::vector<IPing*>& found) {
  std::vector<std::string> pings;
  for (const IPing* ping : found) pings.push_back(ping->Ping());
  return pings;
}

class LifecycleTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_events.clear();
  }
  // std::exchange returns the old list and leaves an empty one behind, so no event is seen by two
  // checks.
  std::vector<std::string> Take() { return std::exchange(g_events, {}); }
  // p > c > g, each with a recorder labelled by its name; the wake-up events are taken.
  std::tuple<SceneObject*, SceneObject*, SceneObject*> MakeChain() {
    SceneObject* parent = SceneObject::Create("p");
    SceneObject* child = SceneObject::Create("c");
    SceneObject* grandchild = SceneObject::Create("g");
    child->transform()->SetParent(parent->transform());
    grandchild->transform()->SetParent(child->transform());
    // The objects are active, so these wake-ups are recorded under the default label "r", not
    // under p, c or g. Take() below removes them, and later events carry the right names.
    for (SceneObject* o : {parent, child, grandchild}) AddRecorder(o, o->name());
    Take();
    return {parent, child, grandchild};
  }
};

using Events = std::vector<std::string>;

TEST_F(LifecycleTest, AwakeAndOnEnableRunInsideCreationStartBeforeFirstUpdate) {
  SceneObject::CreateWith<Recorder>("a");
  EXPECT_EQ(Take(), (Events{"r:Awake", "r:OnEnable"}));
  // Enough time for a fixed step, yet none is expected: the component has not started when the
  // fixed updates of its first frame would run.
  Step(0.02f);  // exactly one fixed step's worth of time
  EXPECT_EQ(Take(), (Events{"r:Start", "r:Update", "r:LateUpdate"}))
      << "no FixedUpdate before Start; Start precedes the first Update";
  // Start has run by now, so a frame of the same length brings one FixedUpdate, ahead of Update.
  Step(0.02f);
  EXPECT_EQ(Take(), (Events{"r:FixedUpdate", "r:Update", "r:LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnlyWhenActivated) {
  SceneObject* o = SceneObject::Create("a");
  o->SetActive(false);
  AddRecorder(o, "x");
  // Running a frame must not wake the component either; only activation does.
  Step();
  EXPECT_TRUE(Take().empty());
  o->SetActive(true);
  EXPECT_EQ(Take(), (Events{"x:Awake", "x:OnEnable"}));
  // A frame of zero length still runs Start, Update and LateUpdate, but leaves no time for a fixed
  // step. Tests use Step(0) to keep FixedUpdate out of the expected list.
  Step(0);
  EXPECT_EQ(Take(), (Events{"x:Start", "x:Update", "x:LateUpdate"}));
}

TEST_F(LifecycleTest, ActivationPropagatesToChildrenAndRespectsActiveSelf) {
  auto [parent, child, grandchild] = MakeChain();

  parent->SetActive(false);
  EXPECT_EQ(Take(), (Events{"p:OnDisable", "c:OnDisable", "g:OnDisable"}));
  // activeInHierarchy also depends on the parents, while activeSelf is the object's own switch,
  // which switching off a parent leaves alone.
  EXPECT_FALSE(grandchild->activeInHierarchy());
  EXPECT_TRUE(grandchild->activeSelf());

  child->SetActive(false);  // no change in hierarchy state: nothing called
  EXPECT_TRUE(Take().empty());
  // c was switched off while its parent was inactive, so only p comes back. g stays off too,
  // because c lies between them, although its own switch is on.
  parent->SetActive(true);
  EXPECT_EQ(Take(), (Events{"p:OnEnable"})) << "the child stays inactive by its own switch";
  child->SetActive(true);
  // No Awake here: it ran once when the chain was built, and activating again repeats only
  // OnEnable.
  EXPECT_EQ(Take(), (Events{"c:OnEnable", "g:OnEnable"}));
}

TEST_F(LifecycleTest, DisabledBehaviourGetsNoUpdatesAndStartWaitsForEnable) {
  SceneObject* o = SceneObject::Create("a");
  Recorder* r = AddRecorder(o, "x");
  Take();
  r->set_enabled(false);
  EXPECT_EQ(Take(), (Events{"x:OnDisable"}));
  Step(0);
  EXPECT_TRUE(Take().empty()) << "a disabled behaviour neither starts nor updates";
  // Enabling gives OnEnable at once, but Start waits for the next frame, because the component was
  // disabled before it ever got one.
  r->set_enabled(true);
  EXPECT_EQ(Take(), (Events{"x:OnEnable"}));
  Step(0);
  EXPECT_EQ(Take(), (Events{"x:Start", "x:Update", "x:LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToEndOfFrameAndNullsHandles) {
  SceneObject* o = SceneObject::Create("a");
  Recorder* r = AddRecorder(o, "x");
  Ref<SceneObject> object = o;
  Ref<Recorder> component = r;
  // Gets Start out of the way, so the frame after Destroy shows only Update, LateUpdate and the
  // teardown.
  Step(0);
  Take();
  // Only schedules the destruction. The object still gets its Update and LateUpdate in the next
  // frame, then OnDisable and OnDestroy at the end of it. After that o and r dangle, and only the
  // handles may be used.
  Destroy(o);
  EXPECT_TRUE(object) << "still alive until the end of the frame";
  Step(0);
  EXPECT_EQ(Take(), (Events{"x:Update", "x:LateUpdate", "x:OnDisable", "x:OnDestroy"}));
  EXPECT_FALSE(object);
  EXPECT_FALSE(component);
  EXPECT_TRUE(object.IsAssigned()) << "the plain reference test still sees the handle";
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(object.get(), nullptr);
}

// A destroyed object's handle still refers to it (the test its own OnDestroy relies on), while
// equality with the object and an uncounted view of the handle read it as gone.
TEST_F(LifecycleTest, DestroyedObjectIsStillTheOneItsHandleRefersTo) {
  Object asset("clip");  // not a scene object: the test owns its memory past the destroy
  Object other("other");
  Ref<Object> handle = &asset;
  // Taken while the object is alive, so the later checks show that an existing view notices the
  // destruction.
  const RefView view = handle.view();
  EXPECT_TRUE(view);
  DestroyImmediate(&asset);
  EXPECT_FALSE(handle);
  EXPECT_FALSE(view);
  EXPECT_TRUE(view.IsAssigned());
  // Equality treats the handle as null once the object is destroyed, even against the address it
  // was made from. RefersTo compares identity and still says yes.
  EXPECT_FALSE(handle == &asset);
  EXPECT_TRUE(handle.RefersTo(&asset));
  EXPECT_FALSE(handle.RefersTo(&other));
  // A handle to a destroyed object is not the same as an empty one here: only the handle that was
  // never assigned refers to null.
  EXPECT_FALSE(handle.RefersTo(nullptr));
  EXPECT_TRUE(Ref<Object>().RefersTo(nullptr));
}

TEST_F(LifecycleTest, DestroyWithDelayWaitsForScaledTime) {
  Ref<SceneObject> o = SceneObject::Create("a");
  Destroy(o.get(), 0.5f);
  // Three frames of 0.1 reach 0.3, short of the 0.5 delay; three more reach 0.6, past it. Neither
  // check falls on 0.5 itself, where float rounding could decide the result.
  Frames(3, 0.1f);
  EXPECT_TRUE(o);
  Frames(3, 0.1f);
  EXPECT_FALSE(o);
}

TEST_F(LifecycleTest, ChildrenAreDestroyedBeforeTheirParent) {
  SceneObject* parent = std::get<0>(MakeChain());
  // Takes effect at once, so the events can be read without running a frame.
  DestroyImmediate(parent);
  Events events = Take();
  Events destroys;
  // Keeps only the OnDestroy events: this test fixes the order of destruction, deepest first, and
  // says nothing about where other callbacks fall.
  for (auto& e : events)
    if (e.ends_with("OnDestroy")) destroys.push_back(e);
  EXPECT_EQ(destroys, (Events{"g:OnDestroy", "c:OnDestroy", "p:OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
  SceneObject* o = SceneObject::Create("a");
  // Held as a handle because the component is gone after the frame, and testing a plain pointer
  // would not reveal that.
  Ref<Recorder> r = AddRecorder(o, "x");
  Take();
  Destroy(r.get());
  Step(0);
  EXPECT_FALSE(r);
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
  EXPECT_NE(o->transform(), nullptr);
}

class Thrower : public ActorBehaviour {
 public:
  void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(LifecycleTest, ExceptionInUpdateIsLoggedAndTheFrameGoesOn) {
  SceneObject::CreateWith<Thrower>("t");
  SceneObject::CreateWith<Recorder>("r");
  Take();
  // An exception that escaped the frame would end the test here. The recorder must still get its
  // whole frame, including the LateUpdate that follows the update in which the other component
  // threw.
  Step(0);
  EXPECT_EQ(Take(), (Events{"r:Start", "r:Update", "r:LateUpdate"}));
}

class Spawner : public ActorBehaviour {
 public:
  void Update() override {
    // An empty handle reads as false, so the recorder is made in the first Update, and later
    // frames find the handle set and make no second one.
    if (!spawned) spawned = SceneObject::CreateWith<Recorder>("late");
  }
  Ref<SceneObject> spawned;
};

TEST_F(LifecycleTest, BehaviourCreatedDuringUpdateStartsNextFrame) {
  SceneObject::CreateWith<Spawner>("s");
  Step(0);
  // Waking happens inside CreateWith, in the middle of the spawner's Update, but the new component
  // gets no Start, Update or LateUpdate in that same frame.
  EXPECT_EQ(Take(), (Events{"r:Awake", "r:OnEnable"}));
  Step(0);
  EXPECT_EQ(Take(), (Events{"r:Start", "r:Update", "r:LateUpdate"}));
}

TEST_F(LifecycleTest, FindersSkipInactiveObjects) {
  SceneObject* a = SceneObject::CreateWith<Recorder>("a");
  SceneObject* b = SceneObject::Create("b");
  b->set_tag("Player");
  b->transform()->SetParent(a->transform());
  EXPECT_EQ(FindObjectOfType<Recorder>(), a->GetComponent<Recorder>());
  // Find accepts a path from the root as well as a bare name, and the bare name also finds an
  // object that is not a root.
  EXPECT_EQ(SceneObject::Find("a/b"), b);
  EXPECT_EQ(SceneObject::Find("b"), b);
  EXPECT_EQ(SceneObject::FindWithTag("Player"), b);
  // Only a is switched off, but b is below it and so disappears from the searches by path and by
  // tag, although its own switch is still on.
  a->SetActive(false);
  EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
  EXPECT_EQ(FindObjectOfType<Recorder>(true), a->GetComponent<Recorder>());
  EXPECT_EQ(SceneObject::Find("a/b"), nullptr);
  EXPECT_EQ(SceneObject::FindWithTag("Player"), nullptr);
}

TEST_F(LifecycleTest, ComponentLookupsWalkChildrenAndParents) {
  SceneObject* root = SceneObject::Create("root");
  SceneObject* mid = SceneObject::CreateWith<Recorder>("mid");
  SceneObject* leaf = SceneObject::CreateWith<Recorder>("leaf");
  mid->transform()->SetParent(root->transform());
  leaf->transform()->SetParent(mid->transform());
  EXPECT_EQ(root->GetComponent<Recorder>(), nullptr);
  // root has no Recorder, so the search goes down and meets mid before leaf.
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), mid->GetComponent<Recorder>());
  EXPECT_EQ(root->GetComponentsInChildren<Recorder>().size(), 2u);
  // Searches towards the parents begin with the object itself, so leaf finds its own component
  // first, and the full list holds leaf and mid.
  EXPECT_EQ(leaf->GetComponentInParent<Recorder>(), leaf->GetComponent<Recorder>());
  EXPECT_EQ(leaf->GetComponentsInParent<Recorder>().size(), 2u);
  // Also hides leaf, which is below mid. The count of 2 two lines down shows that passing true
  // brings both back.
  mid->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 2u);
}

// Lookups by an interface find every component implementing it, in the order the object lists
// its components, then through the children depth first (inactive ones only when asked).
TEST_F(LifecycleTest, InterfaceLookupsFollowComponentOrderAndSkipInactiveChildren) {
  SceneObject* root = SceneObject::Create("root");
  SceneObject* active = SceneObject::Create("active");
  SceneObject* inner = SceneObject::Create("inner");
  SceneObject* inactive = SceneObject::Create("inactive");
  active->transform()->SetParent(root->transform());
  inner->transform()->SetParent(active->transform());
  inactive->transform()->SetParent(root->transform());
  AddLabelled<Chime>(root, "1");
  // Placed between two matches, so a lookup has to step over a component that lacks the interface
  // and keep the order of the rest.
  AddRecorder(root, "not one");
  AddLabelled<Bell>(root, "2");
  AddLabelled<Chime>(root, "3");
  AddLabelled<Bell>(active, "4");
  AddLabelled<Chime>(inner, "5");
  AddLabelled<Bell>(inactive, "6");
  inactive->SetActive(false);

  EXPECT_EQ(Pings(root->GetComponents<IPing>()), (Events{"chime 1", "bell 2", "chime 3"}));
  EXPECT_EQ(root->GetComponent<IPing>()->Ping(), "chime 1");
  // Asking through a component gives the same list as asking its object, including components
  // listed before the one asked.
  EXPECT_EQ(Pings(root->GetComponent<Recorder>()->GetComponents<IPing>()),
            (Events{"chime 1", "bell 2", "chime 3"}));
  EXPECT_EQ(Pings(root->GetComponentsInChildren<IPing>()),
            (Events{"chime 1", "bell 2", "chime 3", "bell 4", "chime 5"}));
  // inner, below active, is visited before inactive, the second child of root, so 5 comes before
  // 6.
  EXPECT_EQ(Pings(root->GetComponentsInChildren<IPing>(true)),
            (Events{"chime 1", "bell 2", "chime 3", "bell 4", "chime 5", "bell 6"}));
  // The object the search starts from is skipped as well when it is inactive, so its own Bell is
  // not returned.
  EXPECT_EQ(inactive->GetComponentInChildren<IPing>(), nullptr);
  // Going upwards, the objects come nearest first: inner, active, root. Within root the components
  // keep their usual order and are not reversed.
  EXPECT_EQ(Pings(inner->GetComponentsInParent<IPing>()),
            (Events{"chime 5", "bell 4", "chime 1", "bell 2", "chime 3"}));
}

}  // namespace
}  // namespace alder
