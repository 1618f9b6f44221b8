#pragma once
// Extension functions over components: each acts on the scene object that carries the
// component, exactly as its SceneObjectExts namesake does, and every search starts at the
// component's own transform.
//
//   auto* sprite = ComponentExts::GetOrAddComponentInChildren<SpriteRenderer>(this, "Body");
//   auto peers = ComponentExts::GetComponentsInPeer<Enemy>(this, false);
//
// A destroyed receiver throws alder::NullReferenceException. Main thread only.
#include <string_view>
#include <vector>

#include "engine/core/object/ref.hpp"
#include "engine/core/reflection/type_registry.hpp"
#include "engine/core/scene/component.hpp"
#include "framework/Runtime/Extensions/Alder/SceneObjectExts.hpp"

namespace CorvidFramework {

class ComponentExts {
 public:
  ComponentExts() = delete;

  using Receiver = alder::Ref<alder::Component>;

  static alder::Component* GetOrAddComponent(const Receiver& component,
                                             const alder::TypeInfo& type);
  template <class T>
  static T* GetOrAddComponent(const Receiver& component) {
    return SceneObjectExts::GetOrAddComponent<T>(ObjectOf(component));
  }

  // These return the receiver, which stays usable until the end of the frame even when it was
  // the component removed.
  static alder::Component* TryRemoveComponent(const Receiver& component,
                                              const alder::TypeInfo& type);
  static alder::Component* TryRemoveComponent(const Receiver& component, std::string_view typeName);
  template <class T>
  static alder::Component* TryRemoveComponent(const Receiver& component) {
    return TryRemoveComponent(component, alder::TypeRegistry::Get<T>());
  }
  static alder::Component* TryRemoveComponents(const Receiver& component,
                                               const alder::TypeInfo& type);
  template <class T>
  static alder::Component* TryRemoveComponents(const Receiver& component) {
    return TryRemoveComponents(component, alder::TypeRegistry::Get<T>());
  }

  template <class T>
  static T* GetComponentInChildren(const Receiver& component, std::string_view name) {
    return SceneObjectExts::GetComponentInChildren<T>(ObjectOf(component), name);
  }
  template <class T>
  static T* GetComponentInParent(const Receiver& component, std::string_view name) {
    return SceneObjectExts::GetComponentInParent<T>(ObjectOf(component), name);
  }
  template <class T>
  static T* GetComponentInPeer(const Receiver& component, std::string_view name) {
    return SceneObjectExts::GetComponentInPeer<T>(ObjectOf(component), name);
  }
  template <class T>
  static std::vector<T*> GetComponentsInPeer(const Receiver& component, bool includeSrc) {
    return SceneObjectExts::GetComponentsInPeer<T>(ObjectOf(component), includeSrc);
  }
  template <class T>
  static T* GetOrAddComponentInChildren(const Receiver& component, std::string_view name) {
    return SceneObjectExts::GetOrAddComponentInChildren<T>(ObjectOf(component), name);
  }
  template <class T>
  static T* GetOrAddComponentInParent(const Receiver& component, std::string_view name) {
    return SceneObjectExts::GetOrAddComponentInParent<T>(ObjectOf(component), name);
  }
  template <class T>
  static T* GetOrAddComponentInPeer(const Receiver& component, std::string_view name) {
    return SceneObjectExts::GetOrAddComponentInPeer<T>(ObjectOf(component), name);
  }

 private:
  static alder::SceneObject* ObjectOf(const Receiver& component) {
    return detail::Alive(component).sceneObject();
  }
};

}  // namespace CorvidFramework
