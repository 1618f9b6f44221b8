#pragma once
// A circle of `radius` around the offset; the larger of the object's x and y scales scales it.
#include "engine/physics/collider2d.hpp"

namespace alder {

class CircleCollider2D : public Collider2D {
  ALDER_REFLECT_FRIEND(CircleCollider2D);

 public:
  CircleCollider2D() = default;
  CircleCollider2D(const CircleCollider2D& other) = default;
  ~CircleCollider2D() override;

  float radius() const noexcept { return _radius; }
  void set_radius(float value);

 protected:
  void BuildShapes(detail::ShapeSink& sink) const override;

 private:
  float _radius = 0.5f;
};

}  // namespace alder
