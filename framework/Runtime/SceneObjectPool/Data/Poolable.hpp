#pragma once
// The record of one clone: its pool, its scene object and transform, and whether it is out,
// waiting, or made over capacity. Shared by the module's clone map, its pool's lists and any
// delayed despawn request, so a record that leaves one of them never dangles in another.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/object/ref.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/transform.hpp"
#include "framework/Runtime/SceneObjectPool/Constants/PoolEnums.hpp"
#include "framework/Runtime/SceneObjectPool/Data/PoolShared.hpp"
#include "framework/Runtime/SceneObjectPool/Interfaces/ISpawnable.hpp"

namespace CorvidFramework::Core {

class CorvidSceneObjectPool;

// The clone's own components that take the interface callbacks, found once and kept while the
// clone's component list stays as it was: the search is the costly part of a spawn. The list
// is unchanged while both its length and its count of attachments are (a removal shortens it,
// an addition raises the count). Shared and never changed once made, so a pass walking it is
// safe from a nested pass that makes a new one.
struct PoolableCallbacks : PoolSharedCount {
  std::size_t componentCount = 0;
  std::uint32_t attachCount = 0;
  std::vector<std::pair<alder::Ref<alder::Component>, ISpawnable*>> spawnables;
  std::vector<std::pair<alder::Ref<alder::Component>, IDespawnable*>> despawnables;
};

class Poolable : public PoolSharedCount {
 public:
  Poolable(CorvidSceneObjectPool* pool, alder::SceneObject* clone);

  // Enters the module's clone map as a waiting clone.
  void SetupAsDefault();
  // Enters the clone map as a clone made over the pool's capacity.
  void SetupAsSpawnedOverCapacity();
  // Leaves the clone map, drops the clone's delayed despawns and destroys the clone: at once,
  // or at the end of the frame.
  void Dispose(bool immediately);

  alder::Ref<CorvidSceneObjectPool> _pool;
  alder::Ref<alder::Transform> _transform;
  alder::Ref<alder::SceneObject> _sceneObject;
  PoolableStatus _status = PoolableStatus::Despawned;
  bool _isSetup = false;
  // Delayed despawns filed and not yet dropped: a despawn scans the requests only when some
  // are pending for its clone.
  int _pendingRequests = 0;
  // Out of the clone map for good: a despawn working from a copy of the list (DespawnAllClones)
  // must not call back or put away a clone destroyed through the module meanwhile.
  bool _disposed = false;
  // Its despawn callbacks are running: a despawn they ask for is the one under way.
  bool _despawning = false;
  mutable PoolShared<const PoolableCallbacks> _callbacks;
};

using PoolablePtr = PoolShared<Poolable>;

}  // namespace CorvidFramework::Core
