/*
 * Checks reading, writing and generating of GUIDs. One sample value is parsed from several
 * notations and written back in the five formats, so both directions are tied to the same text.
 * Malformed input has to fail with a specific message in Parse and return false from TryParse.
 * Generated values are checked for their version and variant digits and for being distinct.
 */
#include "framework/Runtime/Extensions/BaseType/Guid.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/base/exceptions.hpp"
#include "tests/support/framework/expect_error.hpp"

namespace {

using CorvidFramework::Guid;
using CorvidFramework::test::ThrowsExactly;

// Lower case with dashes is the default output form, so the upper-case and bracketed inputs below
// must all come back as this text.
constexpr const char* kText = "0f8fad5b-d9cb-469f-a165-70867728950e";

TEST(GuidTest, ReadsEveryStandardForm) {
  for (const char* text :
       {"0f8fad5b-d9cb-469f-a165-70867728950e", "0F8FAD5BD9CB469FA16570867728950E",
        "{0f8fad5b-d9cb-469f-a165-70867728950e}", "(0F8FAD5B-D9CB-469F-A165-70867728950E)",
        "  0f8fad5b-d9cb-469f-a165-70867728950e\t",
        "{0x0f8fad5b,0xd9cb,0x469f,{0xa1,0x65,0x70,0x86,0x77,0x28,0x95,0x0e}}"}) {
    EXPECT_EQ(Guid::Parse(text).ToString(), kText) << text;
  }
  // Hexadecimal fields may be shorter than their group and are padded with zeros on the left, so
  // 0x1 fills the first group as 00000001.
  EXPECT_EQ(Guid::Parse("{0x1,0x2,0x3,{0x4,0x5,0x6,0x7,0x8,0x9,0xa,0xb}}").ToString(),
            "00000001-0002-0003-0405-060708090a0b");
}

TEST(GuidTest, WritesEveryStandardForm) {
  const Guid guid = Guid::Parse(kText);
  EXPECT_EQ(guid.ToString("N"), "0f8fad5bd9cb469fa16570867728950e");
  // The format letter is accepted in lower case as well.
  EXPECT_EQ(guid.ToString("d"), kText);
  EXPECT_EQ(guid.ToString("B"), "{0f8fad5b-d9cb-469f-a165-70867728950e}");
  EXPECT_EQ(guid.ToString("P"), "(0f8fad5b-d9cb-469f-a165-70867728950e)");
  EXPECT_EQ(guid.ToString("X"),
            "{0x0f8fad5b,0xd9cb,0x469f,{0xa1,0x65,0x70,0x86,0x77,0x28,0x95,0x0e}}");
  EXPECT_TRUE(
      ThrowsExactly<alder::FormatException>([&] { guid.ToString("Q"); },
                                            "Format String can be only \"D\", \"d\", \"N\", \"n\", "
                                            "\"P\", \"p\", \"B\", \"b\", \"X\" or \"x\"."));
  // The managed byte order: the first three groups little-endian.
  const Guid::Bytes bytes = guid.ToByteArray();
  // The group 0f8fad5b is stored as 5b ad 8f 0f, and d9cb as cb d9. From index 8 on, the bytes
  // stand in the order of the text.
  EXPECT_EQ(bytes[0], 0x5b);
  EXPECT_EQ(bytes[3], 0x0f);
  EXPECT_EQ(bytes[4], 0xcb);
  EXPECT_EQ(bytes[6], 0x9f);
  EXPECT_EQ(bytes[8], 0xa1);
  EXPECT_EQ(bytes[15], 0x0e);
}

// The message depends on what is wrong: digit count or brackets, dash position, a character that
// is not hexadecimal, or an unrecognised form. In the misplaced dash row the number of digits is
// still 32, so only the position can give it away.
TEST(GuidTest, RefusesMalformedTexts) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"", "Unrecognized Guid format."},
      {"   ", "Unrecognized Guid format."},
      {"0f8fad5b-d9cb-469f-a165-70867728950",
       "Guid should contain 32 digits with 4 dashes (xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx)."},
      {"0f8fad5bd9cb469fa16570867728950",
       "Guid should contain 32 digits with 4 dashes (xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx)."},
      {"{0f8fad5b-d9cb-469f-a165-70867728950e)",
       "Guid should contain 32 digits with 4 dashes (xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx)."},
      {"0f8fad5bd-9cb-469f-a165-70867728950e",
       "Dashes are in the wrong position for GUID parsing."},
      {"0f8fad5b-d9cb-469f-a165-70867728950g",
       "Guid string should only contain hexadecimal characters."},
      {"zf8fad5bd9cb469fa16570867728950e",
       "Guid string should only contain hexadecimal characters."},
      {"{0x0f8fad5b,0xd9cb,0x469f,{0xa1,0x65}}", "Unrecognized Guid format."},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(ThrowsExactly<alder::FormatException>([&] { Guid::Parse(c.text); }, c.message))
        << c.text;
    Guid result;
    EXPECT_FALSE(Guid::TryParse(c.text, result)) << c.text;
  }
}

TEST(GuidTest, NewGuidsAreRandomVersionFour) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    const std::string text = Guid::NewGuid().ToString();
    // Index 14 follows groups of 8 and 4 digits and two dashes, so it is the first digit of the
    // third group, the version. Index 19 opens the fourth group, whose top bits 10 allow only 8,
    // 9, a or b.
    EXPECT_EQ(text[14], '4') << text;
    EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
    seen.insert(text);
  }
  // A repeated value would collapse in the set and make it smaller than the number of rounds.
  EXPECT_EQ(seen.size(), 100u);
  EXPECT_EQ(Guid().ToString(), "00000000-0000-0000-0000-000000000000");
}

}  // namespace
