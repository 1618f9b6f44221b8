#pragma once
// A ribbon left behind a moving object. While emitting, each frame (after Update, in scaled
// time) the object's world position is recorded when it lies at least minVertexDistance from
// the last recorded point; points older than `time` seconds fall off the tail. The drawn trail
// runs from the object's current position (its head, so movement in LateUpdate shows at once)
// through the recorded points, newest first: width and colour at 0 belong to the head, at 1 to
// the tail.
#include <vector>

#include "engine/core/math/animation_curve.hpp"
#include "engine/core/math/vector3.hpp"
#include "engine/core/reflection/reflect_access.hpp"
#include "engine/render/gradient.hpp"
#include "engine/render/line_strip.hpp"
#include "engine/render/renderer.hpp"

namespace alder {

class TrailRenderer : public Renderer {
  ALDER_REFLECT_FRIEND(TrailRenderer);

 public:
  TrailRenderer();
  TrailRenderer(const TrailRenderer& other);
  ~TrailRenderer() override;

  // Seconds a point lives.
  float time() const noexcept { return _time; }
  void set_time(float seconds) noexcept { _time = seconds; }
  float minVertexDistance() const noexcept { return _minVertexDistance; }
  void set_minVertexDistance(float distance) noexcept { _minVertexDistance = distance; }
  // While off, no point is recorded and no head is drawn; recorded points still age.
  bool emitting() const noexcept { return _emitting; }
  void set_emitting(bool value) noexcept { _emitting = value; }

  float startWidth() const noexcept;
  void set_startWidth(float width);
  float endWidth() const noexcept;
  void set_endWidth(float width);
  const AnimationCurve& widthCurve() const noexcept { return _widthCurve; }
  void set_widthCurve(AnimationCurve curve) { _widthCurve = std::move(curve); }
  float widthMultiplier() const noexcept { return _widthMultiplier; }
  void set_widthMultiplier(float value) noexcept { _widthMultiplier = value; }
  Color startColor() const noexcept { return _colorGradient.Evaluate(0.0f); }
  void set_startColor(const Color& color);
  Color endColor() const noexcept { return _colorGradient.Evaluate(1.0f); }
  void set_endColor(const Color& color);
  const Gradient& colorGradient() const noexcept { return _colorGradient; }
  void set_colorGradient(Gradient gradient) { _colorGradient = std::move(gradient); }

  // Recorded points, oldest first (the head is not one of them).
  int positionCount() const noexcept { return static_cast<int>(_points.size()); }
  Vector3 GetPosition(int index) const;
  // Drops every recorded point.
  void Clear() noexcept { _points.clear(); }

  Bounds bounds() const override;
  void BuildGeometry(DrawList& out, const Camera& camera) override;

  // Ages and records the trails of active objects by the frame's scaled time; the engine calls
  // it once per frame.
  static void StepAll(float deltaTime);

 protected:
  void EngineEnable() override;
  void EngineDisable() override;

 private:
  struct Point {
    Vector3 position;
    double born = 0;  // on the trail's own clock
  };
  void Step(float deltaTime);
  // Head, then the recorded points newest first, into _drawn.
  void DrawnPoints() const;
  StripStyle Style() const;

  float _time = 5.0f;
  float _minVertexDistance = 0.1f;
  bool _emitting = true;
  AnimationCurve _widthCurve;
  float _widthMultiplier = 1.0f;
  Gradient _colorGradient;

  std::vector<Point> _points;  // oldest first
  double _clock = 0;
  std::size_t _registry = 0;  // slot in the list of stepped trails, while enabled
  bool _registered = false;
  mutable std::vector<Vector3> _drawn;
  StripBuilder _strip;
};

}  // namespace alder
