/*
 * Runs particle systems from a shared list of enabled ones. StepAll() hands each unpaused system
 * its frame time; Advance() ages and moves the live particles, then EmitOverCycle() walks the
 * cycle clock and adds new ones through Spawn(), for the rate first and then for bursts. All
 * spawn-time picks draw from the one generator `_random`, so the order of the draws is part of the
 * result and reordering them changes every replay. Picks needed later in a particle's life are
 * hashed from its own seed instead. `_gravity` must be current before a particle with an age is
 * spawned.
 */
#include "engine/render/particle_system.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/base/test_reset.hpp"
#include "engine/core/loop/time.hpp"
#include "engine/core/math/mathf.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/core/settings/project_settings.hpp"
#include "engine/render/effects_clock.hpp"
#include "engine/render/particle_shape.hpp"

namespace alder {

namespace {

// Salts of a particle's own random picks (Particle::randomSeed).
enum Salt : std::uint32_t { kGravity = 1, kSize, kColor, kFrame, kStartFrame };

// Keeps divisions by the duration finite and bounds the looping in EmitOverCycle(): a step of 1 s
// crosses about 20 cycles at most.
constexpr float kMinDuration = 0.05f;
// Limit per axis; 1024 x 1024 frames still fit an int.
constexpr int kMaxTiles = 1024;

// Holds plain pointers in no fixed order, since removal moves the last entry. EngineDisable() must
// take a system out before it dies.
std::vector<ParticleSystem*>& Systems() {
  static std::vector<ParticleSystem*> systems;
  return systems;
}

// Seeds for systems with useAutoRandomSeed: a fixed sequence, so a run repeats as a whole.
ParticleRandom& AutoSeeds() {
  static ParticleRandom seeds(0x5EED5EEDu);
  return seeds;
}

bool IsRange(const MinMaxCurve& c) {
  return c.mode == ParticleSystemCurveMode::TwoConstants ||
         c.mode == ParticleSystemCurveMode::TwoCurves;
}
bool IsRange(const MinMaxGradient& g) {
  return g.mode == ParticleSystemGradientMode::TwoColors ||
         g.mode == ParticleSystemGradientMode::TwoGradients;
}

// A random pick only where the value is a range, so adding a constant never shifts the
// sequence the other values see.
template <class V>
auto Pick(const V& value, float time, ParticleRandom& random) {
  return value.Evaluate(time, IsRange(value) ? random.Value() : 0.0f);
}

int Tiles(int n) { return std::clamp(n, 1, kMaxTiles); }

}  // namespace

// Rewinds the shared sequence, so systems started after a reset draw the same seeds again.
ALDER_REGISTER_RESET(reset_order::kWorld + 1, [] { AutoSeeds().Seed(0x5EED5EEDu); });

// ---- particles ----------------------------------------------------------------------------

Color Particle::GetCurrentColor(const ParticleSystem& system) const noexcept {
  const auto& module = system.colorOverLifetime();
  if (!module.enabled) return startColor;
  // The hash gives the same blend at every call, so a colour between two gradients doesn't flicker
  // from frame to frame.
  return startColor *
         module.color.Evaluate(NormalizedAge(), ParticleRandom::Hash01(randomSeed, kColor));
}

float Particle::GetCurrentSize(const ParticleSystem& system) const noexcept {
  const auto& module = system.sizeOverLifetime();
  if (!module.enabled) return startSize;
  return startSize *
         module.size.Evaluate(NormalizedAge(), ParticleRandom::Hash01(randomSeed, kSize));
}

// ---- life cycle ---------------------------------------------------------------------------

ParticleSystem::ParticleSystem() = default;

// The list slot and the registered flag stay behind: a copy that took them would later remove the
// original's entry from the list.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Component(other),
      _main(other._main),
      _emission(other._emission),
      _shape(other._shape),
      _colorOverLifetime(other._colorOverLifetime),
      _sizeOverLifetime(other._sizeOverLifetime),
      _textureSheetAnimation(other._textureSheetAnimation),
      _randomSeed(other._randomSeed),
      _useAutoRandomSeed(other._useAutoRandomSeed) {}

ParticleSystem::~ParticleSystem() {
  // Without this the list would keep a dangling pointer for StepAll() to follow.
  if (_registered) ParticleSystem::EngineDisable();
}

void ParticleSystem::EngineEnable() {
  if (!_registered) {
    EffectsClock::Install();
    // Taken before the push, the size is the index this system is about to get.
    _registry = Systems().size();
    Systems().push_back(this);
    _registered = true;
  }
  // Not the children: each system follows its own playOnAwake.
  if (_main.playOnAwake) Play(false);
}

void ParticleSystem::EngineDisable() {
  if (_registered) {
    auto& systems = Systems();
    // Constant-time removal: the last system moves into the freed slot and learns its new index.
    // With three systems, removing slot 0 puts the one from slot 2 there. When this is the last,
    // it is assigned to itself and popped.
    systems[_registry] = systems.back();
    systems[_registry]->_registry = _registry;
    systems.pop_back();
    _registered = false;
  }
  // An inactive system keeps nothing: waking again starts over.
  _state = State::Stopped;
  _emitting = false;
  _particles.clear();
}

template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
  f(*this);
  if (!withChildren || !sceneObject()) return;
  // The search can return this system too; skipping it keeps `f` from running on it twice.
  for (ParticleSystem* child : sceneObject()->GetComponentsInChildren<ParticleSystem>())
    if (child != this) f(*child);
}

// Rewinds clock, debt, bursts and generator. Live particles, `_state` and `_emitting` are left to
// the caller.
void ParticleSystem::Restart() {
  _time = 0.0f;
  _emitDebt = 0.0f;
  _burstCycles.assign(_emission.bursts.size(), 0);
  _random.Seed(_useAutoRandomSeed ? AutoSeeds().NextUInt() : _randomSeed);
}

void ParticleSystem::Play(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
    // Resuming keeps the clock and the random sequence where they were.
    if (s._state == State::Paused) {
      s._state = State::Playing;
      return;
    }
    // A system whose single cycle has ended is still Playing while its last particles live, but no
    // longer emits. Play() then starts a new cycle and leaves those particles alone.
    if (s._state == State::Playing && s._emitting) return;
    s.Restart();
    s._state = State::Playing;
    s._emitting = true;
  });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior stopBehavior) {
  ForSelfAndChildren(withChildren, [&](ParticleSystem& s) {
    // StepAll() still advances a stopped system until its last particle is gone.
    s._state = State::Stopped;
    s._emitting = false;
    if (stopBehavior == ParticleSystemStopBehavior::StopEmittingAndClear) s._particles.clear();
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& s) { s._state = State::Paused; });
}

void ParticleSystem::Clear(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& s) { s._particles.clear(); });
}

void ParticleSystem::Emit(int count) {
  _gravity = GravityInSimulationSpace();
  for (int i = 0; i < count; ++i)
    if (!Spawn(0.0f)) break;
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart, bool fixedTimeStep) {
  ForSelfAndChildren(withChildren, [&](ParticleSystem& s) {
    if (restart) {
      s._particles.clear();
      s.Restart();
      // A stopped system has no cycle under way, so one is begun here; its live particles stay,
      // unlike with `restart`.
      s._emitting = true;
    } else if (s._state == State::Stopped && !s._emitting) {
      s.Restart();
      s._emitting = true;
    }
    // Advance() emits only in the Playing state.
    s._state = State::Playing;
    const float step = fixedTimeStep ? Time::fixedDeltaTime() : 0.0f;
    if (step > 0.0f) {
      // The last step takes the remainder: 0.05 s in steps of 0.02 runs 0.02, 0.02 and 0.01.
      for (float left = t; left > 0.0f; left -= step) s.Advance(std::min(step, left));
    } else {
      s.Advance(t);
    }
    s._state = State::Paused;
  });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  bool alive = false;
  // The cast only gives access to the shared walk; the lambda changes no system.
  const_cast<ParticleSystem*>(this)->ForSelfAndChildren(withChildren, [&](ParticleSystem& s) {
    alive = alive || (s._state == State::Playing && s._emitting) || !s._particles.empty();
  });
  return alive;
}

void ParticleSystem::set_time(float seconds) noexcept {
  _time = std::clamp(seconds, 0.0f, Duration());
  // Bursts the clock jumped over count as fired.
  _burstCycles.resize(_emission.bursts.size());
  for (std::size_t i = 0; i < _burstCycles.size(); ++i) {
    const ParticleSystemBurst& b = _emission.bursts[i];
    const float interval = std::max(b.repeatInterval, 0.0001f);
    // Counts repetitions strictly before the new time. With a burst at 1, interval 0.5 and time 2,
    // ceil(1 / 0.5) = 2 have passed (1.0 and 1.5), and the one at 2.0 is still due.
    int passed = _time > b.time ? static_cast<int>(std::ceil((_time - b.time) / interval)) : 0;
    if (b.cycleCount > 0) passed = std::min(passed, b.cycleCount);
    _burstCycles[i] = passed;
  }
}

int ParticleSystem::GetParticles(std::span<Particle> out) const {
  const std::size_t n = std::min(out.size(), _particles.size());
  std::copy_n(_particles.begin(), n, out.begin());
  return static_cast<int>(n);
}

// ---- stepping -----------------------------------------------------------------------------

void ParticleSystem::StepAll(float deltaTime, float unscaledDeltaTime) {
  for (ParticleSystem* s : Systems()) {
    if (s->_state == State::Paused) continue;
    // A stopped system with live particles goes on, so they can finish their lives.
    if (s->_state == State::Stopped && s->_particles.empty()) continue;
    s->Advance(s->_main.useUnscaledTime ? unscaledDeltaTime : deltaTime);
  }
}

int ParticleSystem::Capacity() const noexcept {
  return std::clamp(_main.maxParticles, 0, kParticleSystemMaxParticlesLimit);
}

float ParticleSystem::Duration() const noexcept { return std::max(_main.duration, kMinDuration); }

float ParticleSystem::CycleFraction() const noexcept { return _time / Duration(); }

Vector3 ParticleSystem::GravityInSimulationSpace() const {
  const Vector2 g = ProjectSettings::Current().physics2D.gravity;
  const Vector3 world{g.x, g.y, 0.0f};
  // Local particles move in the object's axes, so the world's pull is turned into them.
  if (_main.simulationSpace == ParticleSystemSimulationSpace::World || !transform()) return world;
  return transform()->InverseTransformDirection(world);
}

void ParticleSystem::Advance(float dt) {
  // Written this way round so that NaN is turned away as well as zero and negative steps.
  if (!(dt > 0.0f)) return;
  _gravity = GravityInSimulationSpace();
  const float cycle = CycleFraction();
  std::size_t kept = 0;
  // Survivors are packed to the front in place, which keeps their order; `kept` never passes `i`,
  // so nothing unread is overwritten.
  for (std::size_t i = 0; i < _particles.size(); ++i) {
    Particle p = _particles[i];
    p.remainingLifetime -= dt;
    if (p.remainingLifetime <= 0.0f) continue;
    const float pull =
        _main.gravityModifier.Evaluate(cycle, ParticleRandom::Hash01(p.randomSeed, kGravity));
    // Velocity changes first and the new one moves the particle: from rest, a pull of -10 over 0.1
    // s gives velocity -1 and a move of -0.1.
    p.velocity += _gravity * (pull * dt);
    p.position += p.velocity * dt;
    p.rotation += p.angularVelocity * dt;
    _particles[kept++] = p;
  }
  _particles.resize(kept);
  // Emission comes after the move because Spawn() already ages new particles to the end of the
  // step.
  if (_state == State::Playing && _emitting) EmitOverCycle(dt);
  if (_state == State::Playing && !_emitting && _particles.empty()) _state = State::Stopped;
}

void ParticleSystem::EmitOverCycle(float dt) {
  if (_burstCycles.size() != _emission.bursts.size())
    _burstCycles.resize(_emission.bursts.size(), 0);
  const float duration = Duration();
  float left = dt;
  // Splits the step where the cycle ends. With duration 1, clock 0.9 and a looping step of 0.3,
  // the pieces are 0.9 to 1.0 (0.2 left after) and 0 to 0.2.
  while (left > 0.0f && _emitting) {
    const float from = _time;
    const float to = std::min(duration, from + left);
    // Without this a step lost to rounding would loop forever. A clock already at the end passes,
    // with an empty piece, so that it can wrap or finish below.
    if (to <= from && from < duration) break;  // a step too small to move the clock
    const float seg = to - from;
    const float leftAfter = left - seg;  // what the whole step runs on after this piece
    if (_emission.enabled) {
      const float rate = Pick(_emission.rateOverTime, from / duration, _random);
      if (rate > 0.0f) {
        // With debt 0.6, rate 10 and a piece of 0.25 s, total is 3.1: three particles, due 0.04,
        // 0.14 and 0.24 s into the piece, and 0.1 is carried over.
        const double total = static_cast<double>(_emitDebt) + static_cast<double>(rate) * seg;
        const double whole = std::floor(total);
        const double room = std::max(0, Capacity() - particleCount());
        // When more are due than fit, the latest ones (the longest-lived) are the ones kept.
        for (double k = std::max(1.0, whole - room + 1.0); k <= whole; k += 1.0) {
          const float at = from + static_cast<float>((k - _emitDebt) / rate);
          Spawn(std::max(0.0f, to - at) + leftAfter);
        }
        // Particles that found no room are counted as emitted, so they aren't made up later.
        _emitDebt = static_cast<float>(total - whole);
      }
      EmitBursts(from, to, leftAfter);
    }
    left = leftAfter;
    // Moved only after spawning, so start values are picked at the cycle position where the piece
    // began.
    _time = to;
    if (_time >= duration) {
      if (_main.loop) {
        _time = 0.0f;
        std::fill(_burstCycles.begin(), _burstCycles.end(), 0);
      } else {
        _emitting = false;
      }
    }
  }
}

void ParticleSystem::EmitBursts(float from, float to, float stepLeft) {
  const float cycle = from / Duration();
  for (std::size_t i = 0; i < _emission.bursts.size(); ++i) {
    const ParticleSystemBurst& b = _emission.bursts[i];
    int& fired = _burstCycles[i];
    const float interval = std::max(b.repeatInterval, 0.0001f);
    while (b.cycleCount <= 0 || fired < b.cycleCount) {
      const float at = b.time + static_cast<float>(fired) * interval;
      // Pieces include their start but not their end, so a burst exactly on the boundary between
      // two pieces fires once, in the later one.
      if (at >= to) break;
      // Counted before the checks below, so a burst that is too old or loses its chance isn't
      // tried again this cycle.
      ++fired;
      if (at < from) continue;
      if (b.probability < 1.0f && _random.Value() >= b.probability) continue;
      // Rounds to the nearest whole number: 2.4 gives 2 and 2.5 gives 3.
      const int count = static_cast<int>(std::floor(Pick(b.count, cycle, _random) + 0.5f));
      const float age = (to - at) + stepLeft;
      for (int c = 0; c < count; ++c)
        if (!Spawn(age)) break;
    }
  }
}

bool ParticleSystem::Spawn(float age) {
  if (particleCount() >= Capacity()) return false;
  const float t = CycleFraction();
  Particle p;
  // Every pick is drawn before anything can turn the particle down, so the sequence stays the
  // same however many are stillborn.
  p.startLifetime = Pick(_main.startLifetime, t, _random);
  const float speed = Pick(_main.startSpeed, t, _random);
  p.startSize = Pick(_main.startSize, t, _random);
  // The setting is in radians, the particle's rotation in degrees.
  p.rotation = Pick(_main.startRotation, t, _random) * Mathf::Rad2Deg;
  p.startColor = Pick(_main.startColor, t, _random);
  ShapeSample s = SampleShape(_shape, _random);
  p.randomSeed = _random.NextUInt();
  // Placed in the world once, at birth; later moves of the object don't carry the particle along.
  if (_main.simulationSpace == ParticleSystemSimulationSpace::World && transform()) {
    s.position = transform()->TransformPoint(s.position);
    s.direction = transform()->TransformDirection(s.direction);
  }
  p.position = s.position;
  p.velocity = s.direction * speed;
  p.remainingLifetime = p.startLifetime - age;
  // True although nothing was added: false means full and ends the callers' loops, while a
  // stillborn particle must not stop the ones after it.
  if (p.remainingLifetime <= 0.0f) return true;
  if (age > 0.0f) {
    const float pull =
        _main.gravityModifier.Evaluate(t, ParticleRandom::Hash01(p.randomSeed, kGravity));
    // Catches up on the missed time in one step, with the same gravity pick that Advance() will
    // use for this particle.
    p.velocity += _gravity * (pull * age);
    p.position += p.velocity * age;
  }
  _particles.push_back(p);
  return true;
}

// ---- texture sheet ------------------------------------------------------------------------

int ParticleSystem::TextureSheetFrame(const Particle& particle) const noexcept {
  const auto& m = _textureSheetAnimation;
  if (!m.enabled) return 0;
  const int nx = Tiles(m.numTilesX);
  const int frames =
      m.animation == ParticleSystemAnimationType::SingleRow ? nx : nx * Tiles(m.numTilesY);
  float v = m.frameOverTime.Evaluate(particle.NormalizedAge(),
                                     ParticleRandom::Hash01(particle.randomSeed, kFrame)) *
            static_cast<float>(std::max(1, m.cycleCount));
  // Keeps the fraction, so several cycles repeat the frames: with 4 frames, 1.6 becomes 0.6 and
  // frame 2.
  v -= std::floor(v);
  // The subtraction above can round a tiny negative value up to 1, which would be one frame too
  // far.
  int frame = std::min(frames - 1, static_cast<int>(v * static_cast<float>(frames)));
  frame += static_cast<int>(
      m.startFrame.Evaluate(0.0f, ParticleRandom::Hash01(particle.randomSeed, kStartFrame)));
  frame %= frames;
  // The remainder keeps the sign of `frame`, so a negative start frame is brought back: -1 of 4
  // becomes 3.
  return frame < 0 ? frame + frames : frame;
}

void ParticleSystem::TextureSheetUV(const Particle& particle, Vector2& uvMin,
                                    Vector2& uvMax) const noexcept {
  const auto& m = _textureSheetAnimation;
  if (!m.enabled) {
    uvMin = Vector2::zero();
    uvMax = Vector2::one();
    return;
  }
  const int nx = Tiles(m.numTilesX);
  const int ny = Tiles(m.numTilesY);
  const int frame = TextureSheetFrame(particle);
  const int column = frame % nx;
  const int row = m.animation == ParticleSystemAnimationType::SingleRow
                      ? std::clamp(m.rowIndex, 0, ny - 1)
                      : frame / nx;
  // Rows count from the top of the sheet; uv (0, 0) is its lower-left corner.
  const float w = 1.0f / static_cast<float>(nx);
  const float h = 1.0f / static_cast<float>(ny);
  // On a 4 x 2 sheet, frame 5 is column 1, row 1: uv (0.25, 0) to (0.5, 0.5).
  uvMin = {w * static_cast<float>(column), 1.0f - h * static_cast<float>(row + 1)};
  uvMax = {w * static_cast<float>(column + 1), 1.0f - h * static_cast<float>(row)};
}

}  // namespace alder

ALDER_TYPE(alder::ParticleSystemMainModule, void, "Alder.ParticleSystem.MainModule",
           fields(duration, loop, playOnAwake, startLifetime, startSpeed, startSize, startColor,
                  startRotation, gravityModifier, simulationSpace, scalingMode, useUnscaledTime,
                  maxParticles),
           value_type());
ALDER_TYPE(alder::ParticleSystemBurst, void, "Alder.ParticleSystem.Burst",
           fields(time, count, cycleCount, repeatInterval, probability), value_type());
ALDER_TYPE(alder::ParticleSystemEmissionModule, void, "Alder.ParticleSystem.EmissionModule",
           fields(enabled, rateOverTime, bursts), value_type());
ALDER_TYPE(alder::ParticleSystemShapeModule, void, "Alder.ParticleSystem.ShapeModule",
           fields(enabled, shapeType, radius, radiusThickness, angle, arc, position, rotation,
                  scale),
           value_type());
ALDER_TYPE(alder::ParticleSystemColorOverLifetimeModule, void,
           "Alder.ParticleSystem.ColorOverLifetimeModule", fields(enabled, color), value_type());
ALDER_TYPE(alder::ParticleSystemSizeOverLifetimeModule, void,
           "Alder.ParticleSystem.SizeOverLifetimeModule", fields(enabled, size), value_type());
ALDER_TYPE(alder::ParticleSystemTextureSheetAnimationModule, void,
           "Alder.ParticleSystem.TextureSheetAnimationModule",
           fields(enabled, numTilesX, numTilesY, animation, rowIndex, frameOverTime, startFrame,
                  cycleCount),
           value_type());
// The same members the copy constructor takes: settings, not the particles, clock or play state. A
// new setting belongs in both places.
ALDER_TYPE(alder::ParticleSystem, alder::Component, "Alder.ParticleSystem",
           fields(_main, _emission, _shape, _colorOverLifetime, _sizeOverLifetime,
                  _textureSheetAnimation, _randomSeed, _useAutoRandomSeed));
