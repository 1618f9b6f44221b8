#include "framework/Runtime/SceneObjectPool/Components/CorvidSceneObjectPool.hpp"

#include <algorithm>
#include <utility>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "framework/Runtime/SceneObjectPool/SceneObjectPool.hpp"

namespace CorvidFramework::Core {

bool CorvidSceneObjectPool::HasRegisteredAsPersistent() const {
  return SceneObjectPool::HasPoolRegisteredAsPersistent(this);
}

void CorvidSceneObjectPool::SetCapacity(int capacity) {
  _capacity = capacity;
  _preloadSize = std::clamp(_preloadSize, 0, std::max(capacity, 0));
}

void CorvidSceneObjectPool::SetPreloadedSceneObjects(
    std::vector<alder::Ref<alder::SceneObject>> clones) {
  _preloadedSceneObjects = std::move(clones);
  _hasPreloadedSceneObjects = !_preloadedSceneObjects.empty();
}

void CorvidSceneObjectPool::Awake() {
  // A pool the module makes at run time wakes without a template and is set up by the module.
  if (!_template) return;
  if (_isPersistent && HasRegisteredAsPersistent()) {
    DestroyPool();
    return;
  }
  if (TrySetup(_template.get()) && _preloadType == PreloadType::OnAwake && HasRoom())
    PopulatePool(_preloadSize);
}

void CorvidSceneObjectPool::Start() {
  if (!_isSetup) return;
  if (_preloadType == PreloadType::OnStart && HasRoom()) PopulatePool(_preloadSize);
  AnnounceAuthoredClones();
}

void CorvidSceneObjectPool::OnDestroy() {
  // A pool that goes with its scene (not through DestroyPool) takes its records along: the
  // module must not hand out, count down or visit clones of a pool that no longer exists.
  if (!_isSetup) return;
  Unregister();
  DestroyClones(true, true, false);
}

void CorvidSceneObjectPool::Init() { Init(_template.get()); }

void CorvidSceneObjectPool::Init(alder::SceneObject* templateObject) {
  if (TrySetup(templateObject)) AnnounceAuthoredClones();
}

bool CorvidSceneObjectPool::TrySetup(alder::SceneObject* templateObject) {
  if (_isSetup || !templateObject) return false;
  _template = templateObject;
  _cachedTransform = transform();
  _templateTransform = templateObject->transform();
  _regularTemplateScale = templateObject->transform()->localScale();
  if (_isPersistent) {
    // A second persistent pool of the template (its scene loaded again) gives way.
    if (HasRegisteredAsPersistent()) {
      DestroyPool();
      return false;
    }
    alder::DontDestroyOnLoad(sceneObject());
    SceneObjectPool::RegisterPersistentPool(this);
  }
  if (_hasPreloadedSceneObjects) {
    for (const auto& clone : _preloadedSceneObjects) {
      if (!clone) continue;
      auto poolable = MakePoolShared<Poolable>(this, clone.get());
      poolable->SetupAsDefault();
      _despawnedPoolables.Add(std::move(poolable));
      ++_despawnedClonesCount;
      ++_allClonesCount;
    }
  }
  SceneObjectPool::RegisterPool(this);
  _isSetup = true;
  return true;
}

void CorvidSceneObjectPool::AnnounceAuthoredClones() {
  if (!_hasPreloadedSceneObjects) return;
  const auto clones = std::move(_preloadedSceneObjects);
  _preloadedSceneObjects.clear();
  _hasPreloadedSceneObjects = false;
  for (const auto& clone : clones)
    if (clone) SceneObjectInstantiated.RaiseEvent(clone.get());
}

void CorvidSceneObjectPool::PopulatePool(int count) {
  for (int i = 0; i < count && HasRoom(); ++i) {
    PoolablePtr poolable = InstantiateAndSetupPoolable(true);
    if (!poolable) return;
    _despawnedPoolables.Add(std::move(poolable));
    ++_despawnedClonesCount;
    ++_allClonesCount;
  }
}

void CorvidSceneObjectPool::PreloadElements(PreloadType requiredType) {
  if (requiredType == _preloadType && HasRoom()) PopulatePool(_preloadSize);
}

namespace {

// A clone wakes inside Instantiate, and the instantiated events run listeners: either may
// destroy the clone or the pool making it. Null when the pool went (a clone it made is then
// destroyed at the end of the frame, as its others were) or the clone did.
alder::Ref<alder::SceneObject> InstantiateFor(const alder::Ref<CorvidSceneObjectPool>& pool,
                                              alder::SceneObject& templateObject) {
  alder::Ref<alder::SceneObject> clone(alder::Instantiate(templateObject));
  if (!pool && clone) alder::Destroy(clone.get());
  if (!pool) return {};
  return clone;
}

// After a step that ran callbacks: false when the pool or the clone went, with the clone's
// record dropped (and a living clone destroyed at the end of the frame).
bool StillMade(const alder::Ref<CorvidSceneObjectPool>& pool, Poolable& poolable) {
  if (pool && poolable._sceneObject) return true;
  poolable.Dispose(false);
  return false;
}

}  // namespace

PoolablePtr CorvidSceneObjectPool::InstantiateAndSetupPoolable(bool isPopulatingPool) {
  if (!_template) return nullptr;
  const alder::Ref<CorvidSceneObjectPool> self(this);
  const alder::Ref<alder::SceneObject> clone = InstantiateFor(self, *_template);
  if (!clone) return nullptr;
  auto poolable = MakePoolShared<Poolable>(this, clone.get());
  poolable->SetupAsDefault();
  if (_isPersistent) alder::DontDestroyOnLoad(clone.get());
  if (isPopulatingPool) {
    clone->SetActive(false);
    if (!StillMade(self, *poolable)) return nullptr;
    clone->transform()->SetParent(_cachedTransform.get(), false);
  }
  SceneObjectPool::SceneObjectInstantiated().RaiseEvent(clone.get());
  if (!StillMade(self, *poolable)) return nullptr;
  ++_instantiated;
  SceneObjectInstantiated.RaiseEvent(clone.get());
  if (!StillMade(self, *poolable)) return nullptr;
  return poolable;
}

void CorvidSceneObjectPool::GetWithNoneWaiting(GettingPoolableArguments& arguments) {
  arguments.IsResultNullable = false;
  arguments.Poolable.reset();
  const auto makeForSpawn = [&] {
    arguments.Poolable = InstantiateAndSetupPoolable(false);
    if (!arguments.Poolable) {
      arguments.IsResultNullable = true;
      return;
    }
    _spawnedPoolables.Add(arguments.Poolable);
    ++_spawnedClonesCount;
    ++_allClonesCount;
  };
  if (HasRoom()) {
    makeForSpawn();
    return;
  }
  switch (_behaviourOnCapacityReached) {
    case Core::BehaviourOnCapacityReached::ReturnNullableClone:
    case Core::BehaviourOnCapacityReached::ThrowException:
      arguments.IsResultNullable = true;
      return;
    case Core::BehaviourOnCapacityReached::Instantiate:
    case Core::BehaviourOnCapacityReached::InstantiateWithCallbacks: {
      if (!_template) {
        arguments.IsResultNullable = true;
        return;
      }
      // Over capacity: known to the clone map only, never kept across scene loads.
      const alder::Ref<CorvidSceneObjectPool> self(this);
      const alder::Ref<alder::SceneObject> clone = InstantiateFor(self, *_template);
      if (!clone) {
        arguments.IsResultNullable = true;
        return;
      }
      auto poolable = MakePoolShared<Poolable>(this, clone.get());
      poolable->SetupAsSpawnedOverCapacity();
      ++_instantiated;
      SceneObjectInstantiated.RaiseEvent(clone.get());
      if (!StillMade(self, *poolable)) {
        arguments.IsResultNullable = true;
        return;
      }
      arguments.Poolable = std::move(poolable);
      return;
    }
    case Core::BehaviourOnCapacityReached::Recycle: {
      if (_spawnedPoolables.Count() == 0) {
        arguments.IsResultNullable = true;
        return;
      }
      PoolablePtr oldest = _spawnedPoolables[0];
      _spawnedPoolables.RemoveAt(0);
      _spawnedPoolables.Add(oldest);
      arguments.Poolable = std::move(oldest);
      return;
    }
  }
  makeForSpawn();
}

bool CorvidSceneObjectPool::Release(Poolable& poolable) {
  if (poolable._status == PoolableStatus::Despawned) return true;
  alder::SceneObject* clone = poolable._sceneObject.get();
  if (clone) {
    const alder::Ref<CorvidSceneObjectPool> self(this);
    clone->SetActive(false);
    // OnDisable may have destroyed this pool (its records went with it) or the clone.
    if (!self || poolable._disposed) return false;
    if (!poolable._sceneObject) {
      UnregisterPoolable(poolable);
      poolable.Dispose(true);
      return false;
    }
    switch (_despawnType) {
      case Core::DespawnType::OnlyDeactivate:
        break;
      case Core::DespawnType::DeactivateAndSetNullParent:
        clone->transform()->SetParent(nullptr, false);
        break;
      case Core::DespawnType::DeactivateAndHide: {
        // From the root into a pool at the origin the world placement is kept as it is.
        alder::Transform* t = clone->transform();
        const bool kept = !t->parent() && _cachedTransform && IsPlainRoot(*_cachedTransform);
        t->SetParent(_cachedTransform.get(), !kept);
        break;
      }
      default:
        throw alder::ArgumentOutOfRangeException("_despawnType");
    }
  }
  for (int i = 0; i < _spawnedPoolables.Count(); ++i) {
    if (_spawnedPoolables[i].get() != &poolable) continue;
    _despawnedPoolables.Add(_spawnedPoolables.TakeUnorderedAt(i));
    --_spawnedClonesCount;
    ++_despawnedClonesCount;
    break;
  }
  return true;
}

bool CorvidSceneObjectPool::RemoveFrom(CorvidPoolList<PoolablePtr>& list, int& counter,
                                       const Poolable& poolable) {
  for (int i = 0; i < list.Count(); ++i) {
    if (list[i].get() != &poolable) continue;
    list.RemoveUnorderedAt(i);
    --counter;
    --_allClonesCount;
    return true;
  }
  return false;
}

void CorvidSceneObjectPool::UnregisterPoolable(const Poolable& poolable) {
  if (!RemoveFrom(_spawnedPoolables, _spawnedClonesCount, poolable))
    RemoveFrom(_despawnedPoolables, _despawnedClonesCount, poolable);
}

namespace {
// The records as they were when the visit began: an action may spawn, despawn or destroy.
template <class... Lists>
void VisitClones(const CorvidSceneObjectPool::CloneAction& action, const Lists&... lists) {
  std::vector<alder::Ref<alder::SceneObject>> clones;
  (
      [&] {
        for (int i = 0; i < lists.Count(); ++i) clones.push_back(lists[i]->_sceneObject);
      }(),
      ...);
  for (const auto& clone : clones)
    if (clone) action(clone.get());
}
}  // namespace

void CorvidSceneObjectPool::ForEachClone(const CloneAction& action) const {
  VisitClones(action, _spawnedPoolables, _despawnedPoolables);
}
void CorvidSceneObjectPool::ForEachSpawnedClone(const CloneAction& action) const {
  VisitClones(action, _spawnedPoolables);
}
void CorvidSceneObjectPool::ForEachDespawnedClone(const CloneAction& action) const {
  VisitClones(action, _despawnedPoolables);
}

void CorvidSceneObjectPool::DisposeList(CorvidPoolList<PoolablePtr>& list, int& counter,
                                        bool immediately) {
  // Taken out first: disposing destroys clones, whose callbacks may come back to this pool.
  std::vector<PoolablePtr> records;
  records.reserve(static_cast<std::size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) records.push_back(list[i]);
  _allClonesCount -= list.Count();
  list.Clear();
  counter = 0;
  for (const auto& record : records) record->Dispose(immediately);
}

void CorvidSceneObjectPool::DestroyClones(bool spawned, bool despawned, bool immediately) {
  if (spawned) DisposeList(_spawnedPoolables, _spawnedClonesCount, immediately);
  if (despawned) DisposeList(_despawnedPoolables, _despawnedClonesCount, immediately);
}

void CorvidSceneObjectPool::ClearEvents() {
  SceneObjectSpawned.Clear();
  SceneObjectDespawned.Clear();
  SceneObjectInstantiated.Clear();
}

void CorvidSceneObjectPool::Clear() {
  ClearEvents();
  const auto authored = std::move(_preloadedSceneObjects);
  _preloadedSceneObjects.clear();
  _hasPreloadedSceneObjects = false;
  for (const auto& clone : authored) alder::DestroyImmediate(clone);
  DestroyAllClonesImmediate();
  _allClonesCount = 0;
  _spawnsCount = 0;
  _despawnsCount = 0;
  _total = 0;
  _instantiated = 0;
}

void CorvidSceneObjectPool::ResetCounts() {
  // The clone count stays: it is what the capacity is measured against.
  _spawnsCount = 0;
  _despawnsCount = 0;
  _total = 0;
  _instantiated = 0;
}

void CorvidSceneObjectPool::DespawnAllClones() {
  if (!_poolablesTempMade) {
    _poolablesTemp.SetCapacity(Constants::DefaultPoolablesListCapacity);
    _poolablesTempMade = true;
  }
  for (int i = 0; i < _spawnedPoolables.Count(); ++i) _poolablesTemp.Add(_spawnedPoolables[i]);
  // A copy of the working list: a despawn callback may despawn all again.
  std::vector<PoolablePtr> records;
  records.reserve(static_cast<std::size_t>(_poolablesTemp.Count()));
  for (int i = 0; i < _poolablesTemp.Count(); ++i) records.push_back(_poolablesTemp[i]);
  _poolablesTemp.Clear();
  if (_poolablesTemp.Capacity() > Constants::DefaultPoolablesListCapacity)
    _poolablesTemp.SetCapacity(Constants::DefaultPoolablesListCapacity);
  for (const auto& record : records) SceneObjectPool::DespawnImmediate(record);
}

void CorvidSceneObjectPool::Unregister() {
  if (_isSetup) SceneObjectPool::UnregisterPool(this);
}

void CorvidSceneObjectPool::DestroyPool() {
  Clear();
  Unregister();
  _isSetup = false;
  alder::Destroy(sceneObject());
}

void CorvidSceneObjectPool::DestroyPoolImmediate() {
  Clear();
  Unregister();
  _isSetup = false;
  alder::DestroyImmediate(sceneObject());
}

}  // namespace CorvidFramework::Core

ALDER_TYPE(CorvidFramework::Core::CorvidSceneObjectPool, alder::ActorBehaviour,
           "CorvidFramework.Core.CorvidSceneObjectPool");
