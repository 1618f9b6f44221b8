/*
 * Pins down the exact results of Converter's text, number and object conversions, mostly with
 * tables of input and expected output. Failures are checked by exception type and text, because
 * malformed Base64, a lone sign and an overflow are reported in different ways. The last test
 * compares Object2Bytes with the plain object-graph serialiser, whose output must be a prefix of
 * the larger buffer.
 */
#include "framework/Runtime/Utility/UtilConverter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "framework/Runtime/Utility/UtilIOObjectGraph.hpp"
#include "tests/support/framework/expect_error.hpp"

namespace converter_test {
struct SaveSlot {
  std::string player;
  int level = 0;
  std::vector<int> keys;
};
}  // namespace converter_test

// The listed fields are the ones the round trip in the last test expects back.
ALDER_TYPE(converter_test::SaveSlot, void, "Tests.SaveSlot", fields(player, level, keys));

namespace {

using CorvidFramework::test::ThrowsExactly;
using CorvidFramework::Util::Converter;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kBadBase64Character =
    "The input is not a valid Base-64 string as it contains a non-base 64 character, more than two "
    "padding "
    "characters, or an illegal character among the padding characters.";

TEST(UtilConverterTest, Base64OfTheUtf8BytesBothWays) {
  struct Case {
    const char* text;
    const char* base64;
  };
  // One, two and three input bytes need two, one and no padding characters. The accented and
  // Japanese texts show that UTF-8 bytes are encoded, not characters.
  const Case cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foobar", "Zm9vYmFy"},
      {"héllo", "aMOpbGxv"},
      {"日本", "5pel5pys"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Converter::EncodeToBase64(c.text), c.base64) << c.text;
    EXPECT_EQ(Converter::DecodeFromBase64(c.base64), c.text) << c.base64;
  }
  // Line breaks and spaces between the characters are skipped when decoding.
  EXPECT_EQ(Converter::DecodeFromBase64("Zm9v\r\n YmFy"), "foobar");
}

TEST(UtilConverterTest, MalformedBase64IsAFormatError) {
  // Three characters do not make up a group of four, which is an error of length rather than of
  // content.
  EXPECT_TRUE(
      ThrowsExactly<alder::FormatException>([] { Converter::DecodeFromBase64("Zm9"); },
                                            "Invalid length for a Base-64 char array or string."));
  // These have 8, 4 and 8 characters, so their length passes. What fails is a foreign character, a
  // third padding character, and padding in the middle.
  for (const char* text : {"Zm9v!A==", "Z===", "Zg==Zg=="}) {
    EXPECT_TRUE(ThrowsExactly<alder::FormatException>([&] { Converter::DecodeFromBase64(text); },
                                                      kBadBase64Character))
        << text;
  }
}

TEST(UtilConverterTest, BytesReadAsUtf8WithBrokenSequencesReplaced) {
  struct Case {
    Bytes bytes;
    const char* text;
  };
  // The number of replacement characters matters: each byte of the surrogate and of the overlong
  // form is replaced by itself, while a cut-off sequence yields just one.
  const Case cases[] = {
      {{0x68, 0x69}, "hi"},
      {{0xE6, 0x97, 0xA5}, "日"},
      {{0x61, 0xC3}, "a\uFFFD"},                   // cut short
      {{0xFF, 0x62}, "\uFFFDb"},                   // never a lead byte
      {{0xED, 0xA0, 0x80}, "\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
      {{0xC0, 0xAF}, "\uFFFD\uFFFD"},              // an overlong form
      {{0xEF, 0xBF, 0xBD}, "\uFFFD"},              // a real replacement character stays one
  };
  for (const auto& c : cases) EXPECT_EQ(Converter::Convert2String(c.bytes), c.text);
  EXPECT_EQ(Converter::DecodeFromBase64("/w=="), "\uFFFD");
}

TEST(UtilConverterTest, HexTextHasTwoLowerCaseDigitsPerByte) {
  EXPECT_EQ(Converter::ConvertToHexString("abc"), "616263");
  EXPECT_EQ(Converter::ConvertToHexString(""), "");
  EXPECT_EQ(Converter::ConvertToHexString("é"), "c3a9");
  EXPECT_EQ(Converter::ConvertToHexString(Bytes{0x00, 0xFF, 0x1A}), "00ff1a");
  EXPECT_EQ(Converter::ConvertToHexString(Bytes{}), "");
  // The per-thread builder must start empty for every call.
  EXPECT_EQ(Converter::ConvertToHexString("a"), "61");
  // A builder that kept its content would give "6162" here.
  EXPECT_EQ(Converter::ConvertToHexString("b"), "62");
}

// The length counts characters of the decimal text, and a minus sign is one of them. Cutting -123
// to 2 leaves "-1"; stretching it to 6 appends two zeros and gives -12300. Length 0 gives 0.
TEST(UtilConverterTest, RetainCutsOrStretchesTheDecimalText) {
  struct Case {
    std::int64_t value;
    std::uint16_t length;
    std::int64_t kept;
  };
  const Case cases[] = {
      {123456, 3, 123}, {123, 5, 12300},   {123, 3, 123},
      {987, 0, 0},      {0, 5, 0},         {-123, 2, -1},
      {-123, 4, -123},  {-123, 6, -12300}, {-2147483648, 11, -2147483648},
  };
  for (const auto& c : cases) {
    // Every value in the table fits in 32 bits, so both widths must agree.
    EXPECT_EQ(Converter::RetainInt32(static_cast<std::int32_t>(c.value), c.length), c.kept)
        << c.value;
    EXPECT_EQ(Converter::RetainInt64(c.value, c.length), c.kept) << c.value;
  }
  EXPECT_EQ(Converter::RetainInt64(1234567890123, 4), 1234);
  EXPECT_EQ(Converter::RetainInt64(std::numeric_limits<std::int64_t>::max(), 5), 92233);
  EXPECT_EQ(Converter::RetainInt64(12, 19), 1200000000000000000);
}

TEST(UtilConverterTest, RetainRefusesASignWithoutDigitsAndResultsPastTheWidth) {
  // Cutting -123 to one character leaves only the sign, which is not a number.
  EXPECT_TRUE(ThrowsExactly<alder::FormatException>([] { Converter::RetainInt32(-123, 1); },
                                                    "Input string was not in a correct format."));
  const char* overflow = "Arithmetic operation resulted in an overflow.";
  // 123 stretched to 11 digits is 12,300,000,000, beyond 32 bits.
  EXPECT_TRUE(
      ThrowsExactly<alder::OverflowException>([] { Converter::RetainInt32(123, 11); }, overflow));
  EXPECT_TRUE(
      ThrowsExactly<alder::OverflowException>([] { Converter::RetainInt32(-3, 11); }, overflow));
  EXPECT_TRUE(
      ThrowsExactly<alder::OverflowException>([] { Converter::RetainInt64(9, 20); }, overflow));
  EXPECT_TRUE(
      ThrowsExactly<alder::OverflowException>([] { Converter::RetainInt64(5, 65535); }, overflow));
}

TEST(UtilConverterTest, FormatBytesShowsTheLastUnitReachedByWholeDivisions) {
  struct Case {
    std::int64_t bytes;
    int decimals;
    const char* text;
  };
  // 1024 itself stays in bytes, yet 1048576 goes all the way to 1MB. 1048575 is 1023.999 KB:
  // rounding shows 1024, but the unit is not raised afterwards.
  const Case cases[] = {
      {1024, 2, "1024Byte"},
      {0, 2, "0Byte"},
      {-5, 2, "-5Byte"},
      {2048, 2, "2KB"},
      {5000000, 2, "4.77MB"},  // 4882 / 1024 after one whole division
      {1025, 0, "1KB"},
      {1536, 0, "2KB"},  // 1.5: ties to even
      {2560, 0, "2KB"},  // 2.5: ties to even
      {1048575, 2, "1024KB"},
      {1048576, 2, "1MB"},
      {1099511627776, 1, "1TB"},
      {1125899906842624, 0, "1PB"},
      {std::numeric_limits<std::int64_t>::max(), 0, "8EB"},
      {1000, 16, "1000Byte"},  // nothing to round
  };
  for (const auto& c : cases)
    EXPECT_EQ(Converter::FormatBytes(c.bytes, c.decimals), c.text) << c.bytes;
  // 2048 has to be rounded, so the digit count is checked here, unlike in the 1000-byte case
  // above.
  for (const int decimals : {16, -1}) {
    EXPECT_TRUE(ThrowsExactly<alder::ArgumentOutOfRangeException>(
        [&] { Converter::FormatBytes(2048, decimals); },
        "Rounding digits must be between 0 and 15, inclusive."))
        << decimals;
  }
}

TEST(UtilConverterTest, Object2BytesHandsOverTheWholeGrownBuffer) {
  const converter_test::SaveSlot slot{"Ayla", 7, {3, 1, 4}};
  const Bytes bytes = Converter::Object2Bytes(slot);
  const Bytes graph = CorvidFramework::Util::SerializeObjectGraph(slot);

  // Must hold before the iterator arithmetic below, which would otherwise run past the end of
  // bytes.
  ASSERT_GE(bytes.size(), graph.size());
  EXPECT_EQ(bytes.size(), 256u);
  EXPECT_TRUE(std::equal(graph.begin(), graph.end(), bytes.begin()));
  // The unused rest of the buffer is zero, and the reader below is expected to ignore it.
  EXPECT_TRUE(std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(graph.size()), bytes.end(),
                          [](std::uint8_t b) { return b == 0; }));

  const auto back = CorvidFramework::Util::DeserializeObjectGraph<converter_test::SaveSlot>(bytes);
  EXPECT_EQ(back.player, "Ayla");
  EXPECT_EQ(back.level, 7);
  EXPECT_EQ(back.keys, (std::vector<int>{3, 1, 4}));

  // 300 characters do not fit in 256 bytes, so the buffer has doubled to 512.
  const converter_test::SaveSlot large{std::string(300, 'x'), 1, {}};
  EXPECT_EQ(Converter::Object2Bytes(large).size(), 512u);
}

}  // namespace
