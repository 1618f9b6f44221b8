#pragma once
// The settings of a particle system, grouped as the engine groups them: main (timing and what
// each particle starts with), emission, shape, over-lifetime changes and texture-sheet
// animation. Plain values: change them any time, the next step reads them.
#include <vector>

#include "engine/core/math/vector3.hpp"
#include "engine/render/particle_min_max.hpp"

namespace alder {

enum class ParticleSystemSimulationSpace : int {
  Local = 0,  // particles live in the object's space and move with it
  World = 1,  // particles stay where they were emitted
};

// Which scale sizes the particles when drawn: the whole hierarchy's, the object's own, or none
// (positions always go through the full transform).
enum class ParticleSystemScalingMode : int { Hierarchy = 0, Local = 1, Shape = 2 };

enum class ParticleSystemStopBehavior : int { StopEmittingAndClear = 0, StopEmitting = 1 };

// Upper bound of maxParticles: a scene file cannot ask for more storage than this.
inline constexpr int kParticleSystemMaxParticlesLimit = 100000;

struct ParticleSystemMainModule {
  float duration = 5.0f;  // seconds of one emission cycle (at least 0.05)
  bool loop = true;
  bool playOnAwake = true;
  MinMaxCurve startLifetime{5.0f};
  MinMaxCurve startSpeed{5.0f};
  MinMaxCurve startSize{1.0f};
  MinMaxGradient startColor{Color::white()};
  MinMaxCurve startRotation{0.0f};    // radians
  MinMaxCurve gravityModifier{0.0f};  // times the project's 2D gravity
  ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
  ParticleSystemScalingMode scalingMode = ParticleSystemScalingMode::Local;
  bool useUnscaledTime = false;
  int maxParticles = 1000;  // 0..kParticleSystemMaxParticlesLimit
};

struct ParticleSystemBurst {
  float time = 0.0f;         // seconds into the cycle
  MinMaxCurve count{30.0f};  // rounded to the nearest whole number when it fires
  int cycleCount = 1;        // 0: repeats until the cycle ends
  float repeatInterval = 0.01f;
  float probability = 1.0f;  // chance each repetition fires

  ParticleSystemBurst() = default;
  ParticleSystemBurst(float time_, float count_) : time(time_), count(count_) {}
  ParticleSystemBurst(float time_, float minCount, float maxCount)
      : time(time_), count(minCount, maxCount) {}
  ParticleSystemBurst(float time_, float count_, int cycles, float interval)
      : time(time_), count(count_), cycleCount(cycles), repeatInterval(interval) {}
};

struct ParticleSystemEmissionModule {
  bool enabled = true;
  MinMaxCurve rateOverTime{10.0f};  // particles per second, over the cycle
  std::vector<ParticleSystemBurst> bursts;
};

enum class ParticleSystemShapeType : int {
  Circle = 0,  // a disc (or ring) in the xy plane, particles fly outward
  Cone = 1,    // a base segment of `radius` along x, particles fly up (+y) spread by `angle`
  Box = 2,     // a rectangle of `scale` (x, y), particles fly up (+y)
};

// In the object's space, then moved by `position` and turned by `rotation` (degrees).
struct ParticleSystemShapeModule {
  bool enabled = true;  // off: every particle starts at the origin flying up
  ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
  float radius = 1.0f;
  float radiusThickness = 1.0f;  // part of the radius emitting, from the edge in (0: edge only)
  float angle = 25.0f;           // cone: degrees off +y at the ends of the base
  float arc = 360.0f;            // circle: degrees of the disc used, from +x counter-clockwise
  Vector3 position = Vector3::zero();
  Vector3 rotation = Vector3::zero();
  Vector3 scale = Vector3::one();  // box size
};

// Over-lifetime values are read at the particle's age over its start lifetime (0..1).
struct ParticleSystemColorOverLifetimeModule {
  bool enabled = false;
  MinMaxGradient color{Color::white()};  // times the start colour
};

struct ParticleSystemSizeOverLifetimeModule {
  bool enabled = false;
  MinMaxCurve size{1.0f};  // times the start size
};

enum class ParticleSystemAnimationType : int {
  WholeSheet = 0,  // every tile, left to right, top row first
  SingleRow = 1,   // the tiles of row `rowIndex` (0: top)
};

struct ParticleSystemTextureSheetAnimationModule {
  bool enabled = false;
  int numTilesX = 1;
  int numTilesY = 1;
  ParticleSystemAnimationType animation = ParticleSystemAnimationType::WholeSheet;
  int rowIndex = 0;
  // Progress through the frames (0..1) over the particle's life.
  MinMaxCurve frameOverTime{1.0f, AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f)};
  MinMaxCurve startFrame{0.0f};  // in frames
  int cycleCount = 1;            // runs through the frames this many times per life
};

}  // namespace alder
