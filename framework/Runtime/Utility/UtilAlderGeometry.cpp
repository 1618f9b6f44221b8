// Util::Alder's ellipse tests, random points and vector helpers.
#include <algorithm>
#include <cmath>

#include "engine/core/math/mathf.hpp"
#include "framework/Runtime/Utility/Internal/DigitRounding.hpp"
#include "framework/Runtime/Utility/UtilAlder.hpp"
#include "framework/Runtime/Utility/UtilAlgorithmRandom.hpp"

namespace CorvidFramework::Util {

namespace {

// Supplies plane geometry tests, random points and component-wise vector arithmetic. The random
// functions build on each other: UnitDraw takes a number from the shared generator, RangeDraw
// stretches it to an interval, and the unit disc, sphere and direction helpers turn such draws
// into points that the public functions scale and move to the centre. The ellipse tests, clamps
// and roundings each reduce to one scalar helper applied per axis. Apart from the generator, no
// state is kept between calls.
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kTwoPi = 6.28318548f;

// Sums the squared offsets, each over its squared radius, and compares with 1. With radii 4 and 2,
// an offset of (3, 0) gives 9/16 and is inside, while (4, 0) gives exactly 1 and is not. A zero
// radius yields infinity or NaN, and both fail the comparison, so such an ellipse contains
// nothing.
bool InsideEllipse(float centerA, float pointA, float centerB, float pointB, float radiusA,
                   float radiusB) {
  const float da = centerA - pointA;
  const float db = centerB - pointB;
  return da * da / (radiusA * radiusA) + db * db / (radiusB * radiusB) < 1.0f;
}

// Uniform in [0, 1].
float UnitDraw() { return static_cast<float>(detail::AlgorithmRandom::RandomDouble()); }

// Uniform in [minValue, maxValue].
float RangeDraw(float minValue, float maxValue) {
  // Float rounding in the product and sum could land just above maxValue, so the result is capped.
  return std::min(minValue + (maxValue - minValue) * UnitDraw(), maxValue);
}

// Uniform over the unit disc: drawn in the square around it until it falls inside.
alder::Vector2 InsideUnitCircle() {
  for (;;) {
    const alder::Vector2 p(RangeDraw(-1.0f, 1.0f), RangeDraw(-1.0f, 1.0f));
    // About 79% of the square lies in the disc (pi/4), so a few tries normally suffice, but the
    // number of draws taken from the generator varies from call to call.
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

// The same rejection in a cube, where about 52% of the tries (pi/6) are kept.
alder::Vector3 InsideUnitSphere() {
  for (;;) {
    const alder::Vector3 p(RangeDraw(-1.0f, 1.0f), RangeDraw(-1.0f, 1.0f), RangeDraw(-1.0f, 1.0f));
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

alder::Vector2 OnUnitCircle() {
  const float angle = UnitDraw() * kTwoPi;
  return {std::cos(angle), std::sin(angle)};
}

// Uniform over the sphere: z uniform in [-1, 1] with a uniform longitude (Archimedes).
alder::Vector3 OnUnitSphere() {
  const float z = RangeDraw(-1.0f, 1.0f);
  const float angle = UnitDraw() * kTwoPi;
  // The radius of the circle at height z: z = 0.6 gives 0.8, and the poles give 0. The max keeps
  // the root's argument from being negative.
  const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {ring * std::cos(angle), ring * std::sin(angle), z};
}

// The ring forms' distance: m = max(miniRadius, 0), M = max(maxRadius, m), r uniform in [m, M].
float RingRadius(float miniRadius, float maxRadius) {
  const float m = std::max(miniRadius, 0.0f);
  // Raising the upper bound to m keeps the interval valid: radii 5 and 2 give [5, 5], so r is 5,
  // and radii -1 and 3 give [0, 3].
  const float M = std::max(maxRadius, m);
  return RangeDraw(m, M);
}

// The minimum is tested first, which decides the result when the bounds are crossed: with min 5
// and max 2, a value of 3 gives 5 and a value of 6 gives 2.
float ClampComponent(float value, float min, float max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

float RoundComponent(float value, int decimals) {
  // Widening to double is exact, and the rounded result becomes the nearest float again. With 0
  // decimals, 2.5 gives 2 and 3.5 gives 4.
  return static_cast<float>(Internal::RoundHalfToEven(static_cast<double>(value), decimals));
}

}  // namespace

bool Alder::IsPointContainedInEllipseXY(const alder::Vector3& point, const alder::Vector3& center,
                                        float radiusX, float radiusY) {
  return InsideEllipse(center.x, point.x, center.y, point.y, radiusX, radiusY);
}

bool Alder::IsPointContainedInEllipseXZ(const alder::Vector3& point, const alder::Vector3& center,
                                        float radiusX, float radiusY) {
  return InsideEllipse(center.x, point.x, center.z, point.z, radiusX, radiusY);
}

bool Alder::IsPointContainedInEllipseYZ(const alder::Vector3& point, const alder::Vector3& center,
                                        float radiusX, float radiusY) {
  return InsideEllipse(center.y, point.y, center.z, point.z, radiusX, radiusY);
}

alder::Vector2 Alder::GetRandomPointInCircle(const alder::Vector2& center, float radius) {
  const alder::Vector2 unit = InsideUnitCircle();
  // The unit point is drawn even for a radius of 0 or less, so the generator still advances
  // although the result is the centre.
  return center + unit * std::max(radius, 0.0f);
}

alder::Vector3 Alder::GetRandomPointInSphere(const alder::Vector3& center, float radius) {
  const alder::Vector3 unit = InsideUnitSphere();
  return center + unit * std::max(radius, 0.0f);
}

// A point of the disc times r would fall anywhere inside r, miniRadius no bound at all: the
// direction alone is drawn, so the distance is r.
alder::Vector2 Alder::GetRandomPointInCircle(const alder::Vector2& center, float miniRadius,
                                             float maxRadius) {
  const float r = RingRadius(miniRadius, maxRadius);
  // Uniform in distance, not in area: with radii 0 and 2, half of the points lie within 1 of the
  // centre, which is a quarter of the disc.
  return center + OnUnitCircle() * r;
}

alder::Vector3 Alder::GetRandomPointInSphere(const alder::Vector3& center, float miniRadius,
                                             float maxRadius) {
  const float r = RingRadius(miniRadius, maxRadius);
  return center + OnUnitSphere() * r;
}

alder::Vector2 Alder::AngleToVector2D(float angle) {
  const float radians = angle * kDegreesToRadians;
  return alder::Vector2(std::cos(radians), std::sin(radians)).normalized();
}

float Alder::VectorAngle(const alder::Vector2& lhs, const alder::Vector2& rhs) {
  const float angle = alder::Vector2::Angle(lhs, rhs);
  // Angle is unsigned, so the cross product supplies the sign. From (1, 0) to (0, 1) it is 1,
  // giving -90. Opposite vectors have a cross product of 0 and keep +180.
  return lhs.x * rhs.y - lhs.y * rhs.x > 0 ? -angle : angle;
}

bool Alder::Approximately(float sourceValue, float targetValue) {
  return alder::Mathf::Approximately(sourceValue, targetValue);
}

alder::Vector3 Alder::Clamp(const alder::Vector3& value, const alder::Vector3& min,
                            const alder::Vector3& max) {
  return Clamp(value, min.x, min.y, min.z, max.x, max.y, max.z);
}

alder::Vector2 Alder::Clamp(const alder::Vector2& value, const alder::Vector2& min,
                            const alder::Vector2& max) {
  return Clamp(value, min.x, min.y, max.x, max.y);
}

alder::Vector3 Alder::Clamp(const alder::Vector3& value, float minX, float minY, float minZ,
                            float maxX, float maxY, float maxZ) {
  return {ClampComponent(value.x, minX, maxX), ClampComponent(value.y, minY, maxY),
          ClampComponent(value.z, minZ, maxZ)};
}

alder::Vector2 Alder::Clamp(const alder::Vector2& value, float minX, float minY, float maxX,
                            float maxY) {
  return {ClampComponent(value.x, minX, maxX), ClampComponent(value.y, minY, maxY)};
}

alder::Vector3 Alder::Round(const alder::Vector3& value, int decimals) {
  return {RoundComponent(value.x, decimals), RoundComponent(value.y, decimals),
          RoundComponent(value.z, decimals)};
}

alder::Vector2 Alder::Round(const alder::Vector2& value, int decimals) {
  return {RoundComponent(value.x, decimals), RoundComponent(value.y, decimals)};
}

}  // namespace CorvidFramework::Util
