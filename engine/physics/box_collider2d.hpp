#pragma once
// An axis-aligned box of `size` (in the object's frame) around the offset.
#include "engine/physics/collider2d.hpp"

namespace alder {

class BoxCollider2D : public Collider2D {
  ALDER_REFLECT_FRIEND(BoxCollider2D);

 public:
  BoxCollider2D() = default;
  BoxCollider2D(const BoxCollider2D& other) = default;
  ~BoxCollider2D() override;

  const Vector2& size() const noexcept { return _size; }
  void set_size(Vector2 value);

 protected:
  void BuildShapes(detail::ShapeSink& sink) const override;

 private:
  Vector2 _size{1.0f, 1.0f};
};

}  // namespace alder
