/*
 * Moves a clone's record into the module's clone map under a starting status, and out again when
 * the clone is destroyed.
 */
#include "framework/Runtime/SceneObjectPool/Data/Poolable.hpp"

#include "engine/core/scene/object_ops.hpp"
#include "framework/Runtime/SceneObjectPool/Components/CorvidSceneObjectPool.hpp"
#include "framework/Runtime/SceneObjectPool/SceneObjectPool.hpp"

namespace CorvidFramework::Core {

Poolable::Poolable(CorvidSceneObjectPool* pool, alder::SceneObject* clone)
    : _pool(pool), _transform(clone ? clone->transform() : nullptr), _sceneObject(clone) {}

void Poolable::SetupAsDefault() {
  // The count lives in the record itself, so a share can be taken from this; the record must be
  // heap-made.
  SceneObjectPool::AddClone(PoolablePtr(this));
  _status = PoolableStatus::Despawned;
  _isSetup = true;
}

void Poolable::SetupAsSpawnedOverCapacity() {
  SceneObjectPool::AddClone(PoolablePtr(this));
  _status = PoolableStatus::SpawnedOverCapacity;
  _isSetup = true;
}

void Poolable::Dispose(bool immediately) {
  // Marked before the calls below, so code they reach already sees the record as disposed.
  _disposed = true;
  SceneObjectPool::RemoveClone(*this);
  SceneObjectPool::DropDespawnRequests(*this);
  if (!_sceneObject) return;
  if (immediately)
    alder::DestroyImmediate(_sceneObject);
  else
    alder::Destroy(_sceneObject);
}

}  // namespace CorvidFramework::Core
