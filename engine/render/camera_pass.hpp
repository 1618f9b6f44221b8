#pragma once
// The frame's drawing, internal to engine/render: every enabled camera of an active object,
// those with a target texture first, then by depth and the order cameras were made; each one
// clears its viewport, draws the sorted list of every enabled renderer of active objects on
// its culling layers, then the debug and gizmo lines. Runs as a Render hook.
#include <span>

namespace alder {

class Camera;
class RenderDevice;

class CameraList {
 public:
  static void Add(Camera& camera);
  static void Remove(Camera& camera) noexcept;
  static std::span<Camera* const> Live() noexcept;

 private:
  struct Items;
  static Items& items() noexcept;
};

class CameraPass {
 public:
  // Adds the Render hook once per process.
  static void Install();
  // All cameras, then the capture and present of the device.
  static void RunFrame();
  static void RenderCamera(const Camera& camera, RenderDevice& device);
};

}  // namespace alder
