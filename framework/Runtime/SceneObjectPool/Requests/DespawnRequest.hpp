#pragma once
// One pending delayed despawn: the clone's record and the seconds left.
#include "framework/Runtime/SceneObjectPool/Data/Poolable.hpp"

namespace CorvidFramework::Core {

struct DespawnRequest {
  // Empty once the request is dropped (its clone despawned or destroyed); the countdown takes
  // such entries out.
  PoolablePtr Poolable;
  float TimeToDespawn = 0;
};

}  // namespace CorvidFramework::Core
