/*
 * Turns a size and a direction into Box2D shapes. Both setters store their value and rebuild;
 * BuildShapes then works along the chosen axis.
 */
#include "engine/physics/capsule_collider2d.hpp"

#include <algorithm>

#include "engine/physics/shape_sink.hpp"

#include "engine/core/reflection/reflect.hpp"

namespace alder {

CapsuleCollider2D::~CapsuleCollider2D() = default;

void CapsuleCollider2D::set_size(Vector2 value) {
  _size = value;
  Rebuild();
}

void CapsuleCollider2D::set_direction(CapsuleDirection2D value) {
  _direction = value;
  Rebuild();
}

void CapsuleCollider2D::BuildShapes(detail::ShapeSink& sink) const {
  const bool vertical = _direction == CapsuleDirection2D::Vertical;
  const float width = std::abs(vertical ? _size.x : _size.y);
  const float length = std::abs(vertical ? _size.y : _size.x);
  const float radius = width * 0.5f;
  // The default 0.5 by 1 upright gives radius 0.25 and straight 0.5: circles centred at y 0.25 and
  // -0.25, with tips at 0.5 and -0.5.
  const float straight = std::max(0.0f, length - width);  // between the two circle centres
  // An upright 1 by 0.5 clamps -0.5 to 0 and becomes a circle of radius 0.5, taller than its size.
  if (straight <= 0.0f) {
    sink.AddCircle(Vector2::zero(), radius);
    return;
  }
  const Vector2 axis = vertical ? Vector2::up() : Vector2::right();
  sink.AddBox(Vector2::zero(),
              vertical ? Vector2(radius, straight * 0.5f) : Vector2(straight * 0.5f, radius));
  sink.AddCircle(axis * (straight * 0.5f), radius);
  sink.AddCircle(axis * (-straight * 0.5f), radius);
}

}  // namespace alder

ALDER_TYPE(alder::CapsuleCollider2D, alder::Collider2D, "Alder.CapsuleCollider2D",
           fields(_size, _direction));
