#pragma once
// Extension functions over transforms: per-axis setters and adders, hierarchy searches and
// resets. The receiver is a handle (a raw pointer converts); a destroyed or empty one throws
// alder::NullReferenceException, except in ClearChild, GetFirstChild and GetLastChild, which
// accept it.
//
//   TransformExts::SetPositionX(transform(), 5.0f);
//   TransformExts::AddLocalScaleY(body, 0.5f);
//   auto* muzzle = TransformExts::FindChildren(weapon, "Muzzle");
//
// Name searches look at active objects only (the engine's listing of a subtree, the receiver
// first); a receiver without a parent has no siblings to search and throws. Main thread only.
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/math/vector2.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/scene/transform.hpp"
#include "framework/Runtime/Extensions/Alder/SceneGraphListing.hpp"

namespace CorvidFramework {

class TransformExts {
 public:
  TransformExts() = delete;

  using Receiver = alder::Ref<alder::Transform>;

  static void SetPositionX(const Receiver& t, float newValue);
  static void SetPositionY(const Receiver& t, float newValue);
  static void SetPositionZ(const Receiver& t, float newValue);
  static void AddPositionX(const Receiver& t, float deltaValue);
  static void AddPositionY(const Receiver& t, float deltaValue);
  static void AddPositionZ(const Receiver& t, float deltaValue);
  static void SetLocalPositionX(const Receiver& t, float newValue);
  static void SetLocalPositionY(const Receiver& t, float newValue);
  static void SetLocalPositionZ(const Receiver& t, float newValue);
  static void AddLocalPositionX(const Receiver& t, float deltaValue);
  static void AddLocalPositionY(const Receiver& t, float deltaValue);
  static void AddLocalPositionZ(const Receiver& t, float deltaValue);
  static void SetLocalScaleX(const Receiver& t, float newValue);
  static void SetLocalScaleY(const Receiver& t, float newValue);
  static void SetLocalScaleZ(const Receiver& t, float newValue);
  static void AddLocalScaleX(const Receiver& t, float deltaValue);
  static void AddLocalScaleY(const Receiver& t, float deltaValue);
  static void AddLocalScaleZ(const Receiver& t, float deltaValue);

  // Turns toward a point of the horizontal plane: the point's y is compared with world z. A
  // point at the transform's own x and z changes nothing.
  static void LookAt2D(const Receiver& t, const alder::Vector2& lookAtPoint2D);

  // Every child's object, the count read once, from index 0 up (at the end of the frame).
  static void DeleteChildrens(const Receiver& t);
  static void DestroyAllChilds(const Receiver& t);
  // The children's objects from the last index down (at the end of the frame); nothing for null.
  static void ClearChild(const Receiver& t);

  // Transforms of the subtree, the receiver included, whose name contains `name`.
  static std::vector<alder::Transform*> FindChildrens(const Receiver& t, std::string_view name);
  // The first transform of the subtree after the receiver itself named exactly `name`.
  static alder::Transform* FindChildren(const Receiver& t, std::string_view name);
  static std::vector<alder::Transform*> FindPeers(const Receiver& t, bool includeSrc);
  // Found below the receiver's parent (a child name or a path).
  static alder::Transform* FindPeer(const Receiver& t, std::string_view name);
  // The nearest ancestor named exactly `name`; null at the root.
  static alder::Transform* FindParent(const Receiver& t, std::string_view name);
  // Every ancestor the condition holds for, parent first.
  static std::vector<alder::Transform*> FindParents(
      const Receiver& t, const std::function<bool(alder::Transform*)>& condition);
  template <class T>
  static std::vector<T*> PeerComponets(const Receiver& t, bool includeSrc) {
    return detail::ComponentsOf<T>(detail::Siblings(detail::Alive(t), includeSrc));
  }

  static void ResetWorldTransform(const Receiver& t);
  static void ResetLocalTransform(const Receiver& t);

  // Null for a null transform or one without children. With findActiveObject, the first (last)
  // child whose object is active by its own flag, or null.
  static alder::Transform* GetFirstChild(const Receiver& t, bool findActiveObject);
  static alder::Transform* GetLastChild(const Receiver& t, bool findActiveObject);

  // Under `parent` keeping the world placement, then local placement reset.
  static void SetAlignParent(const Receiver& t, alder::Transform* parent);
  // Under FindChildren(parent, name), keeping the world placement; null (and nothing moved)
  // when there is no such child.
  static alder::Transform* SetParentChild(const Receiver& t, const Receiver& parent,
                                          std::string_view name);
};

}  // namespace CorvidFramework
