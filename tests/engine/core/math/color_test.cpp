/*
 * Checks conversion between float Color and byte Color32, HTML colour text in both directions, and
 * arithmetic on Color. Text holds eight bits a channel and clamps, so colours that went through it
 * are compared as Color32 and not as floats. Failed parses are checked for leaving the output
 * argument as it was.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/math/color.hpp"
#include "engine/core/math/color32.hpp"
#include "engine/core/math/color_utility.hpp"

namespace alder {
namespace {

TEST(ColorConversion, EveryByteSurvivesTheRoundTripThroughFloat) {
  for (int v = 0; v < 256; ++v) {
    const auto b = static_cast<std::uint8_t>(v);
    // Green runs backwards and alpha at half speed, so confusing either with red fails the
    // comparison.
    const Color32 original(b, static_cast<std::uint8_t>(255 - v), b,
                           static_cast<std::uint8_t>(v / 2));
    const Color asFloat = original;
    const Color32 back = asFloat;
    ASSERT_EQ(back, original) << v;
  }
}

TEST(ColorConversion, RoundsClampedChannelsToTheNearestByte) {
  struct Case {
    float channel;
    std::uint8_t byte;
  };
  // A channel is clamped, multiplied by 255 and rounded: 0.25 gives 63.75 and so 64, while 0.001
  // gives 0.255 and so 0. Truncation would turn 0.003 (0.765) into 0 instead of 1.
  const Case cases[] = {
      {0.0f, 0},   {1.0f, 255}, {0.5f, 128}, {0.25f, 64}, {0.2f, 51},
      {0.001f, 0}, {0.003f, 1}, {-0.5f, 0},  {2.0f, 255},
  };
  for (const Case& c : cases) EXPECT_EQ(Color32(Color(c.channel, 0, 0, 0)).r, c.byte) << c.channel;
}

TEST(ColorUtilityHtml, WritesUpperCaseHexAndReadsItBack) {
  struct Case {
    Color color;
    const char* rgb;
    const char* rgba;
  };
  // For the third row 0.5 becomes 128 or 80 hex, 0.25 becomes 64 or 40 hex, and 0.2 becomes 51 or
  // 33 hex. Three-value colours get alpha 1, hence the trailing FF.
  const Case cases[] = {
      {Color::red(), "FF0000", "FF0000FF"},
      {Color::clear(), "000000", "00000000"},
      {{0.5f, 0.25f, 1.0f, 0.2f}, "8040FF", "8040FF33"},
      {{2.0f, -1.0f, 0.2f}, "FF0033", "FF0033FF"},  // clamped
      {Color::yellow(), "FFEB04", "FFEB04FF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColorUtility::ToHtmlStringRGB(c.color), c.rgb);
    EXPECT_EQ(ColorUtility::ToHtmlStringRGBA(c.color), c.rgba);
    Color parsed;
    ASSERT_TRUE(ColorUtility::TryParseHtmlString(std::string("#") + c.rgba, parsed)) << c.rgba;
    // Compared as bytes because 0.5 comes back as 128 / 255, about 0.502, which is too far off for
    // Color's own comparison.
    EXPECT_EQ(Color32(parsed), Color32(c.color)) << c.rgba;
  }
}

TEST(ColorUtilityHtml, ParsesShortFormsAndNames) {
  struct Case {
    const char* text;
    Color32 expected;
  };
  // Short forms double each digit: "#F0A8" reads as FF 00 AA 88, or 255, 0, 170, 136. Without
  // alpha digits alpha is 255, and letter case does not matter for digits or names.
  const Case cases[] = {
      {"#FF8000", {255, 128, 0, 255}},     {"#ff8000", {255, 128, 0, 255}},
      {"#F0A", {255, 0, 170, 255}},        {"#F0A8", {255, 0, 170, 136}},
      {"#00000080", {0, 0, 0, 128}},       {"red", {255, 0, 0, 255}},
      {"GREEN", {0, 128, 0, 255}},         {"Grey", {128, 128, 128, 255}},
      {"lightblue", {173, 216, 230, 255}}, {"darkblue", {0, 0, 160, 255}},
      {"orange", {255, 165, 0, 255}},      {"magenta", {255, 0, 255, 255}},
  };
  for (const Case& c : cases) {
    Color parsed;
    ASSERT_TRUE(ColorUtility::TryParseHtmlString(c.text, parsed)) << c.text;
    EXPECT_EQ(Color32(parsed), c.expected) << c.text;
  }
}

TEST(ColorUtilityHtml, RejectsMalformedTextAndLeavesTheColourAlone) {
  // Only 3, 4, 6 or 8 digits are accepted, the "#" is required and spaces are not trimmed. The
  // sign in "#+F0000" would slip through a plain number parser. Among names "grey" is known but
  // "gray" is not.
  const char* const bad[] = {"",           "#",        "#1",      "#12",    "#12345", "#1234567",
                             "#123456789", "#GG0000",  "#FF00 0", "FF0000", " red",   "red ",
                             "reddish",    "#FF0000 ", "gray",    "#+F0000"};
  for (const char* text : bad) {
    // Starting from a known colour reveals a parser that writes some channels before it fails.
    Color color = Color::cyan();
    EXPECT_FALSE(ColorUtility::TryParseHtmlString(text, color)) << '"' << text << '"';
    EXPECT_EQ(color, Color::cyan()) << '"' << text << '"';
  }
}

TEST(ColorArithmetic, OperatesPerChannelAndComparesApproximately) {
  EXPECT_EQ(Color(0.5f, 0.5f, 0.5f, 1) * Color(0.5f, 1, 0, 1), Color(0.25f, 0.5f, 0, 1));
  // Scaling by a number includes alpha.
  EXPECT_EQ(Color::white() * 0.5f, Color(0.5f, 0.5f, 0.5f, 0.5f));
  // Sums are not clamped: both colours have alpha 1, so the result has alpha 2.
  EXPECT_EQ(Color::red() + Color::blue(), Color(1, 0, 1, 2));
  EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
  // Lerp limits the fraction 3 to 1, whereas LerpUnclamped below runs past the end colour.
  EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 3.0f), Color::white());
  EXPECT_EQ(Color::LerpUnclamped(Color::clear(), Color::white(), 2.0f), Color(2, 2, 2, 2));
  EXPECT_TRUE(Color(0.5f, 0.5f, 0.5f) == Color(0.500005f, 0.5f, 0.5f));
  // Alpha takes part in the comparison, and a difference of 0.01 is enough to tell two colours
  // apart.
  EXPECT_FALSE(Color::gray() == Color(0.5f, 0.5f, 0.5f, 0.99f));
  EXPECT_EQ(Color::grey(), Color::gray());
  EXPECT_EQ(Color(0.1f, 0.2f, 0.3f).a, 1.0f);
}

}  // namespace
}  // namespace alder
