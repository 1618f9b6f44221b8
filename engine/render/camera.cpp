/*
 * Keeps the register of cameras and converts points between world, viewport and screen. Both
 * constructors enter the camera in CameraList and the destructor takes it out; main(),
 * allCamerasCount() and the camera pass walk that list and filter it themselves. World points go
 * through view space to viewport and then to pixels, and back by the inverse steps. Pixel sizes
 * are worked out from the current target on each call, so a resized screen or a new target texture
 * shows at once.
 */
#include "engine/render/camera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/app/screen.hpp"
#include "engine/core/math/quaternion.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/render/camera_pass.hpp"
#include "engine/render/render_device.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/render/slot_list.hpp"

namespace alder {

namespace {
std::uint64_t g_serial = 0;

// Cameras on template objects are listed too, since the constructors register unconditionally, so
// they have to be filtered out here.
bool Counts(const Camera& camera) {
  const SceneObject* object = camera.sceneObject();
  return camera.IsAlive() && object && camera.isActiveAndEnabled() && !object->isTemplate();
}
}  // namespace

// Nested in CameraList so that its friendship with Camera reaches the private _slot.
struct CameraList::Items {
  detail::SlotList<Camera, &Camera::_slot> list;
};
CameraList::Items& CameraList::items() noexcept {
  // Built on first use, so a camera constructed during static initialisation still finds a working
  // list.
  static Items items;
  return items;
}
void CameraList::Add(Camera& camera) { items().list.Add(camera); }
void CameraList::Remove(Camera& camera) noexcept { items().list.Remove(camera); }
std::span<Camera* const> CameraList::Live() noexcept { return items().list.Live(); }

Camera::Camera() : _serial(++g_serial) { CameraList::Add(*this); }

// _slot is left out on purpose: it belongs to the source's own list entry. The copy also takes a
// new serial, so at equal depth it draws after its source. A new field must be added here by hand,
// or copies get its default.
Camera::Camera(const Camera& other)
    : Behaviour(other),
      _orthographic(other._orthographic),
      _orthographicSize(other._orthographicSize),
      _fieldOfView(other._fieldOfView),
      _nearClipPlane(other._nearClipPlane),
      _farClipPlane(other._farClipPlane),
      _aspect(other._aspect),
      _aspectSet(other._aspectSet),
      _backgroundColor(other._backgroundColor),
      _rect(other._rect),
      _depth(other._depth),
      _cullingMask(other._cullingMask),
      _targetTexture(other._targetTexture),
      _serial(++g_serial) {
  CameraList::Add(*this);
}

Camera::~Camera() { CameraList::Remove(*this); }

Camera* Camera::main() {
  for (Camera* camera : CameraList::Live())
    if (Counts(*camera) && camera->sceneObject()->CompareTag("MainCamera")) return camera;
  return nullptr;
}

int Camera::allCamerasCount() {
  int count = 0;
  for (const Camera* camera : CameraList::Live()) count += Counts(*camera) ? 1 : 0;
  return count;
}

RenderTexture* Camera::targetTexture() const { return _targetTexture.get(); }

void Camera::set_targetTexture(RenderTexture* texture) { _targetTexture = texture; }

Rect Camera::pixelRect() const noexcept {
  const RenderTexture* target = _targetTexture.get();
  const float w = static_cast<float>(target ? target->width() : Screen::width());
  const float h = static_cast<float>(target ? target->height() : Screen::height());
  // Clamps the edges, not the size: x = -0.25 with width 0.75 on an 800 pixel target covers 0 to
  // 400, not 600 pixels.
  const float x0 = std::clamp(_rect.x, 0.0f, 1.0f), x1 = std::clamp(_rect.xMax(), 0.0f, 1.0f);
  const float y0 = std::clamp(_rect.y, 0.0f, 1.0f), y1 = std::clamp(_rect.yMax(), 0.0f, 1.0f);
  // The max turns a negative width or height into an empty rect.
  return Rect::MinMaxRect(x0 * w, y0 * h, std::max(x0, x1) * w, std::max(y0, y1) * h);
}

int Camera::pixelWidth() const noexcept { return static_cast<int>(std::lround(pixelRect().width)); }

int Camera::pixelHeight() const noexcept {
  return static_cast<int>(std::lround(pixelRect().height));
}

float Camera::aspect() const noexcept {
  if (_aspectSet) return _aspect;
  const Rect r = pixelRect();
  return r.height > 0.0f ? r.width / r.height : 1.0f;
}

void Camera::Render() {
  RenderDevice* device = RenderDevice::current();
  // The pass reads the camera's transform unchecked, so a camera without an object stops here.
  // Nothing is presented, and RunFrame clears the screen before its own drawing.
  if (device && sceneObject()) CameraPass::RenderCamera(*this, *device);
}

Vector3 Camera::WorldToView(const Vector3& world) const {
  const Transform* t = transform();
  if (!t) return world;
  // The position comes off before the rotation is undone; ViewToWorld does the reverse. The
  // transform's scale plays no part.
  return Quaternion::Inverse(t->rotation()) * (world - t->position());
}

Vector3 Camera::ViewToWorld(const Vector3& view) const {
  const Transform* t = transform();
  if (!t) return view;
  return t->position() + t->rotation() * view;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  const Vector3 v = WorldToView(world);
  const float halfHeight = _orthographicSize, halfWidth = _orthographicSize * aspect();
  // With size 5 and aspect 2, half the width is 10, so view x = 5 gives 5 / 20 + 0.5 = 0.75.
  return {v.x / (2.0f * halfWidth) + 0.5f, v.y / (2.0f * halfHeight) + 0.5f, v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
  const float halfHeight = _orthographicSize, halfWidth = _orthographicSize * aspect();
  return ViewToWorld({(viewport.x - 0.5f) * 2.0f * halfWidth,
                      (viewport.y - 0.5f) * 2.0f * halfHeight, viewport.z});
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
  const Rect r = pixelRect();
  return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
  const Rect r = pixelRect();
  // An empty viewport gives 0 instead of dividing by zero.
  return {r.width != 0.0f ? (screen.x - r.x) / r.width : 0.0f,
          r.height != 0.0f ? (screen.y - r.y) / r.height : 0.0f, screen.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Rect Camera::WorldViewRect() const {
  const Vector3 p = transform() ? transform()->position() : Vector3::zero();
  const float halfHeight = _orthographicSize, halfWidth = _orthographicSize * aspect();
  // At (10, 0) with size 5 and aspect 2 this is {0, -5, 20, 10}.
  return {p.x - halfWidth, p.y - halfHeight, 2.0f * halfWidth, 2.0f * halfHeight};
}

}  // namespace alder

// The aspect override and target texture are not reflected, so code working from this list does
// not see them.
ALDER_TYPE(alder::Camera, alder::Behaviour, "Alder.Camera",
           fields(_orthographic, _orthographicSize, _fieldOfView, _nearClipPlane, _farClipPlane,
                  _backgroundColor, _rect, _depth, _cullingMask));
