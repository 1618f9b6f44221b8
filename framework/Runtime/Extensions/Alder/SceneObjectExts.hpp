#pragma once
// Extension functions over scene objects. The receiver is a handle (a raw pointer converts),
// so a destroyed object is seen as the managed null: the transform setters skip it, everything
// else throws alder::NullReferenceException. Functions that return the scene object return
// the receiver, for chaining:
//
//   SceneObjectExts::SetLocalPosition(SceneObjectExts::SetName(clone, "Coin"), {1, 2, 0});
//   auto* body = SceneObjectExts::GetOrAddComponent<Rigidbody2D>(player);
//   auto* layer = SceneObjectExts::FindOrCreateSceneObject(uiRoot, "Layers/Popup");
//
// Name searches look at active objects only (the engine's listings of a subtree or an
// ancestry, the receiver first). Destroying is deferred to the end of the frame except in
// DestroyNow. Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math/quaternion.hpp"
#include "engine/core/math/vector3.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/reflection/type_registry.hpp"
#include "engine/core/scene/component.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/transform.hpp"
#include "framework/Runtime/Extensions/Alder/SceneGraphListing.hpp"

namespace CorvidFramework {

class SceneObjectExts {
 public:
  SceneObjectExts() = delete;

  using Receiver = alder::Ref<alder::SceneObject>;
  using ComponentTypes = std::vector<const alder::TypeInfo*>;

  static void DestroySelf(const Receiver& obj);
  static void DestroySelf(const Receiver& obj, float t);
  static void DestroyNow(const Receiver& obj);
  // Every child's object, the count read once, from index 0 up.
  static void DestroyAllChilds(const Receiver& obj);

  static alder::SceneObject* Active(const Receiver& obj);
  static alder::SceneObject* Deactive(const Receiver& obj);
  // Calls the engine only when `isActive` differs from the object's own flag.
  static alder::SceneObject* SetActiveOptimize(const Receiver& obj, bool isActive);
  static alder::SceneObject* SetName(const Receiver& obj, std::string name);
  static alder::SceneObject* DontDestroy(const Receiver& obj);

  static alder::Component* GetOrAddComponent(const Receiver& obj, const alder::TypeInfo& type);
  template <class T>
  static T* GetOrAddComponent(const Receiver& obj) {
    alder::SceneObject& object = detail::Alive(obj);
    if (T* existing = object.GetComponent<T>()) return existing;
    return object.AddComponent<T>();
  }
  static bool HasComponent(const Receiver& obj, const alder::TypeInfo& type);
  static bool HasComponent(const Receiver& obj, std::string_view typeName);
  template <class T>
  static bool HasComponent(const Receiver& obj) {
    return detail::Alive(obj).GetComponent<T>() != nullptr;
  }
  // Destroys the first component of the type, when there is one (at the end of the frame).
  static alder::SceneObject* TryRemoveComponent(const Receiver& obj, const alder::TypeInfo& type);
  static alder::SceneObject* TryRemoveComponent(const Receiver& obj, std::string_view typeName);
  template <class T>
  static alder::SceneObject* TryRemoveComponent(const Receiver& obj) {
    return TryRemoveComponent(obj, alder::TypeRegistry::Get<T>());
  }
  // Destroys every component of the type (at the end of the frame).
  static alder::SceneObject* TryRemoveComponents(const Receiver& obj, const alder::TypeInfo& type);
  template <class T>
  static alder::SceneObject* TryRemoveComponents(const Receiver& obj) {
    return TryRemoveComponents(obj, alder::TypeRegistry::Get<T>());
  }

  // The object and all its descendants, inactive ones included.
  static alder::SceneObject* SetLayer(const Receiver& obj, int layer);
  // The same with the layer the project settings give that name. A name no layer has throws
  // alder::ArgumentException "A game object can only be in one layer. The layer needs to be in
  // the range [0...31]" and changes nothing.
  static alder::SceneObject* SetLayer(const Receiver& obj, std::string_view layerName);

  // The object at `name` below the receiver, a child name or a path of names ("a/b"). Each
  // missing step of the path is made in turn, a child named after that step, so asking again
  // finds what the first call made; the component types go to the last object only, and only
  // when it is made.
  static alder::SceneObject* FindOrCreateSceneObject(const Receiver& obj, std::string_view name,
                                                     const ComponentTypes& Components = {});
  // Always a new child of the receiver named `name` (taken as it is), carrying the component types.
  static alder::SceneObject* CreateSceneObject(const Receiver& obj, std::string name,
                                               const ComponentTypes& Components = {});

  // Under the parent, keeping the world position, rotation and scale.
  static alder::SceneObject* SetParent(const Receiver& obj, const Receiver& parentSceneObject);
  // A null transform moves the object to the root of its scene.
  static alder::SceneObject* SetParent(const Receiver& obj, alder::Transform* parent);

  // These skip a destroyed object (and return null for it).
  static alder::SceneObject* SetPosition(const Receiver& obj, const alder::Vector3& value);
  static alder::SceneObject* SetLocalPosition(const Receiver& obj, const alder::Vector3& value);
  static alder::SceneObject* SetLocalScale(const Receiver& obj, const alder::Vector3& value);
  static alder::SceneObject* SetEulerAngles(const Receiver& obj, const alder::Vector3& value);
  static alder::SceneObject* SetRotation(const Receiver& obj, const alder::Quaternion& value);
  static alder::SceneObject* SetLocalRotation(const Receiver& obj, const alder::Quaternion& value);

  // The T of the first object named exactly `name` in the receiver's subtree (the receiver
  // included); null when no name matches or that object has no T.
  template <class T>
  static T* GetComponentInChildren(const Receiver& obj, std::string_view name) {
    return detail::ComponentOn<T>(
        detail::FirstNamed(detail::SubtreeListing(TransformOf(obj)), name));
  }
  // The same over the receiver's ancestry.
  template <class T>
  static T* GetComponentInParent(const Receiver& obj, std::string_view name) {
    return detail::ComponentOn<T>(
        detail::FirstNamed(detail::AncestorListing(TransformOf(obj)), name));
  }
  // Found below the receiver's parent (a child name or a path).
  template <class T>
  static T* GetComponentInPeer(const Receiver& obj, std::string_view name) {
    return detail::ComponentOn<T>(detail::FindBelowParent(TransformOf(obj), name));
  }
  // The T components of the receiver's active siblings, sibling order.
  template <class T>
  static std::vector<T*> GetComponentsInPeer(const Receiver& obj, bool includeSrc) {
    return detail::ComponentsOf<T>(detail::Siblings(TransformOf(obj), includeSrc));
  }
  // As the searches above; a found object without a T gets one added. Null when nothing is found.
  template <class T>
  static T* GetOrAddComponentInChildren(const Receiver& obj, std::string_view name) {
    return detail::GetOrAddOn<T>(
        detail::FirstNamed(detail::SubtreeListing(TransformOf(obj)), name));
  }
  template <class T>
  static T* GetOrAddComponentInParent(const Receiver& obj, std::string_view name) {
    return detail::GetOrAddOn<T>(
        detail::FirstNamed(detail::AncestorListing(TransformOf(obj)), name));
  }
  template <class T>
  static T* GetOrAddComponentInPeer(const Receiver& obj, std::string_view name) {
    return detail::GetOrAddOn<T>(detail::FindBelowParent(TransformOf(obj), name));
  }

 private:
  static alder::Transform& TransformOf(const Receiver& obj) {
    return *detail::Alive(obj).transform();
  }
  // The receiver's transform when it can still be moved; nullptr for a destroyed object.
  static alder::Transform* MovableTransform(const Receiver& obj);
};

}  // namespace CorvidFramework
