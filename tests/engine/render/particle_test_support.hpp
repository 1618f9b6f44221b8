#pragma once
// A particle system set up before it wakes, so playOnAwake starts it with the test's settings.
#include <functional>

#include "engine/core/scene/scene_object.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/particle_system_renderer.hpp"

namespace alder::test {

// Long-lived, still particles from a point, with no emission until the test asks: what each
// test changes then stands out.
inline ParticleSystem* NewParticleSystem(const std::function<void(ParticleSystem&)>& configure,
                                         SceneObject* object = nullptr) {
  if (!object) object = SceneObject::Create("particles");
  const bool wasActive = object->activeSelf();
  object->SetActive(false);
  auto* system = object->AddComponent<ParticleSystem>();
  object->AddComponent<ParticleSystemRenderer>();
  auto& main = system->main();
  main.startLifetime = 100.0f;
  main.startSpeed = 0.0f;
  main.startSize = 1.0f;
  system->emission().rateOverTime = 0.0f;
  system->shape().enabled = false;
  system->set_useAutoRandomSeed(false);
  system->set_randomSeed(7);
  configure(*system);
  object->SetActive(wasActive);
  return system;
}

}  // namespace alder::test
