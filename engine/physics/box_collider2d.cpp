/*
 * Gives the sink one box centred on the offset, and rebuilds it when the size changes.
 */
#include "engine/physics/box_collider2d.hpp"

#include "engine/physics/shape_sink.hpp"

#include "engine/core/reflection/reflect.hpp"

namespace alder {

BoxCollider2D::~BoxCollider2D() = default;

void BoxCollider2D::set_size(Vector2 value) {
  _size = value;
  Rebuild();
}

void BoxCollider2D::BuildShapes(detail::ShapeSink& sink) const {
  // AddBox takes half extents: the default size of 1 by 1 passes 0.5, 0.5.
  sink.AddBox(Vector2::zero(), _size * 0.5f);
}

}  // namespace alder

ALDER_TYPE(alder::BoxCollider2D, alder::Collider2D, "Alder.BoxCollider2D", fields(_size));
