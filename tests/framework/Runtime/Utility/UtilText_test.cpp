/*
 * Pins down the exact results of the static helpers in Text: joining, splitting, replacing,
 * counting, size formatting and random strings. Many tests walk a local table of inputs and
 * expected results and print the failing input, so a new case is usually one more row. Error cases
 * pass a callable to ThrowsExactly together with the expected exception type and message. Tests
 * share no variables and can run in any order. Lengths are measured in bytes, code points or
 * UTF-16 units depending on the helper, which is why many inputs go beyond ASCII.
 */
#include "framework/Runtime/Utility/UtilText.hpp"

#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "tests/support/framework/expect_error.hpp"

namespace {

using CorvidFramework::test::ThrowsExactly;
using CorvidFramework::Util::Text;
using Texts = std::vector<std::string>;

// A value whose text form itself joins texts through Util::Text.
struct Tagged {
  std::string name;
  std::string ToString() const { return Text::Append("<", name, ">"); }
};

TEST(UtilTextTest, AppendJoinsTextFormsAndSkipsAbsentArguments) {
  // Both the empty any and the one holding nullptr add nothing, so the pieces are "hp ", "42",
  // "2.5" and "True". The boolean is written with a capital letter.
  const std::vector<std::any> args{std::any(std::string("hp ")),
                                   std::any(42),
                                   std::any(),
                                   std::any(2.5),
                                   std::any(true),
                                   std::any(nullptr)};
  EXPECT_EQ(Text::Append(args), "hp 422.5True");
  EXPECT_EQ(Text::Append("hp ", 42, 2.5, true), "hp 422.5True");
  // An empty list is valid and gives an empty text, whereas a null pointer to a list throws, as
  // the misuse test shows.
  EXPECT_EQ(Text::Append(std::vector<std::any>{}), "");
}

TEST(UtilTextTest, NestedBuildsOnOneThreadDoNotDisturbEachOther) {
  // Each Tagged argument calls Append again for its own text form. If inner and outer builds wrote
  // to the same buffer, "<b>" could overwrite or clear the "a" already placed.
  EXPECT_EQ(Text::Append("a", Tagged{"b"}, "c", Tagged{"d"}), "a<b>c<d>");
  EXPECT_EQ(Text::Combine({"x", Tagged{"y"}.ToString(), "z"}), "x<y>z");
}

TEST(UtilTextTest, CombineJoinsWithoutSeparator) {
  EXPECT_EQ(Text::Combine({"a", "", "b", "日本"}), "ab日本");
  EXPECT_EQ(Text::Combine(Texts{}), "");
}

TEST(UtilTextTest, AThreadNewToTheFamilyBuildsCorrectTexts) {
  std::string fromThread;
  // The join comes before fromThread is read, so the two threads never touch the string at the
  // same time. A new thread also starts without any per-thread state left by earlier calls.
  std::thread([&] { fromThread = Text::Combine({"first ", "call"}); }).join();
  EXPECT_EQ(fromThread, "first call");
}

TEST(UtilTextTest, GenerateRandomStringDrawsFromTheAlphabet) {
  EXPECT_EQ(Text::GenerateRandomString(0), "");
  // A negative length counts as zero and is not an error.
  EXPECT_EQ(Text::GenerateRandomString(-3), "");

  // Each character is first checked against stringConstant, so reaching 62 distinct ones shows
  // that the draws spread over the alphabet and do not favour a part of it.
  std::set<char> seen;
  for (int round = 0; round < 20; ++round) {
    const std::string text = Text::GenerateRandomString(64);
    ASSERT_EQ(text.size(), 64u);
    for (const char c : text) {
      ASSERT_NE(Text::stringConstant.find(c), std::string_view::npos) << c;
      seen.insert(c);
    }
  }
  // 1280 draws miss one of 62 letters with a chance of about 10^-7.
  EXPECT_EQ(seen.size(), 62u);
  // Generators made back to back must not repeat each other.
  EXPECT_NE(Text::GenerateRandomString(32), Text::GenerateRandomString(32));
}

TEST(UtilTextTest, GetSizeTextPicksTheUnitByStrictComparison) {
  struct Case {
    // The last row, 5368709120, does not fit in 32 bits.
    std::int64_t size;
    const char* text;
  };
  // A unit is used only when the size is greater than it: 1024 stays "1024b", while 1025 is about
  // 1.001 kb and rounds to "1kb". The same edge returns at 1048576 and 1073741824.
  const Case cases[] = {
      {0, "0b"},
      {512, "512b"},
      {1024, "1024b"},
      {1025, "1kb"},
      {1536, "1.5kb"},
      {1065, "1kb"},  // 1.04: the decimal shows only when it survives rounding to one digit
      {1048576, "1024kb"},
      {1048577, "1mb"},
      {1310720, "1.3mb"},  // 1.25: halves away from zero
      {1073741824, "1024mb"},
      {1610612736, "1.5gb"},
      {5368709120, "5gb"},
  };
  for (const auto& c : cases) EXPECT_EQ(Text::GetSizeText(c.size), c.text) << c.size;
}

TEST(UtilTextTest, IsNumericAcceptsUnicodeNumberCharactersOnly) {
  struct Case {
    const char* text;
    bool numeric;
  };
  // Digits of any script pass, as do superscripts, fractions and Roman numeral characters. The
  // Chinese numerals are letters in Unicode and fail. Signs, decimal points, white space, empty
  // text and invalid UTF-8 fail as well.
  const Case cases[] = {
      {"123", true}, {"", false},     {"12a", false}, {"-1", false},   {"1.5", false},
      {" 1", false}, {"²³", true},    {"½", true},    {"Ⅻ", true},     {"٣٤", true},
      {"𝟘𝟙", true},  {"一二", false}, {"1\n", false}, {"\xFF", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Text::IsNumeric(c.text), c.numeric) << c.text;
}

TEST(UtilTextTest, StringSplitCutsAtEverySeparatorFirstListedWinning) {
  struct Case {
    const char* text;
    Texts separators;
    Texts parts;
  };
  // At each position the separators are tried in list order. With "--" first, "a--b-c" loses both
  // dashes in one cut; with "-" first, "a--b" is cut twice and leaves an empty part between. An
  // empty separator matches nothing, and an empty text still gives one empty part.
  const Case cases[] = {
      {"a,,b", {","}, {"a", "", "b"}},
      {",a,", {","}, {"", "a", ""}},
      {"", {","}, {""}},
      {"a--b-c", {"--", "-"}, {"a", "b", "c"}},
      {"a--b", {"-", "--"}, {"a", "", "b"}},
      {"a;b,c", {",", ";"}, {"a", "b", "c"}},
      {"日本,語", {","}, {"日本", "語"}},
      {"a,b", {}, {"a,b"}},
      {"ab", {""}, {"ab"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Text::StringSplit(c.text, c.separators), c.parts) << c.text;
}

TEST(UtilTextTest, StringSplitByIndexDropsEmptyPartsWhenAsked) {
  // The index counts the parts left after dropping. "a,,b" gives "a", "" and "b", so index 1 is
  // "b" with empty parts dropped and "" with them kept.
  EXPECT_EQ(Text::StringSplit("a,,b", {","}, true, 1), "b");
  EXPECT_EQ(Text::StringSplit("a,,b", {","}, false, 1), "");
  EXPECT_EQ(Text::StringSplit("a,,b", {","}, false, 2), "b");
  for (const int outside : {3, -1}) {
    EXPECT_TRUE(ThrowsExactly<alder::IndexOutOfRangeException>(
        [&] { Text::StringSplit("a,,b", {","}, false, outside); },
        "Index was outside the bounds of the array."))
        << outside;
  }
  // Index 2 is valid for the three full parts but is past the end once the empty one is dropped.
  EXPECT_TRUE(ThrowsExactly<alder::IndexOutOfRangeException>(
      [] { Text::StringSplit("a,,b", {","}, true, 2); },
      "Index was outside the bounds of the array."));
}

TEST(UtilTextTest, CharCountIsInCodePointsAndUtf8LengthInBytes) {
  EXPECT_EQ(Text::CharCount("a,b,,c", ','), 3);
  EXPECT_EQ(Text::CharCount("日本日", U'日'), 2);
  // The letter ö is a code point of its own and does not count as o.
  EXPECT_EQ(Text::CharCount("wörld", U'o'), 0);
  // The é takes two bytes and the other four letters one each.
  EXPECT_EQ(Text::GetUTF8Length("héllo"), 6);
  EXPECT_EQ(Text::GetUTF8Length("😀"), 4);
  // Empty text has length zero here, while CharCount and StringLength throw on it.
  EXPECT_EQ(Text::GetUTF8Length(""), 0);
}

TEST(UtilTextTest, StringLengthCountsUtf16Units) {
  struct Case {
    const char* text;
    int length;
  };
  const Case cases[] = {
      {"abc", 3},
      {"héllo", 5},   // two UTF-8 bytes, one unit
      {"日本語", 3},  // three UTF-8 bytes, one unit
      {"😀", 2},       // beyond U+FFFF: a surrogate pair
      {"日本語😀", 5},
      {"a👍🏽b", 6},        // an emoji with a skin-tone modifier is two pairs
      {"\xEF\xBF\xBF", 1},      // U+FFFF, the last code point of one unit
      {"\xF0\x90\x80\x80", 2},  // U+10000, the first of two
      {"\xF0\x9F\x98", 1},      // a cut-off sequence reads as one replacement character
  };
  for (const Case& c : cases) EXPECT_EQ(Text::StringLength(c.text), c.length) << c.text;
}

TEST(UtilTextTest, StringContansIsExactAndCaseSensitive) {
  // One match from the list is enough, so "xyz" may be missing. An empty list can never match.
  EXPECT_TRUE(Text::StringContans("hello world", {"xyz", "wor"}));
  EXPECT_FALSE(Text::StringContans("hello world", {"World"}));
  EXPECT_FALSE(Text::StringContans("hello world", {}));
}

TEST(UtilTextTest, ReplaceAppliesOldTextsInTurn) {
  EXPECT_EQ(Text::Replace("a-b_c-", {"-", "_"}, "+"), "a+b+c+");
  // The second old text only exists once the first has been replaced.
  EXPECT_EQ(Text::Replace("abc", {"ab", "+c"}, "+"), "+");
  EXPECT_EQ(Text::Replace("abc", {"x"}, "y"), "abc");
  // Inserted text is not searched again for the same old text: three letters become six, where a
  // repeated search would never end.
  EXPECT_EQ(Text::Replace("aaa", {"a"}, "aa"), "aaaaaa");
}

TEST(UtilTextTest, IsStringValidTestsOrThrowsTheCallersText) {
  // Without a message the result is returned; with one, an empty text throws and the message
  // becomes the exception's text.
  EXPECT_FALSE(Text::IsStringValid(""));
  EXPECT_TRUE(Text::IsStringValid("a"));
  EXPECT_NO_THROW(Text::IsStringValid("http://host/", "URL is invalid !"));
  EXPECT_TRUE(ThrowsExactly<alder::ArgumentNullException>(
      [] { Text::IsStringValid("", "URL is invalid !"); }, "URL is invalid !"));
}

TEST(UtilTextTest, MisuseThrowsTheFixedTexts) {
  struct Case {
    const char* text;
    void (*call)();
  };
  // Rows with several bad arguments fix the order of the checks. Replace with everything empty or
  // null reports context, and with a valid context it reports oldContext before newContext. The
  // casts on nullptr select the overload that takes a pointer to a list.
  const Case cases[] = {
      {"Append is invalid.",
       [] { Text::Append(static_cast<const std::vector<std::any>*>(nullptr)); }},
      {"Append is invalid.", [] { Text::Append(nullptr); }},
      {"Combine is invalid.", [] { Text::Combine(static_cast<const Texts*>(nullptr)); }},
      {"charCount \n string invaild!", [] { Text::CharCount("", ','); }},
      {"context is invalid.", [] { Text::StringLength(""); }},
      {"context is invalid.", [] { Text::Replace("", static_cast<const Texts*>(nullptr), ""); }},
      {"oldContext is invalid.",
       [] { Text::Replace("abc", static_cast<const Texts*>(nullptr), ""); }},
      {"newContext is invalid.", [] { Text::Replace("abc", {"b"}, ""); }},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(ThrowsExactly<alder::ArgumentNullException>(c.call, c.text)) << c.text;
  // An empty old text inside the list is a different error from a null list, with its own
  // exception type, because there is nothing to search for.
  EXPECT_TRUE(ThrowsExactly<alder::ArgumentException>([] { Text::Replace("abc", {""}, "x"); },
                                                      "String cannot be of zero length."));
}

}  // namespace
