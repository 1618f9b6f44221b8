/*
 * Holds a line's points, widths and colours and turns them into a ribbon on request. Both bounds
 * and BuildGeometry first call WorldPoints to refill the scratch list _world, then describe the
 * look with Style and pass both to the strip code. Nothing is cached between calls, so a changed
 * point or transform shows up the next time either one runs.
 */
#include "engine/render/line_renderer.hpp"

#include "engine/core/log/debug.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/render/effect_look.hpp"

namespace alder {

LineRenderer::LineRenderer() : _widthCurve(AnimationCurve::Constant(0.0f, 1.0f, 1.0f)) {
  // These two points differ only in z, while the strip measures length in x and y, so in world
  // space a new line draws nothing until its points are set.
  _positions = {Vector3::zero(), Vector3(0.0f, 0.0f, 1.0f)};
}

// The scratch points and the strip builder are left out, since each use fills them again from the
// copied members.
LineRenderer::LineRenderer(const LineRenderer& other)
    : Renderer(other),
      _positions(other._positions),
      _widthCurve(other._widthCurve),
      _widthMultiplier(other._widthMultiplier),
      _colorGradient(other._colorGradient),
      _useWorldSpace(other._useWorldSpace),
      _loop(other._loop) {}

LineRenderer::~LineRenderer() = default;

void LineRenderer::set_positionCount(int count) {
  // Shrinking drops points from the end and keeps the others as they are.
  _positions.resize(count > 0 ? static_cast<std::size_t>(count) : 0u, Vector3::zero());
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
  if (index < 0 || index >= positionCount()) {
    Debug::LogError("LineRenderer.SetPosition index out of bounds!", this);
    return;
  }
  _positions[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) {
    Debug::LogError("LineRenderer.GetPosition index out of bounds!", this);
    return Vector3::zero();
  }
  return _positions[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPositions(std::span<const Vector3> positions) {
  _positions.assign(positions.begin(), positions.end());
}

int LineRenderer::GetPositions(std::span<Vector3> out) const {
  const std::size_t n = std::min(out.size(), _positions.size());
  std::copy_n(_positions.begin(), n, out.begin());
  return static_cast<int>(n);
}

float LineRenderer::startWidth() const noexcept {
  return _widthCurve.Evaluate(0.0f) * _widthMultiplier;
}
float LineRenderer::endWidth() const noexcept {
  return _widthCurve.Evaluate(1.0f) * _widthMultiplier;
}
void LineRenderer::set_startWidth(float width) {
  // endWidth() must be read while the old curve and multiplier are still in place; resetting the
  // multiplier first would change it. With a constant curve of 1 and multiplier 2, setting the
  // start to 4 gives a ramp from 4 to 2 with multiplier 1.
  _widthCurve = AnimationCurve::Linear(0.0f, width, 1.0f, endWidth());
  _widthMultiplier = 1.0f;
}
void LineRenderer::set_endWidth(float width) {
  _widthCurve = AnimationCurve::Linear(0.0f, startWidth(), 1.0f, width);
  _widthMultiplier = 1.0f;
}

void LineRenderer::set_startColor(const Color& color) {
  // The old end colour is sampled before the assignment replaces the gradient. Any keys in between
  // are lost, and the mode goes back to Blend.
  _colorGradient = Gradient::TwoColors(color, endColor());
}
void LineRenderer::set_endColor(const Color& color) {
  _colorGradient = Gradient::TwoColors(startColor(), color);
}

void LineRenderer::WorldPoints() const {
  // assign reuses the memory _world already has. Being shared scratch, it is overwritten by each
  // call to bounds or BuildGeometry, even though this method is const.
  _world.assign(_positions.begin(), _positions.end());
  if (_useWorldSpace || !transform()) return;
  const Matrix4x4 toWorld = transform()->localToWorldMatrix();
  for (Vector3& p : _world) p = toWorld.MultiplyPoint3x4(p);
}

StripStyle LineRenderer::Style() const {
  StripStyle style;
  // The style points at this renderer's own curve and gradient, so it must not outlive the
  // renderer.
  style.widthCurve = &_widthCurve;
  style.widthMultiplier = _widthMultiplier;
  style.colorGradient = &_colorGradient;
  style.loop = _loop;
  return style;
}

Bounds LineRenderer::bounds() const {
  WorldPoints();
  // The tint is left at its default here because the bounds depend only on widths and points.
  return StripBounds(_world, Style());
}

void LineRenderer::BuildGeometry(DrawList& out, const Camera&) {
  WorldPoints();
  const EffectLook look = LookOf(DrawMaterial());
  StripStyle style = Style();
  style.tint = look.tint;
  if (!_strip.Build(_world, style)) return;
  out.Add(SortKey(), nullptr, look.blend, _strip.vertices(), _strip.indices());
}

}  // namespace alder

ALDER_TYPE(alder::LineRenderer, alder::Renderer, "Alder.LineRenderer",
           fields(_positions, _widthCurve, _widthMultiplier, _colorGradient, _useWorldSpace,
                  _loop));
