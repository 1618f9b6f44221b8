/*
 * Checks the two, three and four component vectors: comparison, conversion, indexing, text output,
 * lengths, angles and motion. Comparing whole vectors with EXPECT_EQ goes through their own
 * tolerant equality, which accepts differences below about 1e-5, so checks that need an exact
 * value compare a single component. The damping test is the one that carries state, feeding
 * position and velocity from each frame into the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/math/quaternion.hpp"
#include "engine/core/math/vector2.hpp"
#include "engine/core/math/vector3.hpp"
#include "engine/core/math/vector4.hpp"
#include "tests/support/core/math_matchers.hpp"

namespace alder {
namespace {

using testing::Vector3Near;

TEST(VectorEquality, HoldsBelowTheSquaredDistanceThreshold) {
  // 9e-6 squared is 8.1e-11, under 9.99999944e-11; 1.1e-5 squared is over it.
  EXPECT_TRUE(Vector3(9e-6f, 0.0f, 0.0f) == Vector3::zero());
  EXPECT_FALSE(Vector3(1.1e-5f, 0.0f, 0.0f) == Vector3::zero());
  // The squares are summed before comparing: two components give 7.2e-11, which is still under the
  // limit, and a third pushes it over.
  EXPECT_TRUE(Vector3(6e-6f, 6e-6f, 0.0f) == Vector3::zero());
  EXPECT_FALSE(Vector3(6e-6f, 6e-6f, 6e-6f) == Vector3::zero());  // 1.08e-10 in total
  EXPECT_TRUE(Vector2(9e-6f, 0.0f) == Vector2::zero());
  EXPECT_TRUE(Vector2(1.1e-5f, 0.0f) != Vector2::zero());
  // The w component counts towards the distance like the others.
  EXPECT_TRUE(Vector4(0.0f, 0.0f, 0.0f, 9e-6f) == Vector4::zero());
  EXPECT_FALSE(Vector4(0.0f, 0.0f, 0.0f, 1.1e-5f) == Vector4::zero());
}

TEST(VectorConversion, AddsZOrDropsItLikeTheEngine) {
  // These declarations compile only while the conversions are implicit.
  const Vector3 fromTwo = Vector2(1.0f, 2.0f);
  EXPECT_EQ(fromTwo.z, 0.0f);
  const Vector2 fromThree = Vector3(1.0f, 2.0f, 3.0f);
  EXPECT_EQ(fromThree.x, 1.0f);
  EXPECT_EQ(fromThree.y, 2.0f);
  const Vector4 fromThreeToFour = Vector3(1.0f, 2.0f, 3.0f);
  // A w of 0 makes the converted vector a direction: multiplied by a matrix it would not pick up
  // the translation.
  EXPECT_EQ(fromThreeToFour.w, 0.0f);
  const Vector3 fromFour = Vector4(1.0f, 2.0f, 3.0f, 4.0f);
  // The w component is dropped without dividing by it, so z stays 3 and does not become 0.75.
  EXPECT_EQ(fromFour.z, 3.0f);
}

TEST(VectorIndexer, ReadsWritesAndRejectsBadIndices) {
  Vector3 v(1.0f, 2.0f, 3.0f);
  // The indexer must return a reference, so that the write reaches the y field.
  v[1] = 7.0f;
  EXPECT_EQ(v.y, 7.0f);
  EXPECT_EQ(v[2], 3.0f);
  try {
    (void)v[3];
    FAIL() << "no throw";
  } catch (const IndexOutOfRangeException& e) {
    EXPECT_STREQ(e.what(), "Invalid Vector3 index!");
  }
  EXPECT_THROW((void)Vector2()[-1], IndexOutOfRangeException);
  EXPECT_THROW((void)Vector4()[4], IndexOutOfRangeException);
}

TEST(VectorToString, PrintsTwoDecimalsAsTheEngineFormatsThem) {
  struct Case {
    Vector3 v;
    const char* text;
  };
  // -0.001 rounds to zero and must lose its minus sign. Large values are written out in full, with
  // no exponent or grouping.
  const Case cases[] = {
      {{1.0f, 2.0f, 3.0f}, "(1.00, 2.00, 3.00)"},
      // Rounded from the float's 7 significant digits, halves away from zero: 2.675f (really
      // 2.67499995) prints 2.68.
      {{0.125f, -0.125f, 2.675f}, "(0.13, -0.13, 2.68)"},
      {{-0.001f, 1e6f, -12.345f}, "(0.00, 1000000.00, -12.35)"},
      {{std::numeric_limits<float>::quiet_NaN(), Mathf::Infinity, Mathf::NegativeInfinity},
       "(NaN, Infinity, -Infinity)"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.v.ToString(), c.text);
  EXPECT_EQ(Vector2(1.5f, -2.25f).ToString(), "(1.50, -2.25)");
  EXPECT_EQ(Vector4(1.0f, 2.0f, 3.0f, 4.0f).ToString(), "(1.00, 2.00, 3.00, 4.00)");
}

TEST(VectorLength, NormalizesAndTreatsTinyVectorsAsZero) {
  EXPECT_EQ(Vector3(3.0f, 4.0f, 0.0f).magnitude(), 5.0f);
  EXPECT_EQ(Vector3(3.0f, 4.0f, 0.0f).normalized(), Vector3(0.6f, 0.8f, 0.0f));
  // A length of 1e-6 is treated as zero; plain division would give an x of 1.
  EXPECT_EQ(Vector3(1e-6f, 0.0f, 0.0f).normalized().x, 0.0f);
  Vector2 v(0.0f, -2.0f);
  v.Normalize();
  EXPECT_EQ(v.y, -1.0f);
  EXPECT_EQ(Vector4(0.0f, 0.0f, 0.0f, 4.0f).normalized().w, 1.0f);
  // The length of 5 is cut to 2 by scaling with 2 / 5, so 3 becomes 1.2 and 4 becomes 1.6. A
  // vector already within the limit comes back as it was.
  EXPECT_EQ(Vector3::ClampMagnitude({3.0f, 4.0f, 0.0f}, 2.0f), Vector3(1.2f, 1.6f, 0.0f));
  EXPECT_EQ(Vector3::ClampMagnitude({3.0f, 4.0f, 0.0f}, 10.0f), Vector3(3.0f, 4.0f, 0.0f));
  EXPECT_EQ(Vector2::ClampMagnitude({0.0f, 4.0f}, 1.0f), Vector2(0.0f, 1.0f));
}

TEST(VectorAngle, UnsignedAndSigned) {
  EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::right(), Vector3::up()), 90.0f);
  EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::right(), Vector3::left()), 180.0f);
  // A zero vector has no direction, so the angle is 0, not NaN.
  EXPECT_EQ(Vector3::Angle(Vector3::zero(), Vector3::up()), 0.0f);
  // The expected value is atan(0.01) in degrees. Angles this small show up the lost digits of an
  // arc cosine, whose input is then almost 1.
  EXPECT_NEAR(Vector3::Angle({1.0f, 0.0f, 0.0f}, {1.0f, 0.01f, 0.0f}), 0.572939f, 1e-3f);
  EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::right(), Vector2::up()), 90.0f);
  EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::up(), Vector2::right()), -90.0f);
  // The sign agrees with the direction AngleAxis turns about the same axis.
  const Vector3 axis = Vector3(0.3f, 1.0f, -0.2f).normalized();
  // The cross product makes this perpendicular to the axis. Otherwise the angle between the two
  // vectors would be smaller than the turn about the axis.
  const Vector3 from = Vector3::Cross(axis, Vector3::forward()).normalized();
  // A half turn is left out because 180 and -180 give the same vector and the sign would be
  // arbitrary.
  for (const float degrees : {-170.0f, -90.0f, -10.0f, 10.0f, 45.0f, 135.0f}) {
    const Vector3 to = Quaternion::AngleAxis(degrees, axis) * from;
    EXPECT_NEAR(Vector3::SignedAngle(from, to, axis), degrees, 1e-2f) << degrees;
  }
}

TEST(VectorMotion, MoveTowardsProjectReflectPerpendicular) {
  EXPECT_EQ(Vector3::MoveTowards(Vector3::zero(), {10.0f, 0.0f, 0.0f}, 3.0f),
            Vector3(3.0f, 0.0f, 0.0f));
  EXPECT_EQ(Vector3::MoveTowards(Vector3::zero(), {10.0f, 0.0f, 0.0f}, 30.0f),
            Vector3(10.0f, 0.0f, 0.0f));
  // A negative step moves away from the target.
  EXPECT_EQ(Vector3::MoveTowards(Vector3::zero(), {10.0f, 0.0f, 0.0f}, -3.0f),
            Vector3(-3.0f, 0.0f, 0.0f));
  // Start and target coincide, so there is no direction to normalise and the point must stay put.
  EXPECT_EQ(Vector2::MoveTowards({1.0f, 1.0f}, {1.0f, 1.0f}, 5.0f), Vector2(1.0f, 1.0f));
  EXPECT_EQ(Vector4::MoveTowards(Vector4::zero(), {0.0f, 0.0f, 0.0f, 8.0f}, 2.0f),
            Vector4(0.0f, 0.0f, 0.0f, 2.0f));
  EXPECT_EQ(Vector3::Project({1.0f, 2.0f, 3.0f}, {0.0f, 5.0f, 0.0f}), Vector3(0.0f, 2.0f, 0.0f));
  // Projecting onto a zero vector would divide by its squared length, so zero is returned.
  EXPECT_EQ(Vector3::Project({1.0f, 2.0f, 3.0f}, Vector3::zero()), Vector3::zero());
  // The part along the normal changes sign and the rest is kept.
  EXPECT_EQ(Vector3::Reflect({1.0f, -1.0f, 0.0f}, Vector3::up()), Vector3(1.0f, 1.0f, 0.0f));
  EXPECT_EQ(Vector2::Reflect({1.0f, -1.0f}, Vector2::up()), Vector2(1.0f, 1.0f));
  // Turns the vector a quarter turn counterclockwise: (x, y) becomes (-y, x).
  EXPECT_EQ(Vector2::Perpendicular({2.0f, 1.0f}), Vector2(-1.0f, 2.0f));
  EXPECT_EQ(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
  // Lerp clamps t to 1 and stops at the end point, while the unclamped form goes twice as far.
  EXPECT_EQ(Vector3::Lerp(Vector3::zero(), Vector3::one(), 2.0f), Vector3::one());
  EXPECT_EQ(Vector3::LerpUnclamped(Vector3::zero(), Vector3::one(), 2.0f),
            Vector3(2.0f, 2.0f, 2.0f));
  EXPECT_EQ(Vector2(2.0f, 3.0f) * Vector2(4.0f, 5.0f), Vector2(8.0f, 15.0f));
  EXPECT_EQ(Vector3::Scale({1.0f, 2.0f, 3.0f}, {2.0f, 2.0f, -1.0f}), Vector3(2.0f, 4.0f, -3.0f));
  EXPECT_EQ(Vector3::Min({1.0f, 5.0f, -2.0f}, {3.0f, 0.0f, -1.0f}), Vector3(1.0f, 0.0f, -2.0f));
  EXPECT_EQ(Vector3::Max({1.0f, 5.0f, -2.0f}, {3.0f, 0.0f, -1.0f}), Vector3(3.0f, 5.0f, -1.0f));
}

TEST(VectorSmoothDamp, ReachesTheGoalAlongTheLineWithoutOvershoot) {
  struct Case {
    Vector3 start, goal, startVelocity;
    float maxSpeed;
  };
  // The second case is about 8.7 units long at a top speed of 2, so it needs over 4 seconds of the
  // 20 simulated. The third starts at speed 40 with the goal 1 unit away, which would carry it
  // past the goal unless the damping stops it there.
  const Case cases[] = {
      {Vector3::zero(), {3.0f, 4.0f, 0.0f}, Vector3::zero(), Mathf::Infinity},
      {{1.0f, 1.0f, 1.0f}, {-4.0f, 2.0f, 8.0f}, Vector3::zero(), 2.0f},
      {Vector3::zero(), {1.0f, 0.0f, 0.0f}, {40.0f, 0.0f, 0.0f}, Mathf::Infinity},
  };
  const float dt = 1.0f / 60.0f;
  for (const Case& c : cases) {
    Vector3 position = c.start;
    Vector3 velocity = c.startVelocity;
    const Vector3 travel = c.goal - c.start;
    for (int i = 0; i < 1200; ++i) {
      const Vector3 before = position;
      // The call updates the velocity as well, and the next frame needs that value to continue the
      // motion smoothly.
      position = Vector3::SmoothDamp(position, c.goal, velocity, 0.25f, c.maxSpeed, dt);
      // The remaining way points along the travel direction until the goal is passed, when the dot
      // product turns negative. The small allowance covers rounding, and ASSERT stops at the first
      // bad frame.
      ASSERT_GE(Vector3::Dot(travel, c.goal - position), -1e-5f) << "overshot at frame " << i;
      if (c.maxSpeed != Mathf::Infinity) {
        // At a top speed of 2 a frame may cover 2 / 60, about 0.033 units; the factor leaves 0.1
        // percent for rounding.
        ASSERT_LE(Vector3::Distance(before, position), c.maxSpeed * dt * 1.001f);
      }
    }
    EXPECT_THAT(position, Vector3Near(c.goal, 1e-3f));
  }
  Vector2 velocity2;
  Vector2 position2;
  // 600 frames are 10 seconds, more than 30 times the smoothing time of 0.3, so the position has
  // settled by the end.
  for (int i = 0; i < 600; ++i)
    position2 = Vector2::SmoothDamp(position2, {2.0f, -1.0f}, velocity2, 0.3f, Mathf::Infinity, dt);
  EXPECT_EQ(position2, Vector2(2.0f, -1.0f));
}

}  // namespace
}  // namespace alder
