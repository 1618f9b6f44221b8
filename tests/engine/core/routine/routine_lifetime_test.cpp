// Routines that end their own owner or themselves from inside a step or a wait test, routines
// and delayed calls whose behaviour is gone, and the order routines are stepped in while others
// end around them. The faults here touched freed memory: run under the sanitizers.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/loop/invoke_scheduler.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/routine/scheduler.hpp"
#include "engine/core/scene/actor_behaviour.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "tests/support/engine_fixture.hpp"

namespace routinetest {

// A behaviour that, while it is being destroyed, asks for more work on itself.
class AsksWhileDestroyed : public alder::ActorBehaviour {
 public:
  // Static, because the test reads both counters after the object is gone. The test sets them to
  // zero first.
  static inline int calls = 0;
  static inline int steps = 0;
  void Ping() { ++calls; }
  // Asks for work in three ways while the behaviour is going away: a routine, an immediate call
  // and a repeating one. None of them may run later.
  void OnDestroy() override {
    StartCoroutine(Counting());
    Invoke("Ping", 0);
    InvokeRepeating("Ping", 0.01f, 0.01f);
  }
  static alder::Routine Counting() {
    for (;;) {
      // Counted before the wait, so a first step taken on starting would already show in the
      // count.
      ++steps;
      co_yield nullptr;
    }
  }
};

}  // namespace routinetest

ALDER_TYPE(routinetest::AsksWhileDestroyed, alder::ActorBehaviour, "Tests.AsksWhileDestroyed",
           methods(Ping));

namespace alder {
namespace {

// Makes StartCoroutine callable from outside the class, so the tests can start routines on it.
class Host : public ActorBehaviour {
 public:
  using ActorBehaviour::StartCoroutine;
};

using Trace = std::vector<std::string>;

// Records, when a routine's frame goes, that its locals were destroyed.
struct OnExit {
  // Must outlive the routine's frame, since the destructor writes through it.
  Trace* trace;
  std::string text;
  ~OnExit() { trace->push_back(text); }
};

class RoutineLifetimeTest : public test::EngineTest {
 protected:
  // The base SetUp runs first, as the host object needs the engine it prepares.
  void SetUp() override {
    EngineTest::SetUp();
    host = SceneObject::CreateWith<Host>("host")->GetComponent<Host>();
  }
  Host* host = nullptr;
  Trace trace;
};

// How a routine ends the behaviour it runs on.
enum class Ending { DestroyObject, DestroyBehaviour, DeactivateObject };

// After either destroying case, owner refers to an object that is gone. The calling routine must
// then touch nothing but its trace.
void End(Host& owner, Ending how) {
  switch (how) {
    case Ending::DestroyObject:
      DestroyImmediate(owner.sceneObject());
      break;
    case Ending::DestroyBehaviour:
      DestroyImmediate(&owner);
      break;
    case Ending::DeactivateObject:
      owner.sceneObject()->SetActive(false);
      break;
  }
}

// With framesFirst 0 the owner ends while StartCoroutine is still running the routine; with 1 it
// ends during a later step. In both cases the frame must survive until the next co_yield, and the
// last line must not be reached.
Routine EndsItsOwner(Host& owner, Ending how, int framesFirst, Trace& t) {
  OnExit exit{&t, "locals destroyed"};
  for (int i = 0; i < framesFirst; ++i) co_yield nullptr;
  End(owner, how);
  t.push_back("goes on to its next wait");
  co_yield nullptr;
  t.push_back("resumed after its owner ended");
}

Routine EndsItsOwnerNested(Host& owner, Ending how, Trace& t) {
  OnExit exit{&t, "parent locals destroyed"};
  // The child waits one frame first, so the parent is already suspended on it when the owner ends.
  co_yield EndsItsOwner(owner, how, 1, t);
  t.push_back("parent resumed after its owner ended");
}

TEST_F(RoutineLifetimeTest, ARoutineThatEndsItsOwnerStopsAtItsNextWait) {
  const Ending endings[] = {Ending::DestroyObject, Ending::DestroyBehaviour,
                            Ending::DeactivateObject};
  for (Ending how : endings) {
    for (int framesFirst : {0, 1}) {
      SCOPED_TRACE(testing::Message()
                   << "ending " << static_cast<int>(how) << ", after " << framesFirst << " frames");
      // Each combination starts from a fresh engine state and a new host, because the previous
      // round ended the old one.
      Reset();
      trace.clear();
      host = SceneObject::CreateWith<Host>("host")->GetComponent<Host>();
      host->StartCoroutine(EndsItsOwner(*host, how, framesFirst, trace));
      Frames(3);
      EXPECT_EQ(trace, (Trace{"goes on to its next wait", "locals destroyed"}));
      EXPECT_EQ(engine().routines().RunningCount(), 0u);
    }
  }
}

TEST_F(RoutineLifetimeTest, ANestedRoutineThatEndsItsOwnerTakesItsParentsAlong) {
  host->StartCoroutine(EndsItsOwnerNested(*host, Ending::DestroyObject, trace));
  Frames(3);
  // The child's locals go before the parent's, and the parent is not resumed in between.
  EXPECT_EQ(trace,
            (Trace{"goes on to its next wait", "locals destroyed", "parent locals destroyed"}));
  EXPECT_EQ(engine().routines().RunningCount(), 0u);
}

// What a wait test does to its own routine before it answers.
enum class FromTheTest { StopItself, StopAllOfItsOwner, DestroyTheOwner, DestroyTheOwnersObject };

struct Case {
  const char* name;
  FromTheTest action;
  bool answer;  // what the test returns after acting
};

const Case kTestCases[] = {
    {"stops itself, then holds", FromTheTest::StopItself, true},
    {"stops itself, then does not hold", FromTheTest::StopItself, false},
    {"stops all of its owner's routines", FromTheTest::StopAllOfItsOwner, true},
    {"destroys its owner", FromTheTest::DestroyTheOwner, true},
    {"destroys its owner's object", FromTheTest::DestroyTheOwnersObject, false},
};

// Filled in two stages: self is assigned once StartCoroutine has returned. The routine refers to
// this struct, so it must outlive the routine.
struct Scene {
  Host* owner;
  Coroutine self;
  Trace* trace;
};

// The test reads its captured text after acting: that is where the freed frame showed.
bool Act(Scene& scene, FromTheTest action, bool answer, const std::string& label) {
  switch (action) {
    case FromTheTest::StopItself:
      scene.owner->StopCoroutine(scene.self);
      break;
    case FromTheTest::StopAllOfItsOwner:
      scene.owner->StopAllCoroutines();
      break;
    case FromTheTest::DestroyTheOwner:
      // From here on scene.owner dangles; what follows uses the trace and the label alone.
      DestroyImmediate(scene.owner);
      break;
    case FromTheTest::DestroyTheOwnersObject:
      DestroyImmediate(scene.owner->sceneObject());
      break;
  }
  scene.trace->push_back(label);
  return answer;
}

Routine WaitsUntil(Scene& scene, FromTheTest action, bool answer) {
  OnExit exit{scene.trace, "locals destroyed"};
  // Puts the wait test off to a later step. Without it the test could run inside StartCoroutine,
  // before scene.self is set, and StopCoroutine would get an empty handle.
  co_yield nullptr;
  // The 64 characters exceed the short-string buffer of the common standard libraries, so the
  // label lives on the heap and reading it after release can be noticed. The trace receives its
  // first five characters.
  auto test = [&scene, action, answer, label = std::string(64, 'u')] {
    return Act(scene, action, answer, label.substr(0, 5));
  };
  WaitUntil wait{test};
  co_yield wait;
  scene.trace->push_back("resumed");
}

Routine WaitsWhile(Scene& scene, FromTheTest action, bool answer) {
  OnExit exit{scene.trace, "locals destroyed"};
  co_yield nullptr;
  auto test = [&scene, action, answer, label = std::string(64, 'w')] {
    // Negated because WaitWhile goes on waiting as long as its test returns true. An answer of
    // true thus means "stop waiting" here as it does in WaitsUntil.
    return !Act(scene, action, answer, label.substr(0, 5));
  };
  WaitWhile wait{test};
  co_yield wait;
  scene.trace->push_back("resumed");
}

// A wait of the test's own making, recognised by its keepWaiting method. It is negated for the
// same reason as in WaitsWhile.
struct ActingInstruction {
  Scene* scene;
  FromTheTest action;
  bool answer;
  std::shared_ptr<std::string> label = std::make_shared<std::string>(64, 'k');
  bool keepWaiting() const { return !Act(*scene, action, answer, label->substr(0, 5)); }
};

Routine WaitsOnInstruction(Scene& scene, FromTheTest action, bool answer) {
  OnExit exit{scene.trace, "locals destroyed"};
  co_yield nullptr;
  ActingInstruction instruction{&scene, action, answer};
  co_yield instruction;
  scene.trace->push_back("resumed");
}

TEST_F(RoutineLifetimeTest, AWaitTestThatEndsItsRoutineFinishesItAfterTheTestReturns) {
  using Make = Routine (*)(Scene&, FromTheTest, bool);
  const struct {
    const char* kind;
    Make make;
    const char* label;
  } kinds[] = {{"WaitUntil", WaitsUntil, "uuuuu"},
               {"WaitWhile", WaitsWhile, "wwwww"},
               {"instruction", WaitsOnInstruction, "kkkkk"}};
  for (const auto& kind : kinds) {
    for (const Case& c : kTestCases) {
      SCOPED_TRACE(testing::Message() << kind.kind << ": " << c.name);
      Reset();
      trace.clear();
      host = SceneObject::CreateWith<Host>("host")->GetComponent<Host>();
      Scene scene{host, {}, &trace};
      // Creates the routine through the table's function pointer, then stores its handle so that
      // the test inside can stop it.
      scene.self = host->StartCoroutine(kind.make(scene, c.action, c.answer));
      Frames(4);
      // One label means the test ran once; no "resumed" follows, even where the answer was true.
      // The locals go after the label, so the frame outlived the test.
      EXPECT_EQ(trace, (Trace{kind.label, "locals destroyed"}));
      EXPECT_FALSE(scene.self.IsRunning());
      EXPECT_EQ(engine().routines().RunningCount(), 0u);
    }
  }
}

TEST_F(RoutineLifetimeTest, RoutinesAndCallsOfABehaviourThatIsGoneNeverRunAgain) {
  routinetest::AsksWhileDestroyed::calls = 0;
  routinetest::AsksWhileDestroyed::steps = 0;
  auto* asker = host->sceneObject()->AddComponent<routinetest::AsksWhileDestroyed>();
  Step();
  // Destroys the behaviour but not the host's object, which stays in the scene while the frames
  // below run.
  DestroyImmediate(asker);
  // The routine started in OnDestroy may have taken a first step, so the check is that the count
  // stays put, not that it is zero.
  const int stepsAtDestroy = routinetest::AsksWhileDestroyed::steps;
  Frames(5);
  EXPECT_EQ(routinetest::AsksWhileDestroyed::steps, stepsAtDestroy);
  EXPECT_EQ(routinetest::AsksWhileDestroyed::calls, 0);
  EXPECT_EQ(engine().routines().RunningCount(), 0u);
}

// The name is taken by value so that it is copied into the routine's frame. A reference to the
// caller's temporary string would dangle after the first wait.
Routine Named(Trace& t, std::string name) {
  for (;;) {
    t.push_back(name);
    co_yield nullptr;
  }
}

TEST_F(RoutineLifetimeTest, RoutinesStepInTheOrderTheyWereStartedWhileOthersEnd) {
  std::vector<Host*> owners;
  for (int i = 0; i < 4; ++i)
    owners.push_back(SceneObject::CreateWith<Host>("o")->GetComponent<Host>());
  owners[0]->StartCoroutine(Named(trace, "a"));
  Coroutine b = owners[1]->StartCoroutine(Named(trace, "b"));
  owners[2]->StartCoroutine(Named(trace, "c"));
  owners[0]->StartCoroutine(Named(trace, "a2"));
  owners[3]->StartCoroutine(Named(trace, "d"));
  owners[1]->StopCoroutine(b);
  DestroyImmediate(owners[2]->sceneObject());
  owners[1]->StartCoroutine(Named(trace, "e"));
  trace.clear();
  Step();
  // Started as a, b, c, a2, d. Stopping b and destroying the owner of c leaves a, a2, d, and e
  // joins at the end.
  EXPECT_EQ(trace, (Trace{"a", "a2", "d", "e"}));
  owners[0]->StopAllCoroutines();
  owners[0]->StartCoroutine(Named(trace, "f"));
  trace.clear();
  Frames(2);
  // The new routine f comes last although its owner was the first one created: the order follows
  // the start of each routine, not its owner.
  EXPECT_EQ(trace, (Trace{"d", "e", "f", "d", "e", "f"}));
}

TEST_F(RoutineLifetimeTest, StoppingAllOfAnOwnersRoutinesEndsThemInTheOrderTheyWereStarted) {
  // Takes its data as parameters, which are kept in the coroutine frame; captures would stay in
  // the closure object.
  auto keeps = [](Trace& t, std::string name) -> Routine {
    OnExit exit{&t, name};
    for (;;) co_yield nullptr;
  };
  Host* other = SceneObject::CreateWith<Host>("other")->GetComponent<Host>();
  host->StartCoroutine(keeps(trace, "1"));
  other->StartCoroutine(keeps(trace, "other"));
  Coroutine second = host->StartCoroutine(keeps(trace, "2"));
  host->StartCoroutine(keeps(trace, "3"));
  host->StartCoroutine(keeps(trace, "4"));
  host->StopCoroutine(second);
  host->StopAllCoroutines();
  // The "2" comes first from its own StopCoroutine, then the rest in start order. No step ran in
  // between, so each routine had already reached its first wait when it was started. The other
  // owner's routine is the one still running.
  EXPECT_EQ(trace, (Trace{"2", "1", "3", "4"}));
  EXPECT_EQ(engine().routines().RunningCount(), 1u);
}

// The forms of a wait test that compile keep exactly one copy of what the test captured, and
// let it go with the routine (a double destroy showed as a count gone wrong or a double free).
Routine WaitsOnNamedTests(std::shared_ptr<bool> ready, Trace& t) {
  // Captures the shared pointer by value, so its use count reveals how many copies of the test
  // exist.
  auto isReady = [ready, label = std::string(64, 'n')] { return *ready && !label.empty(); };
  co_yield WaitUntil{isReady};
  t.push_back("until");
  WaitWhile wait{isReady};
  co_yield wait;
  t.push_back("while");
  co_yield std::move(wait);
  t.push_back("moved");
}

TEST_F(RoutineLifetimeTest, NamedWaitTestsAreKeptOnceAndLetGo) {
  auto ready = std::make_shared<bool>(false);
  host->StartCoroutine(WaitsOnNamedTests(ready, trace));
  Frames(2);
  EXPECT_TRUE(trace.empty());
  // Kept for the failure message below; the number itself is not checked.
  const long held = ready.use_count();
  *ready = true;
  // With ready true the first wait ends, and the WaitWhile that follows starts to hold on the same
  // value.
  Step();
  EXPECT_EQ(trace, Trace{"until"});
  *ready = false;
  Step();
  EXPECT_EQ(trace, (Trace{"until", "while"}));
  // The value is still false, so the moved wait ends on this step and the routine runs to its end.
  Step();
  EXPECT_EQ(trace, (Trace{"until", "while", "moved"}));
  // Just the local pointer is left: the frame has released its parameter and every copy of the
  // test.
  EXPECT_EQ(ready.use_count(), 1) << "while waiting it was held " << held << " times";
  EXPECT_EQ(engine().routines().RunningCount(), 0u);
}

}  // namespace
}  // namespace alder
