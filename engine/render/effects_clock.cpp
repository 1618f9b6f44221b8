/*
 * Hooks the trails and particle systems into the engine's frame, trails first.
 */
#include "engine/render/effects_clock.hpp"

#include "engine/core/loop/engine.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/trail_renderer.hpp"

namespace alder {

void EffectsClock::Install() {
  // The static's initialiser runs once however often Install is called, so no effect is stepped
  // twice in a frame.
  static const bool installed = [] {
    Engine::Instance().AddPermanentHook(FramePhase::PostUpdate, [] {
      const FrameClock& clock = Engine::Instance().clock();
      TrailRenderer::StepAll(clock.deltaTime);
      ParticleSystem::StepAll(clock.deltaTime, clock.unscaledDeltaTime);
    });
    return true;
  }();
  (void)installed;
}

}  // namespace alder
