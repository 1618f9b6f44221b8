/*
 * Turns a component type into two plain function pointers, IsA to test and Collect to store, and
 * hands them to the untyped searches. Results come back as Component* or through a void* and
 * become T* again here. The Component versions ask the object they are attached to, and give null
 * or an empty list when detached. The pointers returned own nothing.
 */
#pragma once
// Typed component lookups. The searches themselves live in component_lookup.cpp; the
// templates only supply the type test, so no hierarchy code is instantiated per type.
#include <vector>

#include "engine/core/scene/component.hpp"
#include "engine/core/scene/scene_object.hpp"

namespace alder {
namespace detail {

using ComponentMatch = bool (*)(const Component*);
using ComponentSink = void (*)(Component*, void* out);

// A dynamic_cast, so T may also be a base class of the component; a null component does not match.
template <class T>
bool IsA(const Component* c) {
  return dynamic_cast<const T*>(c) != nullptr;
}
// `out` must point to a std::vector<T*> of the same T: the void* hides its type from the compiler.
// Called only after IsA<T> has accepted the component, so no null is stored.
template <class T>
void Collect(Component* c, void* out) {
  static_cast<std::vector<T*>*>(out)->push_back(dynamic_cast<T*>(c));
}

// Which objects a search covers. Children and Parents both begin with the starting object itself.
enum class Reach { Self, Children, Parents };
Component* FindComponent(const SceneObject& start, Reach reach, bool includeInactive,
                         ComponentMatch match);
void CollectComponents(const SceneObject& start, Reach reach, bool includeInactive,
                       ComponentMatch match, ComponentSink sink, void* out);

}  // namespace detail

template <class T>
T* SceneObject::AddComponent() {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
  // Typed before attaching: an Awake that destroys the object leaves a pointer that must not
  // be looked into (not even by a checked cast).
  T* typed = new T();
  // Ownership goes to Attach; when it returns null, the raw pointer is not passed on.
  return Attach(std::unique_ptr<Component>(typed)) ? typed : nullptr;
}

template <class T>
T* SceneObject::GetComponent() const {
  // Goes through the list directly, so a single cast is both the test and the result. The first
  // match in list order wins.
  for (auto& c : _components)
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}
template <class T>
void SceneObject::GetComponents(std::vector<T*>& out) const {
  // Emptied first, so a caller can reuse one vector for many calls without old entries showing up.
  out.clear();
  detail::CollectComponents(*this, detail::Reach::Self, true, &detail::IsA<T>, &detail::Collect<T>,
                            &out);
}
template <class T>
std::vector<T*> SceneObject::GetComponents() const {
  std::vector<T*> out;
  GetComponents(out);
  return out;
}
template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  // T may lie at another address than the Component part of the object, so the result is cast
  // again; null stays null.
  return dynamic_cast<T*>(
      detail::FindComponent(*this, detail::Reach::Children, includeInactive, &detail::IsA<T>));
}
template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  detail::CollectComponents(*this, detail::Reach::Children, includeInactive, &detail::IsA<T>,
                            &detail::Collect<T>, &out);
  return out;
}
template <class T>
T* SceneObject::GetComponentInParent(bool includeInactive) const {
  return dynamic_cast<T*>(
      detail::FindComponent(*this, detail::Reach::Parents, includeInactive, &detail::IsA<T>));
}
template <class T>
std::vector<T*> SceneObject::GetComponentsInParent(bool includeInactive) const {
  std::vector<T*> out;
  detail::CollectComponents(*this, detail::Reach::Parents, includeInactive, &detail::IsA<T>,
                            &detail::Collect<T>, &out);
  return out;
}

template <class T>
T* Component::GetComponent() const {
  return _sceneObject ? _sceneObject->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return _sceneObject ? _sceneObject->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return _sceneObject ? _sceneObject->GetComponentInParent<T>(includeInactive) : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponents() const {
  return _sceneObject ? _sceneObject->GetComponents<T>() : std::vector<T*>{};
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return _sceneObject ? _sceneObject->GetComponentsInChildren<T>(includeInactive)
                      : std::vector<T*>{};
}

}  // namespace alder
