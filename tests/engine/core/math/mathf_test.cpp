/*
 * Checks the scalar helpers of Mathf, from comparison and rounding through angles and
 * interpolation to damping and noise. Much of it runs tables of inputs with expected results, and
 * exact comparison is used where the result is exact in binary. The damping tests differ in that
 * they carry state: the caller owns the velocity, SmoothDamp updates it by reference, and each
 * frame must be given the value and velocity left by the one before.
 */
#include "engine/core/math/mathf.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

namespace alder {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(MathfApproximately, UsesRelativeToleranceWithAnEpsilonFloor) {
  struct Case {
    float a, b;
    bool expected;
  };
  // The tolerance grows with the larger magnitude, at about one millionth of it: at 1e6 a gap of
  // 0.5 passes and 2 does not. Around zero the floor lies between 7 and 9 times Epsilon. Infinity
  // does not match itself, as the difference of two infinities is NaN and comparisons with NaN are
  // false.
  const Case cases[] = {
      {1.0f, 1.0000001f, true},
      {1.0f, 1.00001f, false},
      {0.0f, 0.0f, true},
      {0.0f, Mathf::Epsilon * 7.0f, true},
      {0.0f, Mathf::Epsilon * 9.0f, false},
      {0.0f, 1e-30f, false},  // the floor is tiny: near zero, tolerance is absolute and minute
      {1e6f, 1e6f + 0.5f, true},
      {1e6f, 1e6f + 2.0f, false},
      {-1.0f, 1.0f, false},
      {kNaN, kNaN, false},
      {Mathf::Infinity, Mathf::Infinity, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    // Swapping the arguments must not change the answer.
    EXPECT_EQ(Mathf::Approximately(c.b, c.a), c.expected) << c.b << " vs " << c.a;
  }
}

TEST(MathfRounding, RoundsHalvesToEvenAndConvertsOutOfRangeToIntMin) {
  struct Case {
    float in;
    float round;
    int roundToInt, floorToInt, ceilToInt;
  };
  // Halves go to the even neighbour: 0.5 to 0, 1.5 to 2, 2.5 to 2. The value 8388609 is 2^23 + 1,
  // where floats have no fraction bits; rounding by adding 0.5 would move it to 8388610.
  const Case cases[] = {
      {0.5f, 0.0f, 0, 0, 1},      {1.5f, 2.0f, 2, 1, 2},
      {2.5f, 2.0f, 2, 2, 3},      {-0.5f, 0.0f, 0, -1, 0},
      {-1.5f, -2.0f, -2, -2, -1}, {-2.5f, -2.0f, -2, -3, -2},
      {2.4f, 2.0f, 2, 2, 3},      {2.6f, 3.0f, 3, 2, 3},
      {-2.6f, -3.0f, -3, -3, -2}, {8388609.0f, 8388609.0f, 8388609, 8388609, 8388609},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Mathf::Round(c.in), c.round) << c.in;
    EXPECT_EQ(Mathf::RoundToInt(c.in), c.roundToInt) << c.in;
    EXPECT_EQ(Mathf::FloorToInt(c.in), c.floorToInt) << c.in;
    EXPECT_EQ(Mathf::CeilToInt(c.in), c.ceilToInt) << c.in;
  }
  // A plain cast from float to int is undefined for values that do not fit, such as 3e9 or NaN, so
  // a fixed result is required here.
  for (const float bad : {3e9f, -3e9f, kNaN, Mathf::Infinity}) {
    EXPECT_EQ(Mathf::RoundToInt(bad), INT_MIN) << bad;
    EXPECT_EQ(Mathf::FloorToInt(bad), INT_MIN) << bad;
  }
}

TEST(MathfWrapping, RepeatAndPingPongHandleNegativeTime) {
  struct Case {
    float t, length, repeat, pingPong;
  };
  // Repeat stays in [0, length), so -1 with length 3 gives 2 and 3 gives 0. PingPong folds a
  // period of twice the length: 4 gives 3 - |4 - 3| = 2, and -1 wraps to 5 and gives 3 - |5 - 3| =
  // 1.
  const Case cases[] = {
      {0.0f, 3.0f, 0.0f, 0.0f},  {1.0f, 3.0f, 1.0f, 1.0f},  {3.0f, 3.0f, 0.0f, 3.0f},
      {4.0f, 3.0f, 1.0f, 2.0f},  {6.0f, 3.0f, 0.0f, 0.0f},  {7.5f, 3.0f, 1.5f, 1.5f},
      {-1.0f, 3.0f, 2.0f, 1.0f}, {-3.0f, 3.0f, 0.0f, 3.0f}, {-4.0f, 3.0f, 2.0f, 2.0f},
      {-0.5f, 1.0f, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(Mathf::Repeat(c.t, c.length), c.repeat) << c.t;
    EXPECT_FLOAT_EQ(Mathf::PingPong(c.t, c.length), c.pingPong) << c.t;
  }
}

TEST(MathfAngles, TakeTheShortWayRound) {
  struct Case {
    float current, target, delta;
  };
  // Whole turns drop out, and the result lies above -180 and up to 180: exactly half a turn stays
  // positive, while 181 becomes -179.
  const Case cases[] = {
      {0.0f, 90.0f, 90.0f},      {350.0f, 10.0f, 20.0f},  {10.0f, 350.0f, -20.0f},
      {0.0f, 180.0f, 180.0f},    {0.0f, 181.0f, -179.0f}, {-720.0f, 30.0f, 30.0f},
      {1080.0f, -90.0f, -90.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, 1e-3f)
        << c.current << " -> " << c.target;
  }
  // The result is start plus a fraction of the short difference and is not wrapped back: 350 + 20
  // * 0.5 = 360. The fraction 2 is clamped to 1, giving 370.
  EXPECT_NEAR(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f, 1e-3f);
  EXPECT_NEAR(Mathf::LerpAngle(350.0f, 10.0f, 2.0f), 370.0f, 1e-3f);
  EXPECT_NEAR(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f, 1e-3f);
  // A step larger than the remaining 20 degrees returns the target as given, 10 and not 370.
  EXPECT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 50.0f), 10.0f);
}

TEST(MathfInterpolation, ClampsWhereTheEngineDoes) {
  EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 1.5f), 4.0f);
  EXPECT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);
  EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 5.0f), 1.0f);
  // An empty range would mean dividing by zero; the answer is 0.
  EXPECT_EQ(Mathf::InverseLerp(2.0f, 2.0f, 5.0f), 0.0f);
  // 3 * 0.25^2 - 2 * 0.25^3 = 0.15625, times the range of 10.
  EXPECT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.25f), 1.5625f);
  EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
  EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 30.0f), 10.0f);
  // Zero of either sign counts as positive, so the result is never 0.
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-2.0f), -1.0f);
}

TEST(MathfMinMax, OverListsGiveZeroWhenEmptyAndIntsStayInts) {
  EXPECT_EQ(Mathf::Min({3.0f, -1.5f, 2.0f}), -1.5f);
  EXPECT_EQ(Mathf::Max({3, 7, -2}), 7);
  // An empty list has no first element to start from, so the result is 0.
  EXPECT_EQ(Mathf::Min(std::span<const float>()), 0.0f);
  EXPECT_EQ(Mathf::Max(std::span<const int>()), 0);
  const std::vector<float> values = {4.0f, 9.0f, 1.0f};
  EXPECT_EQ(Mathf::Max(values), 9.0f);
  // Mixed int/float arguments choose the float overload, as the engine's language would.
  static_assert(std::is_same_v<decltype(Mathf::Clamp(0.5f, 0, 1)), float>);
  static_assert(std::is_same_v<decltype(Mathf::Clamp(5, 0, 3)), int>);
  EXPECT_EQ(Mathf::Clamp(1.5f, 0, 1), 1.0f);
}

TEST(MathfPowerOfTwo, FollowsTheBitPattern) {
  struct Case {
    int value;
    bool isPower;
    int next, closest;
  };
  // Zero counts as a power of two and is its own next and closest. Ties go up: 6 is 2 away from
  // both 4 and 8 and gives 8, while 5 is nearer to 4.
  const Case cases[] = {
      {0, true, 0, 0},     {1, true, 1, 1},           {2, true, 2, 2},
      {3, false, 4, 4},    {5, false, 8, 4},          {6, false, 8, 8},
      {12, false, 16, 16}, {1000, false, 1024, 1024}, {1024, true, 1024, 1024},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Mathf::IsPowerOfTwo(c.value), c.isPower) << c.value;
    EXPECT_EQ(Mathf::NextPowerOfTwo(c.value), c.next) << c.value;
    EXPECT_EQ(Mathf::ClosestPowerOfTwo(c.value), c.closest) << c.value;
  }
}

TEST(MathfColorSpace, GammaAndLinearAreInverseAndMatchSrgb) {
  EXPECT_NEAR(Mathf::GammaToLinearSpace(0.5f), 0.214041f, 1e-5f);
  EXPECT_NEAR(Mathf::LinearToGammaSpace(0.214041f), 0.5f, 1e-5f);
  // The step is 1/16, exact in binary, so the loop picks up no rounding error and does reach 1.0.
  for (float v = 0.0f; v <= 1.0f; v += 0.0625f) {
    EXPECT_NEAR(Mathf::LinearToGammaSpace(Mathf::GammaToLinearSpace(v)), v, 1e-5f) << v;
  }
}

TEST(MathfLog, WithBase) {
  EXPECT_FLOAT_EQ(Mathf::Log(8.0f, 2.0f), 3.0f);
  // With one argument the logarithm is the natural one.
  EXPECT_FLOAT_EQ(Mathf::Log(std::exp(2.0f)), 2.0f);
  EXPECT_FLOAT_EQ(Mathf::Log10(1000.0f), 3.0f);
}

// SmoothDamp: each row is one damping run; the value must approach the goal monotonically,
// never cross it, and end within tolerance.
struct DampCase {
  // An infinite maxSpeed means no speed limit.
  float start, goal, smoothTime, maxSpeed, deltaTime;
  int frames;
  float startVelocity = 0.0f;
};

TEST(MathfSmoothDamp, ConvergesWithoutOvershoot) {
  const DampCase cases[] = {
      {0.0f, 10.0f, 0.3f, Mathf::Infinity, 1.0f / 60.0f, 240},
      {10.0f, -5.0f, 1.0f, Mathf::Infinity, 1.0f / 30.0f, 600},
      {0.0f, 1.0f, 0.1f, Mathf::Infinity, 0.5f, 20},   // a huge step relative to smoothTime
      {0.0f, 100.0f, 0.5f, 20.0f, 1.0f / 60.0f, 900},  // speed-limited
      {5.0f, 5.0f, 0.2f, Mathf::Infinity, 1.0f / 60.0f, 10},
      {0.0f, 3.0f, 0.0f, Mathf::Infinity, 1.0f / 60.0f, 10},  // smoothTime clamps to 0.0001
      {0.0f, 1.0f, 0.3f, Mathf::Infinity, 1.0f / 60.0f, 300,
       50.0f},  // arrives fast: must stop on the goal
      {0.0f, -1.0f, 0.3f, Mathf::Infinity, 1.0f / 60.0f, 300, -50.0f},
  };
  for (const DampCase& c : cases) {
    // Both live across the frames of a row; resetting velocity inside the loop would restart the
    // motion each frame.
    float value = c.start;
    float velocity = c.startVelocity;
    float previousDistance = std::fabs(c.goal - c.start);
    for (int i = 0; i < c.frames; ++i) {
      const float before = value;
      value = Mathf::SmoothDamp(value, c.goal, velocity, c.smoothTime, c.maxSpeed, c.deltaTime);
      ASSERT_TRUE(std::isfinite(value) && std::isfinite(velocity)) << "frame " << i;
      const float distance = std::fabs(c.goal - value);
      // The slack absorbs rounding once the value has settled near the goal.
      ASSERT_LE(distance, previousDistance + 1e-5f) << "moved away at frame " << i;
      // The product turns negative once the value lies on the other side of the goal from the
      // start. When start equals goal it is 0, and the distance check alone guards that row.
      ASSERT_GE((c.goal - c.start) * (c.goal - value), 0.0f) << "overshot at frame " << i;
      // At a limit of 20 and 1/60 s a frame may move at most about 0.333, plus 0.1% for rounding.
      // Rows that begin with a velocity are left out.
      if (c.maxSpeed != Mathf::Infinity && c.startVelocity == 0.0f) {
        ASSERT_LE(std::fabs(value - before), c.maxSpeed * c.deltaTime * 1.001f)
            << "too fast at frame " << i;
      }
      previousDistance = distance;
    }
    EXPECT_NEAR(value, c.goal, 1e-3f) << c.start << " -> " << c.goal;
  }
}

TEST(MathfSmoothDamp, FirstStepMatchesTheSpringFormula) {
  // omega = 2, x = 0.2, decay = 1 / (1 + 0.2 + 0.48 * 0.04 + 0.235 * 0.008).
  const float decay = 1.0f / 1.22108f;
  float velocity = 0.0f;
  const float value = Mathf::SmoothDamp(0.0f, 10.0f, velocity, 1.0f, Mathf::Infinity, 0.1f);
  // The offset from the goal is -10 and the spring term is 2 * -10 * 0.1 = -2, so the value is 10
  // + (-10 - 2) * decay, about 0.173. The velocity is (0 - 2 * -2) * decay.
  EXPECT_NEAR(value, 10.0f - 12.0f * decay, 1e-5f);
  EXPECT_NEAR(velocity, 4.0f * decay, 1e-5f);
}

TEST(MathfSmoothDamp, ZeroDeltaTimeLeavesStateUntouchedWithoutNaN) {
  float velocity = 3.0f;
  // Working out a velocity by dividing by the time step would give 0 / 0 here, and a NaN left in
  // velocity would spoil all later frames.
  EXPECT_EQ(Mathf::SmoothDamp(1.0f, 10.0f, velocity, 0.5f, Mathf::Infinity, 0.0f), 1.0f);
  EXPECT_EQ(velocity, 3.0f);
  velocity = 0.0f;
  EXPECT_EQ(Mathf::SmoothDamp(5.0f, 5.0f, velocity, 0.5f, Mathf::Infinity, 0.0f), 5.0f);
  EXPECT_EQ(velocity, 0.0f);
}

TEST(MathfSmoothDamp, AngleGoesTheShortWay) {
  float velocity = 0.0f;
  float angle = 350.0f;
  for (int i = 0; i < 300; ++i)
    angle = Mathf::SmoothDampAngle(angle, 10.0f, velocity, 0.2f, Mathf::Infinity, 1.0f / 60.0f);
  // The goal is taken as 370, the nearest equivalent of 10, and the result is not wrapped back.
  EXPECT_NEAR(angle, 370.0f, 1e-2f);
}

TEST(MathfPerlinNoise, IsDeterministicSmoothAndRoughlyInUnitRange) {
  // The minimum starts high and the maximum low, so that samples pull them apart.
  float lo = 1.0f, hi = 0.0f, sum = 0.0f, sumSq = 0.0f;
  int n = 0;
  // Uneven steps keep the samples off whole coordinates, where the noise is a constant 0.5.
  for (float y = -20.0f; y < 20.0f; y += 0.37f) {
    for (float x = -20.0f; x < 20.0f; x += 0.29f) {
      const float v = Mathf::PerlinNoise(x, y);
      ASSERT_EQ(v, Mathf::PerlinNoise(x, y));
      ASSERT_NEAR(Mathf::PerlinNoise(x + 0.001f, y), v, 0.01f) << x << "," << y;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      sum += v;
      sumSq += v * v;
      ++n;
    }
  }
  EXPECT_GE(lo, 0.0f);
  EXPECT_LE(hi, 1.0f);
  const float mean = sum / static_cast<float>(n);
  EXPECT_NEAR(mean, 0.5f, 0.05f);
  // This is the standard deviation, the root of the mean square less the squared mean. A constant
  // 0.5 would pass the range and mean checks but gives 0 here.
  EXPECT_GT(std::sqrt(sumSq / static_cast<float>(n) - mean * mean), 0.08f);  // not flat
  // Gradient noise vanishes at whole coordinates, leaving the midpoint, for negative and large
  // ones too.
  for (const float lattice : {0.0f, 1.0f, -3.0f, 117.0f})
    EXPECT_EQ(Mathf::PerlinNoise(lattice, 2.0f), 0.5f);
}

}  // namespace
}  // namespace alder
