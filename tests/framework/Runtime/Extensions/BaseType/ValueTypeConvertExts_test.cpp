/*
 * Checks conversions between text, doubles, decimals and integers, and rounding to a number of
 * digits. A text that does not convert gives the caller's default, while a number that does not
 * fit an Int32 raises an OverflowException, and Round raises on a bad digit count or mode. Many
 * decimal results are compared through ToString, so that their scale counts as well as their
 * value.
 */
#include "framework/Runtime/Extensions/BaseType/ValueTypeConvertExts.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "engine/core/base/exceptions.hpp"
#include "tests/support/framework/expect_error.hpp"

namespace {

using CorvidFramework::Decimal;
using CorvidFramework::MidpointRounding;
using CorvidFramework::ValueTypeConvertExts;
using CorvidFramework::test::ThrowsExactly;

constexpr const char* kInt32Overflow = "Value was either too large or too small for an Int32.";

TEST(ValueTypeConvertExtsTest, TextsConvertOrGiveTheDefault) {
  struct Case {
    const char* text;
    int converted;
  };
  // The default, 99, marks the texts that do not convert: a fraction, an empty text, one more than
  // INT32_MAX and a number with a group separator. Surrounding spaces and a leading sign are
  // accepted.
  const Case cases[] = {{"12", 12}, {" -3 ", -3},       {"+0", 0},    {"12.5", 99},
                        {"", 99},   {"2147483648", 99}, {"1,000", 99}};
  for (const Case& c : cases)
    EXPECT_EQ(ValueTypeConvertExts::ToInt32(c.text, 99), c.converted) << c.text;

  // The pointer overloads treat null like a text that does not convert and give the default.
  const std::string* null = nullptr;
  EXPECT_EQ(ValueTypeConvertExts::ToInt32(null, 7), 7);
  EXPECT_EQ(ValueTypeConvertExts::ToInt64(null, 8), 8);
  EXPECT_EQ(ValueTypeConvertExts::ToDouble(null, 0.5), 0.5);
  EXPECT_EQ(ValueTypeConvertExts::ToDecimal(null, Decimal(3)), Decimal(3));
  const std::string twelve = "12";
  EXPECT_EQ(ValueTypeConvertExts::ToInt32(&twelve, 7), 12);

  EXPECT_EQ(ValueTypeConvertExts::ToInt64("9223372036854775807", 0), INT64_MAX);
  // This is one more than INT64_MAX; the default comes back, not a wrapped or clamped number.
  EXPECT_EQ(ValueTypeConvertExts::ToInt64("9223372036854775808", -1), -1);
  EXPECT_EQ(ValueTypeConvertExts::ToDouble("1.5e2", 0), 150.0);
  EXPECT_EQ(ValueTypeConvertExts::ToDouble("x", 2.5), 2.5);
  // The trailing zero survives, so the scale of the text is kept.
  EXPECT_EQ(ValueTypeConvertExts::ToDecimal("2.50", Decimal()).ToString(), "2.50");
  // Exponent notation is accepted for doubles but not for decimals, so the default of 1 comes
  // back.
  EXPECT_EQ(ValueTypeConvertExts::ToDecimal("1e5", Decimal(1)).ToString(), "1");
}

TEST(ValueTypeConvertExtsTest, DecimalTextsRoundMidpointsAwayFromZero) {
  EXPECT_EQ(ValueTypeConvertExts::ToDecimal("2.345", 2, Decimal()).ToString(), "2.35");
  // Away from zero means towards the larger magnitude: rounding midpoints upwards would give -2.34
  // here.
  EXPECT_EQ(ValueTypeConvertExts::ToDecimal("-2.345", 2, Decimal()).ToString(), "-2.35");
  // Two digits is an upper limit; a shorter fraction is not padded to 2.30.
  EXPECT_EQ(ValueTypeConvertExts::ToDecimal("2.3", 2, Decimal()).ToString(), "2.3");
  // The default is rounded as well.
  EXPECT_EQ(ValueTypeConvertExts::ToDecimal("x", 2, Decimal::Parse("1.005")).ToString(), "1.01");
}

TEST(ValueTypeConvertExtsTest, ToInt32TakesTheFloor) {
  // Truncation, which is what a plain cast does, would give -1 here. Only negative fractions tell
  // the two apart.
  EXPECT_EQ(ValueTypeConvertExts::ToInt32(-1.5), -2);
  EXPECT_EQ(ValueTypeConvertExts::ToInt32(2.9999), 2);
  // The limit applies to the floor and not to the input: 2147483647.9 is above INT32_MAX, yet its
  // floor still fits.
  EXPECT_EQ(ValueTypeConvertExts::ToInt32(2147483647.9), 2147483647);
  // INT32_MIN is spelled as a subtraction because 2147483648 does not fit an int before the minus
  // sign is applied.
  EXPECT_EQ(ValueTypeConvertExts::ToInt32(-2147483648.0), -2147483647 - 1);
  EXPECT_EQ(ValueTypeConvertExts::ToInt32(Decimal::Parse("-1.5")), -2);
  EXPECT_EQ(ValueTypeConvertExts::ToInt32(Decimal::Parse("7.9")), 7);
}

// A double past the 32-bit range has no integer to give; it must raise the decimal form's
// overflow error rather than convert with undefined behaviour.
TEST(ValueTypeConvertExtsTest, ToInt32OverflowsLikeItsDecimalTwin) {
  const double inf = std::numeric_limits<double>::infinity();
  // The floor of -2147483648.5 is -2147483649, one below the minimum. NaN compares false with
  // every bound, so a check that only asks whether the value is too small or too large would let
  // it through.
  for (const double value : {2147483648.0, -2147483648.5, 1e300, inf, -inf, std::nan("")}) {
    EXPECT_TRUE(ThrowsExactly<alder::OverflowException>(
        [&] { ValueTypeConvertExts::ToInt32(value); }, kInt32Overflow))
        << value;
  }
  EXPECT_TRUE(ThrowsExactly<alder::OverflowException>(
      [] { ValueTypeConvertExts::ToInt32(Decimal::Parse("2147483648")); }, kInt32Overflow));
  EXPECT_TRUE(ThrowsExactly<alder::OverflowException>(
      [] { ValueTypeConvertExts::ToInt32(Decimal::Parse("-2147483648.5")); }, kInt32Overflow));
}

TEST(ValueTypeConvertExtsTest, PlainConversions) {
  // The comparison is exact: the decimal has to become the very double that the literal 2.345
  // denotes, not a neighbour of it.
  EXPECT_EQ(ValueTypeConvertExts::ToDouble(Decimal::Parse("2.345")), 2.345);
  EXPECT_EQ(ValueTypeConvertExts::ToDouble(-7), -7.0);
  EXPECT_EQ(ValueTypeConvertExts::ToDecimal(INT32_MIN).ToString(), "-2147483648");
}

TEST(ValueTypeConvertExtsTest, RoundsDoublesAsTheManagedMathDoes) {
  struct Case {
    double value;
    int decimals;
    MidpointRounding mode;
    double rounded;
  };
  // 2.5, 3.5 and 1.125 are exact in binary and so are true midpoints: ToEven takes 2.5 to 2 and
  // 3.5 to 4, and 1.125 becomes 1.12 or 1.13 depending on the mode. Near 1e16 neighbouring doubles
  // are 2 apart, so there is no fraction left to round and the value must come back unchanged.
  const Case cases[] = {
      {2.5, 0, MidpointRounding::ToEven, 2},
      {3.5, 0, MidpointRounding::ToEven, 4},
      {2.5, 0, MidpointRounding::AwayFromZero, 3},
      {-2.5, 0, MidpointRounding::AwayFromZero, -3},
      {1.125, 2, MidpointRounding::ToEven, 1.12},
      {1.125, 2, MidpointRounding::AwayFromZero, 1.13},
      {1.005, 2, MidpointRounding::AwayFromZero,
       1.0},  // stored below the midpoint, and still so times 100
      {-0.4, 0, MidpointRounding::AwayFromZero, -0.0},
      {1234.5678, 15, MidpointRounding::ToEven, 1234.5678},
      {1e16 + 2, 2, MidpointRounding::AwayFromZero, 1e16 + 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ValueTypeConvertExts::Round(c.value, c.decimals, c.mode), c.rounded)
        << c.value << " to " << c.decimals;
  }
  // NaN needs a check of its own because it is not equal even to itself, so a row in the table
  // could not pass.
  EXPECT_TRUE(std::isnan(ValueTypeConvertExts::Round(std::nan(""), 2, MidpointRounding::ToEven)));

  // The table above accepts 15 digits, so 16 is the first count past the upper limit.
  EXPECT_TRUE(ThrowsExactly<alder::ArgumentOutOfRangeException>(
      [] { ValueTypeConvertExts::Round(1.5, 16, MidpointRounding::ToEven); },
      "Rounding digits must be between 0 and 15, inclusive."));
  // A digit count of 0 is valid, which leaves the unknown mode as the only reason to raise.
  EXPECT_TRUE(ThrowsExactly<alder::ArgumentException>(
      [] { ValueTypeConvertExts::Round(1.5, 0, static_cast<MidpointRounding>(5)); },
      "The value '5' is not valid for this usage of the type MidpointRounding."));
}

TEST(ValueTypeConvertExtsTest, RoundsDecimalsAndOptionals) {
  // A decimal holds 2.345 exactly, so this is a true midpoint and ToEven keeps the even digit 4.
  EXPECT_EQ(
      ValueTypeConvertExts::Round(Decimal::Parse("2.345"), 2, MidpointRounding::ToEven).ToString(),
      "2.34");
  // An empty optional comes back empty, without raising and without turning into zero.
  EXPECT_EQ(ValueTypeConvertExts::Round(std::optional<Decimal>(), 2, MidpointRounding::ToEven),
            std::nullopt);
  EXPECT_EQ(ValueTypeConvertExts::Round(std::optional<double>(), 2, MidpointRounding::ToEven),
            std::nullopt);
  EXPECT_EQ(
      ValueTypeConvertExts::Round(std::optional<double>(2.5), 0, MidpointRounding::AwayFromZero),
      3.0);
  EXPECT_EQ(ValueTypeConvertExts::Round(std::optional<Decimal>(Decimal::Parse("2.345")), 2,
                                        MidpointRounding::AwayFromZero)
                ->ToString(),
            "2.35");
}

}  // namespace
