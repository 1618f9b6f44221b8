/*
 * Turns the particles of the ParticleSystem beside this renderer into world-space quads and into
 * the box that encloses them. bounds() and BuildGeometry() each take one Placement from
 * PlacementOf() and run every particle through Place(), so the box and the quads rest on the same
 * centres and sizes. With no system or no particles, bounds() gives an empty box and
 * BuildGeometry() adds nothing.
 */
#include "engine/render/particle_system_renderer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/math/mathf.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/render/effect_look.hpp"
#include "engine/render/flat_transform.hpp"
#include "engine/render/particle_system.hpp"

namespace alder {

ParticleSystemRenderer::~ParticleSystemRenderer() = default;

namespace {
// Only the x scale counts, so a quad stays square under uneven scaling, and its sign is dropped: a
// local x scale of -2 sizes like 2. Without a transform, or with Shape, sizes stay as they are.
float SizeScale(const ParticleSystem& system, const Transform* t) {
  if (!t) return 1.0f;
  switch (system.main().scalingMode) {
    case ParticleSystemScalingMode::Hierarchy:
      return std::abs(t->lossyScale().x);
    case ParticleSystemScalingMode::Local:
      return std::abs(t->localScale().x);
    case ParticleSystemScalingMode::Shape:
      break;
  }
  return 1.0f;
}
}  // namespace

ParticleSystemRenderer::Placement ParticleSystemRenderer::PlacementOf(
    const ParticleSystem& system) const {
  Placement p;
  const Transform* t = transform();
  // World-space particles need no conversion, so toWorld is filled, and read by Place(), only in
  // the local case.
  p.local = t && system.main().simulationSpace == ParticleSystemSimulationSpace::Local;
  if (p.local) p.toWorld = FlatTransform::Of(*t);
  p.sizeScale = SizeScale(system, t);
  return p;
}

void ParticleSystemRenderer::Place(const ParticleSystem& system, const Placement& placement,
                                   std::size_t index, Vector2& center, float& size) const {
  const Particle& p = system.particles()[index];
  center = placement.local ? placement.toWorld(p.position.x, p.position.y)
                           : Vector2(p.position.x, p.position.y);
  size = p.GetCurrentSize(system) * placement.sizeScale;
}

Bounds ParticleSystemRenderer::bounds() const {
  const ParticleSystem* system = GetComponent<ParticleSystem>();
  const Vector3 origin = transform() ? transform()->position() : Vector3::zero();
  if (!system || system->particleCount() == 0) return {origin, Vector3::zero()};
  const Placement placement = PlacementOf(*system);
  // Starts inside out so the first particle sets both corners; with no particles it would stay
  // infinite, hence the early return above.
  Vector3 lo{Mathf::Infinity, Mathf::Infinity, origin.z};
  Vector3 hi{-Mathf::Infinity, -Mathf::Infinity, origin.z};
  for (std::size_t i = 0; i < system->particles().size(); ++i) {
    Vector2 c;
    float size = 0.0f;
    Place(*system, placement, i, c, size);
    // A turned quad reaches out to its half diagonal.
    const float reach = 0.5f * std::abs(size) * 1.41421356f;
    lo = Vector3::Min(lo, {c.x - reach, c.y - reach, origin.z});
    hi = Vector3::Max(hi, {c.x + reach, c.y + reach, origin.z});
  }
  Bounds b;
  b.SetMinMax(lo, hi);
  return b;
}

void ParticleSystemRenderer::BuildGeometry(DrawList& out, const Camera&) {
  const ParticleSystem* system = GetComponent<ParticleSystem>();
  if (!system || system->particleCount() == 0) return;
  const EffectLook look = LookOf(DrawMaterial());
  const std::size_t n = system->particles().size();
  const Placement placement = PlacementOf(*system);
  _vertices.resize(4 * n);
  _indices.resize(6 * n);
  for (std::size_t i = 0; i < n; ++i) {
    const Particle& p = system->particles()[i];
    Vector2 at;
    float size = 0.0f;
    Place(*system, placement, i, at, size);
    const float half = 0.5f * size;
    // Clockwise for a positive rotation, as particle rotations turn.
    const float rho = -p.rotation * Mathf::Deg2Rad;
    // r is half the width along the quad's turned x axis, u the same length a quarter turn
    // counter-clockwise. Unturned with size 2, r is (1, 0) and u is (0, 1), so q[0] to q[3] run
    // counter-clockwise from the lower left.
    const Vector2 r{std::cos(rho) * half, std::sin(rho) * half};
    const Vector2 u{-r.y, r.x};
    Vector2 uvMin;
    Vector2 uvMax;
    system->TextureSheetUV(p, uvMin, uvMax);
    const Color color = p.GetCurrentColor(*system) * look.tint;
    DrawVertex* q = &_vertices[4 * i];
    q[0] = {at - r - u, color, {uvMin.x, uvMin.y}};
    q[1] = {at + r - u, color, {uvMax.x, uvMin.y}};
    q[2] = {at + r + u, color, {uvMax.x, uvMax.y}};
    q[3] = {at - r + u, color, {uvMin.x, uvMax.y}};
    const int base = static_cast<int>(4 * i);
    int* tri = &_indices[6 * i];
    // Two triangles share the diagonal from corner 0 to corner 2: particle 2 has base 8 and gives
    // 8, 9, 10 and 8, 10, 11.
    tri[0] = base;
    tri[1] = base + 1;
    tri[2] = base + 2;
    tri[3] = base;
    tri[4] = base + 2;
    tri[5] = base + 3;
  }
  out.Add(SortKey(), nullptr, look.blend, _vertices, _indices);
}

}  // namespace alder

ALDER_TYPE(alder::ParticleSystemRenderer, alder::Renderer, "Alder.ParticleSystemRenderer");
