/*
 * Forwards each call to SceneObjectExts on the scene object that carries the component. ObjectOf
 * resolves the handle first, so a destroyed receiver throws before anything is added or removed.
 * The removing functions return the receiver itself, whether or not something was removed.
 */
#include "framework/Runtime/Extensions/Alder/ComponentExts.hpp"

namespace CorvidFramework {

alder::Component* ComponentExts::GetOrAddComponent(const Receiver& component,
                                                   const alder::TypeInfo& type) {
  return SceneObjectExts::GetOrAddComponent(ObjectOf(component), type);
}

alder::Component* ComponentExts::TryRemoveComponent(const Receiver& component,
                                                    const alder::TypeInfo& type) {
  // The scene object is looked up before the removal, as the receiver may itself be the component
  // that goes.
  SceneObjectExts::TryRemoveComponent(ObjectOf(component), type);
  return component.get();
}

alder::Component* ComponentExts::TryRemoveComponent(const Receiver& component,
                                                    std::string_view typeName) {
  SceneObjectExts::TryRemoveComponent(ObjectOf(component), typeName);
  return component.get();
}

alder::Component* ComponentExts::TryRemoveComponents(const Receiver& component,
                                                     const alder::TypeInfo& type) {
  SceneObjectExts::TryRemoveComponents(ObjectOf(component), type);
  return component.get();
}

}  // namespace CorvidFramework
