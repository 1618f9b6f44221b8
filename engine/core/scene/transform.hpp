#pragma once
// Position, rotation and scale of a scene object, and its place in the hierarchy.
#include <string_view>
#include <vector>

#include "engine/core/math/matrix4x4.hpp"
#include "engine/core/math/quaternion.hpp"
#include "engine/core/math/vector3.hpp"
#include "engine/core/scene/component.hpp"

namespace alder {

enum class Space { World = 0, Self = 1 };

class Transform final : public Component {
 public:
  Transform() { MarkWithoutHooks(); }
  // A copy keeps the local values but not the place in a hierarchy.
  Transform(const Transform& other)
      : Component(other),
        _localPosition(other._localPosition),
        _localRotation(other._localRotation),
        _localScale(other._localScale) {
    MarkWithoutHooks();
  }
  ~Transform() override;

  const Vector3& localPosition() const noexcept { return _localPosition; }
  void set_localPosition(const Vector3& value) {
    _localPosition = value;
    _hasChanged = true;
  }
  const Quaternion& localRotation() const noexcept { return _localRotation; }
  void set_localRotation(const Quaternion& value) {
    _localRotation = value;
    _hasChanged = true;
  }
  const Vector3& localScale() const noexcept { return _localScale; }
  void set_localScale(const Vector3& value) {
    _localScale = value;
    _hasChanged = true;
  }
  Vector3 localEulerAngles() const { return _localRotation.eulerAngles(); }
  void set_localEulerAngles(const Vector3& degrees) {
    set_localRotation(Quaternion::Euler(degrees));
  }

  Vector3 position() const;
  void set_position(const Vector3& value);
  Quaternion rotation() const;
  void set_rotation(const Quaternion& value);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void set_eulerAngles(const Vector3& degrees) { set_rotation(Quaternion::Euler(degrees)); }
  // The world scale, exact without rotation and an approximation under rotated parents.
  Vector3 lossyScale() const;

  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  Vector3 forward() const { return rotation() * Vector3::forward(); }

  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

  Vector3 TransformPoint(const Vector3& p) const {
    return localToWorldMatrix().MultiplyPoint3x4(p);
  }
  Vector3 InverseTransformPoint(const Vector3& p) const {
    return worldToLocalMatrix().MultiplyPoint3x4(p);
  }
  Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(const Vector3& d) const {
    return Quaternion::Inverse(rotation()) * d;
  }
  Vector3 TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }
  Vector3 InverseTransformVector(const Vector3& v) const {
    return worldToLocalMatrix().MultiplyVector(v);
  }

  void Translate(const Vector3& translation, Space relativeTo = Space::Self);
  void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
  void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
  void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up());
  void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

  Transform* parent() const noexcept { return _parent; }
  void set_parent(Transform* parent) { SetParent(parent, true); }
  // Moves this transform under `parent` (nullptr: to the root of its scene). With
  // worldPositionStays the world position, rotation and scale are kept; otherwise the local
  // values are. Parenting under itself or a descendant is refused with an error.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root() const;
  int childCount() const noexcept { return static_cast<int>(children().size()); }
  Transform* GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  void DetachChildren();
  bool IsChildOf(const Transform* other) const;
  // A direct child by name, or a path of names below this transform ("a/b/c").
  Transform* Find(std::string_view path) const;

  bool hasChanged() const noexcept { return _hasChanged; }
  void set_hasChanged(bool value) noexcept { _hasChanged = value; }

  const std::vector<Transform*>& children() const noexcept {
    if (_gaps) CloseGaps();
    return _children;
  }

 private:
  friend class SceneObject;
  friend class World;
  // O(1): leaves a gap in the parent's list (closed by the next look at the list), so N
  // children leaving one by one cost O(N), not O(N) each.
  void Unlink();
  // Takes this transform out of its parent's list and into `parent`'s (the scene root when
  // null), local values unchanged.
  void Relink(Transform* parent);
  void MoveKeepingWorld(Transform* parent);
  void CloseGaps() const noexcept;

  Vector3 _localPosition = Vector3::zero();
  Quaternion _localRotation = Quaternion::identity();
  Vector3 _localScale = Vector3::one();
  Transform* _parent = nullptr;
  mutable std::vector<Transform*> _children;  // null: a gap a leaving child left
  mutable std::size_t _gaps = 0;
  std::size_t _slot = 0;  // this transform's index in its parent's _children
  bool _hasChanged = true;
};

}  // namespace alder
