#pragma once
// Spawn and despawn callbacks, implemented by components of a template's clones and called when
// the clone's pool uses CallbacksType::Interfaces or InterfacesInChildren. A callback may spawn
// and despawn other clones; it must not destroy the component being called at once
// (DestroyImmediate): the pass holds the component by handle and skips one that has gone.
namespace CorvidFramework::Core {

class ISpawnable {
 public:
  virtual ~ISpawnable() = default;
  virtual void OnSpawn() = 0;
};

class IDespawnable {
 public:
  virtual ~IDespawnable() = default;
  virtual void OnDespawn() = 0;
};

// Both callbacks; adds nothing.
class IPoolable : public ISpawnable, public IDespawnable {};

}  // namespace CorvidFramework::Core
