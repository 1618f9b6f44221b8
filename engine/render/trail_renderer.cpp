/*
 * Records a moving object's past positions and draws them as a ribbon. EngineEnable puts a trail
 * into a shared list, which StepAll walks to age and record points; EngineDisable takes it out.
 * Drawing is separate from stepping: bounds() and BuildGeometry each refill _drawn from the
 * current head and recorded points, then hand it to the strip code. Points are kept in world
 * space, so moving the object does not drag the old ribbon along.
 */
#include "engine/render/trail_renderer.hpp"

#include <algorithm>

#include "engine/core/base/test_reset.hpp"
#include "engine/core/log/debug.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/render/effect_look.hpp"
#include "engine/render/effects_clock.hpp"

namespace alder {

namespace {
std::vector<TrailRenderer*>& Trails() {
  static std::vector<TrailRenderer*> trails;
  return trails;
}
}  // namespace

TrailRenderer::TrailRenderer() : _widthCurve(AnimationCurve::Constant(0.0f, 1.0f, 1.0f)) {}

// Copies the settings only. The points, clock and registration start fresh; a copied _registered
// and _registry would make the copy's EngineDisable remove the other trail's slot.
TrailRenderer::TrailRenderer(const TrailRenderer& other)
    : Renderer(other),
      _time(other._time),
      _minVertexDistance(other._minVertexDistance),
      _emitting(other._emitting),
      _widthCurve(other._widthCurve),
      _widthMultiplier(other._widthMultiplier),
      _colorGradient(other._colorGradient) {}

// Keeps the shared list from holding a pointer to a destroyed trail. Does nothing if the trail was
// already taken out.
TrailRenderer::~TrailRenderer() { EngineDisable(); }

float TrailRenderer::startWidth() const noexcept {
  return _widthCurve.Evaluate(0.0f) * _widthMultiplier;
}
float TrailRenderer::endWidth() const noexcept {
  return _widthCurve.Evaluate(1.0f) * _widthMultiplier;
}
void TrailRenderer::set_startWidth(float width) {
  // endWidth() still includes the old multiplier, so the multiplier is reset only afterwards. With
  // a flat curve of 1 and multiplier 2, a start width of 4 gives a line from 4 to 2 and multiplier
  // 1. Any shape between the ends is replaced.
  _widthCurve = AnimationCurve::Linear(0.0f, width, 1.0f, endWidth());
  _widthMultiplier = 1.0f;
}
void TrailRenderer::set_endWidth(float width) {
  _widthCurve = AnimationCurve::Linear(0.0f, startWidth(), 1.0f, width);
  _widthMultiplier = 1.0f;
}
void TrailRenderer::set_startColor(const Color& color) {
  _colorGradient = Gradient::TwoColors(color, endColor());
}
void TrailRenderer::set_endColor(const Color& color) {
  _colorGradient = Gradient::TwoColors(startColor(), color);
}

Vector3 TrailRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) {
    Debug::LogError("TrailRenderer.GetPosition index out of bounds!", this);
    return Vector3::zero();
  }
  return _points[static_cast<std::size_t>(index)].position;
}

void TrailRenderer::EngineEnable() {
  if (_registered) return;
  EffectsClock::Install();
  _registry = Trails().size();
  Trails().push_back(this);
  _registered = true;
}

void TrailRenderer::EngineDisable() {
  if (!_registered) return;
  auto& trails = Trails();
  // Constant-time removal: the last trail fills the gap and learns its new slot before the pop.
  // Removing A from A, B, C leaves C, B. If this trail is the last one, it is assigned to itself
  // harmlessly.
  trails[_registry] = trails.back();
  trails[_registry]->_registry = _registry;
  trails.pop_back();
  _registered = false;
}

void TrailRenderer::StepAll(float deltaTime) {
  for (TrailRenderer* trail : Trails())
    if (trail->enabled()) trail->Step(deltaTime);
}

void TrailRenderer::Step(float deltaTime) {
  _clock += deltaTime;
  // Points older than the trail's time fall off the tail.
  const double oldest = _clock - _time;
  // Points are stored in order of birth, so everything before the first young enough one can go.
  // At clock 7 with time 5, a point born at 1.9 is dropped and one born at 2 stays. If none
  // qualifies, the whole list is erased.
  const auto firstKept = std::find_if(_points.begin(), _points.end(),
                                      [&](const Point& p) { return p.born >= oldest; });
  _points.erase(_points.begin(), firstKept);
  if (!_emitting || !transform()) return;
  const Vector3 here = transform()->position();
  // Expiry runs first, so an object at rest whose last point has aged out records its position
  // again. The empty test also guards back().
  if (_points.empty() || Vector3::Distance(_points.back().position, here) >= _minVertexDistance) {
    _points.push_back({here, _clock});
  }
}

void TrailRenderer::DrawnPoints() const {
  // Clearing keeps the capacity, so refilling usually needs no allocation. _drawn is mutable
  // because the const bounds() fills it as well.
  _drawn.clear();
  if (_emitting && transform()) _drawn.push_back(transform()->position());
  for (auto it = _points.rbegin(); it != _points.rend(); ++it) _drawn.push_back(it->position);
}

StripStyle TrailRenderer::Style() const {
  StripStyle style;
  // The style points at this trail's own curve and gradient, so it must not outlive the trail.
  style.widthCurve = &_widthCurve;
  style.widthMultiplier = _widthMultiplier;
  style.colorGradient = &_colorGradient;
  return style;
}

Bounds TrailRenderer::bounds() const {
  DrawnPoints();
  return StripBounds(_drawn, Style());
}

void TrailRenderer::BuildGeometry(DrawList& out, const Camera&) {
  DrawnPoints();
  const EffectLook look = LookOf(DrawMaterial());
  StripStyle style = Style();
  style.tint = look.tint;
  if (!_strip.Build(_drawn, style)) return;
  out.Add(SortKey(), nullptr, look.blend, _strip.vertices(), _strip.indices());
}

}  // namespace alder

ALDER_TYPE(alder::TrailRenderer, alder::Renderer, "Alder.TrailRenderer",
           fields(_time, _minVertexDistance, _emitting, _widthCurve, _widthMultiplier,
                  _colorGradient));
