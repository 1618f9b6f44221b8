/*
 * Checks the string helpers: searching, cutting, encoding, parsing and folding of UTF-8 text. Most
 * tests run a table of inputs against expected results, with non-ASCII rows to show that whole
 * characters are handled and not single bytes. Several helpers also accept a pointer to a string,
 * and the tests pass a typed null to reach that form. Failure is reported in different ways: some
 * helpers raise, while others return a neutral value such as false, nullopt or the smallest date.
 */
#include "framework/Runtime/Extensions/String/StringExts.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/datetime.hpp"
#include "engine/core/base/exceptions.hpp"
#include "tests/support/framework/expect_error.hpp"

namespace {

using CorvidFramework::Regex;
using CorvidFramework::StringComparison;
using CorvidFramework::StringExts;
using CorvidFramework::test::ThrowsExactly;

TEST(StringExtsTest, ContainsUnderEachComparisonRule) {
  struct Case {
    const char* text;
    const char* toCheck;
    StringComparison comp;
    bool found;
  };
  // An empty search text is found in any of these rules' texts, as with "Hello World". Ignoring
  // case must work beyond ASCII, hence the French and Russian rows.
  const Case cases[] = {
      {"Hello World", "World", StringComparison::Ordinal, true},
      {"Hello World", "world", StringComparison::Ordinal, false},
      {"Hello World", "world", StringComparison::OrdinalIgnoreCase, true},
      {"Hello World", "WORLD", StringComparison::CurrentCultureIgnoreCase, true},
      {"Hello World", "WORLD", StringComparison::InvariantCulture, false},
      {"Hello World", "", StringComparison::Ordinal, true},
      {"", "a", StringComparison::OrdinalIgnoreCase, false},
      {"ÉCOLE Straße", "école", StringComparison::InvariantCultureIgnoreCase, true},
      {"ПРИВЕТ мир", "привет", StringComparison::OrdinalIgnoreCase, true},
      {"a.b", ".", StringComparison::OrdinalIgnoreCase, true},  // a literal, not a pattern
      {"ab", ".", StringComparison::OrdinalIgnoreCase, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StringExts::Contains(c.text, c.toCheck, c.comp), c.found)
        << c.text << " / " << c.toCheck << " / " << static_cast<int>(c.comp);
  }
  // The two texts are equal, so the error can come only from the comparison value.
  EXPECT_TRUE(ThrowsExactly<alder::ArgumentException>(
      [] { StringExts::Contains("a", "a", static_cast<StringComparison>(6)); },
      "The string comparison type passed in is currently not supported."));
}

TEST(StringExtsTest, ContainsAnyKey) {
  // One key is lower case and one upper: "hotdog" contains "DOG" only when case is ignored, while
  // "concatenate" contains "cat" as written.
  const std::vector<std::string> keys{"cat", "DOG"};
  EXPECT_TRUE(StringExts::Contains("hotdog stand", keys, true));
  EXPECT_FALSE(StringExts::Contains("hotdog stand", keys, false));
  EXPECT_TRUE(StringExts::Contains("concatenate", keys, false));
  EXPECT_FALSE(StringExts::Contains("bird", keys, true));
  // With no keys there is nothing to find, so the answer is false.
  EXPECT_FALSE(StringExts::Contains("anything", std::vector<std::string>{}, true));
  EXPECT_FALSE(StringExts::Contains("", keys, true));
  // The declared type selects the pointer overload. Null text counts as containing nothing and
  // does not raise.
  const std::string* null = nullptr;
  EXPECT_FALSE(StringExts::Contains(null, keys, true));
}

TEST(StringExtsTest, ChineseIsTheUnifiedIdeographRange) {
  EXPECT_TRUE(StringExts::IsContainChinese("abc中def"));
  EXPECT_TRUE(StringExts::IsContainChinese("\u4E00"));
  // U+9FBB is the last character that counts; the next one, U+9FBC, is already outside.
  EXPECT_TRUE(StringExts::IsContainChinese("\u9FBB"));
  EXPECT_FALSE(StringExts::IsContainChinese("\u9FBC"));
  EXPECT_FALSE(StringExts::IsContainChinese("あいう"));  // U+3042 and its neighbours are kana
  EXPECT_FALSE(StringExts::IsContainChinese(""));
}

TEST(StringExtsTest, NullAndEmpty) {
  const std::string* null = nullptr;
  const std::string empty;
  const std::string text = "a";
  EXPECT_TRUE(StringExts::IsNullOrEmpty(null));
  EXPECT_TRUE(StringExts::IsNullOrEmpty(&empty));
  EXPECT_FALSE(StringExts::IsNullOrEmpty(&text));
  EXPECT_TRUE(StringExts::IsNullOrEmpty(""));
  // A space is content; the text is not trimmed before the check.
  EXPECT_FALSE(StringExts::IsNullOrEmpty(" "));
}

TEST(StringExtsTest, Base64OfTheUtf8Bytes) {
  // Two bytes leave one "=" of padding. The character in the next line is three bytes in UTF-8, E4
  // B8 AD, and fills four Base64 digits exactly.
  EXPECT_EQ(StringExts::StringToBase64("hi"), "aGk=");
  EXPECT_EQ(StringExts::StringToBase64("中"), "5Lit");
  EXPECT_EQ(StringExts::StringToBase64(""), "");
  EXPECT_EQ(StringExts::Base64ToString("5Lit"), "中");
  EXPECT_EQ(StringExts::Base64ToString(StringExts::StringToBase64("round trip ✓")), "round trip ✓");
  EXPECT_THROW(StringExts::Base64ToString("@@@@"), alder::FormatException);
}

TEST(StringExtsTest, BetweenTheLastMarkers) {
  struct Case {
    const char* text;
    const char* start;
    const char* end;
    bool include;
    const char* part;
  };
  // The last start marker counts, so "[x] and [yz]" gives "yz". In "<<a>>" the start is at 0 and
  // the end at 3: the part begins at 0 + 2 and is 3 - 2 = 1 long. With the markers included it
  // runs from 0 to 3 + 2 = 5.
  const Case cases[] = {
      {"a[bc]d", "[", "]", false, "bc"},       {"a[bc]d", "[", "]", true, "[bc]"},
      {"[x] and [yz]", "[", "]", false, "yz"}, {"<<a>>", "<<", ">>", false, "a"},
      {"<<a>>", "<<", ">>", true, "<<a>>"},    {"[]", "[", "]", false, ""},
      {"a中[文]b", "[", "]", false, "文"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StringExts::Between(c.text, c.start, c.end, c.include), c.part) << c.text;
  }
  // Equal markers are refused even though "a|b|c" holds two of them, because both searches would
  // find the same last one.
  EXPECT_TRUE(
      ThrowsExactly<alder::ArgumentException>([] { StringExts::Between("a|b|c", "|", "|", false); },
                                              "Start string can't equals a end string."));
}

// A missing marker used to slip through: with `start` absent its index -1 plus the marker's
// length gave a valid offset, and a text came back. Every such case must raise.
TEST(StringExtsTest, BetweenRaisesWhenAMarkerIsMissingOrOutOfOrder) {
  struct Case {
    const char* text;
    const char* start;
    const char* end;
    bool include;
    const char* message;
  };
  // The start marker is checked first, so the empty text, which lacks both, reports StartIndex. An
  // absent or early end marker makes the length negative: in "a]b[c" the part would begin at 4 and
  // end at 1, a length of -3, or 1 + 1 - 3 = -1 with the markers included.
  const Case cases[] = {
      {"abc]def", "[", "]", false, "StartIndex cannot be less than zero."},
      {"abc]def", "[", "]", true, "StartIndex cannot be less than zero."},
      {"a<<bc>>d", "<<<", ">>", false, "StartIndex cannot be less than zero."},
      {"abc[def", "[", "]", false, "Length cannot be less than zero."},
      {"abc[def", "[", "]", true, "Length cannot be less than zero."},
      {"a]b[c", "[", "]", false, "Length cannot be less than zero."},
      {"a]b[c", "[", "]", true, "Length cannot be less than zero."},
      {"", "[", "]", false, "StartIndex cannot be less than zero."},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(ThrowsExactly<alder::ArgumentOutOfRangeException>(
        [&] { StringExts::Between(c.text, c.start, c.end, c.include); }, c.message))
        << c.text << " include=" << c.include;
  }
}

TEST(StringExtsTest, RemovesOneCharacterAtEitherEnd) {
  EXPECT_EQ(StringExts::RemoveFirstChar("abc"), "bc");
  EXPECT_EQ(StringExts::RemoveLastChar("abc"), "ab");
  EXPECT_EQ(StringExts::RemoveFirstChar("中文"), "文");
  EXPECT_EQ(StringExts::RemoveLastChar("中文"), "中");
  // The emoji is four bytes in UTF-8 and goes as one character; removing one byte would leave a
  // broken sequence.
  EXPECT_EQ(StringExts::RemoveLastChar("a😀"), "a");
  EXPECT_EQ(StringExts::RemoveFirstChar("x"), "");
  EXPECT_EQ(StringExts::RemoveFirstChar(""), "");
  EXPECT_EQ(StringExts::RemoveLastChar(""), "");
  const std::string* null = nullptr;
  // Null stays distinct from empty: it gives nullopt, while "" gives "".
  EXPECT_EQ(StringExts::RemoveFirstChar(null), std::nullopt);
  EXPECT_EQ(StringExts::RemoveLastChar(null), std::nullopt);
  const std::string text = "xyz";
  EXPECT_EQ(StringExts::RemoveLastChar(&text), "xy");
}

TEST(StringExtsTest, ParsesDatesGuidsAndBytes) {
  EXPECT_EQ(StringExts::ToDateTime("2026-12-26 08:05:09"), alder::DateTime(2026, 12, 26, 8, 5, 9));
  EXPECT_EQ(StringExts::ToDateTime("2026/1/2"), alder::DateTime(2026, 1, 2));
  // Text that is no date gives MinValue and raises nothing, so callers must compare with it to
  // notice a failure. ToGuid below raises instead.
  EXPECT_EQ(StringExts::ToDateTime("not a date"), alder::DateTime::MinValue);
  EXPECT_EQ(StringExts::ToDateTime(""), alder::DateTime::MinValue);

  // Braces and upper case are accepted on input; the printed form has neither.
  EXPECT_EQ(StringExts::ToGuid("{0F8FAD5B-D9CB-469F-A165-70867728950E}").ToString(),
            "0f8fad5b-d9cb-469f-a165-70867728950e");
  EXPECT_TRUE(ThrowsExactly<alder::FormatException>(
      [] { StringExts::ToGuid("nope"); },
      "Guid should contain 32 digits with 4 dashes (xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx)."));

  EXPECT_EQ(StringExts::ToByteArray("a中"), (std::vector<std::uint8_t>{0x61, 0xE4, 0xB8, 0xAD}));
  EXPECT_TRUE(StringExts::ToByteArray("").empty());
}

TEST(StringExtsTest, ReplacesThroughTheExpression) {
  EXPECT_EQ(StringExts::Replace("a1b22c333", Regex("[0-9]+"), "#"), "a#b#c#");
  // Named groups are numbered too, from left to right, so $1 is the group called first and gives
  // "John".
  EXPECT_EQ(StringExts::Replace("John Smith", Regex("(?<first>\\w+) (?<last>\\w+)"), "${last}, $1"),
            "Smith, John");
}

TEST(StringExtsTest, ToDBCFoldsFullWidthForms) {
  struct Case {
    const char* text;
    const char* folded;
  };
  // Full-width forms from U+FF01 to U+FF5E lie 0xFEE0 above ASCII: U+FF21 - 0xFEE0 = 0x41, "A".
  // The wide space U+3000 does not fit this rule and becomes a plain space separately. In UTF-8,
  // U+FF3F is EF BC BF and U+FF40 is EF BD 80, so working on the last byte alone would go wrong
  // between them.
  const Case cases[] = {
      {"ＡＢＣ１２３\u3000！", "ABC123 !"},
      {"\uFF01\uFF5E", "!~"},            // the ends of the range
      {"\uFF3F\uFF40", "_`"},            // where the UTF-8 forms change their middle byte
      {"\uFF00\uFF5F", "\uFF00\uFF5F"},  // just outside the range: unchanged
      {"中文，ａｂｃ", "中文,abc"},
      {"plain", "plain"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(StringExts::ToDBC(c.text), c.folded) << c.text;
  // EF opens a three-byte sequence, but only two bytes are there, so no character can be decoded
  // or folded.
  const std::string broken = "a\xEF\xBC";  // a cut-off sequence passes through as it was
  EXPECT_EQ(StringExts::ToDBC(broken), broken);
}

}  // namespace
