#pragma once
// A ribbon through a list of points (line_strip.hpp gives its shape). Points are world
// positions with useWorldSpace (the default), else local to the object's transform and moved
// with it. Width and colour run along the line by distance: a width curve times a multiplier
// and a gradient, or their start and end forms.
#include <span>
#include <vector>

#include "engine/core/math/animation_curve.hpp"
#include "engine/core/math/vector3.hpp"
#include "engine/core/reflection/reflect_access.hpp"
#include "engine/render/gradient.hpp"
#include "engine/render/line_strip.hpp"
#include "engine/render/renderer.hpp"

namespace alder {

class LineRenderer : public Renderer {
  ALDER_REFLECT_FRIEND(LineRenderer);

 public:
  LineRenderer();
  LineRenderer(const LineRenderer& other);
  ~LineRenderer() override;

  int positionCount() const noexcept { return static_cast<int>(_positions.size()); }
  // New points start at the origin; a negative count reads as 0.
  void set_positionCount(int count);
  // An index outside 0..positionCount-1 logs "LineRenderer.SetPosition index out of bounds!"
  // (GetPosition: "LineRenderer.GetPosition index out of bounds!" and returns zero).
  void SetPosition(int index, const Vector3& position);
  Vector3 GetPosition(int index) const;
  // Sets the count to positions.size() and copies them.
  void SetPositions(std::span<const Vector3> positions);
  // Copies up to out.size() points; returns how many were copied.
  int GetPositions(std::span<Vector3> out) const;

  // Width at the start and end of the line: the curve at 0 and 1 times the multiplier. Setting
  // one makes the curve a straight ramp between the two (and the multiplier 1).
  float startWidth() const noexcept;
  void set_startWidth(float width);
  float endWidth() const noexcept;
  void set_endWidth(float width);
  const AnimationCurve& widthCurve() const noexcept { return _widthCurve; }
  void set_widthCurve(AnimationCurve curve) { _widthCurve = std::move(curve); }
  float widthMultiplier() const noexcept { return _widthMultiplier; }
  void set_widthMultiplier(float value) noexcept { _widthMultiplier = value; }

  // Colour at the ends: the gradient at 0 and 1. Setting one makes the gradient a two-key ramp.
  Color startColor() const noexcept { return _colorGradient.Evaluate(0.0f); }
  void set_startColor(const Color& color);
  Color endColor() const noexcept { return _colorGradient.Evaluate(1.0f); }
  void set_endColor(const Color& color);
  const Gradient& colorGradient() const noexcept { return _colorGradient; }
  void set_colorGradient(Gradient gradient) { _colorGradient = std::move(gradient); }

  bool useWorldSpace() const noexcept { return _useWorldSpace; }
  void set_useWorldSpace(bool value) noexcept { _useWorldSpace = value; }
  bool loop() const noexcept { return _loop; }
  void set_loop(bool value) noexcept { _loop = value; }

  Bounds bounds() const override;
  void BuildGeometry(DrawList& out, const Camera& camera) override;

 private:
  // The points in world units, in _world.
  void WorldPoints() const;
  StripStyle Style() const;

  std::vector<Vector3> _positions;
  AnimationCurve _widthCurve;
  float _widthMultiplier = 1.0f;
  Gradient _colorGradient;
  bool _useWorldSpace = true;
  bool _loop = false;
  mutable std::vector<Vector3> _world;  // scratch, kept between frames
  StripBuilder _strip;
};

}  // namespace alder
