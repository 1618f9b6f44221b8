/*
 * Checks StrictNext, which draws an integer from 0 up to but not including a bound, and NextGauss,
 * which turns two uniform draws into one normally distributed value. The Gauss formula is checked
 * against a scripted source with known draws, then by its mean over a standard generator.
 */
#include "framework/Runtime/Extensions/BaseType/RandomExts.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <set>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "tests/support/framework/expect_error.hpp"

namespace {

using CorvidFramework::RandomExts;
using CorvidFramework::test::ThrowsExactly;

// Hands out the uniform draws a test chooses, in order.
class ScriptedRandom {
 public:
  explicit ScriptedRandom(std::vector<double> draws) : _draws(std::move(draws)) {}
  // Running past the script makes at() throw, so a draw too many fails the test instead of reading
  // stray memory.
  double NextDouble() { return _draws.at(_next++); }
  std::size_t used() const { return _next; }

 private:
  std::vector<double> _draws;
  std::size_t _next = 0;
};

TEST(RandomExtsTest, StrictNextDrawsBelowTheBound) {
  // Being const, the generator cannot be advanced by the calls that receive it.
  const std::mt19937 unused;
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(RandomExts::StrictNext(unused, 1), 0);
    EXPECT_EQ(RandomExts::StrictNext(unused, 0), 0);
  }
  std::set<int> seen;
  // With four equally likely values, the chance of missing one in 400 draws is about 4 * 0.75^400,
  // which is negligible.
  for (int i = 0; i < 400; ++i) {
    const int draw = RandomExts::StrictNext(unused, 4);
    ASSERT_GE(draw, 0);
    ASSERT_LT(draw, 4);
    seen.insert(draw);
  }
  // Fresh seeds for every call: all four values turn up (a repeated seed would give one).
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_TRUE(ThrowsExactly<alder::ArgumentOutOfRangeException>(
      [&] { RandomExts::StrictNext(unused, -1); }, "'maxValue' must be greater than zero."));
}

TEST(RandomExtsTest, NextGaussIsBoxMullerOverTwoDraws) {
  struct Case {
    double u1;
    double u2;
  };
  const Case cases[] = {{0.0, 0.25}, {0.5, 0.75}, {0.9, 0.1}, {0.999999, 0.5}};
  for (const Case& c : cases) {
    ScriptedRandom random({c.u1, c.u2});
    // For u1 = 0.5 and u2 = 0.75 the root is about 1.1774 and the sine is 1, giving about 12.355.
    // For u1 = 0 the logarithm is 0 and the result is the mean, 10.
    const double expected = 10.0 + 2.0 * std::sqrt(-2.0 * std::log(1.0 - c.u1)) *
                                       std::sin(2.0 * std::numbers::pi * (1.0 - c.u2));
    EXPECT_DOUBLE_EQ(RandomExts::NextGauss(random, 10.0, 2.0), expected) << c.u1 << ", " << c.u2;
    EXPECT_EQ(random.used(), 2u);
  }
  // The largest u1 below 1 still gives a finite draw: the logarithm is of 1 - u1, never of 0.
  ScriptedRandom nearOne({std::nextafter(1.0, 0.0), 0.3});
  EXPECT_TRUE(std::isfinite(RandomExts::NextGauss(nearOne, 1.0, 1.0)));
}

TEST(RandomExtsTest, NextGaussTakesStandardGenerators) {
  std::mt19937_64 random(7);
  double sum = 0;
  constexpr int kDraws = 20000;
  for (int i = 0; i < kDraws; ++i) sum += RandomExts::NextGauss(random, 5.0, 1.0);
  // The mean of 20000 draws with deviation 1 has a standard error of about 0.007, so 0.05 is a
  // wide margin, and the fixed seed keeps the outcome repeatable.
  EXPECT_NEAR(sum / kDraws, 5.0, 0.05);
}

}  // namespace
