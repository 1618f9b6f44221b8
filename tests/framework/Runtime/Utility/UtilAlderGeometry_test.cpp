// Util::Alder's geometry: ellipse tests at their boundary, random points inside discs and
// between radii, angles and their signs, the approximate comparison, per-component clamps and
// halves-to-even rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Utility/UtilAlder.hpp"
#include "framework/Runtime/Utility/UtilAlgorithm.hpp"
#include "tests/support/framework/expect_error.hpp"

namespace CorvidFramework::test {
namespace {

using alder::Vector2;
using alder::Vector3;
using Util::Alder;

TEST(UtilAlderGeometryTest, EllipseContainmentIsStrictInEachPlane) {
  struct Case {
    Vector3 point;
    bool xy, xz, yz;
  };
  // Centre (1, 1, 1), radii 2 (first axis) and 1 (second axis).
  const Case cases[] = {
      {{1, 1, 1}, true, true, true},
      {{3, 1, 1}, false, false, true},  // x at the first radius: on the XY and XZ ellipses
      {{1, 2, 1}, false, true, true},   // y at XY's second radius, half YZ's first
      {{1, 3, 1}, false, true, false},  // y at YZ's first radius
      {{1, 1, 2}, true, false, false},  // z at the second radius of XZ and YZ
      {{2.9f, 1, 1}, true, true, true},
      {{1, 1.99f, 1}, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.point.x << "," << c.point.y << "," << c.point.z);
    EXPECT_EQ(Alder::IsPointContainedInEllipseXY(c.point, {1, 1, 1}, 2, 1), c.xy);
    EXPECT_EQ(Alder::IsPointContainedInEllipseXZ(c.point, {1, 1, 1}, 2, 1), c.xz);
    EXPECT_EQ(Alder::IsPointContainedInEllipseYZ(c.point, {1, 1, 1}, 2, 1), c.yz);
  }
}

TEST(UtilAlderGeometryTest, RandomPointsStayInTheirDiscAndBall) {
  Util::Algorithm::SetRandomSeed(11);
  const Vector2 c2(5, -3);
  const Vector3 c3(1, 2, 3);
  float farthest = 0;
  for (int i = 0; i < 2000; ++i) {
    const float d2 = (Alder::GetRandomPointInCircle(c2, 2.0f) - c2).magnitude();
    const float d3 = (Alder::GetRandomPointInSphere(c3, 2.0f) - c3).magnitude();
    ASSERT_LE(d2, 2.0f + 1e-5f);
    ASSERT_LE(d3, 2.0f + 1e-5f);
    farthest = std::fmax(farthest, std::fmax(d2, d3));
  }
  EXPECT_GT(farthest, 1.9f);  // the whole disc is reached, not a smaller one
  for (float radius : {0.0f, -1.0f}) {
    EXPECT_EQ(Alder::GetRandomPointInCircle(c2, radius), c2);
    EXPECT_EQ(Alder::GetRandomPointInSphere(c3, radius), c3);
  }
}

TEST(UtilAlderGeometryTest, RingPointsLieBetweenTheRadiiForEverySeed) {
  struct Case {
    float mini, max;
    float low, high;  // the distances the point must lie between
  };
  const Case cases[] = {
      {2.0f, 3.0f, 2.0f, 3.0f},
      {1.0f, 1.0f, 1.0f, 1.0f},
      {-1.0f, 0.5f, 0.0f, 0.5f},  // a negative inner radius counts as 0
      {3.0f, 1.0f, 3.0f, 3.0f},   // an outer radius below the inner one counts as the inner one
  };
  const Vector2 c2(5, -3);
  const Vector3 c3(1, 2, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.mini << ".." << c.max);
    float nearest = std::numeric_limits<float>::max();
    float farthest = 0;
    for (int seed = 0; seed < 300; ++seed) {
      Util::Algorithm::SetRandomSeed(seed);
      for (int i = 0; i < 5; ++i) {
        const float d2 = (Alder::GetRandomPointInCircle(c2, c.mini, c.max) - c2).magnitude();
        const float d3 = (Alder::GetRandomPointInSphere(c3, c.mini, c.max) - c3).magnitude();
        ASSERT_GE(d2, c.low - 1e-5f) << "seed " << seed;
        ASSERT_LE(d2, c.high + 1e-5f) << "seed " << seed;
        ASSERT_GE(d3, c.low - 1e-5f) << "seed " << seed;
        ASSERT_LE(d3, c.high + 1e-5f) << "seed " << seed;
        nearest = std::fmin(nearest, std::fmin(d2, d3));
        farthest = std::fmax(farthest, std::fmax(d2, d3));
      }
    }
    // The draws spread over the whole ring.
    EXPECT_LT(nearest, c.low + 0.02f * (c.high - c.low) + 1e-5f);
    EXPECT_GT(farthest, c.high - 0.02f * (c.high - c.low) - 1e-5f);
  }
}

TEST(UtilAlderGeometryTest, RandomPointsRepeatWithTheSeed) {
  Util::Algorithm::SetRandomSeed(7);
  const Vector2 a = Alder::GetRandomPointInCircle({0, 0}, 1, 2);
  const Vector3 b = Alder::GetRandomPointInSphere({0, 0, 0}, 4);
  Util::Algorithm::SetRandomSeed(7);
  EXPECT_EQ(Alder::GetRandomPointInCircle({0, 0}, 1, 2), a);
  EXPECT_EQ(Alder::GetRandomPointInSphere({0, 0, 0}, 4), b);
}

TEST(UtilAlderGeometryTest, AnglesAndVectors) {
  struct AngleCase {
    float degrees;
    Vector2 direction;
  };
  const AngleCase directions[] = {
      {0, {1, 0}},  {90, {0, 1}}, {180, {-1, 0}}, {-90, {0, -1}}, {45, {0.70710677f, 0.70710677f}},
      {450, {0, 1}}};
  for (const AngleCase& c : directions) {
    const Vector2 v = Alder::AngleToVector2D(c.degrees);
    EXPECT_NEAR(v.x, c.direction.x, 1e-6f) << c.degrees;
    EXPECT_NEAR(v.y, c.direction.y, 1e-6f) << c.degrees;
    EXPECT_NEAR(v.magnitude(), 1.0f, 1e-6f) << c.degrees;
  }

  struct Case {
    Vector2 lhs, rhs;
    float angle;
  };
  const Case cases[] = {
      {{1, 0}, {0, 1}, -90},  // counter-clockwise from lhs: negative
      {{0, 1}, {1, 0}, 90},   {{1, 0}, {1, 0}, 0},         {{1, 0}, {-3, 0}, 180},
      {{2, 2}, {0, -5}, 135}, {{1, 0}, {0, 0}, 0},          // a zero vector
      {{0, 0}, {0, 0}, 0},    {{1e-8f, 0}, {0, 1e-8f}, 0},  // lengths whose product is below 1e-15
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Alder::VectorAngle(c.lhs, c.rhs), c.angle, 1e-3f)
        << c.lhs.x << "," << c.lhs.y << " to " << c.rhs.x << "," << c.rhs.y;
  }
}

TEST(UtilAlderGeometryTest, ApproximatelyScalesWithTheLargerMagnitude) {
  struct Case {
    float source, target;
    bool equal;
  };
  const Case cases[] = {
      {1, 1.0000005f, true},
      {1, 1.00001f, false},
      {1000000, 1000000.5f, true},
      {1000000, 1000002, false},
      {0, 0, true},
      {0, 1e-44f, true},  // below eight times the engine's float epsilon
      {0, 1e-37f, false},
      {-1, 1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Alder::Approximately(c.source, c.target), c.equal) << c.source << " " << c.target;
}

TEST(UtilAlderGeometryTest, ClampIsPerComponentAndMinWinsBelowIt) {
  const Vector3 min(0, 0, 0);
  const Vector3 max(1, 2, 3);
  EXPECT_EQ(Alder::Clamp(Vector3(-1, 1, 5), min, max), Vector3(0, 1, 3));
  EXPECT_EQ(Alder::Clamp(Vector3(-1, 1, 5), 0, 0, 0, 1, 2, 3), Vector3(0, 1, 3));
  EXPECT_EQ(Alder::Clamp(Vector2(7, -7), Vector2(0, 0), Vector2(1, 1)), Vector2(1, 0));
  EXPECT_EQ(Alder::Clamp(Vector2(7, -7), 0, 0, 1, 1), Vector2(1, 0));

  // Minimum 5 above maximum 1: values below 5 give 5; every other value gives 1.
  struct Case {
    float value, expected;
  };
  for (const Case c : {Case{4, 5}, Case{0, 5}, Case{5, 1}, Case{9, 1}}) {
    EXPECT_EQ(Alder::Clamp(Vector3(c.value, c.value, c.value), 5, 5, 5, 1, 1, 1).y, c.expected)
        << c.value;
    EXPECT_EQ(Alder::Clamp(Vector2(c.value, c.value), Vector2(5, 5), Vector2(1, 1)).x, c.expected)
        << c.value;
  }
}

TEST(UtilAlderGeometryTest, RoundGoesToTheEvenNeighbourInDoublePrecision) {
  struct Case {
    float value;
    int decimals;
    float expected;
  };
  const Case cases[] = {
      {0.5f, 0, 0},
      {1.5f, 0, 2},
      {2.5f, 0, 2},
      {-2.5f, 0, -2},
      {0.125f, 2, 0.12f},
      {0.375f, 2, 0.38f},
      {1.23456f, 3, 1.235f},
      // 2.675f is 2.67499995... as a float: no half at all.
      {2.675f, 2, 2.67f},
      {123.456f, 15, 123.456f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Alder::Round(Vector3(c.value, -c.value, 0), c.decimals),
              Vector3(c.expected, -c.expected, 0))
        << c.value << " to " << c.decimals;
    EXPECT_EQ(Alder::Round(Vector2(c.value, c.value), c.decimals).x, c.expected);
  }
  for (int decimals : {-1, 16}) {
    EXPECT_TRUE(ThrowsExactly<alder::ArgumentOutOfRangeException>(
        [&] { Alder::Round(Vector3(1, 1, 1), decimals); },
        "Rounding digits must be between 0 and 15, inclusive."));
    EXPECT_TRUE(ThrowsExactly<alder::ArgumentOutOfRangeException>(
        [&] { Alder::Round(Vector2(1, 1), decimals); },
        "Rounding digits must be between 0 and 15, inclusive."));
  }
}

}  // namespace
}  // namespace CorvidFramework::test
