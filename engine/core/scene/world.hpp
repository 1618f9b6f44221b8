#pragma once
// Everything that lives in the loaded scenes: the scene objects, which scripted components
// are due for Start and the per-frame calls, and the destroys waiting for the end of the frame.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object/ref.hpp"
#include "engine/core/scene/scene.hpp"

namespace alder {

class ActorBehaviour;
class Component;
class Object;
class SceneObject;
class Transform;
struct FrameClock;

struct SceneRecord {
  int handle = 0;
  std::string name;
  int buildIndex = -1;
  bool loaded = true;
};

class World {
 public:
  explicit World(const FrameClock& clock);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  SceneObject* CreateObject(std::string name);
  // An object that only serves as the original of clones: asleep, in no scene, never found.
  SceneObject* CreateTemplate(std::string name);
  // Builds an object without waking it; Instantiate and scene loading wake the finished tree.
  SceneObject* CreateDormant(std::string name);
  const std::vector<std::unique_ptr<SceneObject>>& objects() const noexcept { return _objects; }

  // Lifecycle transitions.
  void RefreshActive(SceneObject& object);
  void WakeAndEnable(Component& component);
  void Disable(Component& component);
  void Destroy(Object* object, float delay);
  void DestroyImmediate(Object* object);
  void RunDeferredDestroys();
  void DestroyAll();  // engine reset: every object, kept ones too

  // Scripted components and their per-frame calls.
  void Register(ActorBehaviour& behaviour);
  void Unregister(ActorBehaviour& behaviour);
  void QueueStart(ActorBehaviour& behaviour);
  void RunStarts();
  template <class F>
  void ForEachStarted(F&& call);
  template <class F>
  void ForEachActive(F&& call);
  std::size_t behaviourCount() const noexcept { return _dispatch.size() - _holes; }

  // Scenes.
  int activeSceneHandle() const noexcept { return _activeScene; }
  const SceneRecord* FindScene(int handle) const;
  SceneRecord& AddScene(std::string name, int buildIndex);
  void SetActiveScene(int handle) { _activeScene = handle; }
  void UnloadScene(int handle);  // destroys its root objects
  const std::vector<SceneRecord>& scenes() const noexcept { return _scenes; }
  void KeepAcrossLoads(Object* object);

 private:
  [[gnu::noinline]] void ChangeActive(SceneObject& object, bool active);
  // Apart from the walk, whose common case (no children) then keeps a small frame.
  [[gnu::noinline]] void RefreshChildren(SceneObject& object, const Ref<SceneObject>& self);
  void DisableForDeactivation(Component& component, const Ref<SceneObject>& owner);
  [[gnu::noinline]] static bool StillAttached(const Ref<SceneObject>& owner,
                                              const Component* component, std::uint32_t order);
  // Runs the component's Awake; false when it, or its object, should not go on to enable.
  [[gnu::noinline]] bool Wake(Component& component);
  void DestroyTree(SceneObject& object);
  void DestroyChildren(SceneObject& object);
  void DestroyComponent(Component& component);
  void EndComponent(Component& component);
  void Compact();
  static ActorBehaviour* ScriptOf(Component& component) noexcept;

  const FrameClock& _clock;
  std::vector<std::unique_ptr<SceneObject>> _objects;
  std::vector<ActorBehaviour*> _dispatch;
  std::size_t _holes = 0;
  int _iterating = 0;
  std::vector<ActorBehaviour*> _pendingStart;
  std::vector<ActorBehaviour*> _startingNow;
  struct PendingDestroy {
    Ref<Object> object;
    double due;
  };
  std::vector<PendingDestroy> _pendingDestroys;
  std::vector<Ref<Transform>> _activationChildren;  // RefreshActive's snapshots, nested
  std::vector<SceneRecord> _scenes;
  int _activeScene = 0;
  int _nextSceneHandle = 1;
};

}  // namespace alder

#include "engine/core/scene/actor_behaviour.hpp"

namespace alder {
template <class F>
void World::ForEachStarted(F&& call) {
  ++_iterating;
  // Behaviours registered during the walk are appended and not visited: they have not started.
  for (std::size_t i = 0, n = _dispatch.size(); i < n && i < _dispatch.size(); ++i) {
    ActorBehaviour* b = _dispatch[i];
    if (b && b->_started && b->isActiveAndEnabled()) call(*b);
  }
  if (--_iterating == 0 && _holes) Compact();
}
template <class F>
void World::ForEachActive(F&& call) {
  ++_iterating;
  for (std::size_t i = 0, n = _dispatch.size(); i < n && i < _dispatch.size(); ++i) {
    ActorBehaviour* b = _dispatch[i];
    if (b && b->isActiveAndEnabled()) call(*b);
  }
  if (--_iterating == 0 && _holes) Compact();
}
}  // namespace alder
