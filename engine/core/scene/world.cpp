#include "engine/core/scene/world.hpp"

#include <algorithm>
#include <cstdint>

#include "engine/core/base/assert.hpp"
#include "engine/core/log/debug.hpp"
#include "engine/core/loop/engine.hpp"
#include "engine/core/loop/guard.hpp"
#include "engine/core/loop/invoke_scheduler.hpp"
#include "engine/core/loop/time.hpp"
#include "engine/core/routine/scheduler.hpp"
#include "engine/core/scene/component_walk.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/transform.hpp"

namespace alder {

World::World(const FrameClock& clock) : _clock(clock) {
  _dispatch.reserve(1024);
  _pendingStart.reserve(256);
  _startingNow.reserve(256);
  _pendingDestroys.reserve(256);
  _activationChildren.reserve(64);
  AddScene("Main", 0);
  _activeScene = _scenes.front().handle;
}

World::~World() { DestroyAll(); }

SceneObject* World::CreateObject(std::string name) {
  auto owned = std::unique_ptr<SceneObject>(new SceneObject(std::move(name)));
  SceneObject* object = owned.get();
  object->_sceneHandle = _activeScene;
  object->_worldIndex = _objects.size();
  _objects.push_back(std::move(owned));
  object->Attach(std::make_unique<Transform>());
  return object;
}

SceneObject* World::CreateDormant(std::string name) {
  auto owned = std::unique_ptr<SceneObject>(new SceneObject(std::move(name)));
  SceneObject* object = owned.get();
  object->_sceneHandle = _activeScene;
  object->_activeInHierarchy = false;
  object->_worldIndex = _objects.size();
  _objects.push_back(std::move(owned));
  object->Attach(std::make_unique<Transform>());
  return object;
}

SceneObject* World::CreateTemplate(std::string name) {
  SceneObject* object = CreateDormant(std::move(name));
  object->_isTemplate = true;
  object->_sceneHandle = kTemplateSceneHandle;
  return object;
}

// ---- activation --------------------------------------------------------------------------

ActorBehaviour* World::ScriptOf(Component& c) noexcept {
  return c._scripted ? static_cast<ActorBehaviour*>(&c) : nullptr;
}

void World::RefreshActive(SceneObject& object) {
  Transform* parent = object._transform ? object._transform->parent() : nullptr;
  const bool parentActive = !parent || parent->sceneObject()->_activeInHierarchy;
  const bool active =
      object._activeSelf && parentActive && !object._destroying && !object._isTemplate;
  // Most calls (every reparenting asks) change nothing: the walk stays out of this frame.
  if (active != object._activeInHierarchy) ChangeActive(object, active);
}

void World::ChangeActive(SceneObject& object, bool active) {
  object._activeInHierarchy = active;
  // Any callback may destroy the object, its components or its children, add components
  // (they wake on their own) or flip the object again (the later refresh wins).
  const Ref<SceneObject> self = &object;
  if (active) {
    object.ForEachComponentWhileAlive([&](Component& c) {
      // What WakeAndEnable does for a component without hooks, here without the call.
      if (c._withoutHooks && !c._destroying && !object._destroying) {
        c._awake = true;
        c._enabledCalled = true;
      } else {
        WakeAndEnable(c);
      }
      return self && object._activeInHierarchy;
    });
  } else {
    object.ForEachComponentWhileAlive([&](Component& c) {
      if (c._withoutHooks)
        c._enabledCalled = false;  // Disable, without the call; such a one owns no routines
      else
        DisableForDeactivation(c, self);
      return self && !object._activeInHierarchy;
    });
  }
  if (!self || object._activeInHierarchy != active || !object._transform) return;
  if (!object._transform->children().empty()) RefreshChildren(object, self);
}

void World::DisableForDeactivation(Component& c, const Ref<SceneObject>& owner) {
  ActorBehaviour* b = ScriptOf(c);
  if (!b) {
    Disable(c);  // a built-in component owns no routines
    return;
  }
  RoutineScheduler& routines = Engine::Instance().routines();
  if (c._enabledCalled) {
    // Whether OnDisable destroyed it is asked only when a routine is left to stop and some
    // object has ended meanwhile; it is then alive where its object still lists it.
    const std::uint64_t deaths = ObjectLifetime::Deaths();
    const std::uint32_t order = c._attachOrder;
    Disable(c);
    if (!routines.OwnsAny()) return;
    if (ObjectLifetime::Deaths() != deaths && !StillAttached(owner, &c, order)) return;
  } else if (!routines.OwnsAny() || !c.IsAlive()) {
    return;
  }
  routines.StopAll(b);
}

bool World::StillAttached(const Ref<SceneObject>& owner, const Component* c, std::uint32_t order) {
  // Compared by address before anything is read: `c` may have been freed, and a component
  // made since at its address has a later attach order.
  if (!owner) return false;
  for (const auto& attached : owner->_components)
    if (attached.get() == c) return c->_attachOrder == order && c->IsAlive();
  return false;
}

void World::RefreshChildren(SceneObject& object, const Ref<SceneObject>& self) {
  const std::vector<Transform*>& now = object._transform->children();
  if (now.size() == 1) {
    // One child (a bullet and its trail): held in this frame, not on the shared stack.
    const Ref<Transform> held = now.front();
    if (held->parent() == object._transform) RefreshActive(*held->sceneObject());
    return;
  }
  // The children as they were, held by handle on a stack shared by the nested walks (each
  // leaves it as it found it), so a walk allocates nothing once the stack has grown.
  const std::size_t base = _activationChildren.size();
  _activationChildren.insert(_activationChildren.end(), now.begin(), now.end());
  const std::size_t end = _activationChildren.size();
  struct Restore {
    std::vector<Ref<Transform>>& stack;
    std::size_t size;
    ~Restore() { stack.resize(size); }
  } restore{_activationChildren, base};
  for (std::size_t i = base; i < end; ++i) {
    if (!self) return;
    // By index: a nested walk may grow the stack and move its entries.
    Transform* child = _activationChildren[i].get();
    if (child && child->parent() == object._transform) RefreshActive(*child->sceneObject());
  }
}

void World::WakeAndEnable(Component& c) {
  SceneObject* owner = c._sceneObject;
  // An object on its way out wakes nothing: a component added to it then goes with it
  // without a single callback.
  if (!owner || !owner->_activeInHierarchy || owner->_destroying || c._destroying) return;
  if (c._withoutHooks) {
    c._awake = true;
    c._enabledCalled = true;
    return;
  }
  if (!c._awake && !Wake(c)) return;
  if (c._enabledCalled || !c.EngineEnabled()) return;
  c._enabledCalled = true;
  Guarded(&c, [&] { c.EngineEnable(); });
}

bool World::Wake(Component& c) {
  SceneObject* owner = c._sceneObject;
  Ref<Component> alive = &c;
  c._awake = true;
  Guarded(&c, [&] { c.EngineAwake(); });
  if (!alive) return false;  // Awake destroyed it, or its object
  return owner->_activeInHierarchy && !owner->_destroying && !c._destroying;
}

void World::Disable(Component& c) {
  if (!c._enabledCalled) return;
  c._enabledCalled = false;
  if (!c._withoutHooks) Guarded(&c, [&] { c.EngineDisable(); });
}

// ---- destruction -------------------------------------------------------------------------

void World::Destroy(Object* object, float delay) {
  if (!object || !object->IsAlive()) return;
  _pendingDestroys.push_back({Ref<Object>(object), _clock.time + std::max(0.0f, delay)});
}

void World::RunDeferredDestroys() {
  // A destroy requested by an OnDestroy that runs here is carried out in the same pass.
  for (std::size_t pass = 0; pass < 16; ++pass) {
    bool any = false;
    for (std::size_t i = 0; i < _pendingDestroys.size(); ++i) {
      if (_pendingDestroys[i].due > _clock.time) continue;
      Ref<Object> target = std::move(_pendingDestroys[i].object);
      _pendingDestroys[i].due = -1;  // marks the slot as done
      any = true;
      if (target) DestroyImmediate(target.get());
    }
    std::erase_if(_pendingDestroys, [](const PendingDestroy& d) { return d.due < 0; });
    if (!any) break;
  }
}

void World::DestroyImmediate(Object* object) {
  if (!object || !object->IsAlive()) return;
  if (auto* sceneObject = dynamic_cast<SceneObject*>(object)) {
    DestroyTree(*sceneObject);
  } else if (auto* component = dynamic_cast<Component*>(object)) {
    if (dynamic_cast<Transform*>(component)) {
      Debug::LogError(
          "Can't destroy Transform component of '" + component->sceneObject()->name() +
          "'. If you want to destroy the game object, please call 'Destroy' on the game object "
          "instead. Destroying the transform component is not allowed.");
      return;
    }
    DestroyComponent(*component);
  } else {
    ObjectLifetime::MarkDestroyed(*object);
  }
}

void World::DestroyTree(SceneObject& object) {
  if (object._destroying) return;
  // Nothing frees this object but the end of this call, and its components stay in its list
  // until then (DestroyComponent leaves them in place): the walks below need no index repair.
  object._destroying = true;
  for (auto& c : object._components) c->_destroying = true;
  // Also when already inactive: a deactivation walk may have been cut short by this destroy.
  object.ForEachComponentSafely([&](Component& c) {
    if (c.IsAlive()) Disable(c);
    return true;
  });
  // Children go first, so their OnDestroy runs before their parent's.
  DestroyChildren(object);
  object._activeInHierarchy = false;
  // Components added from here on were never woken: they go with the object, silently.
  for (std::size_t i = object._components.size(); i-- > 0;) {
    Component& c = *object._components[i];
    if (c.IsAlive()) EndComponent(c);  // a sibling's OnDestroy may have ended it already
  }
  // Children an OnDestroy parented here go too: none may outlive the transform they point at.
  DestroyChildren(object);
  if (object._transform) object._transform->Unlink();
  ObjectLifetime::MarkDestroyed(object);
  // Swap-remove from the object list, then free the object and its components.
  std::size_t index = object._worldIndex;
  std::unique_ptr<SceneObject> owned = std::move(_objects[index]);
  if (index + 1 != _objects.size()) {
    _objects[index] = std::move(_objects.back());
    _objects[index]->_worldIndex = index;
  }
  _objects.pop_back();
  owned.reset();
}

void World::DestroyChildren(SceneObject& object) {
  // A child whose own destruction is further up the stack is let go and finishes on its own.
  while (object._transform && !object._transform->children().empty()) {
    Transform* child = object._transform->children().back();
    if (child->sceneObject()->_destroying)
      child->Unlink();
    else
      DestroyTree(*child->sceneObject());
  }
}

void World::EndComponent(Component& c) {
  c._destroying = true;
  Ref<Component> alive = &c;
  if (c._awake && !c._destroyCalled) {
    c._destroyCalled = true;
    Guarded(&c, [&] { c.EngineDestroy(); });
    if (!alive) return;  // OnDestroy destroyed its object, which ended this one too
  }
  // Only after OnDestroy: nothing set off on this behaviour up to here may outlive it.
  if (ActorBehaviour* b = ScriptOf(c)) {
    Engine::Instance().routines().StopAll(b);
    Engine::Instance().invokes().CancelAll(b);
  }
  ObjectLifetime::MarkDestroyed(c);
}

void World::DestroyComponent(Component& c) {
  if (c._destroying) return;  // already on its way (its object's destroy, or this call)
  SceneObject* owner = c._sceneObject;
  const Ref<SceneObject> ownerAlive = owner;
  c._destroying = true;
  Ref<Component> alive = &c;
  Disable(c);
  if (!alive) return;  // its object's destroy, started from OnDisable, ended it
  EndComponent(c);
  // Only the object's destroy frees a component before this point; it then takes it along.
  if (!owner || !ownerAlive || owner->_destroying) return;
  auto& list = owner->_components;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
  if (it != list.end()) list.erase(it);
}

void World::DestroyAll() {
  // Roots first; each takes its children along.
  while (!_objects.empty()) {
    SceneObject* root = _objects.back().get();
    while (root->_transform && root->_transform->parent())
      root = root->_transform->parent()->sceneObject();
    DestroyTree(*root);
  }
  _pendingDestroys.clear();
  _pendingStart.clear();
  _startingNow.clear();
  _dispatch.clear();
  _holes = 0;
  _scenes.clear();
  _nextSceneHandle = 1;
  AddScene("Main", 0);
  _activeScene = _scenes.front().handle;
}

// ---- scripted components -------------------------------------------------------------------

void World::Register(ActorBehaviour& b) {
  if (b._dispatchIndex != static_cast<std::size_t>(-1)) return;
  b._dispatchIndex = _dispatch.size();
  _dispatch.push_back(&b);
}

void World::Unregister(ActorBehaviour& b) {
  if (b._dispatchIndex != static_cast<std::size_t>(-1)) {
    _dispatch[b._dispatchIndex] = nullptr;
    b._dispatchIndex = static_cast<std::size_t>(-1);
    // Compacted when a walk ends or holes make up half the list: one destroy costs O(1), not
    // a pass over every behaviour.
    if (++_holes * 2 > _dispatch.size() && _iterating == 0) Compact();
  }
  if (b._pendingStart) {
    // It waits in one of the two start lists, at its slot (RunStarts swaps the lists whole, so
    // the slot holds in either): a hole costs O(1), where a search would cost a pass.
    const std::size_t slot = b._startSlot;
    if (slot < _pendingStart.size() && _pendingStart[slot] == &b) {
      _pendingStart[slot] = nullptr;
    } else {
      ALDER_ASSERT(slot < _startingNow.size() && _startingNow[slot] == &b,
                   "a behaviour waiting for Start is in neither start list");
      if (slot < _startingNow.size() && _startingNow[slot] == &b) _startingNow[slot] = nullptr;
    }
    b._pendingStart = false;
  }
}

void World::QueueStart(ActorBehaviour& b) {
  if (b._started || b._pendingStart) return;
  b._pendingStart = true;
  b._startSlot = _pendingStart.size();
  _pendingStart.push_back(&b);
}

void World::RunStarts() {
  // Behaviours enabled by a Start run their own Start in the same pass.
  while (!_pendingStart.empty()) {
    _startingNow.swap(_pendingStart);
    for (std::size_t i = 0; i < _startingNow.size(); ++i) {
      ActorBehaviour* b = _startingNow[i];
      if (!b) continue;
      b->_pendingStart = false;
      if (b->_started || !b->isActiveAndEnabled()) continue;  // re-queued when enabled again
      b->_started = true;
      Guarded(b, [&] { b->Start(); });
    }
    _startingNow.clear();
  }
}

void World::Compact() {
  std::size_t out = 0;
  for (std::size_t i = 0; i < _dispatch.size(); ++i) {
    if (!_dispatch[i]) continue;
    _dispatch[i]->_dispatchIndex = out;
    _dispatch[out++] = _dispatch[i];
  }
  _dispatch.resize(out);
  _holes = 0;
}

// ---- scenes --------------------------------------------------------------------------------

const SceneRecord* World::FindScene(int handle) const {
  for (auto& s : _scenes)
    if (s.handle == handle) return &s;
  return nullptr;
}

SceneRecord& World::AddScene(std::string name, int buildIndex) {
  _scenes.push_back({_nextSceneHandle++, std::move(name), buildIndex, true});
  return _scenes.back();
}

void World::UnloadScene(int handle) {
  for (std::size_t i = _objects.size(); i-- > 0;) {
    if (i >= _objects.size()) continue;
    SceneObject& o = *_objects[i];
    if (!o._transform || o._transform->parent() || o._sceneHandle != handle) continue;
    DestroyTree(o);
  }
  std::erase_if(_scenes, [&](const SceneRecord& s) { return s.handle == handle; });
}

void World::KeepAcrossLoads(Object* object) {
  SceneObject* target = dynamic_cast<SceneObject*>(object);
  if (!target)
    if (auto* c = dynamic_cast<Component*>(object)) target = c->sceneObject();
  if (!target || !target->IsAlive()) return;
  if (target->transform()->parent()) {
    Debug::LogWarning(
        "DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
    return;
  }
  target->_sceneHandle = kKeptAcrossLoadsSceneHandle;
}

}  // namespace alder
