#pragma once
// Put on a template: each spawn of a clone despawns it again `_timeToDespawn` seconds later,
// counted in the tick its update type names. Being despawned deactivates the clone, which sets
// the timer back to 0.
#include "engine/core/scene/actor_behaviour.hpp"
#include "framework/Runtime/SceneObjectPool/Constants/PoolEnums.hpp"
#include "framework/Runtime/SceneObjectPool/Interfaces/ISpawnable.hpp"

namespace CorvidFramework::Core {

class CorvidPoolDespawnTimer : public alder::ActorBehaviour, public ISpawnable {
 public:
  void OnSpawn() override { ResetTimer(); }
  void ResetTimer() noexcept { _elapsedTime = 0; }

  void SetTimeToDespawn(float seconds) noexcept { _timeToDespawn = seconds; }
  void SetUpdateType(UpdateType type) noexcept { _updateType = type; }
  float ElapsedTime() const noexcept { return _elapsedTime; }

  UpdateType _updateType = UpdateType::Update;
  float _timeToDespawn = 3;

 protected:
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;
  void OnDisable() override { ResetTimer(); }

 private:
  void Advance(float seconds);
  float _elapsedTime = 0;
};

}  // namespace CorvidFramework::Core
