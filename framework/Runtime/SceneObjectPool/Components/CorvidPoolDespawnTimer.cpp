/*
 * Counts the time since a clone was spawned and returns the clone to its pool when the time is up.
 * Each tick method checks the update type before calling Advance, so a step is counted in one kind
 * of tick only.
 */
#include "framework/Runtime/SceneObjectPool/Components/CorvidPoolDespawnTimer.hpp"

#include "engine/core/loop/time.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "framework/Runtime/SceneObjectPool/SceneObjectPool.hpp"

namespace CorvidFramework::Core {

void CorvidPoolDespawnTimer::Update() {
  if (_updateType == UpdateType::Update) Advance(alder::Time::deltaTime());
}

void CorvidPoolDespawnTimer::LateUpdate() {
  if (_updateType == UpdateType::LateUpdate) Advance(alder::Time::deltaTime());
}

void CorvidPoolDespawnTimer::FixedUpdate() {
  if (_updateType == UpdateType::FixedUpdate) Advance(alder::Time::fixedDeltaTime());
}

void CorvidPoolDespawnTimer::Advance(float seconds) {
  _elapsedTime += seconds;
  // With a limit of 3 and steps of 0.5, the sixth call despawns. A limit of 0 or less despawns at
  // the first counted tick.
  if (_timeToDespawn <= _elapsedTime) SceneObjectPool::Despawn(sceneObject());
}

}  // namespace CorvidFramework::Core

ALDER_TYPE(CorvidFramework::Core::CorvidPoolDespawnTimer, alder::ActorBehaviour,
           "CorvidFramework.Core.CorvidPoolDespawnTimer");
