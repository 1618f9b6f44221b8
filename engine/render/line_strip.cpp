/*
 * Builds a flat ribbon in the x-y plane from a list of points. Build first measures each segment's
 * direction and length, then places a right and a left vertex at each station, and last joins
 * neighbouring pairs with two triangles per segment. StripBounds works from the points and width
 * keys alone, so it needs no earlier Build. The z of the points counts only for the bounds.
 */
#include "engine/render/line_strip.hpp"

#include <algorithm>
#include <cmath>

namespace alder {

namespace {

constexpr float kMinStep = 1e-6f;

Vector2 LeftOf(Vector2 d) { return {-d.y, d.x}; }

// The offset direction at a joint, and how many half widths it reaches along it.
void Miter(Vector2 dirIn, Vector2 dirOut, Vector2& normal, float& scale) {
  const Vector2 n0 = LeftOf(dirIn);
  const Vector2 sum = n0 + LeftOf(dirOut);
  const float length = sum.magnitude();
  // Opposite directions have normals that cancel out, and dividing by that near-zero length would
  // give no usable direction.
  if (length < kMinStep) {  // the strip turns straight back
    normal = n0;
    scale = 1.0f;
    return;
  }
  normal = sum / length;
  const float cosHalf = Vector2::Dot(normal, n0);
  // A right-angle turn has cosHalf of about 0.707 and a scale of about 1.41, which keeps the
  // ribbon's width even through the corner. At a cosHalf of 0.25 or less, a turn of about 151
  // degrees or more, the scale stays at 4.
  scale = cosHalf > 1.0f / kStripMiterLimit ? 1.0f / cosHalf : kStripMiterLimit;
}

float WidthAt(const StripStyle& style, float t) {
  const float w = style.widthCurve ? style.widthCurve->Evaluate(t) : 1.0f;
  return w * style.widthMultiplier;
}

Color ColorAt(const StripStyle& style, float t) {
  const Color c = style.colorGradient ? style.colorGradient->Evaluate(t) : Color::white();
  return c * style.tint;
}

}  // namespace

bool StripBuilder::Build(std::span<const Vector3> points, const StripStyle& style) {
  _vertices.clear();
  _indices.clear();
  const std::size_t n = points.size();
  if (n < 2) return false;
  // Two points cannot enclose anything, so a loop through them is built as an open strip.
  const bool loop = style.loop && n >= 3;
  // Stations: the points, and for a loop the first point once more to close it.
  const std::size_t m = loop ? n + 1 : n;
  const std::size_t segments = m - 1;
  // Index n exists only for a loop and wraps to the first point.
  auto at = [&](std::size_t i) -> const Vector3& { return points[i == n ? 0 : i]; };

  _directions.resize(segments);
  _fractions.resize(m);
  float total = 0.0f;
  _fractions[0] = 0.0f;
  // The value segments means that no segment with length has been found yet.
  std::size_t firstReal = segments;
  for (std::size_t k = 0; k < segments; ++k) {
    const Vector2 d = Vector2(at(k + 1)) - Vector2(at(k));
    const float len = d.magnitude();
    // Short segments get an exact zero, which the fill-in loop below looks for by equality.
    _directions[k] = len < kMinStep ? Vector2::zero() : d / len;
    if (len >= kMinStep && firstReal == segments) firstReal = k;
    total += len;
    _fractions[k + 1] = total;
  }
  // Leaving here also ensures that total is above zero for the division that follows.
  if (firstReal == segments) return false;
  // Points at x = 0, 3 and 4 have running lengths 0, 3 and 4, which become 0, 0.75 and 1.
  for (float& f : _fractions) f /= total;
  // A segment without length borrows the last real direction before it (the first real one
  // for those ahead of every real segment).
  for (std::size_t k = 0; k < segments; ++k)
    if (_directions[k] == Vector2::zero())
      _directions[k] = k < firstReal ? _directions[firstReal] : _directions[k - 1];

  _vertices.resize(2 * m);
  for (std::size_t i = 0; i < m; ++i) {
    Vector2 normal;
    float scale = 1.0f;
    // Both ends of a loop use the same joint between the last and first segments, so they meet at
    // one angle. Their fractions are still 0 and 1, so width and colour can differ at the seam.
    if (loop && (i == 0 || i == m - 1)) {
      Miter(_directions[segments - 1], _directions[0], normal, scale);
    } else if (i == 0) {
      normal = LeftOf(_directions[0]);
    } else if (i == m - 1) {
      normal = LeftOf(_directions[segments - 1]);
    } else {
      Miter(_directions[i - 1], _directions[i], normal, scale);
    }
    const float t = _fractions[i];
    const Vector3& p = at(i);
    const Vector2 offset = normal * (0.5f * WidthAt(style, t) * scale);
    const Color color = ColorAt(style, t);
    _vertices[2 * i] = {Vector2(p) - offset, color, {t, 0.0f}};
    _vertices[2 * i + 1] = {Vector2(p) + offset, color, {t, 1.0f}};
  }
  _indices.resize(6 * segments);
  for (std::size_t k = 0; k < segments; ++k) {
    // Even vertices lie on the right and odd ones on the left, so r0 to r0 + 3 are the two pairs
    // that bound this segment.
    const int r0 = static_cast<int>(2 * k);
    int* tri = &_indices[6 * k];
    tri[0] = r0;
    tri[1] = r0 + 2;
    tri[2] = r0 + 3;
    tri[3] = r0;
    tri[4] = r0 + 3;
    tri[5] = r0 + 1;
  }
  return true;
}

Bounds StripBounds(std::span<const Vector3> points, const StripStyle& style) {
  if (points.empty()) return {};
  Vector3 lo = points[0];
  Vector3 hi = points[0];
  for (const Vector3& p : points) {
    lo = Vector3::Min(lo, p);
    hi = Vector3::Max(hi, p);
  }
  // This start value covers a style without a curve. Absolute values are used because a negative
  // width swaps the sides but reaches just as far.
  float widest = std::abs(WidthAt(style, 0.0f));
  if (style.widthCurve)
    for (const Keyframe& k : style.widthCurve->keys())
      widest = std::max(widest, std::abs(k.value * style.widthMultiplier));
  // A mitre may reach further than half the width; the limit bounds it.
  const float reach = 0.5f * widest * kStripMiterLimit;
  // The vertices are offset only in x and y, so z needs no margin.
  const Vector3 grow{reach, reach, 0.0f};
  Bounds b;
  b.SetMinMax(lo - grow, hi + grow);
  return b;
}

}  // namespace alder
