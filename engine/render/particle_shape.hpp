#pragma once
// Where a new particle starts and which way it flies, in the system's own space (the shape
// module's position and rotation applied; the object's transform not yet).
#include "engine/core/math/vector3.hpp"
#include "engine/render/particle_random.hpp"
#include "engine/render/particle_system_modules.hpp"

namespace alder {

struct ShapeSample {
  Vector3 position;
  Vector3 direction;  // unit length
};

ShapeSample SampleShape(const ParticleSystemShapeModule& shape, ParticleRandom& random) noexcept;

}  // namespace alder
