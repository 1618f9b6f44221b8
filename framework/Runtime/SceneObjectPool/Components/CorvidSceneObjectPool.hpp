#pragma once
// The pool of one template: a scene component that makes clones, keeps those out and those
// waiting in two lists, and puts a returned clone away. The module SceneObjectPool makes one
// for each template it spawns and is the way in for callers:
//
//   auto* clone = SceneObjectPool::Spawn(bulletTemplate, position, rotation);
//   SceneObjectPool::Despawn(clone, 2.0f);
//
// A pool authored in a scene sets itself up when it wakes (with its template) and takes the
// clones authored with it over. Invariant, kept by every operation but ResetCounts():
// AllClonesCount() == SpawnedClonesCount() + DespawnedClonesCount(), each the size of its list.
// A clone made over capacity sits in neither list; only the module's clone map knows it.
// Logs nothing; a despawn type outside its list throws ArgumentOutOfRangeException
// ("_despawnType"). Main thread only.
#include <vector>

#include "engine/core/base/delegate.hpp"
#include "engine/core/math/vector3.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/scene/actor_behaviour.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/transform.hpp"
#include "framework/Runtime/SceneObjectPool/Arguments/GettingPoolableArguments.hpp"
#include "framework/Runtime/SceneObjectPool/Constants/Constants.hpp"
#include "framework/Runtime/SceneObjectPool/Data/Poolable.hpp"
#include "framework/Runtime/SceneObjectPool/Events/CorvidPoolEvent.hpp"
#include "framework/Runtime/SceneObjectPool/List/CorvidPoolList.hpp"

namespace CorvidFramework::Core {

class CorvidSceneObjectPool : public alder::ActorBehaviour {
 public:
  using CloneAction = alder::Action<alder::SceneObject*>;

  alder::SceneObject* AttachedTemplate() const noexcept { return _template.get(); }
  Core::BehaviourOnCapacityReached BehaviourOnCapacityReached() const noexcept {
    return _behaviourOnCapacityReached;
  }
  Core::DespawnType DespawnType() const noexcept { return _despawnType; }
  Core::CallbacksType CallbacksType() const noexcept { return _callbacksType; }
  int Capacity() const noexcept { return _capacity; }
  int PreloadSize() const noexcept { return _preloadSize; }
  bool IsPersistent() const noexcept { return _isPersistent; }
  bool IsSetup() const noexcept { return _isSetup; }
  int SpawnedClonesCount() const noexcept { return _spawnedClonesCount; }
  int DespawnedClonesCount() const noexcept { return _despawnedClonesCount; }
  int AllClonesCount() const noexcept { return _allClonesCount; }
  int SpawnsCount() const noexcept { return _spawnsCount; }
  int DespawnsCount() const noexcept { return _despawnsCount; }
  int InstantiatesCount() const noexcept { return _instantiated; }
  int TotalActionsCount() const noexcept { return _total; }
  bool HasRegisteredAsPersistent() const;
  const alder::Vector3& RegularTemplateScale() const noexcept { return _regularTemplateScale; }

  // Stores the capacity; the preload size is clamped into [0, capacity].
  void SetCapacity(int capacity);
  void SetBehaviourOnCapacityReached(Core::BehaviourOnCapacityReached value) {
    _behaviourOnCapacityReached = value;
  }
  void SetDespawnType(Core::DespawnType value) { _despawnType = value; }
  void SetCallbacksType(Core::CallbacksType value) { _callbacksType = value; }
  void SetWarningsActive(bool active) { _sendWarnings = active; }
  void SetPersistent(bool persistent) { _isPersistent = persistent; }

  // Authoring (the scene's values for a pool placed in a scene, before it wakes or sets up).
  void SetTemplate(alder::SceneObject* templateObject) { _template = templateObject; }
  void SetPreload(Core::PreloadType type, int size) {
    _preloadType = type;
    _preloadSize = size;
  }
  void SetPreloadedSceneObjects(std::vector<alder::Ref<alder::SceneObject>> clones);

  void Init();
  void Init(alder::SceneObject* templateObject);
  bool TrySetup(alder::SceneObject* templateObject);
  void PopulatePool(int count);
  void PreloadElements(Core::PreloadType requiredType);

  // Inline, as the rest of a round trip's pool steps: each is a few instructions.
  void Get(GettingPoolableArguments& arguments) {
    if (_despawnedPoolables.Count() == 0) {
      GetWithNoneWaiting(arguments);
      return;
    }
    arguments.IsResultNullable = false;
    arguments.Poolable = _despawnedPoolables.TakeUnorderedAt(0);
    _spawnedPoolables.Add(arguments.Poolable);
    ++_spawnedClonesCount;
    --_despawnedClonesCount;
  }
  // Deactivates the clone and puts it away. False when the clone's OnDisable destroyed the
  // clone or this pool: then the record is disposed and nothing of either may be used.
  bool Release(Poolable& poolable);
  void UnregisterPoolable(const Poolable& poolable);
  void RaiseSceneObjectSpawnedCallback(alder::SceneObject* clone) {
    RaisePoolActionCallback(clone, _spawnsCount, SceneObjectSpawned);
  }
  void RaiseSceneObjectDespawnedCallback(alder::SceneObject* clone) {
    RaisePoolActionCallback(clone, _despawnsCount, SceneObjectDespawned);
  }
  void RaisePoolActionCallback(alder::SceneObject* clone, int& counter,
                               const CorvidPoolEvent<alder::SceneObject*>& event) {
    ++_total;
    ++counter;
    event.RaiseEvent(clone);
  }

  void ForEachClone(const CloneAction& action) const;
  void ForEachSpawnedClone(const CloneAction& action) const;
  void ForEachDespawnedClone(const CloneAction& action) const;

  void DestroyPool();
  void DestroyPoolImmediate();
  void Clear();
  void ClearEvents();
  void ResetCounts();
  void DespawnAllClones();
  void DestroyAllClones() { DestroyClones(true, true, false); }
  void DestroySpawnedClones() { DestroyClones(true, false, false); }
  void DestroyDespawnedClones() { DestroyClones(false, true, false); }
  void DestroyAllClonesImmediate() { DestroyClones(true, true, true); }
  void DestroySpawnedClonesImmediate() { DestroyClones(true, false, true); }
  void DestroyDespawnedClonesImmediate() { DestroyClones(false, true, true); }

  CorvidPoolEvent<alder::SceneObject*> SceneObjectSpawned;
  CorvidPoolEvent<alder::SceneObject*> SceneObjectDespawned;
  CorvidPoolEvent<alder::SceneObject*> SceneObjectInstantiated;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // Get when no clone waits: a new one, or what the capacity behaviour says.
  void GetWithNoneWaiting(GettingPoolableArguments& arguments);
  PoolablePtr InstantiateAndSetupPoolable(bool isPopulatingPool);
  void AnnounceAuthoredClones();
  bool RemoveFrom(CorvidPoolList<PoolablePtr>& list, int& counter, const Poolable& poolable);
  void DisposeList(CorvidPoolList<PoolablePtr>& list, int& counter, bool immediately);
  void DestroyClones(bool spawned, bool despawned, bool immediately);
  void Unregister();
  bool HasRoom() const noexcept { return _allClonesCount < _capacity; }

  alder::Ref<alder::SceneObject> _template;
  Core::BehaviourOnCapacityReached _behaviourOnCapacityReached =
      Constants::DefaultBehaviourOnCapacityReached;
  Core::DespawnType _despawnType = Constants::DefaultDespawnType;
  int _capacity = Constants::DefaultPoolCapacity;
  Core::PreloadType _preloadType = Core::PreloadType::Disabled;
  int _preloadSize = 16;
  Core::CallbacksType _callbacksType = Constants::DefaultCallbacksType;
  bool _isPersistent = Constants::DefaultPoolPersistenceStatus;
  bool _sendWarnings = Constants::DefaultSendWarningsStatus;
  int _allClonesCount = 0;
  int _spawnedClonesCount = 0;
  int _despawnedClonesCount = 0;
  int _spawnsCount = 0;
  int _despawnsCount = 0;
  int _total = 0;
  int _instantiated = 0;
  std::vector<alder::Ref<alder::SceneObject>> _preloadedSceneObjects;
  bool _hasPreloadedSceneObjects = false;
  alder::Ref<alder::Transform> _cachedTransform;
  alder::Ref<alder::Transform> _templateTransform;
  alder::Vector3 _regularTemplateScale = alder::Vector3::zero();
  bool _isSetup = false;
  CorvidPoolList<PoolablePtr> _spawnedPoolables{Constants::DefaultPoolablesListCapacity};
  CorvidPoolList<PoolablePtr> _despawnedPoolables{Constants::DefaultPoolablesListCapacity};
  CorvidPoolList<PoolablePtr> _poolablesTemp{0};
  bool _poolablesTempMade = false;
};

}  // namespace CorvidFramework::Core
