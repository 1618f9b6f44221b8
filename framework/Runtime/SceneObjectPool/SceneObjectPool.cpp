/*
 * Routes spawns and despawns to the pool of a clone's template, making that pool on first use. One
 * process-wide state holds the clone records, the pool registries, the pending delayed despawns
 * and the callback lists. A spawn takes a record from the pool, activates and places its clone,
 * then raises the event and callbacks; a despawn finds the record and either files a timed request
 * or runs callbacks and releases it. Callbacks may re-enter this code or destroy what it works on,
 * so handles are tested again after them. Delayed despawns advance when HandleDespawnRequests is
 * given the elapsed time.
 */
#include "framework/Runtime/SceneObjectPool/SceneObjectPool.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>
#include <list>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/test_reset.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "framework/Runtime/SceneObjectPool/Arguments/GettingPoolableArguments.hpp"
#include "framework/Runtime/SceneObjectPool/Components/CorvidPoolGlobal.hpp"
#include "framework/Runtime/SceneObjectPool/Components/CorvidSceneObjectPool.hpp"
#include "framework/Runtime/SceneObjectPool/Interfaces/ISpawnable.hpp"
#include "framework/Runtime/SceneObjectPool/List/CorvidPoolList.hpp"
#include "framework/Runtime/SceneObjectPool/List/HandleIndex.hpp"
#include "framework/Runtime/SceneObjectPool/Requests/DespawnRequest.hpp"

namespace CorvidFramework::Core {

namespace {

using SceneObjectRef = alder::Ref<alder::SceneObject>;

// Keyed by handle identity (a key whose object died is still found); visited in insertion order.
template <class V>
class InsertionOrderedMap {
 public:
  // Sizes the index, not the list. The index rounds up to a power of two and stays at most half
  // full: a room of 100 gives 128 slots, which take 64 entries before it doubles.
  explicit InsertionOrderedMap(std::size_t room) : _index(room) {}
  V* Find(const SceneObjectRef& key) noexcept { return FindByAnchor(key.anchor()); }
  // The entry of a live object, found without making a handle to it.
  V* Find(const alder::SceneObject* object) noexcept {
    return FindByAnchor(alder::ObjectLifetime::AnchorOf(object));
  }
  // A key already present keeps its place in the visiting order; its value alone is replaced.
  void Set(const SceneObjectRef& key, V value) {
    if (V* existing = Find(key)) {
      *existing = std::move(value);
      return;
    }
    // The index stores list iterators, which stay valid while other entries come and go, so the
    // two structures need no further syncing.
    _entries.emplace_back(key, std::move(value));
    _index.Insert(key.anchor(), std::prev(_entries.end()));
  }
  bool Erase(const SceneObjectRef& key) {
    typename Entries::iterator* found = key.anchor() ? _index.Find(key.anchor()) : nullptr;
    if (!found) return false;
    // Copied out first, because erasing from the index overwrites the slot that found points into.
    const typename Entries::iterator entry = *found;
    _index.Erase(key.anchor());
    _entries.erase(entry);  // last: `key` may be the entry's own handle
    return true;
  }
  void Clear() {
    _index.Clear();
    _entries.clear();
  }
  bool Empty() const noexcept { return _entries.empty(); }
  template <class F>
  void Snapshot(F&& take) const {
    // The callback must not change the map during this walk, so callers copy handles into a vector
    // and act on them afterwards.
    for (const auto& entry : _entries) take(entry.first, entry.second);
  }

 private:
  using Entries = std::list<std::pair<SceneObjectRef, V>>;
  V* FindByAnchor(const void* anchor) noexcept {
    // The index marks free slots with a null key, so looking up null would match a free slot and
    // yield an iterator to no entry.
    if (!anchor) return nullptr;
    typename Entries::iterator* found = _index.Find(anchor);
    // The pointer leads into the list node: it survives later insertions but not the erasure of
    // its entry.
    return found ? &(*found)->second : nullptr;
  }
  Entries _entries;
  HandleIndex<typename Entries::iterator> _index;
};

// One pass of spawn or despawn callbacks: the components found, held by handle so one that a
// callback destroys is skipped rather than called.
template <class I>
struct CallbackScratch {
  std::vector<I*> found;
  // The handle tells whether the component still lives; the interface pointer beside it may be
  // used only after that test.
  std::vector<std::pair<alder::Ref<alder::Component>, I*>> held;
  void Reserve(std::size_t room) {
    found.reserve(room);
    held.reserve(room);
  }
};

struct State {
  InsertionOrderedMap<PoolablePtr> ClonesMap{Constants::DefaultClonesCapacity};
  // May hold emptied entries between a drop and the end of the next countdown, so readers test
  // Poolable first.
  CorvidPoolList<DespawnRequest> DespawnRequests{Constants::DefaultDespawnRequestsCapacity};
  // Keyed by template. The values are handles that do not keep a pool alive, so an entry can be
  // found whose pool has gone.
  InsertionOrderedMap<alder::Ref<CorvidSceneObjectPool>> AllPoolsMap{
      Constants::DefaultPoolsMapCapacity};
  InsertionOrderedMap<alder::Ref<CorvidSceneObjectPool>> PersistentPoolsMap{
      Constants::DefaultPersistentPoolsCapacity};
  CallbackScratch<ISpawnable> SpawnableItemComponents;
  CallbackScratch<IDespawnable> DespawnableItemComponents;
  // Number of InterfacesInChildren passes under way; above zero, the shared lists are in use.
  int callbackDepth = 0;
  // Set while HandleDespawnRequests walks the requests, to turn away a nested call.
  bool countingDown = false;
  // Taken only in InitializeTheCorvidPool.
  std::mutex SecurityLock;
  CorvidPoolEvent<alder::SceneObject*> SceneObjectInstantiated;
  CorvidPoolMode s_corvidPoolMode = Constants::DefaultCorvidPoolMode;
  bool s_hasTheCorvidPoolInitialized = false;
  // While set, spawns return null and despawns do nothing.
  bool s_isApplicationQuitting = false;
  bool s_despawnPersistentClonesOnDestroy = true;
  bool s_checkClonesForNull = true;
  bool s_checkForTemplate = false;
  alder::Ref<CorvidPoolGlobal> s_instance;

  State() {
    SpawnableItemComponents.Reserve(Constants::DefaultPoolableInterfacesCapacity);
    DespawnableItemComponents.Reserve(Constants::DefaultPoolableInterfacesCapacity);
  }
};

// Made as the library loads, never freed: it outlives every scene object that may call in at
// exit. A spawn and a despawn ask for it a dozen times, each then one load without a guard.
State* const g_state = new State();
[[gnu::always_inline]] inline State& S() { return *g_state; }

// The settings component while bound and alive; none means the defaults.
CorvidPoolGlobal* Settings() {
  State& s = S();
  // ResetPool clears the flag but leaves s_instance, so the defaults answer until the next
  // initialization even if the component lives.
  return s.s_hasTheCorvidPoolInitialized ? s.s_instance.get() : nullptr;
}

// Returns a holder of its own rather than the map's slot, so a caller's record outlives callbacks
// that erase the map entry.
[[gnu::always_inline]] inline PoolablePtr FindRecord(alder::SceneObject* clone) {
  PoolablePtr* found = clone ? S().ClonesMap.Find(clone) : nullptr;
  return found ? *found : nullptr;
}

// Whether a spawn or a despawn may go on after running callbacks, which may have destroyed the
// pool (its records went with it), disposed the record, or destroyed the clone behind the
// pool's back: that clone's record is disposed here, once.
[[gnu::always_inline]] inline bool StillOut(Poolable& poolable,
                                            const alder::Ref<CorvidSceneObjectPool>& pool) {
  // With the pool gone or the record disposed there is nothing left to put away, so this exit
  // touches neither.
  if (!pool || poolable._disposed) return false;
  if (poolable._sceneObject) [[likely]]
    return true;
  // Unregistered before disposal, the order used wherever both are done here.
  pool.get()->UnregisterPoolable(poolable);
  poolable.Dispose(true);
  return false;
}

void EnsureInitialized() {
  if (!S().s_hasTheCorvidPoolInitialized) SceneObjectPool::InitializeTheCorvidPool();
}

template <class I, class Call>
void RaiseInterfaceCallbacks(CallbackScratch<I>& shared, alder::SceneObject& clone, Call call) {
  State& s = S();
  // A callback that spawns or despawns runs a nested pass; it must not refill the list this
  // pass is walking.
  CallbackScratch<I> nested;
  // At depth 0 the shared lists serve, so held keeps its room from pass to pass; a pass nested
  // inside a callback sees depth 1 or more and fills its own.
  CallbackScratch<I>& scratch = s.callbackDepth == 0 ? shared : nested;
  scratch.found = clone.GetComponentsInChildren<I>(false);
  scratch.held.clear();
  // The handles are all taken before the first callback runs. An item that is not a Component
  // casts to null and is passed over in the walk.
  for (I* item : scratch.found)
    scratch.held.emplace_back(dynamic_cast<alder::Component*>(item), item);
  // Drops the bare pointers before any callback can destroy what they point to.
  scratch.found.clear();
  ++s.callbackDepth;
  try {
    for (const auto& [component, item] : scratch.held)
      if (component) call(*item);
  } catch (...) {
    // Left raised, the depth would keep every later pass from using the shared lists.
    --s.callbackDepth;
    scratch.held.clear();
    throw;
  }
  --s.callbackDepth;
  scratch.held.clear();
}

// Both numbers must match. The component count alone would still agree after one component was
// swapped for another, so the attach count is compared too.
bool StillFits(const PoolableCallbacks& cache, const alder::SceneObject& clone) {
  return cache.componentCount == clone.GetComponentCount() &&
         cache.attachCount == clone.GetComponentAttachCount();
}

// Scans the clone's own components, not its children. A component with both interfaces goes into
// both lists, and the two counts recorded here are what StillFits later compares.
[[gnu::noinline]] PoolShared<const PoolableCallbacks> FindOwnCallbacks(alder::SceneObject& clone) {
  PoolShared<PoolableCallbacks> cache = MakePoolShared<PoolableCallbacks>();
  const std::size_t count = clone.GetComponentCount();
  cache->componentCount = count;
  cache->attachCount = clone.GetComponentAttachCount();
  for (std::size_t i = 0; i < count; ++i) {
    alder::Component* component = clone.GetComponentAtIndex(i);
    if (auto* item = dynamic_cast<ISpawnable*>(component))
      cache->spawnables.emplace_back(component, item);
    if (auto* item = dynamic_cast<IDespawnable*>(component))
      cache->despawnables.emplace_back(component, item);
  }
  return cache;
}

// Rebuilds the record's list when the clone's components have changed since it was made. The
// returned reference lasts until the next rebuild, which a callback can bring about.
const PoolableCallbacks& OwnCallbacks(const Poolable& poolable, alder::SceneObject& clone) {
  const PoolableCallbacks* cache = poolable._callbacks.get();
  if (cache && StillFits(*cache, clone)) [[likely]]
    return *cache;
  poolable._callbacks = FindOwnCallbacks(clone);
  return *poolable._callbacks;
}

template <class I>
const std::vector<std::pair<alder::Ref<alder::Component>, I*>>& Items(const PoolableCallbacks& c) {
  if constexpr (std::is_same_v<I, ISpawnable>)
    return c.spawnables;
  else
    return c.despawnables;
}

template <class I, class Call>
void RaiseOwnCallbacks(const Poolable& poolable, alder::SceneObject& clone, Call call) {
  const PoolableCallbacks& cache = OwnCallbacks(poolable, clone);
  const auto& items = Items<I>(cache);
  // An empty list ends here as well, so a clone without callbacks pays for the two count
  // comparisons and nothing more.
  if (items.size() <= 1) {
    // Nothing of the list is read after the one call, so a nested pass may replace it.
    if (!items.empty() && items.front().first) call(*items.front().second);
    return;
  }
  // Held: a callback that changes the clone's components and spawns or despawns it again
  // replaces the clone's list while this pass walks it.
  const PoolShared<const PoolableCallbacks> held(&cache);
  for (const auto& [component, item] : items)
    if (component) call(*item);
}

// Apart from the interfaces pass, which then stays free of the message calls' frame.
template <class I, class Call>
[[gnu::noinline]] void RaiseOtherCallbacks(CallbacksType type, alder::SceneObject& clone,
                                           CallbackScratch<I>& scratch, const char* message,
                                           Call call) {
  switch (type) {
    case CallbacksType::None:
      return;
    // RaiseCallbacks deals with this value before coming here; if it did arrive, it would end at
    // the throw below, like a value outside the enum.
    case CallbacksType::Interfaces:
      break;
    case CallbacksType::InterfacesInChildren:
      RaiseInterfaceCallbacks(scratch, clone, call);
      return;
    case CallbacksType::SendMessage:
      clone.SendMessage(message, {}, alder::SendMessageOptions::DontRequireReceiver);
      return;
    case CallbacksType::BroadcastMessage:
      clone.BroadcastMessage(message, {}, alder::SendMessageOptions::DontRequireReceiver);
      return;
  }
  throw alder::ArgumentOutOfRangeException("callbacksType");
}

template <class I, class Call>
void RaiseCallbacks(const Poolable& poolable, CallbackScratch<I>& scratch, const char* message,
                    Call call) {
  // Bare pointers are enough here because neither is read once the first callback has started. The
  // callbacks type is asked of the pool at each raise, so changing it also affects clones already
  // out.
  alder::SceneObject* clone = poolable._sceneObject.get();
  CorvidSceneObjectPool* pool = poolable._pool.get();
  if (!clone || !pool) return;
  const CallbacksType type = pool->CallbacksType();
  if (type == CallbacksType::Interfaces)
    RaiseOwnCallbacks<I>(poolable, *clone, call);
  else
    RaiseOtherCallbacks(type, *clone, scratch, message, call);
}

}  // namespace

// True for a transform without a parent, at the origin, unrotated and with unit scale, so that its
// children's local and world poses agree. A false answer only sends SetupTransform down its
// general path: a rotation with w of -1 turns nothing either, yet is refused.
bool IsPlainRoot(const alder::Transform& t) {
  // On the bits, with the comparisons' meaning: == 0 holds for either zero, == 1 for one bit
  // pattern only, and neither for a NaN. Asked twice per round trip.
  constexpr std::uint32_t kSign = 0x80000000u, kOne = 0x3f800000u;
  const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
  const alder::Vector3& p = t.localPosition();
  const alder::Quaternion& r = t.localRotation();
  const alder::Vector3& s = t.localScale();
  // Masking the sign turns -0.0f, 0x80000000, into 0. Any other nonzero value, NaN included,
  // leaves a bit set in the combined word.
  const std::uint32_t zeros =
      (bits(p.x) | bits(p.y) | bits(p.z) | bits(r.x) | bits(r.y) | bits(r.z)) & ~kSign;
  // XOR with the pattern of 1.0f gives 0 for exactly 1. A scale of 2.0f, 0x40000000, leaves
  // 0x7f800000, so the final test fails.
  const std::uint32_t ones =
      (bits(r.w) ^ kOne) | (bits(s.x) ^ kOne) | (bits(s.y) ^ kOne) | (bits(s.z) ^ kOne);
  return !t.parent() && (zeros | ones) == 0;
}

// --- settings ---

BehaviourOnCapacityReached SceneObjectPool::BehaviourOnCapacityReached() {
  // Read afresh at each call. GetPoolByTemplateOrCreate hands these values to a new pool at
  // set-up.
  auto* settings = Settings();
  return settings ? settings->BehaviourOnCapacityReached()
                  : Constants::DefaultBehaviourOnCapacityReached;
}
DespawnType SceneObjectPool::DespawnType() {
  auto* settings = Settings();
  return settings ? settings->DespawnType() : Constants::DefaultDespawnType;
}
CallbacksType SceneObjectPool::CallbacksType() {
  auto* settings = Settings();
  return settings ? settings->CallbacksType() : Constants::DefaultCallbacksType;
}
ReactionOnRepeatedDelayedDespawn SceneObjectPool::ReactionOnRepeatedDelayedDespawn() {
  // Asked at each delayed despawn, so a change also governs clones already waiting.
  auto* settings = Settings();
  return settings ? settings->ReactionOnRepeatedDelayedDespawn()
                  : Constants::DefaultDelayedDespawnHandleType;
}
int SceneObjectPool::Capacity() {
  auto* settings = Settings();
  return settings ? settings->Capacity() : Constants::DefaultPoolCapacity;
}
bool SceneObjectPool::Persistent() {
  auto* settings = Settings();
  return settings ? settings->Persistent() : Constants::DefaultPoolPersistenceStatus;
}
bool SceneObjectPool::Warnings() {
  auto* settings = Settings();
  return settings ? settings->Warnings() : Constants::DefaultSendWarningsStatus;
}
// Comes from the state as BindSettings left it, so it keeps its value after the component is
// unbound.
CorvidPoolMode SceneObjectPool::PoolMode() { return S().s_corvidPoolMode; }

// --- spawning ---

alder::SceneObject* SceneObjectPool::Spawn(alder::SceneObject* templateObject) {
  // DefaultSpawn tests for null too, but the template's pose is read before it gets there.
  if (!templateObject) return nullptr;
  const alder::Transform* t = templateObject->transform();
  // Copies: a spawn callback may destroy the template, and its transform with it.
  const alder::Vector3 position = t->localPosition();
  const alder::Quaternion rotation = t->localRotation();
  return DefaultSpawn(templateObject, position, rotation, nullptr, false);
}

alder::SceneObject* SceneObjectPool::Spawn(alder::SceneObject* templateObject,
                                           const alder::Vector3& position,
                                           const alder::Quaternion& rotation) {
  return DefaultSpawn(templateObject, position, rotation, nullptr, false);
}

// Takes a world pose. With an unrotated, unscaled parent at (10, 0, 0), a position of (12, 0, 0)
// is handed on as (2, 0, 0).
alder::SceneObject* SceneObjectPool::Spawn(alder::SceneObject* templateObject,
                                           const alder::Vector3& position,
                                           const alder::Quaternion& rotation,
                                           alder::Transform* parent) {
  if (!parent) return DefaultSpawn(templateObject, position, rotation, nullptr, false);
  // Handed on in the parent's space, so that placing under the parent lands on the given pose.
  return DefaultSpawn(templateObject, parent->InverseTransformPoint(position),
                      alder::Quaternion::Inverse(parent->rotation()) * rotation, parent, false);
}

alder::SceneObject* SceneObjectPool::Spawn(alder::SceneObject* templateObject,
                                           alder::Transform* parent, bool worldPositionStays) {
  if (!templateObject) return nullptr;
  // Without a parent the default pose is used, not the template's own.
  if (!parent)
    return DefaultSpawn(templateObject, Constants::DefaultPosition, Constants::DefaultRotation,
                        nullptr, worldPositionStays);
  // The template's world pose; worldPositionStays decides at the final SetParent whether it is
  // kept as a world pose or reread as a local one.
  const alder::Transform* t = templateObject->transform();
  return DefaultSpawn(templateObject, t->position(), t->rotation(), parent, worldPositionStays);
}

// Shared end of the Spawn overloads. Returns null when quitting, without a template or pool, when
// the pool hands out nothing, or when the clone died in a callback. A clone that its own callback
// despawned again is still returned.
alder::SceneObject* SceneObjectPool::DefaultSpawn(alder::SceneObject* templateObject,
                                                  const alder::Vector3& position,
                                                  const alder::Quaternion& rotation,
                                                  alder::Transform* parent,
                                                  bool worldPositionStays) {
  State& s = S();
  if (s.s_isApplicationQuitting || !templateObject) return nullptr;
  EnsureInitialized();
  // TryGetPoolByTemplate, without the call.
  alder::Ref<CorvidSceneObjectPool>* found = s.AllPoolsMap.Find(templateObject);
  // A registered pool that has died reads as null and is treated like a missing one; RegisterPool
  // lets a new pool take over its entry.
  CorvidSceneObjectPool* pool = found ? found->get() : nullptr;
  if (!pool) pool = GetPoolByTemplateOrCreate(templateObject);
  if (!pool) return nullptr;

  GettingPoolableArguments arguments;
  pool->Get(arguments);
  // A clone destroyed behind the pool's back is dropped and the next one asked for.
  while (arguments.Poolable && !arguments.Poolable->_sceneObject) {
    // Has to leave the pool before Get is asked again, or the same dead record could come back.
    pool->UnregisterPoolable(*arguments.Poolable);
    arguments.Poolable->Dispose(true);
    pool->Get(arguments);
  }
  if (arguments.IsResultNullable || !arguments.Poolable) return nullptr;
  // Holds the record to the end of the spawn: the callbacks below may drop it from the pool and
  // the clones map while its fields are still being read.
  const PoolablePtr poolable = std::move(arguments.Poolable);
  alder::SceneObject* clone = poolable->_sceneObject.get();
  // The record's handle to its pool, held with the record across OnEnable, the spawned event
  // and the spawn callbacks: each may destroy the pool or the clone.
  const alder::Ref<CorvidSceneObjectPool>& alive = poolable->_pool;

  // The status stays Despawned until the spawned event has run. A despawn of this clone requested
  // from OnEnable or that event therefore returns early in DefaultDespawn.
  if (poolable->_status == PoolableStatus::Despawned) {
    // Activated before it is placed: OnEnable sees the pose from before this spawn, while the
    // event and the spawn callbacks see the new one.
    clone->SetActive(true);
    // The handle is read anew for the result, since the bare clone pointer may dangle by now.
    if (!StillOut(*poolable, alive)) return poolable->_sceneObject.get();
  }
  SetupTransform(*poolable, position, rotation, parent, worldPositionStays);
  pool->RaiseSceneObjectSpawnedCallback(clone);
  if (!StillOut(*poolable, alive)) return poolable->_sceneObject.get();
  if (poolable->_status != PoolableStatus::SpawnedOverCapacity) {
    // Set before the callbacks, so that a spawn callback can despawn its own clone; with the
    // status still Despawned that call would be ignored.
    poolable->_status = PoolableStatus::Spawned;
    RaiseCallbacksOnSpawn(*poolable);
  } else if (pool->BehaviourOnCapacityReached() ==
             Core::BehaviourOnCapacityReached::InstantiateWithCallbacks) {
    // A clone beyond capacity keeps its status, by which DespawnImmediate later knows to dispose
    // it rather than return it to the pool.
    RaiseCallbacksOnSpawn(*poolable);
  }
  // A spawn callback may have destroyed or despawned it again.
  StillOut(*poolable, alive);
  return poolable->_sceneObject.get();
}

void SceneObjectPool::SetupTransform(const Poolable& poolable, const alder::Vector3& position,
                                     const alder::Quaternion& rotation, alder::Transform* parent,
                                     bool worldPositionStays) {
  alder::Transform* t = poolable._transform.get();
  CorvidSceneObjectPool* pool = poolable._pool.get();
  if (!t || !pool) return;
  // In these cases the clone is taken from any old parent first, so that the pose below is set
  // without one. Otherwise it is placed under whatever parent it still has.
  const bool detach =
      S().s_corvidPoolMode == CorvidPoolMode::Safety ||
      pool->BehaviourOnCapacityReached() == Core::BehaviourOnCapacityReached::Recycle ||
      pool->DespawnType() == Core::DespawnType::OnlyDeactivate;
  if (detach) t->SetParent(nullptr, false);
  // Set at each spawn, so a scale changed during the clone's last use does not carry over.
  t->set_localScale(pool->RegularTemplateScale());
  // Under no parent or one at the origin, the world pose is the local one: no matrix inverse.
  if (!t->parent() || IsPlainRoot(*t->parent())) {
    t->set_localPosition(position);
    t->set_localRotation(rotation);
  } else {
    t->SetPositionAndRotation(position, rotation);
  }
  // Comes after the pose, which it reinterprets. For position (1, 0, 0) and an unrotated, unscaled
  // parent at (10, 0, 0), true leaves the clone at world x 1, while false keeps the local value
  // and puts it at 11.
  t->SetParent(parent, worldPositionStays);
}

// --- despawning ---

void SceneObjectPool::Despawn(alder::SceneObject* clone, float delay) {
  DefaultDespawn(clone, delay);
}

void SceneObjectPool::Despawn(alder::Component* clone, float delay) {
  if (clone) DefaultDespawn(clone->sceneObject(), delay);
}

void SceneObjectPool::DefaultDespawn(alder::SceneObject* clone, float delay) {
  if (S().s_isApplicationQuitting || !clone) return;
  EnsureInitialized();
  const PoolablePtr poolable = FindRecord(clone);
  // An object without a record is destroyed after the same delay, so callers need not know whether
  // it came from a pool.
  if (!poolable) {
    alder::Destroy(clone, delay);
    return;
  }
  // Makes a repeated despawn harmless, and keeps a delayed request from being filed for a clone
  // already put away.
  if (poolable->_status == PoolableStatus::Despawned) return;
  // Zero, negative and NaN delays all fail this test and despawn at once.
  if (delay > 0)
    DespawnWithDelay(poolable, delay);
  else
    DespawnImmediate(poolable);
}

namespace {

// Marks a clone's despawn as under way for as long as its callbacks run, exceptions included.
class DespawnUnderWay {
 public:
  explicit DespawnUnderWay(Poolable& poolable) : _poolable(poolable) {
    _poolable._despawning = true;
  }
  ~DespawnUnderWay() { _poolable._despawning = false; }
  // A copy would clear the flag when it died, while the callbacks were still running.
  DespawnUnderWay(const DespawnUnderWay&) = delete;
  DespawnUnderWay& operator=(const DespawnUnderWay&) = delete;

 private:
  // The record must outlive this guard, which writes to it on the way out.
  Poolable& _poolable;
};

}  // namespace

// The caller must own the pointer passed in, since callbacks can make the pool and the clones map
// let go of the record. DefaultDespawn and HandleDespawnRequests each pass a local one.
void SceneObjectPool::DespawnImmediate(const PoolablePtr& poolable) {
  // The under-way flag stops a despawn callback that despawns its own clone from starting the
  // callbacks over.
  if (!poolable || poolable->_disposed || poolable->_despawning) return;
  // Held across the despawn callbacks and the clone's OnDisable: either may destroy the pool.
  const alder::Ref<CorvidSceneObjectPool> alive = poolable->_pool;
  CorvidSceneObjectPool* pool = alive.get();
  if (!poolable->_sceneObject || !pool) {
    // Its clone or its pool went behind the module's back: nothing to put away.
    if (pool) pool->UnregisterPoolable(*poolable);
    poolable->Dispose(true);
    return;
  }
  // A set-up record within capacity goes back to its pool; the rest are disposed at the end.
  if (poolable->_isSetup && poolable->_status != PoolableStatus::SpawnedOverCapacity) {
    if (poolable->_status == PoolableStatus::Despawned) return;
    {
      const DespawnUnderWay underWay(*poolable);
      RaiseCallbacksOnDespawn(*poolable);
    }
    // Tested again because the callbacks may have put the clone away, disposed its record or
    // destroyed it or its pool.
    if (poolable->_status == PoolableStatus::Despawned || !StillOut(*poolable, alive)) return;
    // A refusal leaves the status and any pending requests as they were.
    if (!pool->Release(*poolable)) return;
    pool->RaiseSceneObjectDespawnedCallback(poolable->_sceneObject.get());
    poolable->_status = PoolableStatus::Despawned;
    // A request left over from this use would otherwise cut short the clone's next one.
    DropDespawnRequests(*poolable);
    return;
  }
  if (poolable->_status == PoolableStatus::SpawnedOverCapacity &&
      pool->BehaviourOnCapacityReached() ==
          Core::BehaviourOnCapacityReached::InstantiateWithCallbacks) {
    const DespawnUnderWay underWay(*poolable);
    RaiseCallbacksOnDespawn(*poolable);
  }
  // The callbacks just above may have disposed the record already.
  if (!poolable->_disposed) poolable->Dispose(true);
}

// Suppose 3 seconds are left and a new call asks for 5. ResetDelay and
// ResetDelayIfNewTimeIsGreater give 5, ResetDelayIfNewTimeIsLess keeps 3. Ignore leaves the old
// request alone and files a second one; the one at 3 then despawns the clone and drops the other.
void SceneObjectPool::DespawnWithDelay(const PoolablePtr& poolable, float delay) {
  State& s = S();
  const auto reaction = ReactionOnRepeatedDelayedDespawn();
  // The record's own count spares a walk of the list for a clone with nothing pending.
  if (reaction != Core::ReactionOnRepeatedDelayedDespawn::Ignore &&
      poolable->_pendingRequests > 0) {
    for (int i = 0; i < s.DespawnRequests.Count(); ++i) {
      DespawnRequest& request = s.DespawnRequests[i];
      if (request.Poolable != poolable) continue;
      switch (reaction) {
        case Core::ReactionOnRepeatedDelayedDespawn::ResetDelay:
          request.TimeToDespawn = delay;
          break;
        case Core::ReactionOnRepeatedDelayedDespawn::ResetDelayIfNewTimeIsLess:
          if (delay < request.TimeToDespawn) request.TimeToDespawn = delay;
          break;
        case Core::ReactionOnRepeatedDelayedDespawn::ResetDelayIfNewTimeIsGreater:
          if (delay > request.TimeToDespawn) request.TimeToDespawn = delay;
          break;
        default:
          break;
      }
      // The first matching request has absorbed the call, so no new one is filed.
      return;
    }
  }
  // Must equal the number of list entries that hold this record: DropDespawnRequests stops
  // searching when it reaches zero.
  ++poolable->_pendingRequests;
  // May grow the array, which leaves references to its items dangling.
  s.DespawnRequests.Add(DespawnRequest{poolable, delay});
}

// The caller keeps the record alive: resetting an entry lets go of the list's hold on it, and the
// count is written after that.
void SceneObjectPool::DropDespawnRequests(Poolable& poolable) {
  if (poolable._pendingRequests == 0) return;
  State& s = S();
  // Marked, not removed: the countdown may be walking the list; it takes marked entries out.
  for (int i = 0; i < s.DespawnRequests.Count(); ++i) {
    DespawnRequest& request = s.DespawnRequests[i];
    if (request.Poolable.get() != &poolable) continue;
    request.Poolable.reset();
    if (--poolable._pendingRequests == 0) break;
  }
}

void SceneObjectPool::HandleDespawnRequests(float deltaTime) {
  State& s = S();
  // A nested call from a callback would subtract time twice and compact the list under the outer
  // walk.
  if (s.countingDown) return;
  s.countingDown = true;
  // Marks first, takes out after: a despawn's callbacks may file, move or drop requests while
  // the walk is on, and each request present at the start is examined exactly once.
  const int examined = s.DespawnRequests.Count();
  try {
    // With three requests at the start, one filed by a callback lands at index 3 and first loses
    // time in the next call. The second bound covers a list that shrank meanwhile, as when a
    // callback leads to ResetPool.
    for (int i = 0; i < examined && i < s.DespawnRequests.Count(); ++i) {
      DespawnRequest& request = s.DespawnRequests[i];
      if (!request.Poolable) continue;
      if (request.Poolable->_status == PoolableStatus::Despawned) {
        --request.Poolable->_pendingRequests;
        request.Poolable.reset();
        continue;
      }
      // With 0.05 left and steps of 0.02, the first two calls leave about 0.03 and 0.01, and the
      // third goes below zero and despawns. Exactly zero counts as due.
      request.TimeToDespawn -= deltaTime;
      if (request.TimeToDespawn > 0) continue;
      // The record is taken out and its count lowered before the despawn, so DropDespawnRequests
      // looks just for further requests. The callbacks may file new ones and move the array, so
      // request is not touched after DespawnImmediate.
      PoolablePtr due = std::move(request.Poolable);
      request.Poolable.reset();
      --due->_pendingRequests;
      DespawnImmediate(due);
    }
  } catch (...) {
    // Left set, the flag would turn away every later countdown. Emptied entries stay in the list
    // until a later call compacts it.
    s.countingDown = false;
    throw;
  }
  // Compacts in order: A, empty, B, empty, C becomes A, B, C with kept at 3, and the two slots
  // behind are then removed.
  int kept = 0;
  for (int i = 0; i < s.DespawnRequests.Count(); ++i) {
    if (!s.DespawnRequests[i].Poolable) continue;
    // The test avoids moving an entry onto itself, which could empty it.
    if (kept != i) s.DespawnRequests[kept] = std::move(s.DespawnRequests[i]);
    ++kept;
  }
  while (s.DespawnRequests.Count() > kept)
    s.DespawnRequests.RemoveAt(s.DespawnRequests.Count() - 1);
  s.countingDown = false;
}

int SceneObjectPool::DespawnRequestsCount() {
  // Emptied entries still waiting to be compacted are left out.
  int live = 0;
  const auto& requests = S().DespawnRequests;
  for (int i = 0; i < requests.Count(); ++i)
    if (requests[i].Poolable) ++live;
  return live;
}

// --- callbacks ---

void SceneObjectPool::RaiseCallbacksOnSpawn(const Poolable& poolable) {
  // The message name serves SendMessage and BroadcastMessage, the shared list
  // InterfacesInChildren; the lambda serves the two interface modes.
  RaiseCallbacks(poolable, S().SpawnableItemComponents, Constants::OnSpawnMessageName,
                 [](ISpawnable& item) { item.OnSpawn(); });
}

void SceneObjectPool::RaiseCallbacksOnDespawn(const Poolable& poolable) {
  RaiseCallbacks(poolable, S().DespawnableItemComponents, Constants::OnDespawnMessageName,
                 [](IDespawnable& item) { item.OnDespawn(); });
}

// --- lookup ---

bool SceneObjectPool::TryGetPoolByTemplate(alder::SceneObject* templateObject,
                                           CorvidSceneObjectPool*& pool) {
  pool = nullptr;
  if (!templateObject) return false;
  auto* found = S().AllPoolsMap.Find(templateObject);
  // A registered pool that has died gives null, and so false.
  pool = found ? found->get() : nullptr;
  return pool != nullptr;
}

bool SceneObjectPool::TryGetPoolByTemplate(alder::Component* templateComponent,
                                           CorvidSceneObjectPool*& pool) {
  pool = nullptr;
  return templateComponent && TryGetPoolByTemplate(templateComponent->sceneObject(), pool);
}

CorvidSceneObjectPool* SceneObjectPool::GetPoolByTemplate(alder::SceneObject* templateObject) {
  CorvidSceneObjectPool* pool = nullptr;
  TryGetPoolByTemplate(templateObject, pool);
  return pool;
}

CorvidSceneObjectPool* SceneObjectPool::GetPoolByTemplate(alder::Component* templateComponent) {
  CorvidSceneObjectPool* pool = nullptr;
  TryGetPoolByTemplate(templateComponent, pool);
  return pool;
}

bool SceneObjectPool::TryGetPoolByClone(alder::SceneObject* clone, CorvidSceneObjectPool*& pool) {
  pool = nullptr;
  const PoolablePtr poolable = FindRecord(clone);
  // A record not yet set up reports no pool, even if it already refers to one.
  if (poolable && poolable->_isSetup) pool = poolable->_pool.get();
  return pool != nullptr;
}

CorvidSceneObjectPool* SceneObjectPool::GetPoolByClone(alder::SceneObject* clone) {
  CorvidSceneObjectPool* pool = nullptr;
  TryGetPoolByClone(clone, pool);
  return pool;
}

bool SceneObjectPool::IsClone(alder::SceneObject* clone) { return FindRecord(clone) != nullptr; }

PoolableStatus SceneObjectPool::GetCloneStatus(alder::SceneObject* clone) {
  const PoolablePtr poolable = FindRecord(clone);
  // An object without a record also reports Spawned; IsClone tells the two apart.
  return poolable ? poolable->_status : PoolableStatus::Spawned;
}

// Works on a copy of the handles, so the action may make or destroy pools: a new one is not
// visited, and one that has gone is skipped.
void SceneObjectPool::ForEachPool(const alder::Action<CorvidSceneObjectPool*>& action) {
  std::vector<alder::Ref<CorvidSceneObjectPool>> pools;
  S().AllPoolsMap.Snapshot([&](const SceneObjectRef&, const auto& pool) { pools.push_back(pool); });
  for (const auto& pool : pools)
    if (pool) action(pool.get());
}

// Visits despawned clones too, as long as their records are in the map. Copying the handles first
// lets the action spawn, despawn or destroy.
void SceneObjectPool::ForEachClone(const alder::Action<alder::SceneObject*>& action) {
  std::vector<SceneObjectRef> clones;
  S().ClonesMap.Snapshot(
      [&](const SceneObjectRef& clone, const auto&) { clones.push_back(clone); });
  for (const auto& clone : clones)
    if (clone) action(clone.get());
}

// --- destruction ---

namespace {
void DestroyCloneNowOrLater(alder::SceneObject* clone, bool immediately) {
  if (!clone) return;
  const PoolablePtr poolable = FindRecord(clone);
  // Without a set-up record there is no pool bookkeeping to undo, so the engine destroys the
  // object directly.
  if (!poolable || !poolable->_isSetup) {
    alder::Destroy(clone);
    return;
  }
  // The pool may have gone before its clone; the record is disposed either way. No despawn
  // callbacks are raised from here.
  if (CorvidSceneObjectPool* pool = poolable->_pool.get()) pool->UnregisterPoolable(*poolable);
  poolable->Dispose(immediately);
}
}  // namespace

void SceneObjectPool::DestroyClone(alder::SceneObject* clone) {
  DestroyCloneNowOrLater(clone, false);
}
void SceneObjectPool::DestroyClone(alder::Component* clone) {
  if (clone) DestroyCloneNowOrLater(clone->sceneObject(), false);
}
void SceneObjectPool::DestroyCloneImmediate(alder::SceneObject* clone) {
  DestroyCloneNowOrLater(clone, true);
}
void SceneObjectPool::DestroyCloneImmediate(alder::Component* clone) {
  if (clone) DestroyCloneNowOrLater(clone->sceneObject(), true);
}

void SceneObjectPool::DestroyAllPools(bool immediately) {
  if (S().s_isApplicationQuitting) return;
  EnsureInitialized();
  // Destroying a pool unregisters it: walk a copy of the registry.
  std::vector<alder::Ref<CorvidSceneObjectPool>> pools;
  S().AllPoolsMap.Snapshot([&](const SceneObjectRef&, const auto& pool) { pools.push_back(pool); });
  for (const auto& pool : pools) {
    // Destroying one pool may have taken a later one of the copy with it.
    if (!pool) continue;
    if (immediately)
      pool->DestroyPoolImmediate();
    else
      pool->DestroyPool();
  }
}

// --- registry ---

void SceneObjectPool::RegisterPool(CorvidSceneObjectPool* pool) {
  // The template is the key, so it must be attached before the pool registers.
  if (!pool || !pool->AttachedTemplate()) return;
  const SceneObjectRef key(pool->AttachedTemplate());
  auto* existing = S().AllPoolsMap.Find(key);
  // The first live pool of a template keeps its entry and a second one stays unregistered; an
  // entry whose pool has died is overwritten.
  if (existing && *existing) return;
  S().AllPoolsMap.Set(key, pool);
}

void SceneObjectPool::UnregisterPool(CorvidSceneObjectPool* pool) {
  // Has to run while the pool still knows its template, since both registries are keyed by it.
  if (!pool || !pool->AttachedTemplate()) return;
  const SceneObjectRef key(pool->AttachedTemplate());
  State& s = S();
  // Checked for identity, because a second pool for the same template must not take the registered
  // one's entry with it when it goes.
  if (auto* found = s.PersistentPoolsMap.Find(key); found && found->RefersTo(pool))
    s.PersistentPoolsMap.Erase(key);
  if (auto* found = s.AllPoolsMap.Find(key); found && found->RefersTo(pool))
    s.AllPoolsMap.Erase(key);
}

void SceneObjectPool::RegisterPersistentPool(CorvidSceneObjectPool* pool) {
  if (!pool || !pool->AttachedTemplate()) return;
  const SceneObjectRef key(pool->AttachedTemplate());
  auto* existing = S().PersistentPoolsMap.Find(key);
  if (existing && *existing) return;
  S().PersistentPoolsMap.Set(key, pool);
}

bool SceneObjectPool::HasPoolRegisteredAsPersistent(const CorvidSceneObjectPool* pool) {
  if (!pool || !pool->AttachedTemplate()) return false;
  auto* found = S().PersistentPoolsMap.Find(SceneObjectRef(pool->AttachedTemplate()));
  // Answers for the template: true when a live persistent pool is registered under it, whether or
  // not it is the one passed in.
  return found && *found;
}

// --- set-up ---

CorvidSceneObjectPool* SceneObjectPool::GetPoolByTemplateOrCreate(
    alder::SceneObject* templateObject) {
  if (CorvidSceneObjectPool* pool = GetPoolByTemplate(templateObject)) return pool;
  CorvidSceneObjectPool* pool = CreateNewSceneObjectPool(templateObject);
  SetupNewPool(pool, templateObject, BehaviourOnCapacityReached(), DespawnType(), CallbacksType(),
               Capacity(), Constants::NewPoolPreloadSize, Persistent(), Warnings());
  // Looked up again rather than returned directly: set-up may fail or run code that destroys the
  // pool, and the caller then gets null.
  return GetPoolByTemplate(templateObject);
}

CorvidSceneObjectPool* SceneObjectPool::CreateNewSceneObjectPool(
    alder::SceneObject* templateObject) {
  return alder::SceneObject::Create("[SceneObjectPool] " + templateObject->name())
      ->AddComponent<CorvidSceneObjectPool>();
}

// The settings go in before TrySetup, so set-up already sees them. The enum types are written with
// Core:: because member functions of the same names hide them here.
void SceneObjectPool::SetupNewPool(CorvidSceneObjectPool* pool, alder::SceneObject* templateObject,
                                   Core::BehaviourOnCapacityReached behaviour,
                                   Core::DespawnType despawnType, Core::CallbacksType callbacksType,
                                   int capacity, int preloadSize, bool persistent, bool warnings) {
  if (!pool) return;
  pool->SetPersistent(persistent);
  pool->SetWarningsActive(warnings);
  pool->SetDespawnType(despawnType);
  pool->SetCapacity(capacity);
  pool->SetCallbacksType(callbacksType);
  pool->SetBehaviourOnCapacityReached(behaviour);
  const alder::Ref<CorvidSceneObjectPool> alive(pool);
  pool->TrySetup(templateObject);
  // Set-up may have destroyed the pool or failed, so both are tested before it is filled.
  if (alive && pool->IsSetup()) pool->PopulatePool(preloadSize);
}

void SceneObjectPool::InstallPools(const PoolsPreset& poolsPreset) {
  for (const PoolPreset& preset : poolsPreset.Presets()) {
    alder::SceneObject* templateObject = preset.Template();
    // A template that already has a pool keeps it with its present settings, even when the preset
    // asks for others.
    if (!preset.Enabled() || !templateObject || GetPoolByTemplate(templateObject)) continue;
    // The preload is held between 0 and the capacity: 50 for a capacity of 20 becomes 20, and -3
    // becomes 0. The inner max keeps the upper bound from going below 0, which std::clamp does not
    // allow.
    SetupNewPool(CreateNewSceneObjectPool(templateObject), templateObject,
                 preset.BehaviourOnCapacityReached(), preset.DespawnType(), preset.CallbacksType(),
                 preset.Capacity(),
                 std::clamp(preset.PreloadSize(), 0, std::max(preset.Capacity(), 0)),
                 preset.Persistent(), preset.Warnings());
  }
}

// Returns the working lists to their starting size and forgets pending despawns. The pool
// registries are kept.
void SceneObjectPool::ResetPool() {
  State& s = S();
  s.SpawnableItemComponents = {};
  s.SpawnableItemComponents.Reserve(Constants::DefaultPoolableInterfacesCapacity);
  s.DespawnableItemComponents = {};
  s.DespawnableItemComponents.Reserve(Constants::DefaultPoolableInterfacesCapacity);
  // Records can outlive the list, so their counts are brought down with it; a stale count would
  // send later delayed despawns searching for requests that are gone.
  for (int i = 0; i < s.DespawnRequests.Count(); ++i)
    if (auto& poolable = s.DespawnRequests[i].Poolable) --poolable->_pendingRequests;
  s.DespawnRequests.Clear();
  s.DespawnRequests.SetCapacity(Constants::DefaultDespawnRequestsCapacity);
  if (s.s_isApplicationQuitting) {
    s.ClonesMap.Clear();
  } else if (s.s_despawnPersistentClonesOnDestroy && !s.PersistentPoolsMap.Empty()) {
    std::vector<alder::Ref<CorvidSceneObjectPool>> pools;
    s.PersistentPoolsMap.Snapshot(
        [&](const SceneObjectRef&, const auto& pool) { pools.push_back(pool); });
    // Despawn callbacks may change the registry or destroy a pool, hence the copied handles and
    // the test.
    for (const auto& pool : pools)
      if (pool) pool->DespawnAllClones();
  }
  // Cleared last, since a despawn above may pass through EnsureInitialized, which would set it
  // again. The next pool action then initializes anew.
  s.s_hasTheCorvidPoolInitialized = false;
}

void SceneObjectPool::InitializeTheCorvidPool() {
  State& s = S();
  // The mutex is not recursive: nothing that runs while the settings component is found or made
  // may call this function again.
  std::lock_guard lock(s.SecurityLock);
  if (!s.s_instance) {
    CorvidPoolGlobal* found = alder::FindObjectOfType<CorvidPoolGlobal>();
    // A settings component already in the scene is preferred; the singleton is asked for only when
    // none is found.
    s.s_instance = found ? found : ModuleSingletonActor<CorvidPoolGlobal>::Instance();
  }
  s.s_hasTheCorvidPoolInitialized = true;
}

// More than a question: when not quitting, it also initializes the pool.
bool SceneObjectPool::CanPerformPoolAction() {
  if (S().s_isApplicationQuitting) return false;
  EnsureInitialized();
  return true;
}

CorvidPoolEvent<alder::SceneObject*>& SceneObjectPool::SceneObjectInstantiated() {
  // The state is never freed, so callers may keep this reference.
  return S().SceneObjectInstantiated;
}
bool SceneObjectPool::IsInitialized() { return S().s_hasTheCorvidPoolInitialized; }
bool SceneObjectPool::IsApplicationQuitting() { return S().s_isApplicationQuitting; }

void SceneObjectPool::AddClone(const PoolablePtr& poolable) {
  if (poolable && poolable->_sceneObject.IsAssigned())
    S().ClonesMap.Set(poolable->_sceneObject, poolable);
}

void SceneObjectPool::RemoveClone(const Poolable& poolable) {
  State& s = S();
  PoolablePtr* found = s.ClonesMap.Find(poolable._sceneObject);
  // The key is the handle's identity, so this also works once the clone has died. The record is
  // compared too, so that a newer record for the same clone stays.
  if (found && found->get() == &poolable) s.ClonesMap.Erase(poolable._sceneObject);
}

void SceneObjectPool::BindSettings(CorvidPoolGlobal* settings, CorvidPoolMode mode,
                                   bool checkForTemplate, bool checkClonesForNull,
                                   bool despawnPersistentClonesOnDestroy) {
  State& s = S();
  // Binding a settings component ends the quitting state, so spawns and despawns work again.
  s.s_isApplicationQuitting = false;
  s.s_instance = settings;
  s.s_hasTheCorvidPoolInitialized = true;
  s.s_corvidPoolMode = mode;
  s.s_checkForTemplate = checkForTemplate;
  s.s_checkClonesForNull = checkClonesForNull;
  s.s_despawnPersistentClonesOnDestroy = despawnPersistentClonesOnDestroy;
}

void SceneObjectPool::UnbindSettings(const CorvidPoolGlobal* settings) {
  State& s = S();
  // Only the bound component can unbind itself, so a second one going away changes nothing. The
  // initialized flag stays set, so the defaults apply and no new component is looked for.
  if (s.s_instance.RefersTo(settings)) s.s_instance.reset();
}

void SceneObjectPool::SetApplicationQuitting(bool quitting) {
  S().s_isApplicationQuitting = quitting;
}

// Empties the records, requests and registries and restores the starting flags, without itself
// despawning or destroying any clone or pool.
void SceneObjectPool::ResetForTests() {
  State& s = S();
  s.ClonesMap.Clear();
  s.DespawnRequests = CorvidPoolList<DespawnRequest>(Constants::DefaultDespawnRequestsCapacity);
  s.AllPoolsMap.Clear();
  s.PersistentPoolsMap.Clear();
  s.callbackDepth = 0;
  s.countingDown = false;
  s.SceneObjectInstantiated.Clear();
  s.s_corvidPoolMode = Constants::DefaultCorvidPoolMode;
  s.s_hasTheCorvidPoolInitialized = false;
  s.s_isApplicationQuitting = false;
  s.s_despawnPersistentClonesOnDestroy = true;
  s.s_checkClonesForNull = true;
  s.s_checkForTemplate = false;
  s.s_instance.reset();
}
ALDER_REGISTER_RESET(alder::reset_order::kRecords, &SceneObjectPool::ResetForTests);

}  // namespace CorvidFramework::Core

ALDER_TYPE(CorvidFramework::Core::SceneObjectPool, void, "CorvidFramework.Core.SceneObjectPool");
