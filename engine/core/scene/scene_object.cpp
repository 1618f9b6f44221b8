/*
 * Keeps an object's components, wakes them as they are attached, finds objects and components, and
 * delivers messages by method name. Both AddComponent overloads defined below end in Attach, which
 * fills in the component's owner and order before the world wakes it. The three message calls
 * share DeliverMessage, which handles one object and returns its receiver count; the callers add
 * the counts up and report an error only when the total is zero and a receiver was required.
 */
#include "engine/core/scene/scene_object.hpp"

#include <typeinfo>

#include "engine/core/log/debug.hpp"
#include "engine/core/loop/engine.hpp"
#include "engine/core/reflection/invoke.hpp"
#include "engine/core/reflection/type_registry.hpp"
#include "engine/core/scene/actor_behaviour.hpp"
#include "engine/core/scene/component_walk.hpp"
#include "engine/core/scene/scene.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/core/scene/world.hpp"

#include "engine/core/reflection/reflect.hpp"

namespace alder {

namespace {
World& TheWorld() { return Engine::Instance().world(); }
}  // namespace

SceneObject::SceneObject(std::string name) : Object(std::move(name)) { _components.reserve(4); }

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(std::string name) {
  return TheWorld().CreateObject(std::move(name));
}

// Returns null, and the component dies with its unique_ptr, when the type allows one per object
// and the same exact class is present. typeid compares dynamic types, so a base and its derived
// class don't exclude each other here.
Component* SceneObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  if (c->EngineOnePerObject()) {
    for (auto& other : _components) {
      const Component& existing = *other;
      if (typeid(existing) != typeid(*c)) continue;
      Debug::LogError("Can't add component '" + c->GetType().Name() + "' to " + name() +
                      " because such a component is already added to the game object!");
      return nullptr;
    }
  }
  // Owner, order and list entry must be in place before WakeAndEnable, which may run the
  // component's Awake: code there can then reach its object and siblings. The numbers rise with
  // each attach, which keeps the list sorted as ForEachComponentSafely needs.
  c->_sceneObject = this;
  c->_attachOrder = _nextAttachOrder++;
  if (!_transform) _transform = dynamic_cast<Transform*>(c);
  _components.push_back(std::move(component));
  TheWorld().WakeAndEnable(*c);
  return c;
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
  if (!component) return nullptr;
  if (dynamic_cast<Transform*>(component.get()) && _transform) {
    Debug::LogError("Can't add component 'Transform' to " + name() +
                    " because such a component is already added to the game object!");
    return nullptr;
  }
  return Attach(std::move(component));
}

Component* SceneObject::AddComponent(const TypeInfo& type) {
  if (!type.IsComponent() || type.IsAbstract() || !type.CanCreate()) {
    Debug::LogError("AddComponent asking for invalid type " + type.Name());
    return nullptr;
  }
  std::unique_ptr<Object> made = type.CreateObject();
  auto* component = dynamic_cast<Component*>(made.get());
  if (!component) return nullptr;
  // Ownership moves only after the cast succeeded; on a failed cast made still owns the object and
  // deletes it.
  made.release();
  return AddComponent(std::unique_ptr<Component>(component));
}

Component* SceneObject::FindComponent(const TypeInfo& type) const {
  for (auto& c : _components) {
    const TypeInfo& own = c->GetType();
    if (&own == &type || own.IsSubclassOf(type)) return c.get();
  }
  return nullptr;
}

Component* SceneObject::GetComponent(const TypeInfo& type) const { return FindComponent(type); }

Component* SceneObject::GetComponent(std::string_view typeName) const {
  const TypeInfo* type = TypeRegistry::Find(typeName);
  return type ? FindComponent(*type) : nullptr;
}

void SceneObject::SetActive(bool value) {
  if (_activeSelf == value) return;
  _activeSelf = value;
  TheWorld().RefreshActive(*this);
}

// Climbs to the root, because only a root's _sceneHandle counts; Transform::Relink leaves the
// handle of a new child as it was.
Scene SceneObject::scene() const {
  const SceneObject* root = this;
  while (root->_transform && root->_transform->parent())
    root = root->_transform->parent()->sceneObject();
  return Scene{root->_sceneHandle};
}

// The mark on an ancestor is enough: a child of a template needs no mark of its own.
bool SceneObject::isTemplate() const {
  for (const SceneObject* o = this; o; o = o->_transform && o->_transform->parent()
                                               ? o->_transform->parent()->sceneObject()
                                               : nullptr)
    if (o->_isTemplate) return true;
  return false;
}

// ---- messages ------------------------------------------------------------------------------

int SceneObject::DeliverMessage(std::string_view methodName, const std::any& value) {
  if (!_activeInHierarchy) return 0;
  int receivers = 0;
  // A receiver may destroy itself, its siblings or this object. One whose OnDestroy has begun
  // (sent to from there) is no longer a receiver.
  ForEachComponentSafely([&](Component& c) {
    auto* b = dynamic_cast<ActorBehaviour*>(&c);
    if (b && b->IsAlive() && !c._destroyCalled && CallMessage(*b, methodName, value)) ++receivers;
    return true;
  });
  return receivers;
}

namespace {
void NoReceiver(std::string_view methodName, SendMessageOptions options) {
  if (options == SendMessageOptions::RequireReceiver)
    Debug::LogError("SendMessage " + std::string(methodName) + " has no receiver!");
}
}  // namespace

void SceneObject::SendMessage(std::string_view methodName, std::any value,
                              SendMessageOptions options) {
  if (DeliverMessage(methodName, value) == 0) NoReceiver(methodName, options);
}

// Counts over the whole chain, so the error appears only when neither this object nor an ancestor
// received the message. Inactive objects add 0, but the climb goes on.
void SceneObject::SendMessageUpwards(std::string_view methodName, std::any value,
                                     SendMessageOptions options) {
  int receivers = 0;
  Ref<Transform> at = _transform;
  while (at) {
    receivers += at->sceneObject()->DeliverMessage(methodName, value);
    at = at->parent();
  }
  if (receivers == 0) NoReceiver(methodName, options);
}

void SceneObject::BroadcastMessage(std::string_view methodName, std::any value,
                                   SendMessageOptions options) {
  if (BroadcastTo(methodName, value) == 0) NoReceiver(methodName, options);
}

int SceneObject::BroadcastTo(std::string_view methodName, const std::any& value) {
  // A handle, since the delivery below may destroy this object; it then tests false and ends the
  // loop before _transform is touched.
  Ref<SceneObject> self = this;
  int receivers = DeliverMessage(methodName, value);
  // A receiver may have destroyed this object or changed its children.
  for (int i = 0; self && i < _transform->childCount(); ++i)
    receivers += _transform->GetChild(i)->sceneObject()->BroadcastTo(methodName, value);
  return receivers;
}

// ---- finding -------------------------------------------------------------------------------

SceneObject* SceneObject::Find(std::string_view nameOrPath) {
  std::string_view first = nameOrPath;
  std::string_view rest;
  const bool rooted = !nameOrPath.empty() && nameOrPath.front() == '/';
  if (rooted) nameOrPath.remove_prefix(1);
  // For "/a/b" the leading slash sets rooted and is dropped, the next slash is at 1, so first is
  // "a" and rest "b". A plain "b" leaves rest empty and may match at any depth.
  auto slash = nameOrPath.find('/');
  if (slash != std::string_view::npos) {
    first = nameOrPath.substr(0, slash);
    rest = nameOrPath.substr(slash + 1);
  } else {
    first = nameOrPath;
  }
  for (auto& owned : TheWorld().objects()) {
    SceneObject& o = *owned;
    if (!o._activeInHierarchy) continue;
    if (slash == std::string_view::npos) {
      if (!rooted && o.name() == first) return &o;
      if (rooted && o.name() == first && !o._transform->parent()) return &o;
      continue;
    }
    // A path starts at a root even without a leading slash. If the rest isn't found there, or is
    // inactive, the search goes on with the next root of that name.
    if (o._transform->parent() || o.name() != first) continue;
    if (Transform* t = o._transform->Find(rest); t && t->sceneObject()->_activeInHierarchy)
      return t->sceneObject();
  }
  return nullptr;
}

SceneObject* SceneObject::FindWithTag(std::string_view tag) {
  for (auto& owned : TheWorld().objects())
    if (owned->_activeInHierarchy && owned->_tag == tag) return owned.get();
  return nullptr;
}

std::vector<SceneObject*> SceneObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<SceneObject*> found;
  for (auto& owned : TheWorld().objects())
    if (owned->_activeInHierarchy && owned->_tag == tag) found.push_back(owned.get());
  return found;
}

}  // namespace alder

ALDER_TYPE(alder::SceneObject, alder::Object, "Alder.SceneObject");
