// Util::Alder's debug drawing: circles as debug lines, ellipses as gizmo lines.
#include <algorithm>
#include <cmath>

#include "engine/core/log/debug.hpp"
#include "engine/render/gizmos.hpp"
#include "framework/Runtime/Utility/UtilAlder.hpp"

namespace CorvidFramework::Util {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

enum class Plane { XY, XZ, YZ };

// `center` moved by (a, b) along the plane's two axes; the third coordinate stays.
alder::Vector3 InPlane(Plane plane, const alder::Vector3& center, float a, float b) {
  switch (plane) {
    case Plane::XY:
      return {center.x + a, center.y + b, center.z};
    case Plane::XZ:
      return {center.x + a, center.y, center.z + b};
    case Plane::YZ:
      break;
  }
  return {center.x, center.y + a, center.z + b};
}

// One line from the point at angle i x step to the point at (i + 1) x step, for each segment.
void DrawCircle(Plane plane, const alder::Vector3& position, float radius, int segments,
                const alder::Color& color) {
  if (radius <= 0.0f || segments < 1) return;
  const float step = 360.0f / static_cast<float>(segments);
  const auto pointAt = [&](int i) {
    const float t = static_cast<float>(i) * step * kDegreesToRadians;
    return InPlane(plane, position, radius * std::cos(t), radius * std::sin(t));
  };
  alder::Vector3 from = pointAt(0);
  for (int i = 0; i < segments; ++i) {
    const alder::Vector3 to = pointAt(i + 1);
    alder::Debug::DrawLine(from, to, color);
    from = to;
  }
}

// n points at angles i / n x 360 degrees, (X sin t, Y cos t) about the centre; lines join each
// point to the next and the last back to the first.
void DrawEllipse(Plane plane, const alder::Vector3& center, float xScale, float yScale,
                 int ellipseSegment) {
  if (ellipseSegment < 1) return;
  const float x = std::max(xScale, 0.0f);
  const float y = std::max(yScale, 0.0f);
  const auto pointAt = [&](int i) {
    const float t =
        static_cast<float>(i) / static_cast<float>(ellipseSegment) * 360.0f * kDegreesToRadians;
    return InPlane(plane, center, x * std::sin(t), y * std::cos(t));
  };
  const alder::Vector3 first = pointAt(0);
  alder::Vector3 previous = first;
  for (int i = 1; i < ellipseSegment; ++i) {
    const alder::Vector3 point = pointAt(i);
    alder::Gizmos::DrawLine(previous, point);
    previous = point;
  }
  alder::Gizmos::DrawLine(previous, first);
}

}  // namespace

void Alder::DrawCircleXY(const alder::Vector3& position, float radius, int segments,
                         const alder::Color& color) {
  DrawCircle(Plane::XY, position, radius, segments, color);
}

void Alder::DrawCircleXZ(const alder::Vector3& position, float radius, int segments,
                         const alder::Color& color) {
  DrawCircle(Plane::XZ, position, radius, segments, color);
}

void Alder::DrawCircleYZ(const alder::Vector3& position, float radius, int segments,
                         const alder::Color& color) {
  DrawCircle(Plane::YZ, position, radius, segments, color);
}

void Alder::DrawEllipseXY(const alder::Vector3& center, float xScale, float yScale,
                          int ellipseSegment) {
  DrawEllipse(Plane::XY, center, xScale, yScale, ellipseSegment);
}

void Alder::DrawEllipseXZ(const alder::Vector3& center, float xScale, float yScale,
                          int ellipseSegment) {
  DrawEllipse(Plane::XZ, center, xScale, yScale, ellipseSegment);
}

void Alder::DrawEllipseYZ(const alder::Vector3& center, float xScale, float yScale,
                          int ellipseSegment) {
  DrawEllipse(Plane::YZ, center, xScale, yScale, ellipseSegment);
}

void Alder::DrawString(std::string_view, const alder::Vector3&, const alder::Color&, int, int) {}

}  // namespace CorvidFramework::Util
