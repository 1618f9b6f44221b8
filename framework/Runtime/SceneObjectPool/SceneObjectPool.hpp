#pragma once
// The scene-object pool module: hands out clones of templates and takes them back, so that
// short-lived scene objects are made once and then reused.
//
//   FCorvid::SceneObjectPool();                        // the module and its settings module
//   alder::SceneObject* spark = SceneObjectPool::Spawn(sparkTemplate, at,
//   alder::Quaternion::identity()); SceneObjectPool::Despawn(spark, 0.5f);             // counted
//   down by CorvidPoolGlobal
//
// The first spawn of a template makes its pool, a scene object "[SceneObjectPool] <template>",
// with the settings of CorvidPoolGlobal (its defaults when there is none). Every clone is known
// by its scene object; a despawn of an object no pool made destroys it. The operations are
// static, as the pool components call them whether or not the module object exists; the module
// object is what the module center and the facade hold.
//
// A delayed despawn lives no longer than its clone's spawn: a despawn by any means, and every
// disposal of a clone, drops the clone's pending requests. After the application quits, spawns
// yield none and despawns do nothing. A callbacks type outside its list throws
// ArgumentOutOfRangeException ("callbacksType"). Main thread only.
#include <any>
#include <concepts>

#include "engine/core/base/delegate.hpp"
#include "engine/core/math/quaternion.hpp"
#include "engine/core/math/vector3.hpp"
#include "engine/core/scene/component.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/transform.hpp"
#include "framework/Runtime/Module/IModule.hpp"
#include "framework/Runtime/Module/ModuleSingleton.hpp"
#include "framework/Runtime/SceneObjectPool/Constants/Constants.hpp"
#include "framework/Runtime/SceneObjectPool/Data/PoolPreset.hpp"
#include "framework/Runtime/SceneObjectPool/Data/Poolable.hpp"
#include "framework/Runtime/SceneObjectPool/Events/CorvidPoolEvent.hpp"

namespace CorvidFramework::Core {

class CorvidPoolGlobal;
class CorvidSceneObjectPool;

// A root transform at the origin, unrotated and unscaled: its local space is the world's.
bool IsPlainRoot(const alder::Transform& transform);

class SceneObjectPool final : public ModuleSingleton<SceneObjectPool>, public IModule {
 public:
  // The settings for pools made at run time: the bound settings component's, else the defaults.
  static Core::BehaviourOnCapacityReached BehaviourOnCapacityReached();
  static Core::DespawnType DespawnType();
  static Core::CallbacksType CallbacksType();
  static Core::ReactionOnRepeatedDelayedDespawn ReactionOnRepeatedDelayedDespawn();
  static int Capacity();
  static bool Persistent();
  static bool Warnings();
  static CorvidPoolMode PoolMode();

  // At the template's own local position and rotation, at the scene root.
  static alder::SceneObject* Spawn(alder::SceneObject* templateObject);
  static alder::SceneObject* Spawn(alder::SceneObject* templateObject,
                                   const alder::Vector3& position,
                                   const alder::Quaternion& rotation);
  // At the given world position and rotation, under `parent`.
  static alder::SceneObject* Spawn(alder::SceneObject* templateObject,
                                   const alder::Vector3& position,
                                   const alder::Quaternion& rotation, alder::Transform* parent);
  static alder::SceneObject* Spawn(alder::SceneObject* templateObject, alder::Transform* parent,
                                   bool worldPositionStays = false);
  // The same for a component of the template: the clone's component of type T, or none.
  template <std::derived_from<alder::Component> T, class... Placement>
  static T* Spawn(T* templateComponent, Placement&&... placement) {
    if (!templateComponent) return nullptr;
    alder::SceneObject* clone =
        Spawn(templateComponent->sceneObject(), std::forward<Placement>(placement)...);
    return clone ? clone->GetComponent<T>() : nullptr;
  }
  // Every overload ends here; none when no clone was produced.
  static alder::SceneObject* DefaultSpawn(alder::SceneObject* templateObject,
                                          const alder::Vector3& position,
                                          const alder::Quaternion& rotation,
                                          alder::Transform* parent, bool worldPositionStays);

  static void Despawn(alder::SceneObject* clone, float delay = 0);
  static void Despawn(alder::Component* clone, float delay = 0);
  static void DefaultDespawn(alder::SceneObject* clone, float delay);
  static void DespawnImmediate(const PoolablePtr& poolable);

  static bool TryGetPoolByTemplate(alder::SceneObject* templateObject,
                                   CorvidSceneObjectPool*& pool);
  static bool TryGetPoolByTemplate(alder::Component* templateComponent,
                                   CorvidSceneObjectPool*& pool);
  static CorvidSceneObjectPool* GetPoolByTemplate(alder::SceneObject* templateObject);
  static CorvidSceneObjectPool* GetPoolByTemplate(alder::Component* templateComponent);
  static bool TryGetPoolByClone(alder::SceneObject* clone, CorvidSceneObjectPool*& pool);
  static CorvidSceneObjectPool* GetPoolByClone(alder::SceneObject* clone);
  static bool IsClone(alder::SceneObject* clone);
  // Spawned for an object that is not a clone.
  static PoolableStatus GetCloneStatus(alder::SceneObject* clone);
  static void ForEachPool(const alder::Action<CorvidSceneObjectPool*>& action);
  static void ForEachClone(const alder::Action<alder::SceneObject*>& action);

  static void DestroyClone(alder::SceneObject* clone);
  static void DestroyClone(alder::Component* clone);
  static void DestroyCloneImmediate(alder::SceneObject* clone);
  static void DestroyCloneImmediate(alder::Component* clone);
  static void DestroyAllPools(bool immediately = false);

  // The registry, used by the pool components.
  static void RegisterPool(CorvidSceneObjectPool* pool);
  static void UnregisterPool(CorvidSceneObjectPool* pool);
  static void RegisterPersistentPool(CorvidSceneObjectPool* pool);
  static bool HasPoolRegisteredAsPersistent(const CorvidSceneObjectPool* pool);
  static void RaiseCallbacksOnSpawn(const Poolable& poolable);
  static void RaiseCallbacksOnDespawn(const Poolable& poolable);

  static CorvidSceneObjectPool* GetPoolByTemplateOrCreate(alder::SceneObject* templateObject);
  static CorvidSceneObjectPool* CreateNewSceneObjectPool(alder::SceneObject* templateObject);
  static void SetupNewPool(CorvidSceneObjectPool* pool, alder::SceneObject* templateObject,
                           Core::BehaviourOnCapacityReached behaviour,
                           Core::DespawnType despawnType, Core::CallbacksType callbacksType,
                           int capacity, int preloadSize, bool persistent, bool warnings);
  static void InstallPools(const PoolsPreset& poolsPreset);
  static void ResetPool();
  static void InitializeTheCorvidPool();
  static bool CanPerformPoolAction();
  // The countdown of the delayed despawns, run by CorvidPoolGlobal in its update type's tick.
  static void HandleDespawnRequests(float deltaTime);

  // Raised with each clone a pool makes while filling itself or growing below its capacity.
  static CorvidPoolEvent<alder::SceneObject*>& SceneObjectInstantiated();
  static int DespawnRequestsCount();
  static bool IsInitialized();
  static bool IsApplicationQuitting();

  // The clone map, kept by the clone records.
  static void AddClone(const PoolablePtr& poolable);
  static void RemoveClone(const Poolable& poolable);
  static void DropDespawnRequests(Poolable& poolable);

  // CorvidPoolGlobal's binding: settings component, pool mode and the carried flags.
  static void BindSettings(CorvidPoolGlobal* settings, CorvidPoolMode mode, bool checkForTemplate,
                           bool checkClonesForNull, bool despawnPersistentClonesOnDestroy);
  static void UnbindSettings(const CorvidPoolGlobal* settings);
  static void SetApplicationQuitting(bool quitting);

  void OnInit(const std::any&) override {}
  void OnUpdate() override {}
  void OnLateUpdate() override {}
  void OnFixedUpdate() override {}
  void OnTermination() override { Destroy(); }

  // Test support: an empty module state, as a new process starts with.
  static void ResetForTests();

 private:
  static void DespawnWithDelay(const PoolablePtr& poolable, float delay);
  static void SetupTransform(const Poolable& poolable, const alder::Vector3& position,
                             const alder::Quaternion& rotation, alder::Transform* parent,
                             bool worldPositionStays);
};

}  // namespace CorvidFramework::Core
