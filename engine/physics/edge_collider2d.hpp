#pragma once
// A line through `points` (at least two; fewer keep the old line), colliding from both sides.
#include <span>
#include <vector>

#include "engine/physics/collider2d.hpp"

namespace alder {

class EdgeCollider2D : public Collider2D {
  ALDER_REFLECT_FRIEND(EdgeCollider2D);

 public:
  EdgeCollider2D() = default;
  EdgeCollider2D(const EdgeCollider2D& other) = default;
  ~EdgeCollider2D() override;

  const std::vector<Vector2>& points() const noexcept { return _points; }
  // False (and nothing changes) for fewer than two points.
  bool SetPoints(std::span<const Vector2> points);
  int pointCount() const noexcept { return static_cast<int>(_points.size()); }
  int edgeCount() const noexcept { return pointCount() - 1; }

 protected:
  void BuildShapes(detail::ShapeSink& sink) const override;

 private:
  std::vector<Vector2> _points{{-0.5f, 0.0f}, {0.5f, 0.0f}};
};

}  // namespace alder
