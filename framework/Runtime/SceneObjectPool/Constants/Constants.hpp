#pragma once
// The pool's defaults: room of its lists and maps, the settings of pools made at run time, the
// message names of the message callbacks and the placement of a spawn without one.
#include "engine/core/math/quaternion.hpp"
#include "engine/core/math/vector3.hpp"
#include "framework/Runtime/SceneObjectPool/Constants/PoolEnums.hpp"

namespace CorvidFramework::Core {

struct Constants {
  static constexpr int DefaultPoolsMapCapacity = 64;
  static constexpr int DefaultPersistentPoolsCapacity = 8;
  static constexpr int DefaultClonesCapacity = 128;
  static constexpr int DefaultDespawnRequestsCapacity = 32;
  static constexpr int DefaultPoolableInterfacesCapacity = 16;
  static constexpr int DefaultPoolCapacity = 32;
  static constexpr int DefaultPoolablesListCapacity = 32;
  static constexpr int NewPoolPreloadSize = 0;
  static constexpr bool DefaultSendWarningsStatus = true;
  static constexpr bool DefaultPoolPersistenceStatus = true;
  static constexpr BehaviourOnCapacityReached DefaultBehaviourOnCapacityReached =
      BehaviourOnCapacityReached::InstantiateWithCallbacks;
  static constexpr DespawnType DefaultDespawnType = DespawnType::DeactivateAndHide;
  static constexpr CallbacksType DefaultCallbacksType = CallbacksType::Interfaces;
  static constexpr ReactionOnRepeatedDelayedDespawn DefaultDelayedDespawnHandleType =
      ReactionOnRepeatedDelayedDespawn::ResetDelay;
  static constexpr CorvidPoolMode DefaultCorvidPoolMode = CorvidPoolMode::Performance;
  static constexpr const char* OnSpawnMessageName = "OnSpawn";
  static constexpr const char* OnDespawnMessageName = "OnDespawn";
  static inline const alder::Vector3 DefaultPosition{0, 0, 0};
  static inline const alder::Quaternion DefaultRotation = alder::Quaternion::identity();
  static inline const alder::Vector3 Vector3One{1, 1, 1};
};

}  // namespace CorvidFramework::Core
