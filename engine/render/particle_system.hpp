#pragma once
// A particle emitter: what it emits is set in its modules (particle_system_modules.hpp), and
// ParticleSystemRenderer on the same object draws the live particles.
//
// Time: a playing system advances once per frame after Update and the routines, by the
// frame's scaled time (unscaled with main().useUnscaledTime), while its object is active.
// Simulate() steps it by hand and leaves it paused, so the frame loop leaves it alone from then
// on until Play(). Emission follows the cycle clock `time()` through `duration`: the rate is
// spread evenly over the time (a fraction left over carries to the next step), bursts fire when
// the clock passes their time, and a particle emitted part-way through a step has already
// lived the rest of it. Random picks come from a seeded generator: the same seed, settings and
// steps give the same particles.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/reflection/reflect_access.hpp"
#include "engine/core/scene/component.hpp"
#include "engine/render/particle.hpp"
#include "engine/render/particle_random.hpp"
#include "engine/render/particle_system_modules.hpp"

namespace alder {

class ParticleSystem : public Component {
  ALDER_REFLECT_FRIEND(ParticleSystem);

 public:
  ParticleSystem();
  // Settings only: the copy starts stopped and empty (and plays on wake when set to).
  ParticleSystem(const ParticleSystem& other);
  ~ParticleSystem() override;

  ParticleSystemMainModule& main() noexcept { return _main; }
  const ParticleSystemMainModule& main() const noexcept { return _main; }
  ParticleSystemEmissionModule& emission() noexcept { return _emission; }
  const ParticleSystemEmissionModule& emission() const noexcept { return _emission; }
  ParticleSystemShapeModule& shape() noexcept { return _shape; }
  const ParticleSystemShapeModule& shape() const noexcept { return _shape; }
  ParticleSystemColorOverLifetimeModule& colorOverLifetime() noexcept { return _colorOverLifetime; }
  const ParticleSystemColorOverLifetimeModule& colorOverLifetime() const noexcept {
    return _colorOverLifetime;
  }
  ParticleSystemSizeOverLifetimeModule& sizeOverLifetime() noexcept { return _sizeOverLifetime; }
  const ParticleSystemSizeOverLifetimeModule& sizeOverLifetime() const noexcept {
    return _sizeOverLifetime;
  }
  ParticleSystemTextureSheetAnimationModule& textureSheetAnimation() noexcept {
    return _textureSheetAnimation;
  }
  const ParticleSystemTextureSheetAnimationModule& textureSheetAnimation() const noexcept {
    return _textureSheetAnimation;
  }

  // Starts a stopped system from the beginning of its cycle (new random sequence), resumes a
  // paused one; a system already emitting goes on. `withChildren`: the systems below it too.
  void Play(bool withChildren = true);
  // Ends emission. StopEmitting lets the live particles finish their lives.
  void Stop(bool withChildren = true,
            ParticleSystemStopBehavior stopBehavior = ParticleSystemStopBehavior::StopEmitting);
  // Freezes particles and emission until Play().
  void Pause(bool withChildren = true);
  // Removes every live particle.
  void Clear(bool withChildren = true);
  // Emits `count` particles now, whatever the state (up to maxParticles).
  void Emit(int count);
  // Advances by `t` seconds (in fixedDeltaTime steps with fixedTimeStep), emitting as a
  // playing system does, then pauses. `restart` first clears and rewinds to the cycle start.
  void Simulate(float t, bool withChildren = true, bool restart = true, bool fixedTimeStep = true);

  bool isPlaying() const noexcept { return _state == State::Playing; }
  bool isPaused() const noexcept { return _state == State::Paused; }
  bool isStopped() const noexcept { return _state == State::Stopped; }
  bool isEmitting() const noexcept { return _state == State::Playing && _emitting; }
  // Playing, or particles still alive.
  bool IsAlive(bool withChildren = true) const;
  int particleCount() const noexcept { return static_cast<int>(_particles.size()); }
  // Position on the cycle clock, 0..duration.
  float time() const noexcept { return _time; }
  void set_time(float seconds) noexcept;

  // Used when useAutoRandomSeed is off; otherwise each restart takes a fresh seed from the
  // engine's sequence (itself fixed, so whole runs repeat).
  std::uint32_t randomSeed() const noexcept { return _randomSeed; }
  void set_randomSeed(std::uint32_t seed) noexcept { _randomSeed = seed; }
  bool useAutoRandomSeed() const noexcept { return _useAutoRandomSeed; }
  void set_useAutoRandomSeed(bool value) noexcept { _useAutoRandomSeed = value; }

  // Copies up to out.size() live particles, oldest first; returns how many.
  int GetParticles(std::span<Particle> out) const;
  std::span<const Particle> particles() const noexcept { return _particles; }

  // Texture-sheet frame of a particle (0 with the module off), and its texture rectangle
  // (uv of the lower-left and upper-right corners; the whole texture with the module off).
  int TextureSheetFrame(const Particle& particle) const noexcept;
  void TextureSheetUV(const Particle& particle, Vector2& uvMin, Vector2& uvMax) const noexcept;

  // Steps every playing system of an active object; the engine calls it once per frame.
  static void StepAll(float deltaTime, float unscaledDeltaTime);

 protected:
  void EngineEnable() override;
  void EngineDisable() override;

 private:
  enum class State : std::uint8_t { Stopped, Playing, Paused };
  template <class F>
  void ForSelfAndChildren(bool withChildren, F&& f);
  void Restart();
  void Advance(float dt);
  void EmitOverCycle(float dt);
  void EmitBursts(float from, float to, float stepLeft);
  // Adds one particle that has already lived `age` seconds; false when full or stillborn.
  bool Spawn(float age);
  int Capacity() const noexcept;
  float CycleFraction() const noexcept;
  float Duration() const noexcept;
  Vector3 GravityInSimulationSpace() const;

  ParticleSystemMainModule _main;
  ParticleSystemEmissionModule _emission;
  ParticleSystemShapeModule _shape;
  ParticleSystemColorOverLifetimeModule _colorOverLifetime;
  ParticleSystemSizeOverLifetimeModule _sizeOverLifetime;
  ParticleSystemTextureSheetAnimationModule _textureSheetAnimation;
  std::uint32_t _randomSeed = 0;
  bool _useAutoRandomSeed = true;

  std::vector<Particle> _particles;  // oldest first
  std::vector<int> _burstCycles;     // repetitions fired this cycle, per burst
  ParticleRandom _random;
  float _time = 0.0f;
  float _emitDebt = 0.0f;  // part of a particle the rate owes from earlier steps
  State _state = State::Stopped;
  bool _emitting = false;
  bool _registered = false;
  std::size_t _registry = 0;
  Vector3 _gravity;  // for the step under way, in simulation space
};

}  // namespace alder
