#pragma once
// Pool helpers on engine components.
//
//   CorvidPoolExtensions::DespawnOnComplete(SceneObjectPool::Spawn(burst)->GetComponent<...>());
#include "engine/render/particle_system.hpp"

namespace CorvidFramework::Core {

struct CorvidPoolExtensions {
  // Despawns the particle system's object once one cycle of its main duration has passed
  // (a delayed despawn: its clone's next despawn or disposal drops it). Returns the system.
  static alder::ParticleSystem* DespawnOnComplete(alder::ParticleSystem* particleSystem);
};

}  // namespace CorvidFramework::Core
