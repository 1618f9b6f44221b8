#pragma once
// The lines Debug::DrawLine and Gizmos::DrawLine leave for the cameras: each is kept until the
// cameras have shown it once and its time is up, so a line drawn with no duration shows in one
// frame and tests read it after that Engine::Step. The list keeps its capacity: a steady number of
// lines a frame allocates nothing. Main thread only.
#include <cstdint>
#include <span>

#include "engine/core/math/color.hpp"
#include "engine/core/math/vector3.hpp"

namespace alder {

enum class DebugLineKind : std::uint8_t { Debug, Gizmo };

struct DebugLine {
  Vector3 start;
  Vector3 end;
  Color color;
  DebugLineKind kind = DebugLineKind::Debug;
  int frame = 0;       // Time::frameCount when added
  double until = 0.0;  // game time it lasts to
  bool shown = false;  // drawn by a camera pass
};

class DebugLines {
 public:
  static void Add(DebugLineKind kind, const Vector3& start, const Vector3& end, const Color& color,
                  float duration);
  // Every line kept, in the order added.
  static std::span<const DebugLine> all() noexcept;
  // How many lines of one kind are kept.
  static int Count(DebugLineKind kind) noexcept;
  // Drops the lines whose time is up that were shown, or were added before the last frame
  // (no camera showed them). The camera pass calls it before drawing, MarkShown after.
  static void DropExpired(int frame, double time) noexcept;
  static void MarkShown() noexcept;
  static void Clear() noexcept;
};

}  // namespace alder
