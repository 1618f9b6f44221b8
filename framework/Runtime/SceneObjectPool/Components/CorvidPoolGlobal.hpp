#pragma once
// The pool's settings module: a scene component holding the settings of pools made at run
// time, installing the preset pools, and counting delayed despawns down in the tick its update
// type names (scaled frame time in the per-frame and after-frame ticks, the fixed step in the
// fixed-step tick). Created by the facade right after the pool module:
//
//   FCorvid::SceneObjectPool();   // also ModuleCenter::CreateModule<CorvidPoolGlobal>()
//
// Its values come from the scene (or, here, the setters); Initialize() binds them to the module
// again after a change of the pool mode or the carried flags. Main thread only.
#include <any>
#include <memory>

#include "framework/Runtime/Module/IModule.hpp"
#include "framework/Runtime/Module/ModuleSingletonActor.hpp"
#include "framework/Runtime/SceneObjectPool/Constants/Constants.hpp"
#include "framework/Runtime/SceneObjectPool/Data/PoolPreset.hpp"

namespace CorvidFramework::Core {

class CorvidPoolGlobal final : public ModuleSingletonActor<CorvidPoolGlobal>, public IModule {
 public:
  Core::UpdateType UpdateType() const noexcept { return _updateType; }
  Core::BehaviourOnCapacityReached BehaviourOnCapacityReached() const noexcept {
    return _behaviourOnCapacityReached;
  }
  Core::DespawnType DespawnType() const noexcept { return _despawnType; }
  Core::CallbacksType CallbacksType() const noexcept { return _callbacksType; }
  int Capacity() const noexcept { return _capacity; }
  bool Persistent() const noexcept { return _isPersistent; }
  bool Warnings() const noexcept { return _sendWarnings; }
  CorvidPoolMode PoolMode() const noexcept { return _corvidPoolMode; }
  Core::ReactionOnRepeatedDelayedDespawn ReactionOnRepeatedDelayedDespawn() const noexcept {
    return _reactionOnRepeatedDelayedDespawn;
  }

  void SetUpdateType(Core::UpdateType value) { _updateType = value; }
  void SetBehaviourOnCapacityReached(Core::BehaviourOnCapacityReached value) {
    _behaviourOnCapacityReached = value;
  }
  void SetDespawnType(Core::DespawnType value) { _despawnType = value; }
  void SetCallbacksType(Core::CallbacksType value) { _callbacksType = value; }
  void SetCapacity(int value) { _capacity = value; }
  void SetPersistent(bool value) { _isPersistent = value; }
  void SetPoolMode(CorvidPoolMode value) { _corvidPoolMode = value; }
  void SetReactionOnRepeatedDelayedDespawn(Core::ReactionOnRepeatedDelayedDespawn value) {
    _reactionOnRepeatedDelayedDespawn = value;
  }
  void SetDespawnPersistentClonesOnDestroy(bool value) {
    _despawnPersistentClonesOnDestroy = value;
  }
  void SetClearEventsOnDestroy(bool value) { _clearEventsOnDestroy = value; }
  void SetPreloadPools(PreloadType type, std::shared_ptr<PoolsPreset> preset) {
    preloadPoolsType = type;
    poolsPreset = std::move(preset);
  }

  // Clears the quitting flag and binds this component and its values to the pool module.
  void Initialize();
  // Installs the presets when `requiredType` is the preload type.
  void PreloadPools(PreloadType requiredType);

  void OnInit(const std::any& createParam) override;
  void OnUpdate() override;
  void OnLateUpdate() override;
  void OnFixedUpdate() override;
  void OnTermination() override;

 protected:
  void Start() override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 private:
  Core::UpdateType _updateType = Core::UpdateType::Update;
  PreloadType preloadPoolsType = PreloadType::Disabled;
  std::shared_ptr<PoolsPreset> poolsPreset;
  Core::BehaviourOnCapacityReached _behaviourOnCapacityReached =
      Constants::DefaultBehaviourOnCapacityReached;
  Core::DespawnType _despawnType = Constants::DefaultDespawnType;
  Core::CallbacksType _callbacksType = Constants::DefaultCallbacksType;
  int _capacity = 64;
  bool _isPersistent = Constants::DefaultPoolPersistenceStatus;
  bool _sendWarnings = Constants::DefaultSendWarningsStatus;
  CorvidPoolMode _corvidPoolMode = Constants::DefaultCorvidPoolMode;
  Core::ReactionOnRepeatedDelayedDespawn _reactionOnRepeatedDelayedDespawn =
      Constants::DefaultDelayedDespawnHandleType;
  bool _despawnPersistentClonesOnDestroy = true;
  bool _checkClonesForNull = true;
  bool _checkForTemplate = false;
  bool _clearEventsOnDestroy = false;
};

}  // namespace CorvidFramework::Core
