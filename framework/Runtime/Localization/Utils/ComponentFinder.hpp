#pragma once
// The first component of the listed kinds, in the listed order, that a component's own scene
// object holds: how a localizer picks the one component it writes into.
//
//   alder::Component* target = ComponentFinder::Find<alder::TextMesh, alder::Text>(this);
//
// A kind matches its subclasses too. Only the object itself is searched, never its children or
// parents; a component in the middle of its destruction does not count. Main thread only.
#include <type_traits>

#include "engine/core/scene/component.hpp"
#include "engine/core/scene/scene_object.hpp"

namespace CorvidFramework::Core {

struct ComponentFinder {
  ComponentFinder() = delete;

  // One to four kinds; none for a missing component, one not on an object, or no match.
  template <class... Kinds>
  static alder::Component* Find(const alder::Component* component) {
    static_assert(sizeof...(Kinds) >= 1 && sizeof...(Kinds) <= 4, "Find takes one to four kinds");
    static_assert((std::is_base_of_v<alder::Component, Kinds> && ...),
                  "Find looks for component kinds");
    if (!component) return nullptr;
    const alder::SceneObject* owner = component->sceneObject();
    if (!owner) return nullptr;
    alder::Component* found = nullptr;
    ((found = Live<Kinds>(*owner)) || ...);
    return found;
  }

 private:
  template <class T>
  static alder::Component* Live(const alder::SceneObject& owner) {
    T* c = owner.GetComponent<T>();
    return c && !c->IsBeingDestroyed() ? c : nullptr;
  }
};

}  // namespace CorvidFramework::Core
