#pragma once
// Destroying, cloning and finding engine objects.
#include <vector>

#include "engine/core/math/quaternion.hpp"
#include "engine/core/math/vector3.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/scene/component_lookup.hpp"

namespace alder {

class Transform;

// Destroys the object at the end of the frame (after `delay` seconds of game time): its
// handles test false from then on. A scene object takes its components and children along.
void Destroy(Object* object, float delay = 0);
template <class T>
void Destroy(const Ref<T>& object, float delay = 0) {
  Destroy(object.get(), delay);
}
// Destroys at once. Prefer Destroy in game code: other code in this frame may still use it.
void DestroyImmediate(Object* object);
template <class T>
void DestroyImmediate(const Ref<T>& object) {
  DestroyImmediate(object.get());
}
// Keeps a root object (or the root object of a component) across scene loads.
void DontDestroyOnLoad(Object* object);

// Deep clone of a scene object and its children. References among the clone's own objects
// point to the clones; references to anything outside stay as they were. The clone is named
// "<name>(Clone)" and wakes (Awake, OnEnable) before this returns when it is active; null
// when its wake destroyed it.
SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr,
                         bool worldPositionStays = false);
SceneObject* Instantiate(const SceneObject& original, const Vector3& position,
                         const Quaternion& rotation, Transform* parent = nullptr);
// Clones the component's whole scene object and returns the clone's matching component.
Component* InstantiateComponent(const Component& original, Transform* parent,
                                bool worldPositionStays);
template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T& original,
                                                        Transform* parent = nullptr,
                                                        bool worldPositionStays = false) {
  return static_cast<T*>(InstantiateComponent(original, parent, worldPositionStays));
}

// The first active component of type T in the loaded scenes (templates never count).
template <class T>
T* FindObjectOfType(bool includeInactive = false);
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);

namespace detail {
Component* FindInWorld(bool includeInactive, ComponentMatch match);
void CollectInWorld(bool includeInactive, ComponentMatch match, ComponentSink sink, void* out);
}  // namespace detail

template <class T>
T* FindObjectOfType(bool includeInactive) {
  return dynamic_cast<T*>(detail::FindInWorld(includeInactive, &detail::IsA<T>));
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  detail::CollectInWorld(includeInactive, &detail::IsA<T>, &detail::Collect<T>, &out);
  return out;
}

}  // namespace alder
