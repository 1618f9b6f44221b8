#pragma once
// Gizmo lines: drawn like Debug::DrawLine for the frame they are added in, in the current gizmo
// colour, and kept for tests in DebugLines (kind Gizmo). Main thread only.
#include "engine/core/math/color.hpp"
#include "engine/core/math/vector3.hpp"

namespace alder {

class Gizmos {
 public:
  static Color color();
  static void set_color(const Color& value);
  static void DrawLine(const Vector3& from, const Vector3& to);
  static void DrawRay(const Vector3& from, const Vector3& direction);
};

}  // namespace alder
