#pragma once
// The library's own: where a collider's BuildShapes puts its shapes. Shapes are given in the
// object's frame before its scale; the sink adds the collider's offset, scales by the object's
// scale and places them in the body's frame (the object's pose on the static body, the
// identity on the object's own rigid body), then creates the fixtures.
#include <box2d/box2d.h>

#include "engine/core/math/vector2.hpp"

namespace alder {
class Collider2D;
}

namespace alder::detail {

struct ShapeSink {
  Collider2D& collider;
  b2Body* body;
  b2Transform frame;  // object frame to body frame
  Vector2 scale;

  void AddCircle(Vector2 center, float radius);
  // An axis-aligned box (in the object's frame) of the given half extents.
  void AddBox(Vector2 center, Vector2 halfExtents);
  void AddEdge(Vector2 from, Vector2 to);

 private:
  b2Vec2 Place(Vector2 local) const;
  void Add(const b2Shape& shape);
};

}  // namespace alder::detail
