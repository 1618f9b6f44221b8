#pragma once
// A named object in a scene: a transform plus the components attached to it.
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/object/object.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/scene/send_message_options.hpp"

namespace alder {

class Component;
class Transform;
class TypeInfo;
struct Scene;

class SceneObject final : public Object {
 public:
  // Creates an active object in the active scene. The engine owns it; keep a Ref<SceneObject>
  // across frames, never the raw pointer.
  static SceneObject* Create(std::string name = "New Game Object");
  // Creates the object with the given components attached in order; each component's Awake
  // runs inside this call (before the next component is added). An Awake that destroys the
  // object ends the additions; the returned pointer then tests dead through a Ref.
  template <class... Cs>
  static SceneObject* CreateWith(std::string name) {
    SceneObject* object = Create(std::move(name));
    const Ref<SceneObject> alive = object;
    ((alive ? static_cast<void>(object->AddComponent<Cs>()) : void()), ...);
    return object;
  }

  SceneObject(const SceneObject&) = delete;
  ~SceneObject() override;

  Transform* transform() const noexcept { return _transform; }

  template <class T>
  T* AddComponent();
  Component* AddComponent(const TypeInfo& type);
  // Attaches a component made elsewhere (scene loading, cloning); runs its wake-up.
  Component* AddComponent(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;
  // By registered type: the first component whose class is the type or derives from it.
  Component* GetComponent(const TypeInfo& type) const;
  Component* GetComponent(std::string_view typeName) const;
  std::size_t GetComponentCount() const noexcept { return _components.size(); }
  Component* GetComponentAtIndex(std::size_t index) const { return _components.at(index).get(); }
  // Rises with every component attached and never falls: with GetComponentCount() it tells a
  // cache of this object's components whether the list has changed since.
  std::uint32_t GetComponentAttachCount() const noexcept { return _nextAttachOrder; }

  bool activeSelf() const noexcept { return _activeSelf; }
  bool activeInHierarchy() const noexcept { return _activeInHierarchy; }
  void SetActive(bool value);

  const std::string& tag() const noexcept { return _tag; }
  void set_tag(std::string tag) { _tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const noexcept { return _tag == tag; }
  int layer() const noexcept { return _layer; }
  void set_layer(int layer) { _layer = layer; }

  Scene scene() const;
  // Whether this object is (part of) a template that clones are made from.
  bool isTemplate() const;

  // Calls the method of that name on every scripted component of this object (also disabled
  // ones), with `value` as its argument when the method takes one. Inactive objects receive
  // nothing. With RequireReceiver, no receiver at all is logged as an error.
  void SendMessage(std::string_view methodName, std::any value = {},
                   SendMessageOptions options = SendMessageOptions::RequireReceiver);
  // The same on this object and then on each of its ancestors.
  void SendMessageUpwards(std::string_view methodName, std::any value = {},
                          SendMessageOptions options = SendMessageOptions::RequireReceiver);
  // The same on this object and on all its descendants.
  void BroadcastMessage(std::string_view methodName, std::any value = {},
                        SendMessageOptions options = SendMessageOptions::RequireReceiver);

  // Active objects only. A name with "/" is a path from a root object ("a/b/c").
  static SceneObject* Find(std::string_view nameOrPath);
  static SceneObject* FindWithTag(std::string_view tag);
  static std::vector<SceneObject*> FindGameObjectsWithTag(std::string_view tag);

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  explicit SceneObject(std::string name);
  Component* Attach(std::unique_ptr<Component> component);
  Component* FindComponent(const TypeInfo& type) const;
  int DeliverMessage(std::string_view methodName, const std::any& value);
  // Calls `visit` on each component attached when the walk began, in order, while the object
  // lives. Callbacks may destroy components (this one too), add components (not visited) or
  // destroy the object (the walk ends): the list is sorted by attach order, so the walk finds
  // its place again by that order instead of by an index that shifts.
  template <class F>
  void ForEachComponentSafely(F&& visit);  // engine/core/scene/component_walk.hpp
  // The same for a caller that holds a handle to this object: `visit` returns false once the
  // object is gone (the walk reads the object after each call).
  template <class F>
  void ForEachComponentWhileAlive(F&& visit);
  int BroadcastTo(std::string_view methodName, const std::any& value);

  std::vector<std::unique_ptr<Component>> _components;
  Transform* _transform = nullptr;
  std::string _tag = "Untagged";
  int _layer = 0;
  int _sceneHandle = 0;  // meaningful on root objects; children belong to their root's scene
  std::size_t _worldIndex = 0;
  std::uint32_t _nextAttachOrder = 0;
  bool _activeSelf = true;
  bool _activeInHierarchy = true;
  bool _destroying = false;
  bool _isTemplate = false;  // a template object never wakes and is never found
};

}  // namespace alder

#include "engine/core/scene/component_lookup.hpp"
