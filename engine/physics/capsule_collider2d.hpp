#pragma once
// A capsule filling `size`: a box between two circles whose diameter is the narrow side
// (Vertical: the width). A capsule no longer than it is wide is one circle.
#include "engine/physics/collider2d.hpp"

namespace alder {

enum class CapsuleDirection2D { Vertical = 0, Horizontal = 1 };

class CapsuleCollider2D : public Collider2D {
  ALDER_REFLECT_FRIEND(CapsuleCollider2D);

 public:
  CapsuleCollider2D() = default;
  CapsuleCollider2D(const CapsuleCollider2D& other) = default;
  ~CapsuleCollider2D() override;

  const Vector2& size() const noexcept { return _size; }
  void set_size(Vector2 value);
  CapsuleDirection2D direction() const noexcept { return _direction; }
  void set_direction(CapsuleDirection2D value);

 protected:
  void BuildShapes(detail::ShapeSink& sink) const override;

 private:
  Vector2 _size{0.5f, 1.0f};
  CapsuleDirection2D _direction = CapsuleDirection2D::Vertical;
};

}  // namespace alder
