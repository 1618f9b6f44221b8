#include "framework/Runtime/Extensions/BaseType/DoubleExts.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/base/exceptions.hpp"
#include "tests/support/framework/expect_error.hpp"

namespace {

using CorvidFramework::DoubleExts;
using CorvidFramework::test::ThrowsExactly;

TEST(DoubleExtsTest, Digits8CutsTowardZero) {
  struct Case {
    double value;
    double cut;
  };
  const Case cases[] = {
      {1.123456789, 1.12345678},
      {-1.123456789, -1.12345678},
      {0.999999999, 0.99999999},
      {5e-9, 0},
      {0, 0},
      {90000000000.123456789, 90000000000.12345678},  // just inside the 64-bit product
  };
  for (const Case& c : cases)
    EXPECT_NEAR(DoubleExts::Digits8(c.value), c.cut, 1e-15 * (1 + std::fabs(c.cut))) << c.value;
}

// The product x * 1e8 leaves the 64-bit range from x = 9.2e10 on; the cut then has no digits
// left to remove, and the value must come back as it was rather than as a wrapped integer.
TEST(DoubleExtsTest, Digits8LeavesValuesWithoutEighthPlaceUnchanged) {
  const double inf = std::numeric_limits<double>::infinity();
  for (const double value :
       {93000000000.5, 1e11, -1e11, 1e300, -std::numeric_limits<double>::max(), inf, -inf}) {
    EXPECT_EQ(DoubleExts::Digits8(value), value) << value;
  }
  EXPECT_TRUE(std::isnan(DoubleExts::Digits8(std::nan(""))));
}

TEST(DoubleExtsTest, ToDecimalTakesTheShortDigitsThenRoundsToEven) {
  EXPECT_EQ(DoubleExts::ToDecimal(2.345).ToString(), "2.345");
  // The decimal is exactly 2.345, so the midpoint goes to the even neighbour.
  EXPECT_EQ(DoubleExts::ToDecimal(2.345, 2).ToString(), "2.34");
  EXPECT_EQ(DoubleExts::ToDecimal(2.355, 2).ToString(), "2.36");
  EXPECT_EQ(DoubleExts::ToDecimal(0.1f).ToString(), "0.1");
  EXPECT_EQ(DoubleExts::ToDecimal(1.005f, 2).ToString(), "1.00");
  EXPECT_EQ(DoubleExts::ToDecimal(1.0f / 3, 3).ToString(), "0.333");

  EXPECT_TRUE(ThrowsExactly<alder::OverflowException>(
      [] { DoubleExts::ToDecimal(1e29); },
      "Value was either too large or too small for a Decimal."));
  EXPECT_TRUE(ThrowsExactly<alder::ArgumentOutOfRangeException>(
      [] { DoubleExts::ToDecimal(1.5, 29); },
      "Decimal can only round to between 0 and 28 digits of precision."));
}

}  // namespace
