/*
 * Checks a decimal number type: reading and writing text, conversion from and to binary floating
 * point, rounding, conversion to whole numbers and comparison. Many results are compared as text,
 * because equality ignores the scale and would accept 2.50 for 2.5. Refusals are checked for both
 * the exception type and its message. The limits that recur are 28 decimal places and a 96-bit
 * magnitude, whose largest value is 79228162514264337593543950335.
 */
#include "framework/Runtime/Extensions/BaseType/Decimal.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "engine/core/base/exceptions.hpp"
#include "tests/support/framework/expect_error.hpp"

namespace CorvidFramework {
// Failures print the number, not its bytes.
void PrintTo(const Decimal& value, std::ostream* out) { *out << value.ToString(); }
}  // namespace CorvidFramework

namespace {

using CorvidFramework::Decimal;
using CorvidFramework::MidpointRounding;
using CorvidFramework::test::ThrowsExactly;

constexpr const char* kBadFormat = "Input string was not in a correct format.";
// Shared by parsing and by the conversion from double, which report an unrepresentable value with
// the same text.
constexpr const char* kOverflow = "Value was either too large or too small for a Decimal.";

struct TextCase {
  const char* text;
  const char* value;  // ToString of the parsed decimal
};

// Trailing zeros of the text survive, while thousands commas, outer spaces, a plus sign and
// leading zeros do not. A minus may also follow the number, and a zero prints without a sign. At
// 29 places, a last digit pair of 15 lies midway between 1 and 2 and goes to the even 2, and 25
// goes to 2 as well.
TEST(DecimalTest, ParseKeepsTheScaleOfTheText) {
  const TextCase cases[] = {
      {"2.345", "2.345"},
      {" -12.50 ", "-12.50"},
      {"+0.000", "0.000"},
      {"-0", "0"},
      {"1,234,567.8", "1234567.8"},
      {"5-", "-5"},
      {"5 -", "-5"},
      {".5", "0.5"},
      {"5.", "5"},
      {"007", "7"},
      {"79228162514264337593543950335", "79228162514264337593543950335"},
      {"-79228162514264337593543950335", "-79228162514264337593543950335"},
      {"7.9228162514264337593543950335", "7.9228162514264337593543950335"},
      // More than 28 places, or more digits than 96 bits hold: rounded, ties to even.
      {"0.00000000000000000000000000001", "0.0000000000000000000000000000"},
      {"0.00000000000000000000000000015", "0.0000000000000000000000000002"},
      {"0.00000000000000000000000000025", "0.0000000000000000000000000002"},
      {"12345678901234567890123456789.5", "12345678901234567890123456790"},
      {"1.23456789012345678901234567895", "1.2345678901234567890123456790"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(Decimal::Parse(c.text).ToString(), c.value) << c.text;
  }
}

// Malformed text and text out of range are separate errors. Exponents and hexadecimal are
// malformed here, as are a leading comma and a space after a leading minus.
TEST(DecimalTest, ParseRefusesWhatIsNoNumber) {
  for (const char* text :
       {"", "  ", "1.2.3", "- 5", "1e5", "abc", ",1", "--1", "1-2", "0x10", "5 5"}) {
    EXPECT_TRUE(ThrowsExactly<alder::FormatException>([&] { Decimal::Parse(text); }, kBadFormat))
        << text;
    Decimal untouched(7);
    EXPECT_FALSE(Decimal::TryParse(text, untouched)) << text;
  }
  // The second text is the largest value plus a half. That tie would round from the odd 5 up to
  // the even 6, one past the limit, so it overflows. The last two literals are joined by the
  // compiler into one long number.
  for (const char* text : {"79228162514264337593543950336", "79228162514264337593543950335.5",
                           "1"
                           "00000000000000000000000000000000000000000"}) {
    EXPECT_TRUE(ThrowsExactly<alder::OverflowException>([&] { Decimal::Parse(text); }, kOverflow))
        << text;
  }
}

TEST(DecimalTest, BinaryNumbersGiveTheirShortDecimalDigits) {
  struct Case {
    double value;
    const char* text;
  };
  const Case doubles[] = {
      {2.345, "2.345"},
      {0.1, "0.1"},
      {-1.5, "-1.5"},
      {1e20, "100000000000000000000"},
      {1.0 / 3, "0.333333333333333"},
      {123456789.123456789, "123456789.123457"},
      {-0.0, "0"},
      {1e-30, "0"},
      {1.5e-28, "0.0000000000000000000000000002"},
      {7.9e28, "79000000000000000000000000000"},
  };
  for (const Case& c : doubles)
    EXPECT_EQ(Decimal::FromDouble(c.value).ToString(), c.text) << c.value;
  EXPECT_EQ(Decimal::FromSingle(0.1f).ToString(), "0.1");
  // A float carries 7 significant digits, so a third has seven threes here against fifteen for the
  // double.
  EXPECT_EQ(Decimal::FromSingle(1.0f / 3).ToString(), "0.3333333");
  EXPECT_EQ(Decimal::FromSingle(3e25f).ToString(), "30000000000000000000000000");

  // The largest decimal is about 7.92e28, so 7.9e28 in the table fits and 8e28 does not.
  // Infinities and NaN are reported as overflow too.
  for (const double value : {8e28, -8e28, std::numeric_limits<double>::infinity(), std::nan("")}) {
    EXPECT_TRUE(
        ThrowsExactly<alder::OverflowException>([&] { Decimal::FromDouble(value); }, kOverflow))
        << value;
  }
}

// The mode matters only on an exact midpoint. 2.345 to two places gives 2.34 to even and 2.35 away
// from zero, whereas 2.3451 is past the midpoint and gives 2.35 even under ToEven.
TEST(DecimalTest, RoundingFollowsTheMidpointRule) {
  struct Case {
    const char* value;
    int decimals;
    MidpointRounding mode;
    const char* rounded;
  };
  const Case cases[] = {
      {"2.345", 2, MidpointRounding::ToEven, "2.34"},
      {"2.345", 2, MidpointRounding::AwayFromZero, "2.35"},
      {"2.355", 2, MidpointRounding::ToEven, "2.36"},
      {"-2.345", 2, MidpointRounding::AwayFromZero, "-2.35"},
      {"-2.345", 2, MidpointRounding::ToEven, "-2.34"},
      {"2.3451", 2, MidpointRounding::ToEven, "2.35"},
      {"2.5", 0, MidpointRounding::ToEven, "2"},
      {"3.5", 0, MidpointRounding::ToEven, "4"},
      {"-0.4", 0, MidpointRounding::AwayFromZero, "0"},
      {"2.3", 2, MidpointRounding::ToEven, "2.3"},  // fewer places: unchanged, scale too
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decimal::Round(Decimal::Parse(c.value), c.decimals, c.mode).ToString(), c.rounded)
        << c.value << " to " << c.decimals;
  }
  // The number of places is limited to the range a scale can have, and a mode outside the
  // enumeration is refused rather than replaced by a default.
  const Decimal value = Decimal::Parse("1.5");
  EXPECT_TRUE(ThrowsExactly<alder::ArgumentOutOfRangeException>(
      [&] { Decimal::Round(value, 29, MidpointRounding::ToEven); },
      "Decimal can only round to between 0 and 28 digits of precision."));
  EXPECT_TRUE(ThrowsExactly<alder::ArgumentOutOfRangeException>(
      [&] { Decimal::Round(value, -1, MidpointRounding::ToEven); },
      "Decimal can only round to between 0 and 28 digits of precision."));
  EXPECT_TRUE(ThrowsExactly<alder::ArgumentException>(
      [&] { Decimal::Round(value, 0, static_cast<MidpointRounding>(7)); },
      "The value '7' is not valid for this usage of the type MidpointRounding."));
}

TEST(DecimalTest, WholeNumbersAndTheirRange) {
  // Floor goes toward negative infinity and Truncate toward zero, so they differ only for negative
  // values with a fraction: -2.1 floors to -3, while -2.9 truncates to -2.
  EXPECT_EQ(Decimal::Floor(Decimal::Parse("2.7")).ToString(), "2");
  EXPECT_EQ(Decimal::Floor(Decimal::Parse("-2.1")).ToString(), "-3");
  EXPECT_EQ(Decimal::Floor(Decimal::Parse("-2.0")).ToString(), "-2");
  EXPECT_EQ(Decimal::Truncate(Decimal::Parse("-2.9")).ToString(), "-2");

  // The fraction is dropped before the range is tested, so 2147483647.9 still fits and
  // -2147483648.5 becomes the smallest value.
  EXPECT_EQ(Decimal::ToInt32(Decimal::Parse("2147483647.9")), 2147483647);
  EXPECT_EQ(Decimal::ToInt32(Decimal::Parse("-2147483648.5")), -2147483647 - 1);
  EXPECT_TRUE(ThrowsExactly<alder::OverflowException>(
      [] { Decimal::ToInt32(Decimal::Parse("2147483648")); },
      "Value was either too large or too small for an Int32."));
  EXPECT_EQ(Decimal::ToInt64(Decimal(std::numeric_limits<std::int64_t>::min())),
            std::numeric_limits<std::int64_t>::min());
  EXPECT_TRUE(ThrowsExactly<alder::OverflowException>(
      [] { Decimal::ToInt64(Decimal::MaxValue()); },
      "Value was either too large or too small for an Int64."));
  EXPECT_EQ(Decimal(std::numeric_limits<std::int64_t>::min()).ToString(), "-9223372036854775808");
  EXPECT_EQ(Decimal(std::numeric_limits<std::uint64_t>::max()).ToString(), "18446744073709551615");
  // The integers are 32-bit parts of the magnitude, the lowest first, followed by the negative
  // flag and the scale. All bits set in the three parts gives 2^96 - 1. In the next line, 12345
  // with scale 3 reads as 12.345.
  EXPECT_EQ(Decimal(-1, -1, -1, false, 0).ToString(), Decimal::MaxValue().ToString());
  EXPECT_EQ(Decimal(12345, 0, 0, true, 3).ToString(), "-12.345");
  EXPECT_TRUE(ThrowsExactly<alder::ArgumentOutOfRangeException>(
      [] { Decimal(1, 0, 0, false, 29); },
      "Decimal's scale value must be between 0 and 28, inclusive."));
}

TEST(DecimalTest, ComparesByValueNotByScale) {
  EXPECT_EQ(Decimal::Parse("2.340"), Decimal::Parse("2.34"));
  EXPECT_EQ(Decimal::Parse("-0.00"), Decimal());
  EXPECT_LT(Decimal::Parse("-1"), Decimal::Parse("-0.5"));
  EXPECT_LT(Decimal::Parse("-0.5"), Decimal());
  EXPECT_LT(Decimal::Parse("0.0000000000000000000000000001"),
            Decimal::Parse("0.0000000000000000000000000002"));
  EXPECT_GT(Decimal::MaxValue(), Decimal::Parse("79228162514264337593543950334"));
  // There is no room for a fraction at this size, so the .9 is rounded away while parsing and the
  // result is the largest value itself.
  EXPECT_EQ(Decimal::MaxValue(),
            Decimal::Parse("79228162514264337593543950334.9"));  // rounds up to it
  EXPECT_EQ(-Decimal::Parse("1.5"), Decimal::Parse("-1.5"));
}

// The comparisons are exact on purpose: the result must be the same double or float that the
// compiler picks for the literal, not just one close to it.
TEST(DecimalTest, ConvertsToTheNearestBinaryNumber) {
  EXPECT_EQ(Decimal::ToDouble(Decimal::Parse("2.345")), 2.345);
  EXPECT_EQ(Decimal::ToDouble(Decimal::Parse("0.1")), 0.1);
  EXPECT_EQ(Decimal::ToDouble(Decimal::MinValue()), -79228162514264337593543950335.0);
  EXPECT_EQ(Decimal::ToSingle(Decimal::Parse("0.1")), 0.1f);
}

}  // namespace
