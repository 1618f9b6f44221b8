/*
 * Gives the sink one circle, and rebuilds it when the radius changes.
 */
#include "engine/physics/circle_collider2d.hpp"

#include "engine/physics/shape_sink.hpp"

#include "engine/core/reflection/reflect.hpp"

namespace alder {

CircleCollider2D::~CircleCollider2D() = default;

void CircleCollider2D::set_radius(float value) {
  _radius = value;
  Rebuild();
}

void CircleCollider2D::BuildShapes(detail::ShapeSink& sink) const {
  // The radius goes in unscaled; AddCircle scales it and adds nothing when the result is not above
  // zero.
  sink.AddCircle(Vector2::zero(), _radius);
}

}  // namespace alder

ALDER_TYPE(alder::CircleCollider2D, alder::Collider2D, "Alder.CircleCollider2D", fields(_radius));
