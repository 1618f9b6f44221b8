// A storm of random pool operations checked against a plain model after each one: spawns (under
// and over capacity, templates with and without children), despawns now and delayed, clones
// destroyed through the module and behind its back, the pools' bulk operations, components
// added and removed between round trips, and callbacks that despawn or destroy other clones, their
// own or their pool. The model knows, per template, its clones out and waiting and, per clone, its
// pending delayed despawn; each callback is counted against it.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/scene/object_ops.hpp"
#include "tests/support/framework/pool_fixture.hpp"

namespace CorvidFramework::test {
namespace {

using Core::BehaviourOnCapacityReached;
using Core::CallbacksType;
using Core::CorvidSceneObjectPool;
using Core::PoolableStatus;
using Core::SceneObjectPool;

class Storm;

// What a probe does once, from inside its next callback of the kind.
enum class Act {
  // DrawAct casts plain numbers to these values, so their order matters: 1 to 5 may be drawn for
  // both callbacks, 6 is DespawnSelf and 7 and 8 destroy at once. A new action has to keep these
  // groups together, or DrawAct must change with it.
  None,
  DespawnOther,
  DestroyOther,
  DestroyOtherNow,
  DestroyOwnObject,
  DestroyOwnClone,
  DespawnSelf,
  // Drawn only by storms that destroy at once.
  DestroyOwnObjectNow,
  DestroyPoolNow
};

// Counts the callbacks it really receives and passes each to the storm. Check compares these
// counts with the ones the model predicted in Probe.
class StormProbe : public alder::ActorBehaviour, public Core::IPoolable {
 public:
  void OnSpawn() override;
  void OnDespawn() override;
  int spawns = 0;
  int despawns = 0;
  Act onSpawn = Act::None;
  Act onDespawn = Act::None;
  static inline Storm* storm = nullptr;
};

// Changes a clone's component list without taking callbacks.
class StormFiller : public alder::ActorBehaviour {};

// Pooled is waiting in the pool, Live is out within capacity, Over is out beyond it, and Gone has
// no record left. Whether the object itself still exists is kept apart in Clone::dead: a Live
// clone may be dead and still be counted as out.
enum class St { Pooled, Live, Over, Gone };

// The model's view of one StormProbe: the callbacks it should have had so far. Once the component
// is removed the ref is empty, and both the predictions and the checks skip it.
struct Probe {
  alder::Ref<StormProbe> ref;
  bool onRoot = true;
  int spawns = 0;
  int despawns = 0;
};

struct Clone {
  int tmpl = 0;
  alder::Ref<alder::SceneObject> obj;
  // These are raw pointers, and after the clone's death they serve as nothing but keys to erase
  // from byPart.
  std::vector<alder::SceneObject*> parts;  // root and children, for the callbacks' lookup
  St st = St::Pooled;
  bool isNew = true;
  bool dead = false;
  bool orphan = false;  // made over capacity by a pool since destroyed: goes without callbacks
  std::vector<Probe> probes;
};

struct Template {
  alder::SceneObject* object = nullptr;
  alder::Ref<CorvidSceneObjectPool> pool;  // none once destroyed, until a spawn makes the next
  int capacity = 0;
  CallbacksType callbacks = CallbacksType::Interfaces;
  BehaviourOnCapacityReached behaviour = BehaviourOnCapacityReached::InstantiateWithCallbacks;
  int pooledDead = 0;  // waiting records whose clone went behind the pool's back
};

// The model's copy of a delayed despawn, with the time left. A clone has at most one, as a second
// request resets the first.
struct Request {
  int id;
  float time;
};

// Holds the model and performs each operation on it and on the pool. Where the outcome is known
// beforehand the model changes first, so callbacks fired by the pool already meet the new state.
// Where the pool chooses, as in a spawn, or settles the moment, as in a delayed despawn, the first
// callback brings the model up to date, or else the code after the call does.
class Storm {
 public:
  Storm(unsigned seed, bool destroysAtOnce) : rng(seed), destroysAtOnce(destroysAtOnce) {}

  // Every random choice comes from this one generator, so a seed repeats its run. One draw more or
  // less anywhere changes everything that follows it.
  std::mt19937 rng;
  bool destroysAtOnce;
  Core::CorvidPoolGlobal* global = nullptr;
  std::vector<Template> templates;
  std::vector<Clone> clones;
  std::unordered_map<const alder::SceneObject*, int> byPart;
  std::vector<Request> requests;
  std::set<int> due;       // despawns the pool is carrying out now, not yet seen by the model
  std::vector<int> stack;  // clones whose callbacks are running
  // What the model knew when the current spawn began. `resolved` stays -1 until a callback or the
  // returned object shows which clone was handed out.
  struct Spawning {
    bool active = false;
    int tmpl = -1;
    std::set<int> pooledAlive;
    int outCount = 0;
    int resolved = -1;
  } spawning;

  // A uniform number from 0 to n - 1. n must be at least 1, so callers check for empty lists
  // first.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

  bool InScope(const Clone& c, const Probe& p) const {
    return p.onRoot || templates[c.tmpl].callbacks == CallbacksType::InterfacesInChildren;
  }
  // A clone made over capacity gets callbacks just where the template's behaviour asks for them.
  // This depends on the state at the time, so callers must ask before they change it.
  bool CallbacksFor(const Clone& c, St st) const {
    if (c.orphan) return false;
    return st == St::Live ||
           (st == St::Over &&
            templates[c.tmpl].behaviour == BehaviourOnCapacityReached::InstantiateWithCallbacks);
  }

  // An id is an index into `clones`, which never shrinks, so ids stay valid for the whole run.
  // References into `clones` do not survive this call, since the vector may move its elements.
  int Register(alder::SceneObject* obj, int tmpl) {
    const int id = static_cast<int>(clones.size());
    Clone c;
    c.tmpl = tmpl;
    c.obj = obj;
    std::vector<alder::Transform*> walk{obj->transform()};
    while (!walk.empty()) {
      alder::Transform* t = walk.back();
      walk.pop_back();
      c.parts.push_back(t->sceneObject());
      for (int i = 0; i < t->childCount(); ++i) walk.push_back(t->GetChild(i));
    }
    for (StormProbe* p : obj->GetComponentsInChildren<StormProbe>(true))
      c.probes.push_back({p, p->sceneObject() == obj});
    for (auto* part : c.parts) byPart[part] = id;
    clones.push_back(std::move(c));
    return id;
  }

  // An unknown object is registered as the root of a new clone, so the first object of a new clone
  // to arrive here has to be its root.
  int IdOf(alder::SceneObject* part, int tmplIfNew) {
    auto found = byPart.find(part);
    if (found != byPart.end()) return found->second;
    return Register(part, tmplIfNew);
  }

  // Leaving `due` as well keeps the loop at the end of Step or DespawnAll from applying the same
  // despawn a second time.
  void DropRequests(int id) {
    std::erase_if(requests, [&](const Request& r) { return r.id == id; });
    due.erase(id);
  }

  void ApplyDespawn(int id) {
    Clone& c = clones[id];
    DropRequests(id);
    // A clone whose object is gone can neither take callbacks nor wait in the pool: its record
    // just ends.
    if (c.dead) {
      c.st = St::Gone;
      return;
    }
    // Reads the state before the line below overwrites it. An Over clone, for example, may still
    // be owed its callbacks here, although it becomes Gone rather than Pooled.
    if (CallbacksFor(c, c.st))
      for (Probe& p : c.probes)
        if (p.ref && InScope(c, p)) ++p.despawns;
    c.st = c.st == St::Live ? St::Pooled : St::Gone;
  }

  // Settles which clone the current spawn gave out and predicts its callbacks. It must run once
  // per spawn and before any probe's action, so that the action finds the clone in its new state.
  void ResolveSpawn(int id) {
    Clone& c = clones[id];
    Template& t = templates[c.tmpl];
    spawning.resolved = id;
    if (c.isNew) {
      c.isNew = false;
      EXPECT_TRUE(spawning.pooledAlive.empty()) << "made a clone with one waiting";
      // The pool makes a new clone when no living one waits. By then it has gone through its
      // waiting records and dropped the dead ones.
      t.pooledDead = 0;
      // outCount was taken before the spawn and leaves out the Over clones. With a capacity of 2,
      // a new clone is Live when one is out and Over when two are.
      c.st = spawning.outCount >= t.capacity ? St::Over : St::Live;
    } else {
      EXPECT_TRUE(spawning.pooledAlive.count(id)) << "handed out clone " << id << " not waiting";
      c.st = St::Live;
    }
    if (CallbacksFor(c, c.st))
      for (Probe& p : c.probes)
        if (p.ref && InScope(c, p)) ++p.spawns;
  }

  // Called by every probe callback, before its action.
  void Hook(StormProbe* probe, bool isSpawn) {
    // Outside a spawn no new clone can appear, so an unknown object here is a failure rather than
    // something to register.
    if (!byPart.count(probe->sceneObject()) && !spawning.active) {
      ADD_FAILURE() << "a callback of a clone the model does not know";
      return;
    }
    const int id = IdOf(probe->sceneObject(), spawning.tmpl);
    if (isSpawn) {
      // A clone with several probes calls here several times in one spawn. The first call resolves
      // it, and the later ones find `resolved` set.
      if (spawning.active && spawning.resolved < 0) ResolveSpawn(id);
    } else if (due.count(id)) {
      // The pool is carrying out a despawn the model had only marked as due. Applying it removes
      // the id from `due`, so a second probe of the same clone does not count it again.
      ApplyDespawn(id);
    }
    Act& act = isSpawn ? probe->onSpawn : probe->onDespawn;
    const Act what = act;
    // Cleared before it runs, so an action fires once even if it leads back into the same
    // callback. The copy in `what` is needed because the action may destroy the probe that `act`
    // refers to.
    act = Act::None;
    if (what == Act::None) return;
    stack.push_back(id);
    Run(what, id, isSpawn);
    stack.pop_back();
  }

  // Picks a random clone for an action to work on, or -1 if none fits. Clones whose callbacks are
  // running are left out, as the actions on a clone's own self are separate cases with rules of
  // their own.
  int Other(bool liveOnly) {
    std::vector<int> pick;
    for (int i = 0; i < static_cast<int>(clones.size()); ++i) {
      const Clone& c = clones[i];
      if (c.dead || c.st == St::Gone || !c.obj) continue;
      if (liveOnly && c.st != St::Live && c.st != St::Over) continue;
      if (std::find(stack.begin(), stack.end(), i) != stack.end()) continue;
      // Until the spawn is resolved, any waiting clone of this template could be the one being
      // handed out, so none of them is picked.
      if (spawning.active && spawning.resolved < 0 && c.tmpl == spawning.tmpl && c.st == St::Pooled)
        continue;
      pick.push_back(i);
    }
    return pick.empty() ? -1 : pick[Pick(static_cast<int>(pick.size()))];
  }

  void Run(Act what, int self, bool inSpawn) {
    switch (what) {
      case Act::DespawnOther:
        if (int other = Other(true); other >= 0) DespawnNow(other);
        return;
      case Act::DestroyOther:
      case Act::DestroyOtherNow:
        if (int other = Other(false); other >= 0) DestroyClone(other, what == Act::DestroyOtherNow);
        return;
      case Act::DestroyOwnObject:
        // The model is left alone here. The object lives until the end of the frame, and Sweep
        // notices when it has gone.
        alder::Destroy(clones[self].obj.get());
        return;
      case Act::DestroyOwnClone:
        // An earlier step may already have ended this clone's record, and then there is nothing
        // left for the module to destroy.
        if (clones[self].st != St::Gone) DestroyClone(self, false);
        return;
      case Act::DespawnSelf:
        // Over capacity a despawn destroys the clone at once, the probe being called with it.
        if (inSpawn && clones[self].st == St::Live) DespawnNow(self);
        return;
      case Act::DestroyOwnObjectNow: {
        // The pool finds it dead once the callbacks are over and drops its record.
        Clone& c = clones[self];
        alder::SceneObject* obj = c.obj.get();
        if (!obj) return;
        // The model is finished with the clone before the object goes, because destroying it also
        // destroys the probe whose callback is running.
        DropRequests(self);
        c.st = St::Gone;
        Bury(self);
        alder::DestroyImmediate(obj);
        return;
      }
      case Act::DestroyPoolNow: {
        // Its records go with it, their clones at the end of the frame (those waiting under its
        // object at once); those made over capacity stay known to the module.
        Template& t = templates[clones[self].tmpl];
        if (!t.pool) return;
        for (int i = 0; i < static_cast<int>(clones.size()); ++i) {
          Clone& c = clones[i];
          if (c.tmpl != clones[self].tmpl || c.st == St::Gone) continue;
          if (c.st == St::Over) {
            // An orphan keeps its Over state and its pending request, but a later despawn must not
            // call its probes. The pool that knew the template's callback settings is gone.
            c.orphan = true;
            continue;
          }
          DropRequests(i);
          // Gone but not yet dead: a clone may outlive its record until the end of the frame, and
          // Sweep marks it once its ref is empty.
          c.st = St::Gone;
        }
        t.pooledDead = 0;
        alder::DestroyImmediate(t.pool->sceneObject());
        return;
      }
      case Act::None:
        return;
    }
  }

  // The addresses must leave the map at once. A new object may be given the same address and would
  // otherwise be taken for this clone.
  void Bury(int id) {
    clones[id].dead = true;
    for (auto* part : clones[id].parts) byPart.erase(part);
  }

  Act DrawAct(bool forSpawn) {
    // DespawnSelf is for spawn callbacks only.
    const int plain = forSpawn ? 6 : 5;
    const int k = Pick(destroysAtOnce ? plain + 2 : plain);
    // Skips the values not allowed. For a spawn in a storm that destroys at once, k runs from 0 to
    // 7 and gives 1 to 8. For a despawn, 0 to 4 give 1 to 5, while 5 and 6 give 7 and 8, passing
    // over DespawnSelf at 6.
    return k < plain ? static_cast<Act>(1 + k) : static_cast<Act>(7 + k - plain);
  }

  // --- the operations, each on the pool and the model ---

  void Spawn(int tmpl) {
    Template& t = templates[tmpl];
    spawning = {};
    spawning.active = true;
    spawning.tmpl = tmpl;
    // Taken before the pool is called, since callbacks during the spawn may change these states.
    // Dead clones still counted as out are included in outCount, as the pool counts them too.
    for (int i = 0; i < static_cast<int>(clones.size()); ++i) {
      const Clone& c = clones[i];
      if (c.tmpl != tmpl) continue;
      if (c.st == St::Pooled) spawning.pooledAlive.insert(i);
      if (c.st == St::Live) ++spawning.outCount;
    }
    const int deadBefore = t.pooledDead;
    // With its pool destroyed, the template gets a new one from this spawn, built from the global
    // settings. They must therefore be set to this template's values first.
    if (!t.pool) {
      global->SetCapacity(t.capacity);
      global->SetCallbacksType(t.callbacks);
      global->SetBehaviourOnCapacityReached(t.behaviour);
    }
    alder::SceneObject* obj = SceneObjectPool::Spawn(t.object);
    if (!t.pool) t.pool = SceneObjectPool::GetPoolByTemplate(t.object);
    if (!obj) {
      // Only when its own spawn callback destroyed it at once.
      ASSERT_GE(spawning.resolved, 0);
      EXPECT_TRUE(clones[spawning.resolved].dead);
    } else if (spawning.resolved < 0) {
      // No callback in scope reported the clone, so the returned object is what tells the model
      // which one it was.
      ResolveSpawn(IdOf(obj, tmpl));
    }
    spawning = {};
    int waiting = 0;
    for (const Clone& c : clones)
      if (c.tmpl == tmpl && c.st == St::Pooled) ++waiting;
    if (!t.pool) {
      // A callback destroyed the pool during the spawn, so none of its clones may still be waiting
      // in the model.
      EXPECT_EQ(waiting, 0);
      t.pooledDead = 0;
      return;
    }
    // The model can't see how many dead records the pool dropped while looking for a living clone,
    // so the rest is worked out. If the pool reports 5 waiting and the model knows 3 alive, 2 dead
    // ones remain. A spawn may lower that number but never raise it.
    t.pooledDead = t.pool->DespawnedClonesCount() - waiting;
    EXPECT_GE(t.pooledDead, 0);
    EXPECT_LE(t.pooledDead, deadBefore);
  }

  // The model puts the clone away before the pool does, so actions run by its despawn callbacks
  // see the finished state. The stack entry keeps those actions from picking this clone as their
  // other one.
  void DespawnNow(int id) {
    alder::SceneObject* obj = clones[id].obj.get();
    if (clones[id].st == St::Live || clones[id].st == St::Over) ApplyDespawn(id);
    stack.push_back(id);
    SceneObjectPool::Despawn(obj);
    stack.pop_back();
  }

  void DespawnLater(int id, float delay) {
    Clone& c = clones[id];
    // For a clone that is not out the model records nothing, so Check also proves that the pool
    // made no request for it.
    if (c.st == St::Live || c.st == St::Over) {
      auto found = std::find_if(requests.begin(), requests.end(),
                                [&](const Request& r) { return r.id == id; });
      if (found != requests.end())
        found->time = delay;  // ResetDelay, the default reaction
      else
        requests.push_back({id, delay});
    }
    SceneObjectPool::Despawn(c.obj.get(), delay);
  }

  // Ends the record but does not mark the clone dead. Until Sweep finds the object gone, Check
  // expects the module to deny that it is a clone.
  void DestroyClone(int id, bool immediately) {
    alder::SceneObject* obj = clones[id].obj.get();
    DropRequests(id);
    clones[id].st = St::Gone;
    if (immediately)
      SceneObjectPool::DestroyCloneImmediate(obj);
    else
      SceneObjectPool::DestroyClone(obj);
  }

  void Step(float dt) {
    // Runs the model's clock before the engine's, so `due` is filled when the callbacks arrive. A
    // request of 0.5 with steps of 0.25 falls to 0.25, then to 0, and is due in the second step.
    for (auto it = requests.begin(); it != requests.end();) {
      it->time -= dt;
      if (it->time > 0) {
        ++it;
        continue;
      }
      due.insert(it->id);
      it = requests.erase(it);
    }
    alder::Engine::Instance().Step(dt);
    // Those with no callback in scope were not seen going.
    const std::set<int> unseen = std::move(due);
    // A moved-from set has no guaranteed content, so it is emptied explicitly. The loop below goes
    // over the separate copy because ApplyDespawn erases from `due`.
    due.clear();
    for (int id : unseen) ApplyDespawn(id);
  }

  void DespawnAll(int tmpl) {
    for (int i = 0; i < static_cast<int>(clones.size()); ++i)
      if (clones[i].tmpl == tmpl && clones[i].st == St::Live) {
        // A dead clone still counted as out can take no callback, so its record ends here instead
        // of waiting in `due`. Over clones are not part of this operation.
        if (clones[i].dead) {
          DropRequests(i);
          clones[i].st = St::Gone;
        } else {
          due.insert(i);
        }
      }
    templates[tmpl].pool->DespawnAllClones();
    const std::set<int> unseen = std::move(due);
    due.clear();
    for (int id : unseen) ApplyDespawn(id);
  }

  // `how` is 0 for the deferred calls, 1 for the immediate ones and 2 for Clear, which goes with
  // both groups. Over clones keep their state in each case.
  void DestroyAll(int tmpl, bool out, bool waiting, int how) {
    Template& t = templates[tmpl];
    for (int i = 0; i < static_cast<int>(clones.size()); ++i) {
      Clone& c = clones[i];
      if (c.tmpl != tmpl) continue;
      if ((out && c.st == St::Live) || (waiting && c.st == St::Pooled)) {
        DropRequests(i);
        c.st = St::Gone;
      }
    }
    if (waiting) t.pooledDead = 0;
    CorvidSceneObjectPool* p = t.pool.get();
    if (how == 2) {
      p->Clear();
    } else if (out && waiting) {
      how ? p->DestroyAllClonesImmediate() : p->DestroyAllClones();
    } else if (out) {
      how ? p->DestroySpawnedClonesImmediate() : p->DestroySpawnedClones();
    } else {
      how ? p->DestroyDespawnedClonesImmediate() : p->DestroyDespawnedClones();
    }
  }

  // Called for waiting clones, so the next spawn meets a changed component list. An added probe
  // starts at zero on both sides; a removed one drops out through its empty ref.
  void ChangeComponents(int id) {
    Clone& c = clones[id];
    alder::SceneObject* root = c.obj.get();
    alder::SceneObject* part = c.parts[Pick(static_cast<int>(c.parts.size()))];
    switch (Pick(3)) {
      case 0:
        c.probes.push_back({part->AddComponent<StormProbe>(), part == root});
        return;
      case 1:
        part->AddComponent<StormFiller>();
        return;
      default: {
        std::vector<alder::Component*> removable;
        for (auto* p : part->GetComponents<StormProbe>()) removable.push_back(p);
        for (auto* f : part->GetComponents<StormFiller>()) removable.push_back(f);
        if (!removable.empty())
          alder::DestroyImmediate(removable[Pick(static_cast<int>(removable.size()))]);
      }
    }
  }

  // Clones gone since the last look: a waiting one stays in its pool's list until handed out.
  void Sweep() {
    for (Clone& c : clones) {
      if (c.dead || c.obj) continue;
      c.dead = true;
      for (auto* part : c.parts) byPart.erase(part);
      // A waiting clone that vanished still has a record in its pool, which is counted in
      // pooledDead. One that was out stays Live, because the pool counts it until it is despawned.
      if (c.st == St::Pooled) {
        ++templates[c.tmpl].pooledDead;
        c.st = St::Gone;
      }
    }
  }

  void Check() {
    for (int ti = 0; ti < static_cast<int>(templates.size()); ++ti) {
      SCOPED_TRACE(ti);
      const Template& t = templates[ti];
      if (!t.pool) continue;
      std::set<alder::SceneObject*> out, waiting, seenOut, seenWaiting;
      int outCount = 0;
      for (const Clone& c : clones) {
        if (c.tmpl != ti) continue;
        if (c.st == St::Live) {
          ++outCount;
          // The pool's count of clones out includes dead ones but its visit does not, so the
          // number and the set are built separately.
          if (!c.dead) out.insert(c.obj.get());
        }
        if (c.st == St::Pooled) waiting.insert(c.obj.get());
      }
      EXPECT_EQ(t.pool->SpawnedClonesCount(), outCount);
      EXPECT_EQ(t.pool->DespawnedClonesCount(), static_cast<int>(waiting.size()) + t.pooledDead);
      EXPECT_EQ(t.pool->AllClonesCount(),
                t.pool->SpawnedClonesCount() + t.pool->DespawnedClonesCount());
      t.pool->ForEachSpawnedClone(
          alder::Action<alder::SceneObject*>([&](alder::SceneObject* o) { seenOut.insert(o); }));
      t.pool->ForEachDespawnedClone(alder::Action<alder::SceneObject*>(
          [&](alder::SceneObject* o) { seenWaiting.insert(o); }));
      EXPECT_EQ(seenOut, out);
      EXPECT_EQ(seenWaiting, waiting);
    }
    std::set<alder::SceneObject*> known, seen;
    for (int i = 0; i < static_cast<int>(clones.size()); ++i) {
      const Clone& c = clones[i];
      if (c.dead) continue;
      SCOPED_TRACE(i);
      alder::SceneObject* obj = c.obj.get();
      switch (c.st) {
        case St::Live:
          EXPECT_EQ(SceneObjectPool::GetCloneStatus(obj), PoolableStatus::Spawned);
          break;
        case St::Over:
          EXPECT_EQ(SceneObjectPool::GetCloneStatus(obj), PoolableStatus::SpawnedOverCapacity);
          break;
        case St::Pooled:
          EXPECT_EQ(SceneObjectPool::GetCloneStatus(obj), PoolableStatus::Despawned);
          break;
        case St::Gone:
          // Such an object still exists until the end of the frame, but its record must already be
          // gone.
          EXPECT_FALSE(SceneObjectPool::IsClone(obj));
          break;
      }
      if (c.st != St::Gone) known.insert(obj);
      for (const Probe& p : c.probes) {
        if (!p.ref) continue;
        EXPECT_EQ(p.ref->spawns, p.spawns);
        EXPECT_EQ(p.ref->despawns, p.despawns);
      }
    }
    // Looks at the module as a whole, so it also covers Over clones and orphans, which the visits
    // to each pool above do not compare.
    SceneObjectPool::ForEachClone(
        alder::Action<alder::SceneObject*>([&](alder::SceneObject* o) { seen.insert(o); }));
    EXPECT_EQ(seen, known);
    EXPECT_EQ(SceneObjectPool::DespawnRequestsCount(), static_cast<int>(requests.size()));
  }

  // One random operation at the top level.
  void Operate() {
    std::vector<int> live, waiting, any;
    for (int i = 0; i < static_cast<int>(clones.size()); ++i) {
      const Clone& c = clones[i];
      if (c.dead || c.st == St::Gone) continue;
      any.push_back(i);
      (c.st == St::Pooled ? waiting : live).push_back(i);
    }
    const auto from = [&](const std::vector<int>& ids) {
      return ids[Pick(static_cast<int>(ids.size()))];
    };
    const int roll = Pick(100);
    // Keeps the number of clones out in bounds. Up to 14, rolls 0 to 29 spawn and 30 to 47
    // despawn; above that, 0 to 9 spawn and 10 to 47 despawn.
    const int spawnWeight = live.size() > 14 ? 10 : 30;
    if (roll < spawnWeight) {
      Spawn(Pick(static_cast<int>(templates.size())));
    } else if (roll < 48) {
      if (!live.empty()) DespawnNow(from(live));
    } else if (roll < 62) {
      // Delays run from 0.25 to 2 in steps of 0.25, which floats hold exactly. The countdown
      // therefore reaches exactly zero, and the model and the pool can't differ by rounding.
      if (!live.empty()) DespawnLater(from(live), 0.25f * static_cast<float>(1 + Pick(8)));
    } else if (roll < 75) {
      Step(0.25f);
    } else if (roll < 76) {
      if (!any.empty()) {
        // Behind the pool's back.
        const int id = from(any);
        Pick(2) ? alder::DestroyImmediate(clones[id].obj.get())
                : alder::Destroy(clones[id].obj.get());
      }
    } else if (roll < 78) {
      if (!any.empty()) DestroyClone(from(any), Pick(2));
    } else if (roll < 79) {
      const int tmpl = Pick(static_cast<int>(templates.size()));
      // 0 despawns all and 1 clears. Of the rest, 2 and 5 destroy both groups, 4 and 7 those out,
      // and 3 and 6 those waiting; the odd ones do it immediately.
      const int kind = Pick(8);
      if (!templates[tmpl].pool)
        return;
      else if (kind == 0)
        DespawnAll(tmpl);
      else if (kind == 1)
        DestroyAll(tmpl, true, true, 2);
      else
        DestroyAll(tmpl, kind % 3 != 0, kind % 3 != 1, kind & 1);
    } else if (roll < 91) {
      if (!waiting.empty()) ChangeComponents(from(waiting));
    } else if (roll < 98) {
      if (!any.empty()) {
        Clone& c = clones[from(any)];
        std::vector<StormProbe*> probes;
        for (const Probe& p : c.probes)
          if (p.ref) probes.push_back(p.ref.get());
        if (!probes.empty()) {
          // The action stays armed until the next callback of its kind, which may come many
          // operations later and from any of the operations that spawn or despawn.
          StormProbe* p = probes[Pick(static_cast<int>(probes.size()))];
          if (Pick(2))
            p->onSpawn = DrawAct(true);
          else
            p->onDespawn = DrawAct(false);
        }
      }
    } else {
      // Despawning a clone that already waits must change nothing, with or without a delay, so the
      // model is not touched and Check would show any effect.
      if (!waiting.empty())
        SceneObjectPool::Despawn(clones[from(waiting)].obj.get(), Pick(2) ? 0.5f : 0.0f);
    }
  }
};

void StormProbe::OnSpawn() {
  // Counted before the hook, because the action it runs may destroy this probe.
  ++spawns;
  if (storm) storm->Hook(this, true);
}
void StormProbe::OnDespawn() {
  ++despawns;
  if (storm) storm->Hook(this, false);
}

class PoolStormTest : public PoolTest, public ::testing::WithParamInterface<unsigned> {
 protected:
  void TearDown() override {
    // The storm is a local of Run and is gone by now. Callbacks during the base teardown must find
    // no storm to report to.
    StormProbe::storm = nullptr;
    PoolTest::TearDown();
  }

  void Run(unsigned seed, int operations, bool destroysAtOnce) {
    SCOPED_TRACE(seed);
    Storm storm(seed, destroysAtOnce);
    storm.global = global;
    StormProbe::storm = &storm;
    struct Kind {
      const char* name;
      bool child;
      int capacity;
      CallbacksType callbacks;
      BehaviourOnCapacityReached behaviour;
    };
    // Ship and Shell both have a probe on a child, but only Ship's settings call it, so Shell
    // shows that child probes stay silent. Spark's small capacity and plain Instantiate give
    // clones over capacity that get no callbacks.
    const Kind kinds[] = {
        {"Bolt", false, 6, CallbacksType::Interfaces,
         BehaviourOnCapacityReached::InstantiateWithCallbacks},
        {"Ship", true, 5, CallbacksType::InterfacesInChildren,
         BehaviourOnCapacityReached::InstantiateWithCallbacks},
        {"Spark", false, 2, CallbacksType::Interfaces, BehaviourOnCapacityReached::Instantiate},
        {"Shell", true, 5, CallbacksType::Interfaces,
         BehaviourOnCapacityReached::InstantiateWithCallbacks},
    };
    for (const Kind& k : kinds) {
      auto* object = alder::SceneObject::Create(k.name);
      object->AddComponent<StormProbe>();
      if (k.child) {
        auto* child = alder::SceneObject::Create("Wing");
        child->AddComponent<StormProbe>();
        child->transform()->SetParent(object->transform(), false);
      }
      // A pool takes these settings when it is created, so they are set anew before each
      // template's pool is made.
      global->SetCapacity(k.capacity);
      global->SetCallbacksType(k.callbacks);
      global->SetBehaviourOnCapacityReached(k.behaviour);
      auto* pool = SceneObjectPool::GetPoolByTemplateOrCreate(object);
      ASSERT_EQ(pool->Capacity(), k.capacity);
      storm.templates.push_back({object, pool, k.capacity, k.callbacks, k.behaviour});
    }
    Step(0.25f);
    // Stops at the first failure, since later checks would compare against a model that no longer
    // matches. The traces give the seed and the operation.
    for (int i = 0; i < operations && !HasFailure(); ++i) {
      SCOPED_TRACE(i);
      storm.Sweep();
      storm.Operate();
      storm.Sweep();
      storm.Check();
    }
    EXPECT_EQ(log.Count(alder::LogType::Error), 0u);
  }
};

// Seed 30 found a clone destroyed through the module by a callback of DespawnAllClones still put
// away by it afterwards, with its despawn callbacks.
TEST_P(PoolStormTest, RandomOperationsMatchTheModel) { Run(GetParam(), 4000, false); }

// Callbacks may also destroy their clone or its pool at once, in the middle of the spawn or
// despawn that runs them.
TEST_P(PoolStormTest, CallbacksDestroyingAtOnceMatchTheModel) { Run(GetParam(), 4000, true); }

INSTANTIATE_TEST_SUITE_P(Seeds, PoolStormTest, ::testing::Values(1u, 2u, 3u, 30u));

// Destroys another clone through the module from its despawn callback.
class CloneDestroyer : public alder::ActorBehaviour, public Core::IPoolable {
 public:
  void OnSpawn() override {}
  void OnDespawn() override {
    ++despawns;
    // The victim is cleared before the call, so it is destroyed once even if this callback runs
    // again.
    if (auto* other = std::exchange(victim, nullptr)) SceneObjectPool::DestroyClone(other);
  }
  int despawns = 0;
  alder::SceneObject* victim = nullptr;
};

// Despawns its own clone from its despawn callback (now, or once more while being put away).
class SelfDespawner : public alder::ActorBehaviour, public Core::IPoolable {
 public:
  void OnSpawn() override {}
  void OnDespawn() override {
    ++despawns;
    SceneObjectPool::Despawn(sceneObject());
  }
  int despawns = 0;
};

// A despawn asked for by the clone's own despawn callback is the despawn already under way: it
// runs the callbacks once and puts the clone away once (it used to recurse without end).
TEST_F(PoolTest, ADespawnFromTheClonesOwnDespawnCallbackRunsOnce) {
  auto* templateObject = alder::SceneObject::Create("Echo");
  templateObject->AddComponent<SelfDespawner>();
  auto* clone = SceneObjectPool::Spawn(templateObject);
  auto* pool = SceneObjectPool::GetPoolByTemplate(templateObject);
  SceneObjectPool::Despawn(clone);
  // The clone's callback asks for the same despawn again while it is under way, so a count of 1
  // shows that the inner request was ignored.
  EXPECT_EQ(clone->GetComponent<SelfDespawner>()->despawns, 1);
  EXPECT_EQ(pool->DespawnsCount(), 1);
  EXPECT_EQ(pool->DespawnedClonesCount(), 1);
  EXPECT_FALSE(clone->activeSelf());
  EXPECT_EQ(log.Count(alder::LogType::Error), 0u);
}

TEST_F(PoolTest, DespawnAllClonesLeavesAClonesDestroyedMeanwhileAlone) {
  auto* templateObject = alder::SceneObject::Create("Bolt");
  templateObject->AddComponent<CloneDestroyer>();
  auto* first = SceneObjectPool::Spawn(templateObject);
  auto* second = SceneObjectPool::Spawn(templateObject);
  // The test relies on `first` being despawned before `second`. The other way round, both would be
  // put away and the despawn count would be 2.
  first->GetComponent<CloneDestroyer>()->victim = second;
  auto* pool = SceneObjectPool::GetPoolByTemplate(templateObject);
  pool->DespawnAllClones();
  EXPECT_EQ(first->GetComponent<CloneDestroyer>()->despawns, 1);
  // The deferred destroy leaves the object in place until the end of the frame, so its probe can
  // still be read here.
  EXPECT_EQ(second->GetComponent<CloneDestroyer>()->despawns, 0);
  EXPECT_EQ(pool->DespawnsCount(), 1);
  EXPECT_EQ(pool->DespawnedClonesCount(), 1);
  EXPECT_EQ(pool->AllClonesCount(), 1);
}

}  // namespace
}  // namespace CorvidFramework::test

ALDER_TYPE(CorvidFramework::test::CloneDestroyer, alder::ActorBehaviour, "Test.CloneDestroyer");
ALDER_TYPE(CorvidFramework::test::SelfDespawner, alder::ActorBehaviour, "Test.SelfDespawner");
ALDER_TYPE(CorvidFramework::test::StormProbe, alder::ActorBehaviour, "Test.StormProbe");
ALDER_TYPE(CorvidFramework::test::StormFiller, alder::ActorBehaviour, "Test.StormFiller");
