/*
 * Checks Quaternion mainly by what it does to vectors, against reference rotations built here from
 * plain sines and cosines. Comparing rotated vectors matters because one rotation can have several
 * Euler triples and two quaternions of opposite sign. The Euler tests fix the order of the axes
 * first, and the round trip then relies on that order to turn angles into a quaternion and back.
 * The remaining tests cover interpolation, composition and the functions that build a rotation
 * from directions, including inputs with no direction at all.
 */
#include "engine/core/math/quaternion.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "tests/support/core/math_matchers.hpp"

namespace alder {
namespace {

using testing::SameRotation;
using testing::Vector3Near;

// The references are computed in double and narrowed at the end, so they add little error of their
// own to the float comparisons.
constexpr double kDeg = 3.14159265358979323846 / 180.0;

// Plain rotations about one axis, written out as matrices so the composition order can be
// checked without the quaternion code under test.
Vector3 AboutX(Vector3 v, double degrees) {
  // A positive angle turns y towards z: at 90 degrees (0, 1, 0) becomes (0, 0, 1).
  const double c = std::cos(degrees * kDeg), s = std::sin(degrees * kDeg);
  return {v.x, static_cast<float>(v.y * c - v.z * s), static_cast<float>(v.y * s + v.z * c)};
}
// A positive angle turns z towards x, so the minus sign sits on the x term of the new z. At 90
// degrees (0, 0, 1) becomes (1, 0, 0).
Vector3 AboutY(Vector3 v, double degrees) {
  const double c = std::cos(degrees * kDeg), s = std::sin(degrees * kDeg);
  return {static_cast<float>(v.x * c + v.z * s), v.y, static_cast<float>(-v.x * s + v.z * c)};
}
// A positive angle turns x towards y: at 90 degrees (1, 0, 0) becomes (0, 1, 0).
Vector3 AboutZ(Vector3 v, double degrees) {
  const double c = std::cos(degrees * kDeg), s = std::sin(degrees * kDeg);
  return {static_cast<float>(v.x * c - v.y * s), static_cast<float>(v.x * s + v.y * c), v.z};
}

// Builds the quaternion from its definition: the axis times the sine of half the angle, with the
// cosine as w. The axis must have unit length, as it is not normalised here; 90 degrees about up
// gives about (0, 0.7071, 0, 0.7071).
Quaternion HalfAngle(Vector3 axis, double degrees) {
  const auto s = static_cast<float>(std::sin(degrees * kDeg / 2.0));
  return {axis.x * s, axis.y * s, axis.z * s, static_cast<float>(std::cos(degrees * kDeg / 2.0))};
}

// The three axes are enough to pin down a rotation; the fourth probe has no zero component, so it
// mixes all the terms.
const Vector3 kProbes[] = {
    Vector3::right(), Vector3::up(), Vector3::forward(), {0.3f, -0.5f, 0.8f}};

TEST(QuaternionEuler, RotatesAboutZThenXThenY) {
  // Three different angles make a swapped axis or a wrong order show up as a different rotation.
  const float x = 30.0f, y = 45.0f, z = 60.0f;
  const Quaternion q = Quaternion::Euler(x, y, z);
  // The rightmost factor acts first, so this product turns about z, then x, then y, just like the
  // nested calls in the loop below.
  const Quaternion handBuilt = HalfAngle(Vector3::up(), y) * HalfAngle(Vector3::right(), x) *
                               HalfAngle(Vector3::forward(), z);
  EXPECT_THAT(q, SameRotation(handBuilt));
  EXPECT_THAT(Quaternion::Euler(Vector3(x, y, z)), SameRotation(q));
  for (const Vector3 v : kProbes)
    EXPECT_THAT(q * v, Vector3Near(AboutY(AboutX(AboutZ(v, z), x), y), 1e-5f));
}

TEST(QuaternionEuler, SingleAxesTurnTheWayTheEngineDoes) {
  EXPECT_THAT(Quaternion::Euler(0, 90, 0) * Vector3::forward(),
              Vector3Near(Vector3::right(), 1e-6f));
  EXPECT_THAT(Quaternion::Euler(90, 0, 0) * Vector3::forward(),
              Vector3Near(Vector3::down(), 1e-6f));
  EXPECT_THAT(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3Near(Vector3::up(), 1e-6f));
  const Quaternion q = Quaternion::Euler(90, 0, 0);
  // Half of 90 degrees is 45, where sine and cosine are equal, so x and w must match in value and
  // be positive.
  EXPECT_NEAR(q.x, std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-6f);
}

TEST(QuaternionEulerAngles, RoundTripsInTheRangeZeroTo360) {
  struct Case {
    Vector3 in;
    // The angles eulerAngles must give back, where they are unique.
    std::optional<Vector3> expected;
  };
  // Negative angles come back with 360 added, so -10 becomes 350. For an x of 120 the equivalent
  // triple has x = 180 - 120 = 60, while y and z each gain 180 to give 210 and 220.
  const Case cases[] = {
      {{0, 0, 0}, Vector3(0, 0, 0)},
      {{30, 45, 60}, Vector3(30, 45, 60)},
      {{10, 200, 300}, Vector3(10, 200, 300)},
      {{350, 10, 20}, Vector3(350, 10, 20)},
      {{-10, -20, -30}, Vector3(350, 340, 330)},
      {{0, 0, 180}, Vector3(0, 0, 180)},
      {{89, 30, 40}, Vector3(89, 30, 40)},
      {{271, 30, 40}, Vector3(271, 30, 40)},
      {{89.99f, 10, 10}, std::nullopt},  // just short of the pole
      {{0.01f, 0.01f, 0.01f}, Vector3(0.01f, 0.01f, 0.01f)},
      {{0, 359.99f, 0}, Vector3(0, 359.99f, 0)},
      {{120, 30, 40}, Vector3(60, 210, 220)},  // x past 90: the engine's equivalent triple
      // Gimbal lock: only the rotation is unique; z must come back 0.
      {{90, 30, 0}, Vector3(90, 30, 0)},
      {{90, 30, 40}, std::nullopt},
      {{-90, 10, 20}, std::nullopt},
      {{270, 45, 0}, Vector3(270, 45, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.in));
    const Quaternion q = Quaternion::Euler(c.in);
    const Vector3 e = q.eulerAngles();
    // The range is half-open: a full turn must come back as 0. A tiny negative angle is the risky
    // input, since adding 360 in float can round to exactly 360.
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.0f);
      EXPECT_LT(e[i], 360.0f);
    }
    const Quaternion back = Quaternion::Euler(e);
    // The rotation is compared through the probes, because the returned triple may differ from the
    // input and still be right.
    for (const Vector3 v : kProbes) EXPECT_THAT(back * v, Vector3Near(q * v, 2e-4f));
    if (c.expected) {
      EXPECT_THAT(e, Vector3Near(*c.expected, 2e-3f));
    }
    // At x = 90 a turn about z acts like an opposite turn about y, so {90, 30, 40} is the same
    // rotation as {90, 350, 0}. Putting the whole turn into y is what leaves z at exactly 0. The
    // 89.99 case is 0.01 degrees away from the pole and skips this check.
    if (std::fabs(std::fabs(Mathf::DeltaAngle(0.0f, c.in.x)) - 90.0f) < 1e-3f) {
      EXPECT_EQ(e.z, 0.0f);
    }
  }
}

TEST(QuaternionSlerp, FollowsTheArcTheShortWay) {
  // The two ends are 120 degrees apart, so halfway is 10 + 60 = 70 and a quarter of the way is 10
  // + 30 = 40.
  const Quaternion a = Quaternion::AngleAxis(10, Vector3::up());
  const Quaternion b = Quaternion::AngleAxis(130, Vector3::up());
  EXPECT_THAT(Quaternion::Slerp(a, b, 0.5f),
              SameRotation(Quaternion::AngleAxis(70, Vector3::up())));
  // A quarter of the way: normalised linear interpolation would give 37.8 degrees here, not 40.
  EXPECT_THAT(Quaternion::Slerp(a, b, 0.25f),
              SameRotation(Quaternion::AngleAxis(40, Vector3::up())));
  // Slerp clamps t to 1 and stops at b, while the unclamped form carries on along the arc: 10 +
  // 1.5 * 120 = 190.
  EXPECT_THAT(Quaternion::Slerp(a, b, 2.0f), SameRotation(b));
  EXPECT_THAT(Quaternion::SlerpUnclamped(a, b, 1.5f),
              SameRotation(Quaternion::AngleAxis(190, Vector3::up())));
  // Lerp is checked at the midpoint, where symmetry makes it agree with Slerp; at other fractions
  // the two differ.
  EXPECT_THAT(Quaternion::Lerp(a, b, 0.5f), SameRotation(Quaternion::AngleAxis(70, Vector3::up())));
  // -170 to 170 degrees about up: the short way passes through 180, not 0.
  const Quaternion across = Quaternion::Slerp(Quaternion::AngleAxis(-170, Vector3::up()),
                                              Quaternion::AngleAxis(170, Vector3::up()), 0.5f);
  EXPECT_THAT(across * Vector3::forward(), Vector3Near(Vector3::back(), 1e-5f));
  // Nearly equal rotations must not divide by a vanishing sine.
  const Quaternion near = Quaternion::AngleAxis(0.001f, Vector3::right());
  EXPECT_THAT(Quaternion::Slerp(Quaternion::identity(), near, 0.5f),
              SameRotation(Quaternion::AngleAxis(0.0005f, Vector3::right())));
}

TEST(QuaternionRotation, RotatesVectorsComposesAndInverts) {
  struct Case {
    Quaternion q;
    Vector3 in, out;
  };
  // The axes (1, 1, 0) and (1, 1, 1) are not unit length, so AngleAxis has to normalise them. A
  // half turn about the first swaps x and y, and a third of a turn about the second moves x to y,
  // y to z and z to x.
  const Case cases[] = {
      {Quaternion::AngleAxis(90, Vector3::up()), Vector3::forward(), Vector3::right()},
      {Quaternion::AngleAxis(90, Vector3::right()), Vector3::up(), Vector3::forward()},
      {Quaternion::AngleAxis(90, Vector3::forward()), Vector3::right(), Vector3::up()},
      {Quaternion::AngleAxis(180, {1, 1, 0}), Vector3::right(), Vector3::up()},
      {Quaternion::AngleAxis(120, {1, 1, 1}), Vector3::right(), Vector3::up()},
      {Quaternion::AngleAxis(45, Vector3::zero()), {1, 2, 3}, {1, 2, 3}},  // no axis: identity
  };
  for (const Case& c : cases) {
    EXPECT_THAT(c.q * c.in, Vector3Near(c.out, 1e-5f));
    EXPECT_THAT(Quaternion::Inverse(c.q) * c.out, Vector3Near(c.in, 1e-5f));
    EXPECT_THAT(c.q * Quaternion::Inverse(c.q), SameRotation(Quaternion::identity()));
  }
  // Composition applies the right-hand side first.
  const Quaternion yaw = Quaternion::AngleAxis(90, Vector3::up());
  // Pitch takes up to forward and yaw takes forward to right. In the other order yaw would leave
  // up alone and the result would be forward, so the expected right proves the order.
  const Quaternion pitch = Quaternion::AngleAxis(90, Vector3::right());
  EXPECT_THAT((yaw * pitch) * Vector3::up(), Vector3Near(yaw * (pitch * Vector3::up()), 1e-6f));
  EXPECT_THAT((yaw * pitch) * Vector3::up(), Vector3Near(Vector3::right(), 1e-6f));
  // The inverse is a true inverse for a quaternion that is not unit length.
  const Quaternion scaled(0.0f, 2.0f, 0.0f, 2.0f);
  // The squared length is 8, so the conjugate alone would give a product with w = 8; the inverse
  // must also divide by that 8.
  EXPECT_THAT(scaled * Quaternion::Inverse(scaled), SameRotation(Quaternion::identity()));
  EXPECT_EQ(Quaternion::Normalize(scaled),
            Quaternion(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)));
  // A zero quaternion has no length to divide by, so it falls back to the identity.
  EXPECT_EQ(Quaternion::Normalize({0, 0, 0, 0}), Quaternion::identity());
}

TEST(QuaternionEquality, ComparesByDotProductSoTheNegatedQuaternionDiffers) {
  const Quaternion q = Quaternion::Euler(10, 20, 30);
  const Quaternion negated(-q.x, -q.y, -q.z, -q.w);
  EXPECT_TRUE(q == Quaternion::Euler(10.01f, 20, 30));  // 0.01 degrees apart: dot exceeds 1 - 1e-6
  // Half a degree apart gives a dot product of cos(0.25 degrees), about 1 - 9.5e-6, which is below
  // the threshold.
  EXPECT_FALSE(q == Quaternion::Euler(10.5f, 20, 30));
  EXPECT_FALSE(q == negated);
  // Angle must ignore the sign that the equality operator sees, since both quaternions turn
  // vectors the same way.
  EXPECT_EQ(Quaternion::Angle(q, negated), 0.0f);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::AngleAxis(75, {1, 2, 3})),
              75.0f, 1e-3f);
  EXPECT_EQ(Quaternion(), Quaternion::identity());
}

TEST(QuaternionLookRotation, PointsForwardAndKeepsUpInThePlane) {
  struct Case {
    Vector3 forward, up;
  };
  // The rows include a forward that is not unit length and an up that is not perpendicular to
  // forward. None has up parallel to forward, because the expected up computed in the loop would
  // then vanish.
  const Case cases[] = {
      {Vector3::forward(), Vector3::up()},
      {Vector3::right(), Vector3::up()},
      {Vector3::back(), Vector3::up()},
      {{1, 2, -3}, Vector3::up()},
      {{0.2f, -0.1f, 1}, {1, 1, 0}},
      {Vector3::forward(), Vector3::right()},  // rolled: up becomes right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.forward));
    const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
    const Vector3 f = c.forward.normalized();
    EXPECT_THAT(q * Vector3::forward(), Vector3Near(f, 1e-5f));
    // Forward is met exactly, so just the part of up at right angles to it can survive; removing
    // the projection leaves that part.
    const Vector3 expectedUp = (c.up - Vector3::Project(c.up, f)).normalized();
    EXPECT_THAT(q * Vector3::up(), Vector3Near(expectedUp, 1e-5f));
  }
  // Leaving out the up argument must behave like passing the world up.
  EXPECT_THAT(Quaternion::LookRotation(Vector3::forward()), SameRotation(Quaternion::identity()));
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
  // Up parallel to forward: still faces forward.
  EXPECT_THAT(Quaternion::LookRotation(Vector3::up()) * Vector3::forward(),
              Vector3Near(Vector3::up(), 1e-5f));
}

TEST(QuaternionFromToRotation, TurnsOneDirectionOntoTheOther) {
  struct Case {
    Vector3 from, to;
    // Expected turn in degrees. A 0 means the angle is not checked, either because there is no
    // turn or because the row gives no worked-out value.
    float angle;
  };
  // For opposite directions the cross product is zero and many axes are equally valid, so the test
  // asks for a half turn that lands on the target and leaves the axis open.
  const Case cases[] = {
      {Vector3::right(), Vector3::up(), 90.0f},
      {{1, 2, 3}, {-2, 0.5f, 4}, 0.0f},
      {{2, 0, 0}, {5, 0, 0}, 0.0f},
      {Vector3::up(), Vector3::down(), 180.0f},
      {Vector3::right(), Vector3::left(), 180.0f},
      {{1, 1, 1}, {-1, -1, -1}, 180.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.from) + " -> " + ::testing::PrintToString(c.to));
    const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
    // The inputs have various lengths, such as 2 and 5, and none of that may leak into the length
    // of the quaternion.
    EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    EXPECT_THAT(q * c.from.normalized(), Vector3Near(c.to.normalized(), 1e-5f));
    if (c.angle != 0.0f) {
      EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), q), c.angle, 1e-2f);
    }
  }
  EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero(), Vector3::up()), Quaternion::identity());
}

// The target is 90 degrees away, so a step of 30 gets a third of the way and a step of 120 stops
// at the target. Starting on the target leaves an angle of 0, which must not turn into a division
// by zero.
TEST(QuaternionRotateTowards, StepsByAtMostTheGivenAngle) {
  const Quaternion to = Quaternion::AngleAxis(90, Vector3::up());
  EXPECT_THAT(Quaternion::RotateTowards(Quaternion::identity(), to, 30),
              SameRotation(Quaternion::AngleAxis(30, Vector3::up())));
  EXPECT_THAT(Quaternion::RotateTowards(Quaternion::identity(), to, 120), SameRotation(to));
  EXPECT_THAT(Quaternion::RotateTowards(to, to, 5), SameRotation(to));
}

}  // namespace
}  // namespace alder
