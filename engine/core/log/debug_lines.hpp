#pragma once
// The lines Debug::DrawLine and Gizmos::DrawLine leave for the cameras: kept from the frame
// they are added in until their time is up (at least through the end of that frame), so tests
// read them after Engine::Step. The list keeps its capacity: a steady number of lines a frame
// allocates nothing. Main thread only.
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
};

class DebugLines {
 public:
  static void Add(DebugLineKind kind, const Vector3& start, const Vector3& end, const Color& color,
                  float duration);
  // Every line kept, in the order added.
  static std::span<const DebugLine> all() noexcept;
  // How many lines of one kind are kept.
  static int Count(DebugLineKind kind) noexcept;
  // Drops the lines of earlier frames whose time is up. The camera pass calls it before drawing.
  static void DropExpired(int frame, double time) noexcept;
  static void Clear() noexcept;
};

}  // namespace alder
