// The pool module through the facade and the manual clock: pools made on the first spawn,
// placement, callbacks, delayed despawns and their lifetime, the despawn timer, quitting.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/loop/engine.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/render/particle_system.hpp"
#include "framework/Runtime/SceneObjectPool/Components/CorvidPoolDespawnTimer.hpp"
#include "framework/Runtime/SceneObjectPool/Extensions/CorvidPoolExtensions.hpp"
#include "tests/support/framework/pool_fixture.hpp"

namespace CorvidFramework::test {
namespace {

using Core::CallbacksType;
using Core::CorvidPoolGlobal;
using Core::PoolableStatus;
using Core::ReactionOnRepeatedDelayedDespawn;
using Core::SceneObjectPool;
using Core::UpdateType;

class SceneObjectPoolTest : public PoolTest {};

// Receives the message callbacks only.
class MessageReceiver : public alder::ActorBehaviour {
 public:
  // Both counts move only when a message finds the handler by its name; the class implements no
  // pool callback interface, so an interface call leaves them at 0.
  int spawns = 0;
  int despawns = 0;
  void OnSpawn() { ++spawns; }
  void OnDespawn() { ++despawns; }
};

TEST_F(SceneObjectPoolTest, TheFacadeCreatesThePoolAndItsSettingsModule) {
  EXPECT_TRUE(Core::ModuleCenter::Contains<SceneObjectPool>());
  EXPECT_TRUE(Core::ModuleCenter::Contains<CorvidPoolGlobal>());
  EXPECT_EQ(FCorvid::SceneObjectPool(), Core::ModuleCenter::GetModule<SceneObjectPool>());
}

TEST_F(SceneObjectPoolTest, TheSetterAlsoCreatesTheSettingsModule) {
  ResetFramework();
  BindHost();
  // The module goes in through the setter and the facade getter is never read here, so the
  // settings module can only come from the setter's own path.
  FCorvid::set_SceneObjectPool(Core::ModuleCenter::CreateModule<SceneObjectPool>());
  EXPECT_TRUE(Core::ModuleCenter::Contains<CorvidPoolGlobal>());
}

TEST_F(SceneObjectPoolTest, TheFirstSpawnMakesANamedPoolWithTheSettingsCapacity) {
  auto* templateObject = MakeTemplate("Bullet");
  // The spawn below passes no pose, so the clone has to take this one from the template. With no
  // parent, its world position equals the same three numbers.
  templateObject->transform()->set_localPosition({1, 2, 3});
  auto* clone = SceneObjectPool::Spawn(templateObject);

  auto* poolObject = alder::SceneObject::Find("[SceneObjectPool] Bullet");
  ASSERT_NE(poolObject, nullptr);
  auto* pool = poolObject->GetComponent<Core::CorvidSceneObjectPool>();
  // This test sets no capacity, so 64 is the value the settings hold by default; the pool reads it
  // when the first spawn creates it.
  EXPECT_EQ(pool->Capacity(), 64);
  EXPECT_EQ(pool->SpawnedClonesCount(), 1);
  EXPECT_EQ(pool->DespawnedClonesCount(), 0);
  EXPECT_EQ(clone->transform()->position(), (alder::Vector3{1, 2, 3}));
  EXPECT_EQ(clone->transform()->parent(), nullptr);
  EXPECT_EQ(Counter(clone).spawns, 1);
}

TEST_F(SceneObjectPoolTest, ASpawnUnderAParentLandsOnTheGivenWorldPose) {
  auto* parent = alder::SceneObject::Create("parent");
  parent->transform()->set_position({10, 0, 0});
  parent->transform()->set_rotation(alder::Quaternion::Euler({0, 0, 90}));
  const auto rotation = alder::Quaternion::Euler({0, 0, 30});
  // The pose is in world space. Under this parent the clone's local position must come out as (2,
  // 9, 0): turned by 90 degrees that is (-9, 2, 0), and adding 10 on x gives (1, 2, 0). Had the
  // pose been taken as local, the clone would land on (8, 1, 0).
  auto* clone = SceneObjectPool::Spawn(MakeTemplate(), {1, 2, 0}, rotation, parent->transform());
  EXPECT_EQ(clone->transform()->parent(), parent->transform());
  const auto position = clone->transform()->position();
  EXPECT_NEAR(position.x, 1, 1e-4f);
  EXPECT_NEAR(position.y, 2, 1e-4f);
  EXPECT_NEAR(alder::Quaternion::Angle(clone->transform()->rotation(), rotation), 0, 0.05f);
}

TEST_F(SceneObjectPoolTest, TheCallbacksTypeDecidesWhoHearsOfASpawn) {
  struct Case {
    CallbacksType type;
    int self;   // interface calls on the clone's own component
    int child;  // interface calls on its child's component
    int messages;
    int childMessages;
  };
  // MessageReceiver stays at 0 in both interface rows and moves only in the message rows, which
  // tells the two routes apart. The child columns separate the types that stop at the clone from
  // those that go down to its children.
  const Case cases[] = {
      {CallbacksType::None, 0, 0, 0, 0},
      {CallbacksType::Interfaces, 1, 0, 0, 0},
      {CallbacksType::InterfacesInChildren, 1, 1, 0, 0},
      {CallbacksType::SendMessage, 1, 0, 1, 0},
      {CallbacksType::BroadcastMessage, 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // Each row sets the type before it makes a new template, so the row gets a pool of its own and
    // the clone's counters start from 0.
    global->SetCallbacksType(c.type);
    auto* templateObject = MakeTemplate();
    templateObject->AddComponent<MessageReceiver>();
    auto* child = MakeTemplate("child");
    child->AddComponent<MessageReceiver>();
    // The child has to be attached before the spawn, because the clone copies the hierarchy as it
    // stands then; GetChild(0) below reads that copy, not this object.
    child->transform()->SetParent(templateObject->transform(), false);

    auto* clone = SceneObjectPool::Spawn(templateObject);
    auto* cloneChild = clone->transform()->GetChild(0)->sceneObject();
    EXPECT_EQ(Counter(clone).spawns, c.self);
    EXPECT_EQ(Counter(cloneChild).spawns, c.child);
    EXPECT_EQ(clone->GetComponent<MessageReceiver>()->spawns, c.messages);
    EXPECT_EQ(cloneChild->GetComponent<MessageReceiver>()->spawns, c.childMessages);
    SceneObjectPool::Despawn(clone);
    EXPECT_EQ(Counter(clone).despawns, c.self);
    // The despawn callback must run while the clone is still active, before the pool switches it
    // off. Where no callback is expected, nothing has recorded the flag, so the check is left out.
    if (c.self) {
      EXPECT_TRUE(Counter(clone).activeAtDespawn);
    }
  }
}

// The interface callbacks of a clone follow its component list from one spawn to the next,
// also when a removal and an addition leave it as long as it was.
TEST_F(SceneObjectPoolTest, InterfaceCallbacksFollowTheClonesComponents) {
  auto* templateObject = MakeTemplate();
  auto* clone = SceneObjectPool::Spawn(templateObject);
  SceneObjectPool::Despawn(clone);
  // The reference is to the counter copied from the template, which already stands at one spawn
  // and one despawn. It stays usable until that component is destroyed below.
  PoolCounter& first = Counter(clone);

  // The component is added while the clone waits in the pool. The next spawn must hand out the
  // same clone and reach both counters, so the first goes to 2 and the new one to 1.
  auto* added = clone->AddComponent<PoolCounter>();
  ASSERT_EQ(SceneObjectPool::Spawn(templateObject), clone);
  SceneObjectPool::Despawn(clone);
  EXPECT_EQ(first.spawns, 2);
  EXPECT_EQ(added->spawns, 1);
  EXPECT_EQ(added->despawns, 1);

  const alder::Ref<PoolCounter> firstAlive = &first;
  // The removal has to be immediate, so that the old counter is gone before the replacement comes.
  // The clone then has two counters again, as before, and a check that compared only the length of
  // the list would keep calling the destroyed one.
  alder::DestroyImmediate(&first);
  auto* replacement = clone->AddComponent<PoolCounter>();
  ASSERT_FALSE(firstAlive);
  ASSERT_EQ(SceneObjectPool::Spawn(templateObject), clone);
  SceneObjectPool::Despawn(clone);
  EXPECT_EQ(added->spawns, 2);
  EXPECT_EQ(replacement->spawns, 1);
  EXPECT_EQ(replacement->despawns, 1);

  // This time the list only gets shorter. The remaining counter must still hear the spawn and go
  // from 1 to 2.
  alder::DestroyImmediate(added);
  ASSERT_EQ(SceneObjectPool::Spawn(templateObject), clone);
  EXPECT_EQ(replacement->spawns, 2);
}

TEST_F(SceneObjectPoolTest, ACallbacksTypeOutsideItsListIsRefused) {
  // The setter accepts the value as it is. It is called outside the try block, so the test passes
  // only if the error comes from the spawn that uses the setting.
  global->SetCallbacksType(static_cast<CallbacksType>(9));
  try {
    SceneObjectPool::Spawn(MakeTemplate());
    FAIL() << "no error";
  } catch (const alder::ArgumentOutOfRangeException& error) {
    EXPECT_EQ(error.ParamName(), "callbacksType");
  }
}

TEST_F(SceneObjectPoolTest, ARepeatedDelayedDespawnFollowsTheReaction) {
  struct Case {
    ReactionOnRepeatedDelayedDespawn reaction;
    float despawnsAfter;
  };
  // Each clone gets a request for 5 seconds and then one for 1 second. ResetDelay takes the new
  // time, so 1 counts. 1 is less than 5, so the "less" reaction also takes it, while the "greater"
  // reaction refuses it and keeps 5.
  const Case cases[] = {
      {ReactionOnRepeatedDelayedDespawn::ResetDelay, 1},
      {ReactionOnRepeatedDelayedDespawn::ResetDelayIfNewTimeIsLess, 1},
      {ReactionOnRepeatedDelayedDespawn::ResetDelayIfNewTimeIsGreater, 5},
      {ReactionOnRepeatedDelayedDespawn::ThrowException, 5},
      {ReactionOnRepeatedDelayedDespawn::Ignore, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.reaction));
    global->SetReactionOnRepeatedDelayedDespawn(c.reaction);
    auto* clone = SceneObjectPool::Spawn(MakeTemplate());
    SceneObjectPool::Despawn(clone, 5);
    SceneObjectPool::Despawn(clone, 1);
    // The two checks stand a tenth of a second on either side of the due time: for 1 second the
    // clone is still spawned at 0.9 and despawned by 1.1.
    StepSeconds(c.despawnsAfter - 0.1f, 0.05f);
    EXPECT_EQ(SceneObjectPool::GetCloneStatus(clone), PoolableStatus::Spawned);
    StepSeconds(0.2f, 0.05f);
    EXPECT_EQ(SceneObjectPool::GetCloneStatus(clone), PoolableStatus::Despawned);
    EXPECT_EQ(Counter(clone).despawns, 1);
    EXPECT_EQ(SceneObjectPool::DespawnRequestsCount(), 0);
    StepSeconds(5, 0.05f);  // a second request must not despawn anything later
    EXPECT_EQ(Counter(clone).despawns, 1);
  }
  EXPECT_EQ(log.Count(alder::LogType::Error), 0u);
}

TEST_F(SceneObjectPoolTest, DelayedDespawnsCountDownInTheTickTheSettingsName) {
  for (UpdateType type : {UpdateType::Update, UpdateType::LateUpdate, UpdateType::FixedUpdate}) {
    SCOPED_TRACE(static_cast<int>(type));
    global->SetUpdateType(type);
    // At half speed the delay of 0.5 takes a full second of frame time, so a countdown that
    // ignored the time scale would finish early and fail the first check.
    alder::Time::set_timeScale(type == UpdateType::FixedUpdate ? 1.0f : 0.5f);
    auto* clone = SceneObjectPool::Spawn(MakeTemplate());
    SceneObjectPool::Despawn(clone, 0.5f);
    // Scaled time in the frame ticks (half speed: one second), fixed steps in the fixed tick.
    const float seconds = type == UpdateType::FixedUpdate ? 0.5f : 1.0f;
    // The frame ticks are checked at 0.9 seconds, which is 0.45 scaled, and again at 1.05, which
    // is 0.525. The fixed tick is checked at 0.4 and 0.55.
    StepSeconds(seconds - 0.1f, 0.02f);
    EXPECT_EQ(SceneObjectPool::GetCloneStatus(clone), PoolableStatus::Spawned);
    StepSeconds(0.15f, 0.02f);
    EXPECT_EQ(SceneObjectPool::GetCloneStatus(clone), PoolableStatus::Despawned);
  }
}

TEST_F(SceneObjectPoolTest, RequestsDueInOneTickAreAllCarriedOutInIt) {
  auto* templateObject = MakeTemplate();
  alder::SceneObject* clones[3];
  for (auto*& clone : clones) clone = SceneObjectPool::Spawn(templateObject);
  // The requests are filed in neither clone order nor due order, and one step of 0.05 makes all
  // three due together. A walk that removed finished requests carelessly could skip one and leave
  // it for the next tick.
  SceneObjectPool::Despawn(clones[2], 0.01f);
  SceneObjectPool::Despawn(clones[0], 0.03f);
  SceneObjectPool::Despawn(clones[1], 0.02f);
  Step(0.05f);
  for (auto* clone : clones)
    EXPECT_EQ(SceneObjectPool::GetCloneStatus(clone), PoolableStatus::Despawned);
  EXPECT_EQ(SceneObjectPool::DespawnRequestsCount(), 0);
}

// A delayed request belongs to the spawn it was filed against.
TEST_F(SceneObjectPoolTest, ARequestDoesNotOutliveItsClonesSpawn) {
  auto* templateObject = MakeTemplate();
  // The pool is made up front because two of the cases call it directly, and the counts at the end
  // are read from it.
  auto* pool = SceneObjectPool::GetPoolByTemplateOrCreate(templateObject);
  const std::string cases[] = {"despawn and spawn again", "DestroyCloneImmediate", "DestroyClone",
                               "DestroyAllClonesImmediate", "Clear"};
  for (const std::string& how : cases) {
    SCOPED_TRACE(how);
    auto* clone = SceneObjectPool::Spawn(templateObject);
    // The raw pointer cannot tell whether the clone was destroyed. This reference turns false when
    // it is, and the later checks branch on it.
    const alder::Ref<alder::SceneObject> filed(clone);
    SceneObjectPool::Despawn(clone, 0.5f);
    if (how == "despawn and spawn again") {
      SceneObjectPool::Despawn(clone);
      // The same clone comes back, so a request remembered only by its object would match the new
      // spawn and end it after half a second.
      ASSERT_EQ(SceneObjectPool::Spawn(templateObject), clone);
    } else if (how == "DestroyCloneImmediate") {
      SceneObjectPool::DestroyCloneImmediate(clone);
    } else if (how == "DestroyClone") {
      SceneObjectPool::DestroyClone(clone);
    } else if (how == "DestroyAllClonesImmediate") {
      pool->DestroyAllClonesImmediate();
    } else {
      pool->Clear();
    }
    // The request must go together with the spawn it belongs to, before any time passes, not when
    // its delay runs out.
    EXPECT_EQ(SceneObjectPool::DespawnRequestsCount(), 0);
    StepSeconds(1);
    // In the respawn case the clone is alive and must still be spawned, although the old delay of
    // 0.5 has long passed. It is then despawned so that the pool holds one waiting clone; where
    // the clone was destroyed, it holds none.
    if (filed) {
      EXPECT_EQ(SceneObjectPool::GetCloneStatus(clone), PoolableStatus::Spawned);
      SceneObjectPool::Despawn(clone);
    }
    // No dead record came back into the pool: every waiting clone lives.
    pool->ForEachDespawnedClone(alder::Action<alder::SceneObject*>([](alder::SceneObject*) {}));
    EXPECT_EQ(pool->AllClonesCount(), pool->SpawnedClonesCount() + pool->DespawnedClonesCount());
    int dead = 0;
    SceneObjectPool::ForEachClone(alder::Action<alder::SceneObject*>([&](alder::SceneObject* c) {
      if (!alder::Ref<alder::SceneObject>(c)) ++dead;
    }));
    EXPECT_EQ(dead, 0);
    EXPECT_EQ(pool->DespawnedClonesCount(), filed ? 1 : 0);
    // The pool is shared by all cases, so it is emptied here and the next spawn cannot pick up a
    // clone left from this one.
    pool->DestroyAllClonesImmediate();
  }
}

TEST_F(SceneObjectPoolTest, AnOverCapacityCloneDisposedTakesItsRequestAlong) {
  // The capacity must be set before the first spawn creates the pool. The first clone then fills
  // it, and the second is spawned over capacity.
  global->SetCapacity(1);
  auto* templateObject = MakeTemplate();
  SceneObjectPool::Spawn(templateObject);
  auto* extra = SceneObjectPool::Spawn(templateObject);
  ASSERT_EQ(SceneObjectPool::GetCloneStatus(extra), PoolableStatus::SpawnedOverCapacity);
  SceneObjectPool::Despawn(extra, 0.5f);
  SceneObjectPool::DestroyCloneImmediate(extra);
  EXPECT_EQ(SceneObjectPool::DespawnRequestsCount(), 0);
  StepSeconds(1);
  // Only the clone within capacity is left, and the expired delay has not brought the disposed one
  // back.
  EXPECT_EQ(SceneObjectPool::GetPoolByTemplate(templateObject)->AllClonesCount(), 1);
}

TEST_F(SceneObjectPoolTest, DespawningWhatNoPoolMadeDestroysItAfterTheDelay) {
  const alder::Ref<alder::SceneObject> stranger(alder::SceneObject::Create("stranger"));
  // An object that no pool made still reports Spawned, so the status alone does not prove that an
  // object is a clone.
  EXPECT_EQ(SceneObjectPool::GetCloneStatus(stranger.get()), PoolableStatus::Spawned);
  SceneObjectPool::Despawn(stranger.get(), 0.5f);
  StepSeconds(0.4f);
  EXPECT_TRUE(stranger);
  StepSeconds(0.2f);
  EXPECT_FALSE(stranger);

  auto* clone = SceneObjectPool::Spawn(MakeTemplate());
  SceneObjectPool::Despawn(clone);
  // Despawning a clone that already waits in its pool does nothing: the callback count stays at 1.
  SceneObjectPool::Despawn(clone);
  EXPECT_EQ(Counter(clone).despawns, 1);
}

TEST_F(SceneObjectPoolTest, AfterQuittingNothingSpawnsOrDespawns) {
  auto* templateObject = MakeTemplate();
  auto* clone = SceneObjectPool::Spawn(templateObject);
  engine().SimulateQuit();
  EXPECT_EQ(SceneObjectPool::Spawn(templateObject), nullptr);
  // After the quit the call leaves the clone untouched: it keeps its status and stays active.
  SceneObjectPool::Despawn(clone);
  EXPECT_EQ(SceneObjectPool::GetCloneStatus(clone), PoolableStatus::Spawned);
  EXPECT_TRUE(clone->activeSelf());
}

TEST_F(SceneObjectPoolTest, ADespawnTimerDespawnsAfterItsTimeOfPhysicsSteps) {
  auto* templateObject = MakeTemplate();
  auto* timer = templateObject->AddComponent<Core::CorvidPoolDespawnTimer>();
  timer->SetUpdateType(UpdateType::FixedUpdate);
  timer->SetTimeToDespawn(3);
  // The template carries the timer as well, so it is switched off before the clock moves. The
  // clone is then switched on by hand after the spawn.
  templateObject->SetActive(false);
  auto* clone = SceneObjectPool::Spawn(templateObject);
  clone->SetActive(true);
  // Its physics steps begin once it has started, one frame after the spawn.
  StepSeconds(2.9f, 0.05f);
  EXPECT_EQ(SceneObjectPool::GetCloneStatus(clone), PoolableStatus::Spawned);
  StepSeconds(0.2f, 0.05f);
  EXPECT_EQ(SceneObjectPool::GetCloneStatus(clone), PoolableStatus::Despawned);
  // Spawned again, the timer starts from 0.
  EXPECT_EQ(SceneObjectPool::Spawn(templateObject), clone);
  // The same clone returns with nearly three seconds already counted on its timer, so the spawn
  // has to clear them or it would despawn almost at once.
  EXPECT_EQ(clone->GetComponent<Core::CorvidPoolDespawnTimer>()->ElapsedTime(), 0);
}

TEST_F(SceneObjectPoolTest, DespawnOnCompleteWaitsOneParticleCycle) {
  auto* templateObject = MakeTemplate("Burst");
  // The duration is set on the template before the spawn, and the clone's copy of the system
  // carries it. The despawn is therefore due at 2 seconds, between the checks at 1.9 and 2.1.
  templateObject->AddComponent<alder::ParticleSystem>()->main().duration = 2;
  auto* clone = SceneObjectPool::Spawn(templateObject);
  auto* particles = clone->GetComponent<alder::ParticleSystem>();
  // The call returns the system it was given, so it can be chained.
  EXPECT_EQ(Core::CorvidPoolExtensions::DespawnOnComplete(particles), particles);
  StepSeconds(1.9f);
  EXPECT_EQ(SceneObjectPool::GetCloneStatus(clone), PoolableStatus::Spawned);
  StepSeconds(0.2f);
  EXPECT_EQ(SceneObjectPool::GetCloneStatus(clone), PoolableStatus::Despawned);
}

TEST_F(SceneObjectPoolTest, PresetsAreInstalledWithTheirPreload) {
  auto* templateObject = MakeTemplate("Spark");
  auto presets = std::make_shared<Core::PoolsPreset>();
  presets->Add(Core::PoolPreset(templateObject, 4, 9));
  // This preset differs in being disabled, and installing the list must pass it over: no pool
  // object with its name may appear.
  presets->Add(Core::PoolPreset(MakeTemplate("Off"), 4, 2,
                                Core::BehaviourOnCapacityReached::Recycle,
                                Core::DespawnType::DeactivateAndHide, CallbacksType::Interfaces,
                                true, true, /*enabled=*/false));
  global->SetPreloadPools(Core::PreloadType::OnStart, presets);
  // Setting the list only stores it for this preload type; the pools are made by this call, which
  // has to name the same type. The first preset then has its 4 clones waiting before anything was
  // spawned.
  global->PreloadPools(Core::PreloadType::OnStart);
  auto* pool = SceneObjectPool::GetPoolByTemplate(templateObject);
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->DespawnedClonesCount(), 4);
  EXPECT_EQ(alder::SceneObject::Find("[SceneObjectPool] Off"), nullptr);

  SceneObjectPool::DestroyAllPools(true);
  EXPECT_EQ(SceneObjectPool::GetPoolByTemplate(templateObject), nullptr);
}

}  // namespace
}  // namespace CorvidFramework::test

// The handlers are listed by name here because messages look them up in this table.
ALDER_TYPE(CorvidFramework::test::MessageReceiver, alder::ActorBehaviour, "Test.MessageReceiver",
           methods(OnSpawn, OnDespawn));
