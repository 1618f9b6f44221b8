/*
 * Exercises the Algorithm functions that draw random numbers, together with the density and parity
 * helpers. The draws come from one shared generator that the fixture seeds again before each test,
 * so tests do not depend on running order. Some tests check hard limits on each draw, others
 * collect many draws and compare counts, means or variances with theory. The statistical
 * tolerances are mostly four to five standard deviations wide, so changing a sample size means
 * working out its tolerance again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Utility/UtilAlgorithm.hpp"
#include "tests/support/framework/expect_error.hpp"

namespace {

using CorvidFramework::test::ThrowsExactly;
using CorvidFramework::Util::Algorithm;

constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kLongMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kLongMin = std::numeric_limits<std::int64_t>::min();

// Every test draws from a freshly seeded shared generator, so its draws are the same each run.
class UtilAlgorithmRandomTest : public ::testing::Test {
 protected:
  // Within a test, adding or removing a draw shifts all later ones, which can push a statistical
  // check over its tolerance.
  void SetUp() override { Algorithm::SetRandomSeed(20240611); }
};

struct Moments {
  double mean = 0;
  double variance = 0;
};

// Needs a count of at least 2, because the variance divides by count - 1. The draws are stored
// since the mean must be known before deviations can be summed.
template <class Draw>
Moments Sample(int count, Draw draw) {
  std::vector<double> values;
  values.reserve(static_cast<std::size_t>(count));
  double sum = 0;
  for (int i = 0; i < count; ++i) {
    values.push_back(draw());
    sum += values.back();
  }
  Moments moments;
  moments.mean = sum / count;
  for (const double v : values) moments.variance += (v - moments.mean) * (v - moments.mean);
  // Dividing by count - 1 corrects for using the mean of the sample itself: draws 1, 2, 3 have
  // squared deviations 1, 0, 1 and a variance of 2 / 2 = 1.
  moments.variance /= count - 1;
  return moments;
}

TEST_F(UtilAlgorithmRandomTest, EveryRangeFormRefusesBoundsThatAreNotAscending) {
  // The exception type is ArgumentNullException although no argument is null, and callers catching
  // by type depend on that. Equal bounds are refused by all three forms, even those whose upper
  // bound can be drawn.
  const char* text = "RandomRange : minValue is greater than or equal to maxValue";
  EXPECT_TRUE(
      ThrowsExactly<alder::ArgumentNullException>([] { Algorithm::RandomRange(3, 3); }, text));
  EXPECT_TRUE(
      ThrowsExactly<alder::ArgumentNullException>([] { Algorithm::RandomRange(5, 3); }, text));
  // The explicit 64-bit arguments select the long form; plain literals would call the int form
  // again.
  EXPECT_TRUE(ThrowsExactly<alder::ArgumentNullException>(
      [] { Algorithm::RandomRange(std::int64_t{7}, std::int64_t{7}); }, text));
  EXPECT_TRUE(
      ThrowsExactly<alder::ArgumentNullException>([] { Algorithm::RandomRange(2, 50, 50); }, text));
  EXPECT_TRUE(
      ThrowsExactly<alder::ArgumentNullException>([] { Algorithm::RandomRange(0, 50, 10); }, text));
}

TEST_F(UtilAlgorithmRandomTest, TwoBoundRangeExcludesItsUpperBound) {
  for (int i = 0; i < 100; ++i) ASSERT_EQ(Algorithm::RandomRange(3, 4), 3);

  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int value = Algorithm::RandomRange(-2, 3);
    ASSERT_GE(value, -2);
    ASSERT_LT(value, 3);
    seen.insert(value);
  }
  // The five values are -2 to 2. Each is expected about 400 times in 2000 draws, so a missing one
  // means it cannot be reached.
  EXPECT_EQ(seen.size(), 5u);
  for (int i = 0; i < 1000; ++i) {
    // The width of this range is 4294967295, which does not fit in a signed 32-bit int, so a plain
    // int subtraction would overflow.
    const int value = Algorithm::RandomRange(std::numeric_limits<std::int32_t>::min(), kIntMax);
    ASSERT_LT(value, kIntMax);
  }
}

TEST_F(UtilAlgorithmRandomTest, LongRangeIncludesBothBoundsAndNeverPassesThem) {
  int ones = 0;
  for (int i = 0; i < 10000; ++i) {
    const std::int64_t value = Algorithm::RandomRange(std::int64_t{0}, std::int64_t{1});
    ASSERT_TRUE(value == 0 || value == 1) << value;
    ones += static_cast<int>(value);
  }
  // For 10000 fair draws the standard deviation is 50, so 250 allows five of them.
  EXPECT_NEAR(ones, 5000, 250);

  // Ranges whose width is near the top of 64 bits are where a fraction times the width rounds
  // up to one past the top.
  struct Range {
    std::int64_t min;
    std::int64_t max;
  };
  const Range ranges[] = {{0, kLongMax - 1},    {-1, kLongMax - 1},       {kLongMax - 10, kLongMax},
                          {kLongMin, kLongMax}, {kLongMin, kLongMin + 2}, {-5, 5}};
  // A double holds 53 significant bits, so just below 2^63 neighbouring values lie 1024 apart and
  // an offset computed in floating point can land outside the range. The full range holds 2^64
  // values, a count that itself does not fit in 64 bits.
  for (const auto& range : ranges) {
    for (int i = 0; i < 20000; ++i) {
      const std::int64_t value = Algorithm::RandomRange(range.min, range.max);
      ASSERT_GE(value, range.min);
      ASSERT_LE(value, range.max);
    }
  }

  std::map<std::int64_t, int> counts;
  for (int i = 0; i < 30000; ++i)
    ++counts[Algorithm::RandomRange(std::int64_t{1}, std::int64_t{3})];
  // The size is checked first because a value that was never drawn has no entry, and the loop
  // below would not notice it.
  ASSERT_EQ(counts.size(), 3u);
  for (const auto& [value, count] : counts) EXPECT_NEAR(count, 10000, 400) << value;
}

TEST_F(UtilAlgorithmRandomTest, DigitRangeSpellsNumbersWithLeadingZeros) {
  for (int i = 0; i < 500; ++i) {
    const int value = Algorithm::RandomRange(2, 10, 99);
    ASSERT_GE(value, 10);
    ASSERT_LE(value, 99);
  }
  std::set<int> seen;
  // Short numbers are reachable through leading zeros: 007 gives 7 and 000 gives 0. With 1000
  // values and 20000 draws each is expected 20 times, so all should appear.
  for (int i = 0; i < 20000; ++i) seen.insert(Algorithm::RandomRange(3, 0, 999));
  EXPECT_EQ(seen.size(), 1000u);
  EXPECT_EQ(*seen.begin(), 0);
  // One digit can only spell 9 within [9, 10].
  for (int i = 0; i < 50; ++i) ASSERT_EQ(Algorithm::RandomRange(1, 9, 10), 9);
}

TEST_F(UtilAlgorithmRandomTest, DigitRangeThatHoldsNoSpelledNumberIsRefused) {
  struct Case {
    int length;
    int min;
    int max;
  };
  // Each of these would draw for ever.
  const Case cases[] = {{2, 100, 200}, {3, -10, -1}, {1, 10, 20}, {12, -5, -1}};
  // Two digits reach at most 99, one digit at most 9, and digits carry no sign, so negative ranges
  // are out of reach whatever the length. The bounds themselves ascend, which is why this is a
  // different exception from the one for bad bounds.
  for (const auto& c : cases) {
    EXPECT_TRUE(ThrowsExactly<alder::ArgumentOutOfRangeException>(
        [&] { Algorithm::RandomRange(c.length, c.min, c.max); },
        "RandomRange : no number of " + std::to_string(c.length) +
            " digits lies between minValue and maxValue"))
        << c.length << " " << c.min << " " << c.max;
  }
  // Length 0 leaves no digits to read as a number, so the failure concerns format, not range.
  EXPECT_TRUE(ThrowsExactly<alder::FormatException>([] { Algorithm::RandomRange(0, 0, 10); },
                                                    "Input string was not in a correct format."));
}

TEST_F(UtilAlgorithmRandomTest, TenDigitDrawsPastTheLargestIntOverflow) {
  int overflows = 0;
  for (int i = 0; i < 50; ++i) {
    // Both outcomes are legal for a draw, a value in range or an overflow, so the loop accepts
    // either and counts the second.
    try {
      const int value = Algorithm::RandomRange(10, 0, kIntMax);
      ASSERT_GE(value, 0);
    } catch (const alder::OverflowException& error) {
      EXPECT_STREQ(error.what(), "Value was either too large or too small for an Int32.");
      ++overflows;
    }
  }
  // About four draws in five spell a number past 2147483647.
  EXPECT_GT(overflows, 25);
}

TEST_F(UtilAlgorithmRandomTest, SeedingRepeatsTheSharedSequence) {
  Algorithm::SetRandomSeed(99);
  const double first = Algorithm::RandomDouble();
  const std::int64_t second = Algorithm::RandomRange(std::int64_t{0}, kLongMax);
  Algorithm::SetRandomSeed(99);
  // Exact equality is right for doubles here, because the same seed and the same order of calls
  // repeat the same bits. Mixing two kinds of draw shows that they share one sequence.
  EXPECT_EQ(Algorithm::RandomDouble(), first);
  EXPECT_EQ(Algorithm::RandomRange(std::int64_t{0}, kLongMax), second);
}

TEST_F(UtilAlgorithmRandomTest, RandomDoubleIsAUniformFraction) {
  const Moments moments = Sample(20000, [] {
    const double value = Algorithm::RandomDouble();
    // The ASSERT macros return without a value, so they cannot be used in a lambda that returns a
    // double.
    EXPECT_GE(value, 0.0);
    EXPECT_LT(value, 1.0);
    return value;
  });
  EXPECT_NEAR(moments.mean, 0.5, 0.01);
  // A uniform fraction has variance 1/12, about 0.0833.
  EXPECT_NEAR(moments.variance, 1.0 / 12.0, 0.003);
}

TEST_F(UtilAlgorithmRandomTest, AverageRandomStepsInTenThousandths) {
  std::set<long> steps;
  for (int i = 0; i < 20000; ++i) {
    const double value = Algorithm::AverageRandom(0.5, 0.6);
    const double scaled = value * 10000.0;
    // Scaling by 10000 must land on a whole number apart from rounding noise, since 0.5 and 0.6
    // become 5000 and 6000 steps.
    ASSERT_NEAR(scaled, std::round(scaled), 1e-6) << value;
    ASSERT_GE(value, 0.5);
    ASSERT_LE(value, 0.5999 + 1e-12);
    steps.insert(std::lround(scaled));
  }
  // The upper bound is excluded, leaving steps 5000 to 5999. Equal bounds, by contrast, are
  // accepted below and return that bound.
  EXPECT_EQ(steps.size(), 1000u);
  EXPECT_EQ(Algorithm::AverageRandom(1, 1), 1.0);
}

TEST_F(UtilAlgorithmRandomTest, AverageRandomScalesWideBoundsWithoutWrapping) {
  struct Range {
    double min;
    double max;
  };
  // Beyond ±214748.3647 the ten-thousandths no longer fit in 32 bits.
  const Range ranges[] = {{1e6, 1e6 + 1}, {-3e5, -2e5}, {-1e12, 1e12}};
  // In ten-thousandths -3e5 is -3e9, already below the smallest 32-bit int, and 1e12 is 1e16, past
  // the point where a double can hold each whole number.
  for (const auto& range : ranges) {
    for (int i = 0; i < 2000; ++i) {
      const double value = Algorithm::AverageRandom(range.min, range.max);
      ASSERT_GE(value, range.min);
      ASSERT_LT(value, range.max);
    }
  }
  EXPECT_TRUE(ThrowsExactly<alder::ArgumentOutOfRangeException>(
      [] { Algorithm::AverageRandom(2, 1); }, "'minValue' cannot be greater than maxValue."));
  // Each value is tried as the lower bound and, negated, as the upper one. A check of order alone
  // would not do: -infinity to 1 and 0 to infinity are in order, and NaN compares false with
  // everything.
  for (const double bad : {std::nan(""), 1e300, -std::numeric_limits<double>::infinity()}) {
    EXPECT_THROW(Algorithm::AverageRandom(bad, 1), alder::ArgumentOutOfRangeException) << bad;
    EXPECT_THROW(Algorithm::AverageRandom(0, -bad), alder::ArgumentOutOfRangeException) << bad;
  }
}

TEST_F(UtilAlgorithmRandomTest, NormalDistributionProbabilityIsTheLogNormalDensity) {
  // With x = 1 the logarithm equals the mean of 0, so the exponent vanishes and 1 / (x * sigma *
  // sqrt(2 * pi)) remains. The next cases divide that by x = e and by sigma = 2.
  EXPECT_NEAR(Algorithm::NormalDistributionProbability(1, 0, 1), 0.3989422804014327, 1e-12);
  EXPECT_NEAR(Algorithm::NormalDistributionProbability(std::exp(1.0), 1, 1),
              0.3989422804014327 / std::exp(1.0), 1e-12);
  EXPECT_NEAR(Algorithm::NormalDistributionProbability(1, 0, 2), 0.19947114020071635, 1e-12);
}

TEST_F(UtilAlgorithmRandomTest, RandomNormalDistributionFollowsTheNormalCurve) {
  struct Case {
    double miu;
    double sigma;
    double min;
    double max;
    double mean;
    double variance;
  };
  // The first three ranges reach at least five sigma to each side, so cutting the tails does not
  // visibly change mean or variance. For the last, the mean is the difference of the densities at
  // 1 and 3 over the probability between them: (0.2420 - 0.0044) / 0.1573 = 1.51.
  const Case cases[] = {
      {0, 1, -6, 6, 0, 1},  // a mean of 0 broke the density of logarithms
      {-3, 0.5, -6, 0, -3, 0.25},
      {5, 2, -5, 15, 5, 4},
      {0, 1, 1, 3, 1.5100, 0.1735},  // cut to [1, 3): the mean and spread of that tail
  };
  for (const auto& c : cases) {
    const Moments moments = Sample(
        20000, [&] { return Algorithm::RandomNormalDistribution(c.miu, c.sigma, c.min, c.max); });
    // The tolerance scales with sigma because the error of a sample mean does: sigma / sqrt(20000)
    // is about 0.007 sigma.
    EXPECT_NEAR(moments.mean, c.mean, 0.03 * c.sigma) << c.miu << " " << c.sigma;
    EXPECT_NEAR(moments.variance, c.variance, 0.05 * c.variance) << c.miu << " " << c.sigma;
  }
  for (int i = 0; i < 1000; ++i) {
    const double value = Algorithm::RandomNormalDistribution(0, 1, 1, 3);
    ASSERT_GE(value, 1.0);
    ASSERT_LT(value, 3.0);
  }
  // NaN compares false with 0 in either direction, so it is listed beside zero and negative values
  // to show that it is refused too.
  for (const double sigma : {0.0, -1.0, std::nan("")}) {
    EXPECT_TRUE(ThrowsExactly<alder::ArgumentOutOfRangeException>(
        [&] { Algorithm::RandomNormalDistribution(0, sigma, -1, 1); },
        "RandomNormalDistribution : sigma must be greater than 0"))
        << sigma;
  }
}

TEST_F(UtilAlgorithmRandomTest, OneOrMinusOneNeverGivesZero) {
  int plus = 0;
  for (int i = 0; i < 4000; ++i) {
    const int value = Algorithm::OneOrMinusOne();
    ASSERT_TRUE(value == 1 || value == -1) << value;
    plus += value == 1;
  }
  // The standard deviation for 4000 fair draws is about 32.
  EXPECT_NEAR(plus, 2000, 150);
}

TEST_F(UtilAlgorithmRandomTest, NextGaussHasTheAskedMeanAndDeviation) {
  // A deviation of 0 is accepted here, unlike sigma above, and returns the mean exactly.
  EXPECT_EQ(Algorithm::NextGauss(3.25, 0), 3.25);
  const Moments moments = Sample(20000, [] { return Algorithm::NextGauss(10, 2); });
  EXPECT_NEAR(moments.mean, 10, 0.06);
  EXPECT_NEAR(moments.variance, 4, 0.2);
}

TEST_F(UtilAlgorithmRandomTest, ParityTestsReadTheLowestBit) {
  struct Case {
    std::int64_t value;
    bool odd;
  };
  // In C++ -1 % 2 is -1, so comparing a remainder with 1 would call -1 even. The lowest bit is 1
  // for it and 0 for the smallest 64-bit value.
  const Case cases[] = {{0, false},  {1, true},         {-1, true},
                        {-2, false}, {kLongMin, false}, {kLongMax, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(Algorithm::IsOdd(c.value), c.odd) << c.value;
    EXPECT_EQ(Algorithm::IsEven(c.value), !c.odd) << c.value;
  }
}

}  // namespace
