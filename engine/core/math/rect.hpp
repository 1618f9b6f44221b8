#pragma once
// Axis-aligned 2D rectangle: position (x, y) of its minimum corner, width and height.
#include "engine/core/math/mathf.hpp"
#include "engine/core/math/vector2.hpp"

namespace alder {

struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float width_, float height_)
      : x(x_), y(y_), width(width_), height(height_) {}
  constexpr Rect(Vector2 position, Vector2 size)
      : x(position.x), y(position.y), width(size.x), height(size.y) {}

  static constexpr Rect zero() { return {}; }
  static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }

  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  // Setting a min edge keeps the opposite edge where it is (the size changes).
  constexpr void set_xMin(float value) {
    const float oldMax = xMax();
    x = value;
    width = oldMax - x;
  }
  constexpr void set_yMin(float value) {
    const float oldMax = yMax();
    y = value;
    height = oldMax - y;
  }
  constexpr void set_xMax(float value) { width = value - x; }
  constexpr void set_yMax(float value) { height = value - y; }

  constexpr Vector2 position() const { return {x, y}; }
  constexpr void set_position(Vector2 value) {
    x = value.x;
    y = value.y;
  }
  constexpr Vector2 size() const { return {width, height}; }
  constexpr void set_size(Vector2 value) {
    width = value.x;
    height = value.y;
  }
  constexpr Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
  // Moves the rectangle; the size stays.
  constexpr void set_center(Vector2 value) {
    x = value.x - width / 2.0f;
    y = value.y - height / 2.0f;
  }

  // Half-open: the min edges are inside, the max edges are not.
  constexpr bool Contains(Vector2 point) const {
    return point.x >= xMin() && point.x < xMax() && point.y >= yMin() && point.y < yMax();
  }
  // With allowInverse, a negative width or height counts as the mirrored rectangle.
  constexpr bool Contains(Vector2 point, bool allowInverse) const {
    return allowInverse ? Normalized(*this).Contains(point) : Contains(point);
  }
  // Open: rectangles that only share an edge do not overlap.
  constexpr bool Overlaps(Rect other) const {
    return other.xMax() > xMin() && other.xMin() < xMax() && other.yMax() > yMin() &&
           other.yMin() < yMax();
  }
  constexpr bool Overlaps(Rect other, bool allowInverse) const {
    return allowInverse ? Normalized(*this).Overlaps(Normalized(other)) : Overlaps(other);
  }

  // (0, 0) is the min corner and (1, 1) the max corner; coordinates are clamped to [0, 1].
  static constexpr Vector2 NormalizedToPoint(Rect rect, Vector2 normalizedRectCoordinates) {
    return {Mathf::Lerp(rect.x, rect.xMax(), normalizedRectCoordinates.x),
            Mathf::Lerp(rect.y, rect.yMax(), normalizedRectCoordinates.y)};
  }
  static constexpr Vector2 PointToNormalized(Rect rect, Vector2 point) {
    return {Mathf::InverseLerp(rect.x, rect.xMax(), point.x),
            Mathf::InverseLerp(rect.y, rect.yMax(), point.y)};
  }

  // Exact, field by field.
  friend constexpr bool operator==(Rect, Rect) = default;

 private:
  static constexpr Rect Normalized(Rect r) {
    if (r.width < 0.0f) {
      r.x += r.width;
      r.width = -r.width;
    }
    if (r.height < 0.0f) {
      r.y += r.height;
      r.height = -r.height;
    }
    return r;
  }
};

}  // namespace alder
