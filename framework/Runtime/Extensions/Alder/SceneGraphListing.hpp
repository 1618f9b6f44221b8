#pragma once
// The walks over the scene graph the scene-object, component and transform extensions share.
// Listings hold active objects only, the starting object first: a subtree depth first, an
// ancestry from the object up to its root.
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/core/threads/main_thread.hpp"

namespace CorvidFramework::detail {

// The object behind a handle; a destroyed or empty one throws NullReferenceException, as a
// call on the managed null would.
template <class T>
T& Alive(const alder::Ref<T>& handle) {
  ALDER_ASSERT_MAIN_THREAD();
  if (!handle) throw alder::NullReferenceException();
  return *handle.get();
}

std::vector<alder::Transform*> SubtreeListing(const alder::Transform& root);
std::vector<alder::Transform*> AncestorListing(const alder::Transform& start);
// The parent's direct children that are active, in sibling order; `self` only with includeSrc.
// A root has no parent to search below: NullReferenceException.
std::vector<alder::Transform*> Siblings(const alder::Transform& self, bool includeSrc);
// The parent's child by name or path of names; a root throws NullReferenceException.
alder::Transform* FindBelowParent(const alder::Transform& self, std::string_view name);
// The first transform of the listing whose object has exactly that name, or nullptr.
alder::Transform* FirstNamed(const std::vector<alder::Transform*>& listing, std::string_view name);

// The T components of the transforms, those without one left out.
template <class T>
std::vector<T*> ComponentsOf(const std::vector<alder::Transform*>& transforms) {
  std::vector<T*> found;
  found.reserve(transforms.size());
  for (alder::Transform* transform : transforms) {
    if (T* component = transform->sceneObject()->GetComponent<T>()) found.push_back(component);
  }
  return found;
}

// A transform's T component, added to its object when missing; nullptr for no transform.
template <class T>
T* GetOrAddOn(alder::Transform* transform) {
  if (!transform) return nullptr;
  alder::SceneObject* object = transform->sceneObject();
  if (T* existing = object->GetComponent<T>()) return existing;
  return object->AddComponent<T>();
}

template <class T>
T* ComponentOn(alder::Transform* transform) {
  return transform ? transform->sceneObject()->GetComponent<T>() : nullptr;
}

}  // namespace CorvidFramework::detail
