/*
 * Checks conversion between UTF-8 strings and the bytes of each encoding in both directions, and
 * finding an encoding by name or by byte order mark. Text that cannot be represented is replaced
 * rather than refused: by a question mark in the single-byte forms, by U+FFFD when Unicode bytes
 * are broken. An unknown name, in contrast, throws. Encodings are shared objects, which is why
 * lookups are compared by address.
 */
#include "framework/Runtime/Extensions/Common/Encoding.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "tests/support/framework/expect_error.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using CorvidFramework::Encoding;
using CorvidFramework::test::ThrowsExactly;

TEST(EncodingTest, EncodesEachForm) {
  struct Case {
    const Encoding& encoding;
    Bytes bytes;  // of "a€😀"
  };
  // The emoji is U+1F600, past the 16-bit range, so UTF-16 splits it into the pair D83D DE00,
  // stored low or high byte first. The single-byte forms give one question mark per character, not
  // one per byte or surrogate.
  const Case cases[] = {
      {Encoding::UTF8(), {0x61, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80}},
      {Encoding::Unicode(), {0x61, 0x00, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE}},
      {Encoding::BigEndianUnicode(), {0x00, 0x61, 0x20, 0xAC, 0xD8, 0x3D, 0xDE, 0x00}},
      {Encoding::UTF32(), {0x61, 0, 0, 0, 0xAC, 0x20, 0, 0, 0x00, 0xF6, 0x01, 0x00}},
      {Encoding::ASCII(), {0x61, '?', '?'}},
      {Encoding::Latin1(), {0x61, '?', '?'}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.encoding.GetBytes("a€😀"), c.bytes) << c.encoding.WebName();
    // These two have already lost the last two characters to question marks, so they cannot give
    // the text back.
    if (c.encoding.GetForm() != Encoding::Form::Ascii &&
        c.encoding.GetForm() != Encoding::Form::Latin1) {
      EXPECT_EQ(c.encoding.GetString(c.bytes), "a€😀") << c.encoding.WebName();
    }
  }
  // Latin-1 maps each byte to the code point of the same value, so E9 is é. ASCII ends at 7F and
  // replaces it.
  EXPECT_EQ(Encoding::Latin1().GetString(Bytes{0x63, 0x61, 0x66, 0xE9}), "café");
  EXPECT_EQ(Encoding::ASCII().GetString(Bytes{0x41, 0xE9}), "A?");
}

TEST(EncodingTest, BrokenBytesReadAsReplacementCharacters) {
  // FF cannot occur in UTF-8. Only that byte is replaced, and decoding resumes with the next.
  EXPECT_EQ(Encoding::UTF8().GetString(Bytes{0x61, 0xFF, 0x62}), "a\uFFFDb");
  EXPECT_EQ(Encoding::Unicode().GetString(Bytes{0x00, 0xD8, 0x61, 0x00}),
            "\uFFFDa");  // lone high surrogate
  EXPECT_EQ(Encoding::Unicode().GetString(Bytes{0x61, 0x00, 0x62}),
            "a\uFFFD");  // half a unit at the end
  EXPECT_EQ(Encoding::UTF32().GetString(Bytes{0x00, 0x00, 0x11, 0x00}), "\uFFFD");  // past U+10FFFF
}

TEST(EncodingTest, PreamblesAndNames) {
  EXPECT_EQ(Encoding::UTF8().GetPreamble(), (Bytes{0xEF, 0xBB, 0xBF}));
  // Default differs from UTF8() in having no preamble.
  EXPECT_TRUE(Encoding::Default().GetPreamble().empty());
  EXPECT_EQ(Encoding::Unicode().GetPreamble(), (Bytes{0xFF, 0xFE}));
  EXPECT_EQ(Encoding::BigEndianUnicode().GetPreamble(), (Bytes{0xFE, 0xFF}));
  EXPECT_EQ(Encoding::UTF32().GetPreamble(), (Bytes{0xFF, 0xFE, 0x00, 0x00}));
  EXPECT_TRUE(Encoding::ASCII().GetPreamble().empty());

  EXPECT_EQ(&Encoding::GetEncoding("UTF-8"), &Encoding::UTF8());
  EXPECT_EQ(&Encoding::GetEncoding("utf-16"), &Encoding::Unicode());
  EXPECT_EQ(&Encoding::GetEncoding("unicodeFFFE"), &Encoding::BigEndianUnicode());
  EXPECT_EQ(&Encoding::GetEncoding("US-ASCII"), &Encoding::ASCII());
  EXPECT_EQ(&Encoding::GetEncoding("iso-8859-1"), &Encoding::Latin1());
  EXPECT_EQ(Encoding::GetEncoding("utf-32BE").WebName(), "utf-32BE");
  EXPECT_TRUE(ThrowsExactly<alder::ArgumentException>(
      [] { Encoding::GetEncoding("klingon"); }, "'klingon' is not a supported encoding name."));
}

TEST(EncodingTest, ByteOrderMarksAreRecognised) {
  struct Case {
    Bytes bytes;
    std::string_view name;
    std::size_t length;
  };
  // The UTF-16 mark FF FE is also the start of the UTF-32 mark FF FE 00 00, so the longer one has
  // to be tried first.
  const Case cases[] = {
      {{0xEF, 0xBB, 0xBF, 0x61}, "utf-8", 3},    {{0xFF, 0xFE, 0x61, 0x00}, "utf-16", 2},
      {{0xFE, 0xFF, 0x00, 0x61}, "utf-16BE", 2}, {{0xFF, 0xFE, 0x00, 0x00}, "utf-32", 4},
      {{0x00, 0x00, 0xFE, 0xFF}, "utf-32BE", 4},
  };
  for (const Case& c : cases) {
    const auto mark = Encoding::DetectByteOrderMark(c.bytes);
    ASSERT_TRUE(mark.has_value()) << c.name;
    EXPECT_EQ(mark->first->WebName(), c.name);
    EXPECT_EQ(mark->second, c.length);
  }
  EXPECT_FALSE(Encoding::DetectByteOrderMark(Bytes{0x61, 0x62}).has_value());
  // Two of the three UTF-8 mark bytes are not a mark.
  EXPECT_FALSE(Encoding::DetectByteOrderMark(Bytes{0xEF, 0xBB}).has_value());
}

}  // namespace
