#include "engine/render/particle_shape.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/math/mathf.hpp"
#include "engine/core/math/quaternion.hpp"

namespace alder {

namespace {

ShapeSample Circle(const ParticleSystemShapeModule& shape, ParticleRandom& random) {
  const float arc = std::clamp(shape.arc, 0.0f, 360.0f) * Mathf::Deg2Rad;
  const float angle = random.Value() * arc;
  // Uniform over the ring's area: r^2 uniform between the inner and outer radius squared.
  const float inner = 1.0f - std::clamp(shape.radiusThickness, 0.0f, 1.0f);
  const float r = shape.radius * std::sqrt(inner * inner + (1.0f - inner * inner) * random.Value());
  const Vector3 dir{std::cos(angle), std::sin(angle), 0.0f};
  return {dir * r, dir};
}

ShapeSample Cone(const ParticleSystemShapeModule& shape, ParticleRandom& random) {
  // A point on the base segment; its direction leans out in proportion to its distance from
  // the middle, so the ends fly at `angle`. A cone without a base leans at random instead.
  const float thickness = std::clamp(shape.radiusThickness, 0.0f, 1.0f);
  const float side = random.Value() < 0.5f ? -1.0f : 1.0f;
  const float along = side * (1.0f - thickness * random.Value());  // -1..1 of the radius
  const float lean = shape.radius > 0.0f ? along : random.Range(-1.0f, 1.0f);
  const float tilt = std::clamp(shape.angle, 0.0f, 90.0f) * Mathf::Deg2Rad * lean;
  return {{along * shape.radius, 0.0f, 0.0f}, {std::sin(tilt), std::cos(tilt), 0.0f}};
}

ShapeSample Box(const ParticleSystemShapeModule& shape, ParticleRandom& random) {
  const float x = random.Range(-0.5f, 0.5f) * shape.scale.x;
  const float y = random.Range(-0.5f, 0.5f) * shape.scale.y;
  return {{x, y, 0.0f}, Vector3::up()};
}

}  // namespace

ShapeSample SampleShape(const ParticleSystemShapeModule& shape, ParticleRandom& random) noexcept {
  if (!shape.enabled) return {Vector3::zero(), Vector3::up()};
  ShapeSample s;
  switch (shape.shapeType) {
    case ParticleSystemShapeType::Circle:
      s = Circle(shape, random);
      break;
    case ParticleSystemShapeType::Cone:
      s = Cone(shape, random);
      break;
    case ParticleSystemShapeType::Box:
      s = Box(shape, random);
      break;
  }
  if (shape.rotation != Vector3::zero()) {
    const Quaternion turn = Quaternion::Euler(shape.rotation);
    s.position = turn * s.position;
    s.direction = turn * s.direction;
  }
  s.position += shape.position;
  return s;
}

}  // namespace alder
