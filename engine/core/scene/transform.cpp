/*
 * Keeps position, rotation and scale relative to the parent and works out world values by climbing
 * the parent chain on each call; world setters convert back to local ones. Reparenting goes
 * through SetParent, Relink and Unlink, after which the world refreshes the active state if
 * needed. A parent's _children and each child's _slot must agree: removal may leave a null gap
 * counted in _gaps, and CloseGaps packs the list and renumbers. GetChild and the sibling index
 * methods call children() first to get it packed.
 */
#include "engine/core/scene/transform.hpp"

#include <algorithm>

#include "engine/core/base/assert.hpp"
#include "engine/core/log/debug.hpp"
#include "engine/core/loop/engine.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/world.hpp"

#include "engine/core/reflection/reflect.hpp"

namespace alder {

Transform::~Transform() = default;

Matrix4x4 Transform::localToWorldMatrix() const {
  Matrix4x4 local = Matrix4x4::TRS(_localPosition, _localRotation, _localScale);
  return _parent ? _parent->localToWorldMatrix() * local : local;
}

Vector3 Transform::position() const {
  return _parent ? _parent->localToWorldMatrix().MultiplyPoint3x4(_localPosition) : _localPosition;
}

void Transform::set_position(const Vector3& value) {
  set_localPosition(_parent ? _parent->worldToLocalMatrix().MultiplyPoint3x4(value) : value);
}

Quaternion Transform::rotation() const {
  return _parent ? _parent->rotation() * _localRotation : _localRotation;
}

void Transform::set_rotation(const Quaternion& value) {
  set_localRotation(_parent ? Quaternion::Inverse(_parent->rotation()) * value : value);
}

Vector3 Transform::lossyScale() const {
  if (!_parent) return _localScale;
  return Vector3::Scale(_parent->lossyScale(), _localScale);
}

void Transform::Translate(const Vector3& translation, Space relativeTo) {
  if (relativeTo == Space::World)
    set_position(position() + translation);
  else
    set_position(position() + TransformDirection(translation));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
  const Quaternion delta = Quaternion::Euler(eulerDegrees);
  if (relativeTo == Space::Self)
    set_localRotation(_localRotation * delta);
  else
    set_rotation(delta * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
  const Quaternion q = Quaternion::AngleAxis(degrees, axis);
  // Swings the offset from the pivot, then turns the object by the same q. With point (1,0,0),
  // position (2,0,0) and 180 degrees about y, the offset (1,0,0) becomes (-1,0,0) and the position
  // (0,0,0).
  set_position(point + q * (position() - point));
  set_rotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
  const Vector3 forward = worldPosition - position();
  // Squared length, so targets nearer than 1e-6 units are ignored; so short a vector gives no
  // usable direction.
  if (forward.sqrMagnitude() < 1e-12f) return;
  set_rotation(Quaternion::LookRotation(forward, worldUp));
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
  set_position(position);
  set_rotation(rotation);
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->_parent) t = t->_parent;
  return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    Debug::LogError("Transform child out of bounds");
    return nullptr;
  }
  return children()[static_cast<std::size_t>(index)];
}

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->_parent)
    if (t == other) return true;
  return false;
}

namespace {
[[gnu::noinline, gnu::cold]] void RefuseOwnDescendant(const Transform& t) {
  Debug::LogError("Can't set '" + t.sceneObject()->name() +
                  "' as a child of itself or of its own descendant.");
}

// Apart from the reparenting, which then needs no stack frame for the vector's growth.
[[gnu::noinline]] void Append(std::vector<Transform*>& list, Transform* child) {
  list.push_back(child);
}
}  // namespace

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == _parent) return;
  // IsChildOf counts the transform itself, so this also refuses parenting to itself. A cycle would
  // make a climb up the parents endless.
  if (parent && parent->IsChildOf(this)) {
    RefuseOwnDescendant(*this);
    return;
  }
  // The world values are needed only to keep them: a pool reparents twice per round trip,
  // keeping the local ones, and that path stays free of the matrix work and its stack frame.
  if (worldPositionStays)
    MoveKeepingWorld(parent);
  else
    Relink(parent);
  _hasChanged = true;
  // Inactive by itself, it stays inactive wherever it goes: a pool's hiding a despawned clone
  // has nothing to refresh.
  const SceneObject& object = *sceneObject();
  if (object.activeSelf() || object.activeInHierarchy())
    Engine::Instance().world().RefreshActive(*sceneObject());
}

void Transform::MoveKeepingWorld(Transform* parent) {
  // All three are read before Relink, since they depend on the old parent.
  const Vector3 worldPosition = position();
  const Quaternion worldRotation = rotation();
  const Vector3 worldScale = lossyScale();
  Relink(parent);
  set_position(worldPosition);
  set_rotation(worldRotation);
  if (parent) {
    const Vector3 p = parent->lossyScale();
    // The new local scale is world scale over parent scale: 6 under a parent of 2 gives 3. A
    // parent axis of 0 can't be divided by, so the world value is kept there.
    auto divide = [](float a, float b) { return b != 0 ? a / b : a; };
    set_localScale(
        {divide(worldScale.x, p.x), divide(worldScale.y, p.y), divide(worldScale.z, p.z)});
  } else {
    set_localScale(worldScale);
  }
}

void Transform::Relink(Transform* parent) {
  // A new root stays in the scene it was in: its old root's.
  const int sceneHandle = parent ? 0 : root()->sceneObject()->_sceneHandle;
  // Only after the handle was read: once unlinked, root() would be this transform itself, whose
  // own handle may be stale.
  Unlink();
  _parent = parent;
  if (parent) {
    std::vector<Transform*>& siblings = parent->_children;
    _slot = siblings.size();
    Append(siblings, this);
  } else {
    sceneObject()->_sceneHandle = sceneHandle;
  }
}

// Leaves a gap instead of shifting the later siblings, whose slots stay right. From [A, B, C],
// removing B gives [A, null, C] with one gap; removing C then pops both empty ends and leaves [A]
// with none.
void Transform::Unlink() {
  if (!_parent) return;
  auto& siblings = _parent->_children;
  ALDER_ASSERT(_slot < siblings.size() && siblings[_slot] == this, "a child knows its slot");
  siblings[_slot] = nullptr;
  ++_parent->_gaps;
  // Gaps at the end go at once: a parent's destroy takes its children last first.
  while (!siblings.empty() && !siblings.back()) {
    siblings.pop_back();
    --_parent->_gaps;
  }
  _parent = nullptr;
}

// Packs in place, keeping the order: out never passes the entry being read, so nothing unread is
// overwritten. [A, null, C] becomes [A, C] and C's slot goes from 2 to 1.
void Transform::CloseGaps() const noexcept {
  std::size_t out = 0;
  for (Transform* child : _children) {
    if (!child) continue;
    child->_slot = out;
    _children[out++] = child;
  }
  _children.resize(out);
  _gaps = 0;
}

int Transform::GetSiblingIndex() const {
  if (!_parent) {
    // Roots: their order among the roots of their scene.
    int index = 0;
    for (auto& o : Engine::Instance().world().objects()) {
      if (o.get() == sceneObject()) return index;
      if (!o->transform()->parent() && o->scene() == sceneObject()->scene()) ++index;
    }
    return 0;
  }
  _parent->children();  // closes gaps, which renumbers the slots
  return static_cast<int>(_slot);
}

void Transform::SetSiblingIndex(int index) {
  if (!_parent) return;
  _parent->children();
  auto& siblings = _parent->_children;
  siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(_slot));
  // Clamped after the erase, so the highest index is the end of the remaining list: with 3
  // siblings, 3 becomes 2, which is how SetAsLastSibling can pass the child count.
  index = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + index, this);
  for (std::size_t i = 0; i < siblings.size(); ++i) siblings[i]->_slot = i;
}

void Transform::SetAsLastSibling() {
  if (_parent) SetSiblingIndex(_parent->childCount());
}

// Goes from the back, so each Unlink pops its entry without leaving a gap. The list shrinks with
// each SetParent, which ends the loop.
void Transform::DetachChildren() {
  while (!children().empty()) _children.back()->SetParent(nullptr, true);
}

// Takes one name per step and skips empty parts, so "a//b" equals "a/b". Only the first child of a
// matching name is followed, without backtracking; an empty path gives null.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (Transform* child : at->children())
      if (child->sceneObject()->name() == part) {
        next = child;
        break;
      }
    if (!next) return nullptr;
    at = next;
  }
  return at == this ? nullptr : const_cast<Transform*>(at);
}

}  // namespace alder

ALDER_TYPE(alder::Transform, alder::Component, "Alder.Transform");
