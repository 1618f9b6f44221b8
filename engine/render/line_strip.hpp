#pragma once
// The ribbon under LineRenderer and TrailRenderer: two vertices per point, offset to either
// side by half the width at that point, with mitred joints. Width and colour are read at the
// point's distance along the strip as a fraction of its whole length (0 at the first point, 1
// at the last); the texture is stretched once along it (u = that fraction, v = 0 on the right
// side, 1 on the left, looking along the strip).
#include <span>
#include <vector>

#include "engine/core/math/animation_curve.hpp"
#include "engine/core/math/bounds.hpp"
#include "engine/core/math/vector3.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/gradient.hpp"

namespace alder {

struct StripStyle {
  const AnimationCurve* widthCurve = nullptr;  // null: width 1
  float widthMultiplier = 1.0f;
  const Gradient* colorGradient = nullptr;  // null: white
  Color tint = Color::white();
  bool loop = false;  // joins the last point back to the first (needs three points)
};

// A mitre grows as 1/cos of half the turn; beyond this many half widths it is cut, so a point
// where the strip doubles back does not throw a spike across the screen.
inline constexpr float kStripMiterLimit = 4.0f;

// Keeps its buffers from one build to the next: a steady strip allocates nothing.
class StripBuilder {
 public:
  // Replaces the geometry with the strip through `points` (world units). Nothing (false) when
  // there are fewer than two points or the strip has no length. Steps that do not move
  // (repeated points) take the direction of their neighbours.
  bool Build(std::span<const Vector3> points, const StripStyle& style);
  std::span<const DrawVertex> vertices() const noexcept { return _vertices; }
  std::span<const int> indices() const noexcept { return _indices; }

 private:
  std::vector<Vector2> _directions;  // per segment
  std::vector<float> _fractions;     // per station
  std::vector<DrawVertex> _vertices;
  std::vector<int> _indices;
};

// World bounds of the strip's points, grown by half the widest width on the strip.
Bounds StripBounds(std::span<const Vector3> points, const StripStyle& style);

}  // namespace alder
