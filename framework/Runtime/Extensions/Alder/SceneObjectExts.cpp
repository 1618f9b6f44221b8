/*
 * Unwraps a scene-object handle, makes the matching engine call and, in the chaining functions,
 * hands back the raw pointer. Most functions unwrap through Alive, which throws for a destroyed
 * object; the transform setters go through MovableTransform and pass over it. Creation follows one
 * path: FindOrCreateSceneObject searches by name, CreateSceneObject makes what is missing, and
 * SetParent attaches it. No state is kept between calls.
 */
#include "framework/Runtime/Extensions/Alder/SceneObjectExts.hpp"

#include <utility>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/settings/project_settings.hpp"

namespace CorvidFramework {

namespace {

// Walks childCount and GetChild instead of a listing, because a listing drops inactive objects and
// they must get the layer too. The recursion goes as deep as the hierarchy.
void SetLayerOfTree(alder::SceneObject& object, int layer) {
  object.set_layer(layer);
  const alder::Transform* transform = object.transform();
  for (int i = 0; i < transform->childCount(); ++i)
    SetLayerOfTree(*transform->GetChild(i)->sceneObject(), layer);
}

// Callers pass a single name without a slash, so Find looks one level down; nullptr tells them to
// create the child.
alder::SceneObject* ChildNamed(alder::SceneObject& parent, std::string_view name) {
  alder::Transform* found = parent.transform()->Find(name);
  return found ? found->sceneObject() : nullptr;
}

}  // namespace

void SceneObjectExts::DestroySelf(const Receiver& obj) { alder::Destroy(&detail::Alive(obj)); }

void SceneObjectExts::DestroySelf(const Receiver& obj, float t) {
  alder::Destroy(&detail::Alive(obj), t);
}

void SceneObjectExts::DestroyNow(const Receiver& obj) {
  alder::DestroyImmediate(&detail::Alive(obj));
}

void SceneObjectExts::DestroyAllChilds(const Receiver& obj) {
  const alder::Transform* transform = &TransformOf(obj);
  // Destroy waits for the end of the frame, so the children keep their indexes during the loop and
  // one read of the count holds. With immediate destruction, the child that moved down to index 0
  // would be skipped.
  const int count = transform->childCount();
  for (int i = 0; i < count; ++i) alder::Destroy(transform->GetChild(i)->sceneObject());
}

alder::SceneObject* SceneObjectExts::Active(const Receiver& obj) {
  detail::Alive(obj).SetActive(true);
  return obj.get();
}

alder::SceneObject* SceneObjectExts::Deactive(const Receiver& obj) {
  detail::Alive(obj).SetActive(false);
  return obj.get();
}

alder::SceneObject* SceneObjectExts::SetActiveOptimize(const Receiver& obj, bool isActive) {
  alder::SceneObject& object = detail::Alive(obj);
  // The flag says nothing of the parents: an object flagged active under an inactive parent gets
  // no call for true.
  if (object.activeSelf() != isActive) object.SetActive(isActive);
  return &object;
}

alder::SceneObject* SceneObjectExts::SetName(const Receiver& obj, std::string name) {
  detail::Alive(obj).set_name(std::move(name));
  return obj.get();
}

alder::SceneObject* SceneObjectExts::DontDestroy(const Receiver& obj) {
  alder::DontDestroyOnLoad(&detail::Alive(obj));
  return obj.get();
}

alder::Component* SceneObjectExts::GetOrAddComponent(const Receiver& obj,
                                                     const alder::TypeInfo& type) {
  alder::SceneObject& object = detail::Alive(obj);
  if (alder::Component* existing = object.GetComponent(type)) return existing;
  return object.AddComponent(type);
}

bool SceneObjectExts::HasComponent(const Receiver& obj, const alder::TypeInfo& type) {
  return detail::Alive(obj).GetComponent(type) != nullptr;
}

bool SceneObjectExts::HasComponent(const Receiver& obj, std::string_view typeName) {
  return detail::Alive(obj).GetComponent(typeName) != nullptr;
}

alder::SceneObject* SceneObjectExts::TryRemoveComponent(const Receiver& obj,
                                                        const alder::TypeInfo& type) {
  alder::SceneObject& object = detail::Alive(obj);
  // The component stays attached until the end of the frame, so a lookup made before then can
  // still return it.
  if (alder::Component* component = object.GetComponent(type)) alder::Destroy(component);
  return &object;
}

alder::SceneObject* SceneObjectExts::TryRemoveComponent(const Receiver& obj,
                                                        std::string_view typeName) {
  alder::SceneObject& object = detail::Alive(obj);
  if (alder::Component* component = object.GetComponent(typeName)) alder::Destroy(component);
  return &object;
}

alder::SceneObject* SceneObjectExts::TryRemoveComponents(const Receiver& obj,
                                                         const alder::TypeInfo& type) {
  alder::SceneObject& object = detail::Alive(obj);
  // Deferred destruction keeps the count and the indexes steady while walking upward.
  // IsAssignableFrom also accepts derived types, so asking for a base type removes components of
  // the classes derived from it.
  for (std::size_t i = 0; i < object.GetComponentCount(); ++i) {
    alder::Component* component = object.GetComponentAtIndex(i);
    if (type.IsAssignableFrom(component->GetType())) alder::Destroy(component);
  }
  return &object;
}

alder::SceneObject* SceneObjectExts::SetLayer(const Receiver& obj, int layer) {
  SetLayerOfTree(detail::Alive(obj), layer);
  return obj.get();
}

alder::SceneObject* SceneObjectExts::SetLayer(const Receiver& obj, std::string_view layerName) {
  alder::SceneObject& object = detail::Alive(obj);
  const int layer = alder::LayerMask::NameToLayer(layerName);
  // The engine refuses a layer outside 0..31 rather than storing it; an unknown name is one.
  if (layer < 0)
    throw alder::ArgumentException(
        "A game object can only be in one layer. The layer needs to be in the range [0...31]",
        "layerName");
  SetLayerOfTree(object, layer);
  return &object;
}

alder::SceneObject* SceneObjectExts::FindOrCreateSceneObject(const Receiver& obj,
                                                             std::string_view name,
                                                             const ComponentTypes& Components) {
  alder::SceneObject* at = &detail::Alive(obj);
  if (name.find('/') == std::string_view::npos) {
    if (alder::SceneObject* found = ChildNamed(*at, name)) return found;
    return CreateSceneObject(at, std::string(name), Components);
  }
  // A path is walked one name at a time (empty names skipped, as the engine's path lookup
  // skips them), making each missing step: made as one child named after the whole path, it
  // would never be found by that path again and every call would add another.
  while (!name.empty()) {
    const std::size_t slash = name.find('/');
    const std::string_view step = name.substr(0, slash);
    // For "Layers//Popup/" the steps are "Layers", an empty one that is skipped, and "Popup". A
    // name of slashes alone makes nothing and returns the receiver.
    name = slash == std::string_view::npos ? std::string_view() : name.substr(slash + 1);
    if (step.empty()) continue;
    // Trailing slashes don't count as another step: after "Popup" in "Layers/Popup//" the rest is
    // "/", so Popup is still the last object and gets the component types if it is made.
    const bool last = name.find_first_not_of('/') == std::string_view::npos;
    alder::SceneObject* next = ChildNamed(*at, step);
    if (!next)
      next = CreateSceneObject(at, std::string(step), last ? Components : ComponentTypes{});
    at = next;
  }
  return at;
}

alder::SceneObject* SceneObjectExts::CreateSceneObject(const Receiver& obj, std::string name,
                                                       const ComponentTypes& Components) {
  alder::SceneObject& parent = detail::Alive(obj);
  alder::SceneObject* made = alder::SceneObject::Create(std::move(name));
  // Components go on before the object is attached to its parent. The list must hold no null
  // pointers, since each entry is dereferenced.
  for (const alder::TypeInfo* type : Components) made->AddComponent(*type);
  // Keeping the world position means the local one is worked out from the parent: an object made
  // at the origin under an unrotated, unscaled parent at x = 5 gets local x = -5.
  return SetParent(made, &parent);
}

// An empty parent handle throws here, whereas a null Transform* in the overload below is a valid
// request.
alder::SceneObject* SceneObjectExts::SetParent(const Receiver& obj,
                                               const Receiver& parentSceneObject) {
  return SetParent(obj, detail::Alive(parentSceneObject).transform());
}

alder::SceneObject* SceneObjectExts::SetParent(const Receiver& obj, alder::Transform* parent) {
  TransformOf(obj).SetParent(parent, true);
  return obj.get();
}

// The six setters below test this pointer instead of calling Alive, which is what lets them pass
// over an empty handle. The transform's own liveness is checked as well as the object's.
alder::Transform* SceneObjectExts::MovableTransform(const Receiver& obj) {
  if (!obj) return nullptr;
  alder::Transform* transform = obj->transform();
  return transform && transform->IsAlive() ? transform : nullptr;
}

alder::SceneObject* SceneObjectExts::SetPosition(const Receiver& obj, const alder::Vector3& value) {
  if (alder::Transform* transform = MovableTransform(obj)) transform->set_position(value);
  return obj.get();
}

alder::SceneObject* SceneObjectExts::SetLocalPosition(const Receiver& obj,
                                                      const alder::Vector3& value) {
  if (alder::Transform* transform = MovableTransform(obj)) transform->set_localPosition(value);
  return obj.get();
}

alder::SceneObject* SceneObjectExts::SetLocalScale(const Receiver& obj,
                                                   const alder::Vector3& value) {
  if (alder::Transform* transform = MovableTransform(obj)) transform->set_localScale(value);
  return obj.get();
}

alder::SceneObject* SceneObjectExts::SetEulerAngles(const Receiver& obj,
                                                    const alder::Vector3& value) {
  if (alder::Transform* transform = MovableTransform(obj)) transform->set_eulerAngles(value);
  return obj.get();
}

alder::SceneObject* SceneObjectExts::SetRotation(const Receiver& obj,
                                                 const alder::Quaternion& value) {
  if (alder::Transform* transform = MovableTransform(obj)) transform->set_rotation(value);
  return obj.get();
}

alder::SceneObject* SceneObjectExts::SetLocalRotation(const Receiver& obj,
                                                      const alder::Quaternion& value) {
  if (alder::Transform* transform = MovableTransform(obj)) transform->set_localRotation(value);
  return obj.get();
}

}  // namespace CorvidFramework
