/*
 * Edits, searches and clears transforms through handles. The single-axis functions all run through
 * ChangeAxis, which is told by a VectorSlot which vector to read and write. Downward searches
 * filter the active-only subtree listing, while upward searches follow parent pointers and so see
 * inactive ancestors too. Most functions throw for a destroyed receiver; ClearChild, GetFirstChild
 * and GetLastChild treat it as having no children.
 */
#include "framework/Runtime/Extensions/Alder/TransformExts.hpp"

#include <cmath>
#include <string>

#include "engine/core/math/quaternion.hpp"
#include "engine/core/math/vector3.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "framework/Runtime/Utility/UtilAlgorithm.hpp"

namespace CorvidFramework {

namespace {

using Vector3 = alder::Vector3;

// One of a transform's vectors, read and written whole.
struct VectorSlot {
  Vector3 (*read)(const alder::Transform&);
  void (*write)(alder::Transform&, const Vector3&);
};

// The lambdas capture nothing, so they convert to plain function pointers and the slots can be
// constants.
constexpr VectorSlot kPosition{[](const alder::Transform& t) { return t.position(); },
                               [](alder::Transform& t, const Vector3& v) { t.set_position(v); }};
constexpr VectorSlot kLocalPosition{
    [](const alder::Transform& t) { return t.localPosition(); },
    [](alder::Transform& t, const Vector3& v) { t.set_localPosition(v); }};
constexpr VectorSlot kLocalScale{
    [](const alder::Transform& t) { return t.localScale(); },
    [](alder::Transform& t, const Vector3& v) { t.set_localScale(v); }};

enum class Change { Set, Add };

// The engine's accessors carry whole vectors, so one axis is changed by reading all three,
// altering the one the member pointer selects and writing all three back. Adding 5 to y of (1, 2,
// 3) writes (1, 7, 3).
void ChangeAxis(const TransformExts::Receiver& t, const VectorSlot& slot, float Vector3::*axis,
                Change change, float value) {
  alder::Transform& transform = detail::Alive(t);
  Vector3 vector = slot.read(transform);
  vector.*axis = change == Change::Add ? vector.*axis + value : value;
  slot.write(transform, vector);
}

void DestroyChildrenUpward(const TransformExts::Receiver& t) {
  const alder::Transform& transform = detail::Alive(t);
  const int count = transform.childCount();
  // Destruction is deferred, so indexes don't shift while the loop climbs.
  for (int i = 0; i < count; ++i) alder::Destroy(transform.GetChild(i)->sceneObject());
}

}  // namespace

void TransformExts::SetPositionX(const Receiver& t, float newValue) {
  ChangeAxis(t, kPosition, &Vector3::x, Change::Set, newValue);
}
void TransformExts::SetPositionY(const Receiver& t, float newValue) {
  ChangeAxis(t, kPosition, &Vector3::y, Change::Set, newValue);
}
void TransformExts::SetPositionZ(const Receiver& t, float newValue) {
  ChangeAxis(t, kPosition, &Vector3::z, Change::Set, newValue);
}
void TransformExts::AddPositionX(const Receiver& t, float deltaValue) {
  ChangeAxis(t, kPosition, &Vector3::x, Change::Add, deltaValue);
}
void TransformExts::AddPositionY(const Receiver& t, float deltaValue) {
  ChangeAxis(t, kPosition, &Vector3::y, Change::Add, deltaValue);
}
void TransformExts::AddPositionZ(const Receiver& t, float deltaValue) {
  ChangeAxis(t, kPosition, &Vector3::z, Change::Add, deltaValue);
}

void TransformExts::SetLocalPositionX(const Receiver& t, float newValue) {
  ChangeAxis(t, kLocalPosition, &Vector3::x, Change::Set, newValue);
}
void TransformExts::SetLocalPositionY(const Receiver& t, float newValue) {
  ChangeAxis(t, kLocalPosition, &Vector3::y, Change::Set, newValue);
}
void TransformExts::SetLocalPositionZ(const Receiver& t, float newValue) {
  ChangeAxis(t, kLocalPosition, &Vector3::z, Change::Set, newValue);
}
void TransformExts::AddLocalPositionX(const Receiver& t, float deltaValue) {
  ChangeAxis(t, kLocalPosition, &Vector3::x, Change::Add, deltaValue);
}
void TransformExts::AddLocalPositionY(const Receiver& t, float deltaValue) {
  ChangeAxis(t, kLocalPosition, &Vector3::y, Change::Add, deltaValue);
}
void TransformExts::AddLocalPositionZ(const Receiver& t, float deltaValue) {
  ChangeAxis(t, kLocalPosition, &Vector3::z, Change::Add, deltaValue);
}

void TransformExts::SetLocalScaleX(const Receiver& t, float newValue) {
  ChangeAxis(t, kLocalScale, &Vector3::x, Change::Set, newValue);
}
void TransformExts::SetLocalScaleY(const Receiver& t, float newValue) {
  ChangeAxis(t, kLocalScale, &Vector3::y, Change::Set, newValue);
}
void TransformExts::SetLocalScaleZ(const Receiver& t, float newValue) {
  ChangeAxis(t, kLocalScale, &Vector3::z, Change::Set, newValue);
}
// The delta is added, not multiplied: a scale of 2 with a delta of 0.5 becomes 2.5.
void TransformExts::AddLocalScaleX(const Receiver& t, float deltaValue) {
  ChangeAxis(t, kLocalScale, &Vector3::x, Change::Add, deltaValue);
}
void TransformExts::AddLocalScaleY(const Receiver& t, float deltaValue) {
  ChangeAxis(t, kLocalScale, &Vector3::y, Change::Add, deltaValue);
}
void TransformExts::AddLocalScaleZ(const Receiver& t, float deltaValue) {
  ChangeAxis(t, kLocalScale, &Vector3::z, Change::Add, deltaValue);
}

void TransformExts::LookAt2D(const Receiver& t, const alder::Vector2& lookAtPoint2D) {
  alder::Transform& transform = detail::Alive(t);
  const Vector3 position = transform.position();
  // The point's y is taken as world z, so the turn happens on the horizontal plane and height is
  // ignored. From (1, 5, 1) towards (4, 5) the direction is (3, 0, 4), length 5, normalized to
  // (0.6, 0, 0.8).
  const Vector3 direction(lookAtPoint2D.x - position.x, 0.0f, lookAtPoint2D.y - position.z);
  const float length = direction.magnitude();
  // A point straight above, below or at the transform gives no direction, so the rotation is kept.
  // NaN needs its own test because it compares unequal to zero.
  if (length == 0.0f || std::isnan(length)) return;
  transform.set_rotation(alder::Quaternion::LookRotation(direction.normalized(), Vector3::up()));
}

void TransformExts::DeleteChildrens(const Receiver& t) { DestroyChildrenUpward(t); }

void TransformExts::DestroyAllChilds(const Receiver& t) { DestroyChildrenUpward(t); }

void TransformExts::ClearChild(const Receiver& t) {
  if (!t) return;
  // Going from the last child down keeps the remaining indexes valid whenever a child is detached.
  for (int i = t->childCount() - 1; i >= 0; --i) alder::Destroy(t->GetChild(i)->sceneObject());
}

std::vector<alder::Transform*> TransformExts::FindChildrens(const Receiver& t,
                                                            std::string_view name) {
  return Util::Algorithm::FindAll(
      detail::SubtreeListing(detail::Alive(t)), [&](const alder::Transform* candidate) {
        // A substring is enough: "Coin" also matches "GoldCoin". The receiver is in the listing,
        // so it can be among the results.
        return candidate->sceneObject()->name().find(name) != std::string::npos;
      });
}

alder::Transform* TransformExts::FindChildren(const Receiver& t, std::string_view name) {
  const std::vector<alder::Transform*> listing = detail::SubtreeListing(detail::Alive(t));
  // Index 0 is the receiver itself, so starting at 1 keeps it from being returned. The name must
  // match exactly, and the first match in depth-first order wins.
  for (std::size_t i = 1; i < listing.size(); ++i) {
    if (listing[i]->sceneObject()->name() == name) return listing[i];
  }
  return nullptr;
}

std::vector<alder::Transform*> TransformExts::FindPeers(const Receiver& t, bool includeSrc) {
  return detail::Siblings(detail::Alive(t), includeSrc);
}

alder::Transform* TransformExts::FindPeer(const Receiver& t, std::string_view name) {
  return detail::FindBelowParent(detail::Alive(t), name);
}

// The climb starts at the parent, so the receiver is not tested and the nearest match wins.
alder::Transform* TransformExts::FindParent(const Receiver& t, std::string_view name) {
  for (alder::Transform* at = detail::Alive(t).parent(); at; at = at->parent()) {
    if (at->sceneObject()->name() == name) return at;
  }
  return nullptr;
}

std::vector<alder::Transform*> TransformExts::FindParents(
    const Receiver& t, const std::function<bool(alder::Transform*)>& condition) {
  std::vector<alder::Transform*> found;
  for (alder::Transform* at = detail::Alive(t).parent(); at; at = at->parent()) {
    // The condition runs once for each ancestor, nearest first, and a match doesn't stop the
    // climb. An empty std::function throws std::bad_function_call once there is an ancestor to
    // test.
    if (condition(at)) found.push_back(at);
  }
  return found;
}

void TransformExts::ResetWorldTransform(const Receiver& t) {
  alder::Transform& transform = detail::Alive(t);
  transform.set_position(Vector3::zero());
  transform.set_rotation(alder::Quaternion::identity());
  // Scale is written through the local property, so a parent scaled by 2 still doubles the
  // object's size.
  transform.set_localScale(Vector3::one());
}

void TransformExts::ResetLocalTransform(const Receiver& t) {
  alder::Transform& transform = detail::Alive(t);
  transform.set_localPosition(Vector3::zero());
  transform.set_localRotation(alder::Quaternion::identity());
  transform.set_localScale(Vector3::one());
}

alder::Transform* TransformExts::GetFirstChild(const Receiver& t, bool findActiveObject) {
  if (!t || t->childCount() == 0) return nullptr;
  if (!findActiveObject) return t->GetChild(0);
  for (int i = 0; i < t->childCount(); ++i) {
    // Only the child's own flag is read, so a child under an inactive parent can still be chosen.
    if (t->GetChild(i)->sceneObject()->activeSelf()) return t->GetChild(i);
  }
  return nullptr;
}

alder::Transform* TransformExts::GetLastChild(const Receiver& t, bool findActiveObject) {
  if (!t || t->childCount() == 0) return nullptr;
  const int last = t->childCount() - 1;
  if (!findActiveObject) return t->GetChild(last);
  for (int i = last; i >= 0; --i) {
    if (t->GetChild(i)->sceneObject()->activeSelf()) return t->GetChild(i);
  }
  return nullptr;
}

void TransformExts::SetAlignParent(const Receiver& t, alder::Transform* parent) {
  detail::Alive(t).SetParent(parent, true);
  // The reset must follow the reparenting, since local values are relative to the current parent.
  // SetParent keeps the world placement and so recomputes them; resetting first would lose the
  // alignment.
  ResetLocalTransform(t);
}

alder::Transform* TransformExts::SetParentChild(const Receiver& t, const Receiver& parent,
                                                std::string_view name) {
  alder::Transform& transform = detail::Alive(t);
  // The search covers active descendants at any depth, not just direct children, and throws if the
  // parent handle is empty. When no name matches, the transform stays where it was and nullptr
  // reports it.
  alder::Transform* found = FindChildren(parent, name);
  if (!found) return nullptr;
  transform.SetParent(found, true);
  return &transform;
}

}  // namespace CorvidFramework
