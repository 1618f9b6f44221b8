#pragma once
// One live particle, as a particle system hands them out (GetParticles). Positions and
// velocities are in the system's simulation space.
#include <cstdint>

#include "engine/core/math/color.hpp"
#include "engine/core/math/vector3.hpp"

namespace alder {

class ParticleSystem;

struct Particle {
  Vector3 position;
  Vector3 velocity;
  float rotation = 0.0f;  // degrees; positive turns the quad clockwise on screen
  float angularVelocity = 0.0f;
  Color startColor = Color::white();
  float startSize = 1.0f;
  float startLifetime = 1.0f;
  float remainingLifetime = 1.0f;
  std::uint32_t randomSeed = 0;  // picks this particle's values between min and max forms

  // 0 at birth, 1 at death.
  float NormalizedAge() const noexcept {
    return startLifetime > 0.0f ? 1.0f - remainingLifetime / startLifetime : 1.0f;
  }
  // The start values through the system's over-lifetime modules.
  Color GetCurrentColor(const ParticleSystem& system) const noexcept;
  float GetCurrentSize(const ParticleSystem& system) const noexcept;
};

}  // namespace alder
