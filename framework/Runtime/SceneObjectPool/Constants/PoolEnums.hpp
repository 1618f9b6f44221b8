#pragma once
// The scene-object pool's enumerations. Their values are stored in scenes and presets, so they
// stay as numbered; a value outside a list reaches the pool only from such data.
namespace CorvidFramework::Core {

enum class BehaviourOnCapacityReached : int {
  ReturnNullableClone = 0,
  Instantiate = 1,
  InstantiateWithCallbacks = 2,
  Recycle = 3,
  ThrowException = 4,
};

enum class CallbacksType : int {
  None = 0,
  Interfaces = 1,
  InterfacesInChildren = 2,
  SendMessage = 3,
  BroadcastMessage = 4,
};

enum class DespawnType : int {
  OnlyDeactivate = 0,
  DeactivateAndSetNullParent = 1,
  DeactivateAndHide = 2,
};

enum class PoolableStatus : int {
  Spawned = 0,
  Despawned = 1,
  SpawnedOverCapacity = 2,
};

enum class PreloadType : int {
  Disabled = 0,
  OnAwake = 1,
  OnStart = 2,
};

enum class ReactionOnRepeatedDelayedDespawn : int {
  Ignore = 0,
  ResetDelay = 1,
  ResetDelayIfNewTimeIsLess = 2,
  ResetDelayIfNewTimeIsGreater = 3,
  ThrowException = 4,
};

// Which tick counts delayed despawns and despawn timers down.
enum class UpdateType : int {
  Update = 0,
  FixedUpdate = 1,
  LateUpdate = 2,
};

enum class CorvidPoolMode : int {
  Performance = 0,
  Safety = 1,
};

}  // namespace CorvidFramework::Core
