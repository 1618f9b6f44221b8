// The 32 easing curves against a table computed independently in float32 (numpy), at their
// branch points and between them; the derivatives against central differences of the curves.
#include "framework/Runtime/Tween/Tweens/EasingFunctions.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace CorvidFramework::Core {
namespace {

// The three inputs go to ChangeFloat in the order s, e, v, and the result is held against
// expected.
struct Row {
  Ease ease;
  float s, e, v, expected;
};
// The included file supplies the initializer rows, so the table is fixed at compile time and its
// size can be checked in the test.
constexpr Row kTable[] = {
#include "tests/framework/Runtime/Tween/easing_table.inc"
};

// Distance in representable floats (both finite).
std::int64_t Ulps(float a, float b) {
  // Maps floats to integers so that neighbouring floats differ by 1. Negative floats grow in
  // magnitude as their bits count up, so they are mirrored: -0.0 has the bits INT32_MIN and maps
  // to 0, the same as +0.0, and the next float below maps to -1. Using 64 bits keeps the
  // subtraction from overflowing.
  auto key = [](float x) {
    const auto bits = static_cast<std::int64_t>(std::bit_cast<std::int32_t>(x));
    return bits < 0 ? std::int64_t{INT32_MIN} - bits : bits;
  };
  return std::llabs(key(a) - key(b));
}

TEST(EasingFunctions, EveryCurveMatchesTheFloat32TableWithinTwoUlps) {
  // Without this check, an empty or truncated table would let the loop pass having compared little
  // or nothing.
  ASSERT_GT(std::size(kTable), 1000u);
  for (const Row& row : kTable) {
    const float got = EasingFunctions::ChangeFloat(row.s, row.e, row.v, row.ease);
    EXPECT_LE(Ulps(got, row.expected), 2)
        << "ease " << static_cast<int>(row.ease) << " s " << row.s << " e " << row.e << " v "
        << row.v << ": " << got << " vs " << row.expected;
  }
}

TEST(EasingFunctions, EdgeValues) {
  struct Case {
    Ease ease;
    float s, e, v, expected;
  };
  // Compared exactly. Linear clamps v to 0..1, but EaseInQuad does not: at 1.5 it gives 10 * 2.25
  // = 22.5. EaseInExpo starts at 2^-10, not at 0. EaseOutBounce touches 1 at 1/2.75, then dips to
  // 0.765625 at 0.5.
  const Case cases[] = {
      {Ease::Linear, 0, 10, 1.5f, 10},
      {Ease::Linear, 0, 10, -0.5f, 0},
      {Ease::EaseInQuad, 0, 10, 1.5f, 22.5f},
      {Ease::EaseInElastic, 0, 1, 0, 0},
      {Ease::EaseInElastic, 0, 1, 1, 1},
      {Ease::EaseInExpo, 0, 1, 0, 0.0009765625f},
      {Ease::EaseOutBounce, 0, 1, 1.0f / 2.75f, 1},
      {Ease::EaseOutBounce, 0, 1, 0.5f, 0.765625f},
      {Ease::EaseOutBounce, 0, 1, 1, 1},
      {Ease::EaseInOutQuad, 0, 1, 0.5f, 0.5f},
      {Ease::Spring, 0, 1, 0, 0},
      {Ease::Spring, 0, 1, 1, 1},
      {Ease::Spring, 0, 1, 2, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EasingFunctions::ChangeFloat(c.s, c.e, c.v, c.ease), c.expected)
        << "ease " << static_cast<int>(c.ease) << " at " << c.v;
  // EaseOutBack overshoots between about 0.37 and 1, peaking near 1.1 at v = 0.58.
  EXPECT_LT(EasingFunctions::EaseOutBack(0, 1, 0.36f), 1.0f);
  // With the check at 0.36, this brackets the first crossing of the end value between 0.36 and
  // 0.38.
  EXPECT_GT(EasingFunctions::EaseOutBack(0, 1, 0.38f), 1.0f);
  EXPECT_NEAR(EasingFunctions::EaseOutBack(0, 1, 0.58f), 1.1f, 0.002f);
}

TEST(EasingFunctions, LookupsCoverExactlyTheEnumeration) {
  for (int i = 0; i < 32; ++i) {
    EXPECT_NE(EasingFunctions::GetEasingFunction(static_cast<Ease>(i)), nullptr) << i;
    EXPECT_NE(EasingFunctions::GetEasingFunctionDerivative(static_cast<Ease>(i)), nullptr) << i;
  }
  // The values just outside the range on both sides yield null, so a caller has to test the
  // pointer before calling through it.
  for (int i : {32, -1}) {
    EXPECT_EQ(EasingFunctions::GetEasingFunction(static_cast<Ease>(i)), nullptr) << i;
    EXPECT_EQ(EasingFunctions::GetEasingFunctionDerivative(static_cast<Ease>(i)), nullptr) << i;
  }
  EXPECT_EQ(EasingFunctions::GetEasingFunction(Ease::Spring), &EasingFunctions::Spring);
  // Without a curve the value moves linearly, clamped.
  EXPECT_EQ(EasingFunctions::ChangeFloat(0, 10, 0.5f, static_cast<Ease>(99)), 5.0f);
}

TEST(EasingFunctions, VectorsAreEasedPerComponent) {
  // Each component runs from its own start to its own end. EaseInQuad at 0.5 covers a quarter of
  // the way: 0 + 10/4 = 2.5, 1 + 2/4 = 1.5, 2 - 4/4 = 1.
  const alder::Vector3 v3 = EasingFunctions::ChangeVector(
      alder::Vector3{0, 1, 2}, alder::Vector3{10, 3, -2}, 0.5f, Ease::EaseInQuad);
  EXPECT_EQ(v3.x, 2.5f);
  EXPECT_EQ(v3.y, 1.5f);
  EXPECT_EQ(v3.z, 1.0f);
  const alder::Vector3 v2 = EasingFunctions::ChangeVector(
      alder::Vector2{0, 1}, alder::Vector2{4, 5}, 0.25f, Ease::Linear);
  EXPECT_EQ(v2.x, 1.0f);
  EXPECT_EQ(v2.y, 2.0f);
  EXPECT_EQ(v2.z, 0.0f) << "a two-component change has z = 0";
}

// The slope of a curve by central differences in double precision around the float point,
// against the InOut curves' doubled value w = 2v where the derivative is taken in w.
double NumericSlope(EasingFunctions::Function curve, float s, float e, float v, bool inW) {
  const float h = 1e-3f;
  // Divides by the spacing actually used, since v + h and v - h are rounded to float and need not
  // lie exactly 2h apart.
  const double slope = (static_cast<double>(curve(s, e, v + h)) - curve(s, e, v - h)) /
                       (static_cast<double>(v + h) - static_cast<double>(v - h));
  // As w moves twice as far as v, the slope in w is half the slope in v: 3 per unit of v is 1.5
  // per unit of w.
  return inW ? slope / 2.0 : slope;
}

TEST(EasingFunctions, DerivativesMatchTheirCurves) {
  struct Case {
    Ease ease;
    bool inW;  // the InOut derivatives are against w = 2v, EaseInOutSineD against v
  };
  // Every derivative is the slope of its curve (Spring and EaseInOutElastic once were not).
  const Case cases[] = {
      {Ease::EaseInQuad, false},      {Ease::EaseOutQuad, false},   {Ease::EaseInOutQuad, true},
      {Ease::EaseInCubic, false},     {Ease::EaseOutCubic, false},  {Ease::EaseInOutCubic, true},
      {Ease::EaseInQuart, false},     {Ease::EaseOutQuart, false},  {Ease::EaseInOutQuart, true},
      {Ease::EaseInQuint, false},     {Ease::EaseOutQuint, false},  {Ease::EaseInOutQuint, true},
      {Ease::EaseInSine, false},      {Ease::EaseOutSine, false},   {Ease::EaseInExpo, false},
      {Ease::EaseOutExpo, false},     {Ease::EaseInOutExpo, true},  {Ease::EaseInCirc, false},
      {Ease::EaseOutCirc, false},     {Ease::EaseInOutCirc, true},  {Ease::Linear, false},
      {Ease::Spring, false},          {Ease::EaseOutBounce, false}, {Ease::EaseInBack, false},
      {Ease::EaseOutBack, false},     {Ease::EaseInOutBack, true},  {Ease::EaseOutElastic, false},
      {Ease::EaseInOutElastic, true}, {Ease::EaseInOutSine, false}, {Ease::EaseInBounce, false},
      {Ease::EaseInOutBounce, true},  {Ease::EaseInElastic, false},
  };
  // Kept away from 0, 0.5 and 1, where a difference taken across both sides could mix two branches
  // of a curve.
  const float points[] = {0.07f, 0.21f, 0.33f, 0.45f, 0.55f, 0.62f, 0.78f, 0.86f, 0.93f};
  for (const Case& c : cases) {
    const auto curve = EasingFunctions::GetEasingFunction(c.ease);
    const auto derivative = EasingFunctions::GetEasingFunctionDerivative(c.ease);
    for (const float v : points) {
      const double numeric = NumericSlope(curve, 0.0f, 2.0f, v, c.inW);
      const double exact = derivative(0.0f, 2.0f, v);
      // The tolerance is 1% of the slope, but at least 0.01: a slope of 8 may be off by 0.08, a
      // slope of 0.2 by 0.01. This leaves room for the error of the numeric estimate.
      EXPECT_NEAR(exact, numeric, 1e-2 * std::max(1.0, std::fabs(numeric)))
          << "ease " << static_cast<int>(c.ease) << " at v = " << v;
    }
  }
}

// Spring clamps v to 0..1 and stays constant beyond, as EdgeValues shows at v = 2, so the slope
// out there has to be exactly 0.
TEST(EasingFunctions, SpringIsFlatWhereItIsClamped) {
  EXPECT_EQ(EasingFunctions::SpringD(0, 1, -0.5f), 0.0f);
  EXPECT_EQ(EasingFunctions::SpringD(0, 1, 1.5f), 0.0f);
}

}  // namespace
}  // namespace CorvidFramework::Core
