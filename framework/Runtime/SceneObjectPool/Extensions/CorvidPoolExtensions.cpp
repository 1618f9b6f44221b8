/*
 * Schedules a particle system's despawn through the pool's delayed path, taking its main duration
 * as the delay; a null system passes through.
 */
#include "framework/Runtime/SceneObjectPool/Extensions/CorvidPoolExtensions.hpp"

#include "framework/Runtime/SceneObjectPool/SceneObjectPool.hpp"

namespace CorvidFramework::Core {

alder::ParticleSystem* CorvidPoolExtensions::DespawnOnComplete(
    alder::ParticleSystem* particleSystem) {
  if (particleSystem) SceneObjectPool::Despawn(particleSystem, particleSystem->main().duration);
  return particleSystem;
}

}  // namespace CorvidFramework::Core
