#pragma once
// A 2D camera: an orthographic view along +z of the world, drawn into the screen or into a
// render texture. The camera pass (each frame, after LateUpdate) renders the enabled cameras
// of active objects by depth, lowest first; Render() draws one camera at once, on demand.
//
// Coordinates: screen points are pixels of the target with (0, 0) at its lower-left corner;
// viewport points run 0..1 over the camera's rect; the z of a screen or viewport point is the
// distance in front of the camera in world units. A perspective flag and field of view are
// kept for callers that read them, but every camera draws orthographically.
#include <cstdint>

#include "engine/core/math/color.hpp"
#include "engine/core/math/rect.hpp"
#include "engine/core/math/vector3.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/reflection/reflect_access.hpp"
#include "engine/core/scene/component.hpp"

namespace alder {

class RenderTexture;

class Camera : public Behaviour {
  ALDER_REFLECT_FRIEND(Camera);

 public:
  Camera();
  Camera(const Camera& other);
  ~Camera() override;

  // The first enabled camera of an active object tagged "MainCamera", by the order cameras
  // were made; null when there is none.
  static Camera* main();
  // Enabled cameras of active objects.
  static int allCamerasCount();

  bool orthographic() const noexcept { return _orthographic; }
  void set_orthographic(bool value) noexcept { _orthographic = value; }
  // Half the view's height in world units.
  float orthographicSize() const noexcept { return _orthographicSize; }
  void set_orthographicSize(float value) noexcept { _orthographicSize = value; }
  // Stored only: the view stays orthographic.
  float fieldOfView() const noexcept { return _fieldOfView; }
  void set_fieldOfView(float value) noexcept { _fieldOfView = value; }
  float nearClipPlane() const noexcept { return _nearClipPlane; }
  void set_nearClipPlane(float value) noexcept { _nearClipPlane = value; }
  float farClipPlane() const noexcept { return _farClipPlane; }
  void set_farClipPlane(float value) noexcept { _farClipPlane = value; }

  // Width over height: pixelWidth / pixelHeight unless set; ResetAspect goes back to that.
  float aspect() const noexcept;
  void set_aspect(float value) noexcept {
    _aspect = value;
    _aspectSet = true;
  }
  void ResetAspect() noexcept { _aspectSet = false; }

  // What the camera's viewport is cleared to before it draws.
  const Color& backgroundColor() const noexcept { return _backgroundColor; }
  void set_backgroundColor(const Color& value) noexcept { _backgroundColor = value; }

  // The viewport, normalised over the target ((0, 0, 1, 1): all of it), and in pixels.
  const Rect& rect() const noexcept { return _rect; }
  void set_rect(const Rect& value) noexcept { _rect = value; }
  Rect pixelRect() const noexcept;
  int pixelWidth() const noexcept;
  int pixelHeight() const noexcept;

  // Cameras draw by depth, lower first (later cameras draw over earlier ones).
  float depth() const noexcept { return _depth; }
  void set_depth(float value) noexcept { _depth = value; }
  // Layers drawn: bit n set draws the objects on layer n (all by default).
  int cullingMask() const noexcept { return _cullingMask; }
  void set_cullingMask(int value) noexcept { _cullingMask = value; }

  // Null: the screen.
  RenderTexture* targetTexture() const;
  void set_targetTexture(RenderTexture* texture);

  // Draws this camera into its target now, whatever its enabled state. Does nothing without a
  // render device (engine/render/render_device.hpp).
  void Render();

  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 ScreenToViewportPoint(const Vector3& screen) const;
  Vector3 ViewportToScreenPoint(const Vector3& viewport) const;

  // The world x-y rectangle the camera sees around its position (its rotation left out).
  Rect WorldViewRect() const;

  // For the camera pass: the order in which cameras were made (rises), the tie-breaker after
  // depth.
  std::uint64_t creationSerial() const noexcept { return _serial; }

 private:
  // Camera-space point (x right, y up, z forward in world units) of a world point.
  Vector3 WorldToView(const Vector3& world) const;
  Vector3 ViewToWorld(const Vector3& view) const;
  friend class CameraList;

  bool _orthographic = true;
  float _orthographicSize = 5.0f;
  float _fieldOfView = 60.0f;
  float _nearClipPlane = 0.3f;
  float _farClipPlane = 1000.0f;
  float _aspect = 1.0f;
  bool _aspectSet = false;
  // The engine's default: (49, 77, 121, 5) / 255.
  Color _backgroundColor{0.192156866f, 0.301960796f, 0.474509805f, 0.0196078438f};
  Rect _rect{0.0f, 0.0f, 1.0f, 1.0f};
  float _depth = 0.0f;
  int _cullingMask = -1;
  Ref<RenderTexture> _targetTexture;
  std::uint64_t _serial = 0;
  std::size_t _slot = 0;
};

}  // namespace alder
