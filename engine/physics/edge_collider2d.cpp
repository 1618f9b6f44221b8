/*
 * Turns a list of points into edges between neighbours. SetPoints replaces the whole list and
 * rebuilds, after checking the count so that a refusal changes nothing.
 */
#include "engine/physics/edge_collider2d.hpp"

#include "engine/physics/shape_sink.hpp"

#include "engine/core/reflection/reflect.hpp"

namespace alder {

EdgeCollider2D::~EdgeCollider2D() = default;

bool EdgeCollider2D::SetPoints(std::span<const Vector2> points) {
  if (points.size() < 2) return false;
  _points.assign(points.begin(), points.end());
  Rebuild();
  return true;
}

// Points a, b, c give edges a-b and b-c; the line is not closed.
void EdgeCollider2D::BuildShapes(detail::ShapeSink& sink) const {
  // Separate two-sided edges: Box2D's chains collide from one side only.
  for (std::size_t i = 1; i < _points.size(); ++i) sink.AddEdge(_points[i - 1], _points[i]);
}

}  // namespace alder

ALDER_TYPE(alder::EdgeCollider2D, alder::Collider2D, "Alder.EdgeCollider2D", fields(_points));
