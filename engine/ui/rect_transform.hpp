#pragma once
// A UI element's rectangle, laid out in its parent's: anchors (fractions of the parent's
// rectangle), the offset of the pivot from the anchors' reference point, the size beyond the
// anchors' span, and the pivot (a fraction of its own rectangle). A component beside the
// object's Transform; the UI toolkit lays elements out and draws them from it. Data only: no
// layout pass runs yet. Main thread only.
#include "engine/core/math/rect.hpp"
#include "engine/core/math/vector2.hpp"
#include "engine/core/reflection/reflect_access.hpp"
#include "engine/core/scene/component.hpp"

namespace alder {

class RectTransform : public Component {
  ALDER_REFLECT_FRIEND(RectTransform);

 public:
  Vector2 anchorMin() const noexcept { return _anchorMin; }
  void set_anchorMin(Vector2 value) noexcept { _anchorMin = value; }
  Vector2 anchorMax() const noexcept { return _anchorMax; }
  void set_anchorMax(Vector2 value) noexcept { _anchorMax = value; }
  Vector2 anchoredPosition() const noexcept { return _anchoredPosition; }
  void set_anchoredPosition(Vector2 value) noexcept { _anchoredPosition = value; }
  Vector2 sizeDelta() const noexcept { return _sizeDelta; }
  void set_sizeDelta(Vector2 value) noexcept { _sizeDelta = value; }
  Vector2 pivot() const noexcept { return _pivot; }
  void set_pivot(Vector2 value) noexcept { _pivot = value; }

  // In the element's own space, the pivot at (0, 0): size = the parent's rectangle size times
  // the anchors' span, plus sizeDelta. Without a parent element the span counts as zero.
  Rect rect() const;
  // The nearest ancestor's RectTransform, or null.
  RectTransform* parentRect() const;

 private:
  Vector2 _anchorMin{0.5f, 0.5f};
  Vector2 _anchorMax{0.5f, 0.5f};
  Vector2 _anchoredPosition{};
  Vector2 _sizeDelta{100, 100};
  Vector2 _pivot{0.5f, 0.5f};
};

}  // namespace alder
