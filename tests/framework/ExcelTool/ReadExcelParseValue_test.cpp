/*
 * Checks how ReadExcel::ParseValue turns a type keyword and the text of a cell into a typed value
 * held in a std::any. The tests go through a small helper that fixes the class name, then cast the
 * result back or turn it into text, because std::any has no comparison of its own. Two kinds of
 * failure are kept apart: an unreadable number becomes 0 and is logged, while an array text that
 * cannot be taken apart throws. The log collects over a whole test, so the order of the checks
 * that count errors matters.
 */
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/ExcelTool/ReadExcel.hpp"
#include "tests/support/framework/framework_fixture.hpp"

namespace {

using CorvidFramework::Core::ReadExcel;
using Mixed = std::vector<std::any>;

class ParseValueTest : public CorvidFramework::test::CorvidTest {
 protected:
  // Has to equal the logged message to the character, double spaces included. The class name at
  // its end is the one that Parse passes.
  static std::string TypeError(const std::string& type, const std::string& data) {
    return "数据类型错误：类型：" + type + "  数据：" + data + "  类名：Item";
  }
  // Casting the returned value to anything but the exact type it holds throws, so each cast in the
  // tests also checks the type.
  static std::any Parse(const std::string& type, const std::string& data) {
    return ReadExcel::ParseValue(type, data, "Item");
  }
};

// A mixed element as text for comparison: "s:x", "f:1.5", "i:2".
std::vector<std::string> Describe(const Mixed& values) {
  std::vector<std::string> out;
  for (const std::any& value : values) {
    // The pointer form of any_cast gives null on a mismatch instead of throwing, so the types can
    // be tried in turn. It matches exact types only: a double or a 64-bit integer would end up as
    // "?".
    if (const auto* s = std::any_cast<std::string>(&value)) {
      out.push_back("s:" + *s);
    } else if (const auto* f = std::any_cast<float>(&value)) {
      // to_string writes six decimals, 1.5 as "1.500000", so the expected texts are built with it
      // as well.
      out.push_back("f:" + std::to_string(*f));
    } else if (const auto* i = std::any_cast<int>(&value)) {
      out.push_back("i:" + std::to_string(*i));
    } else {
      out.push_back("?");
    }
  }
  return out;
}

// The value as "type:value" text, so that cases of every scalar type share one table.
std::string Scalar(const std::any& value) {
  // The type in front keeps equal numbers of different types apart: an int 0 and a long 0 give
  // "int:0" and "long:0".
  if (const auto* i = std::any_cast<int>(&value)) return "int:" + std::to_string(*i);
  if (const auto* l = std::any_cast<std::int64_t>(&value)) return "long:" + std::to_string(*l);
  if (const auto* f = std::any_cast<float>(&value)) return "float:" + std::to_string(*f);
  if (const auto* d = std::any_cast<double>(&value)) return "double:" + std::to_string(*d);
  return "?";
}

TEST_F(ParseValueTest, ScalarsParseWithSurroundingWhiteSpaceAndBadTextGivesZeroWithOneLoggedError) {
  struct Case {
    std::string type, data;
    // Holds the exact type the keyword should give, hence the f suffixes and the int64_t values in
    // the table.
    std::any value;
    bool bad;
  };
  // The int cases sit on the limits: 2147483648 is one above the largest int and fails,
  // -2147483648 is the smallest and passes. 9007199254740993 is 2^53 + 1, which a double cannot
  // hold, so a detour through double would show. White space is accepted around a number but not
  // inside it, and a comma is no decimal sign.
  const std::vector<Case> cases = {
      {"int", " 42 ", 42, false},
      {"int", "-7", -7, false},
      {"int", "+3", 3, false},
      {"int", "2.5", 0, true},
      {"int", "2147483648", 0, true},
      {"int", "-2147483648", static_cast<int>(-2147483648LL), false},
      {"int", "", 0, true},
      {"int", "1 2", 0, true},
      {"long", "9007199254740993", std::int64_t{9007199254740993LL}, false},
      {"long", "x", std::int64_t{0}, true},
      {"float", "1.5", 1.5f, false},
      {"float", " -2.5e3 ", -2500.0f, false},
      {"float", ".5", 0.5f, false},
      {"float", "1,5", 0.0f, true},
      {"float", "e5", 0.0f, true},
      {"double", "0.1", 0.1, false},
      {"double", "1E-3", 0.001, false},
  };
  for (const Case& c : cases) {
    // Cleared for each case, or the errors of earlier bad cases would be counted again.
    log.Clear();
    SCOPED_TRACE(c.type + " '" + c.data + "'");
    EXPECT_EQ(Scalar(Parse(c.type, c.data)), Scalar(c.value));
    EXPECT_EQ(log.Count(alder::LogType::Error), c.bad ? 1u : 0u);
    if (c.bad) {
      EXPECT_TRUE(log.Contains(alder::LogType::Error, TypeError(c.type, c.data)));
    }
  }
}

TEST_F(ParseValueTest, TextsComeBackUnchangedAndUnknownKeywordsGiveNoValue) {
  for (const char* type : {"str", "string", "obj", "object"})
    EXPECT_EQ(std::any_cast<std::string>(Parse(type, "  a, \"b\" ")), "  a, \"b\" ");
  // Keywords are matched with their letter case, and arrays end at two dimensions. An unknown
  // keyword gives an empty std::any, neither an exception nor a log entry.
  for (const char* type : {"Int", "bool", "int[][][]", ""})
    EXPECT_FALSE(Parse(type, "1").has_value()) << type;
  EXPECT_EQ(log.Count(alder::LogType::Error), 0u);
}

TEST_F(ParseValueTest, OneDimensionalArraysDropTheEndsAndSplitOnCommasOutsideQuotes) {
  // Without its ends the text is "1, 2,,3". The empty piece between the two commas is dropped
  // rather than read as 0, and the space before the 2 does no harm to a number.
  EXPECT_EQ(std::any_cast<std::vector<int>>(Parse("int[]", "[1, 2,,3]")),
            (std::vector<int>{1, 2, 3}));
  // The two end characters go whatever they are.
  EXPECT_EQ(std::any_cast<std::vector<int>>(Parse("int[]", "1,2,3")), (std::vector<int>{2}));
  // Each of these brackets takes several bytes in UTF-8, so the ends have to be cut by character
  // and not by byte.
  EXPECT_EQ(std::any_cast<std::vector<int>>(Parse("int[]", "【4,5】")), (std::vector<int>{4, 5}));
  // 5000000000 does not fit into an int, so the elements must be parsed as 64-bit numbers.
  EXPECT_EQ(std::any_cast<std::vector<std::int64_t>>(Parse("long[]", "[5000000000]")),
            (std::vector<std::int64_t>{5000000000LL}));
  EXPECT_EQ(std::any_cast<std::vector<float>>(Parse("float[]", "[1.5,-2]")),
            (std::vector<float>{1.5f, -2.0f}));
  EXPECT_EQ(std::any_cast<std::vector<double>>(Parse("double[]", "[0.1]")),
            (std::vector<double>{0.1}));
  // An empty array is still a value, unlike the result for an unknown keyword.
  for (const char* type :
       {"int[]", "long[]", "float[]", "double[]", "str[]", "string[]", "obj[]", "object[]"}) {
    const std::any empty = Parse(type, "[]");
    ASSERT_TRUE(empty.has_value()) << type;
  }
  EXPECT_TRUE(std::any_cast<std::vector<std::string>>(Parse("str[]", "[]")).empty());
  // Quotes stay in text elements; spaces next to commas belong to the element.
  EXPECT_EQ(std::any_cast<std::vector<std::string>>(Parse("str[]", "[\"a,b\",c]")),
            (std::vector<std::string>{"\"a,b\"", "c"}));
  // The doubled quotes stay doubled, and the comma after x still splits because it stands outside
  // the quotes.
  EXPECT_EQ(std::any_cast<std::vector<std::string>>(Parse("string[]", "[ x , \"say \"\"hi\"\"\"]")),
            (std::vector<std::string>{" x ", " \"say \"\"hi\"\"\""}));
  EXPECT_EQ(log.Count(alder::LogType::Error), 0u);

  // Comes after the check for zero errors, since it logs one. The bad element becomes 0 in its
  // place, so the elements after it keep their positions.
  EXPECT_EQ(std::any_cast<std::vector<int>>(Parse("int[]", "[1,x,3]")),
            (std::vector<int>{1, 0, 3}));
  // The message names the element's keyword, int, and not the array's.
  EXPECT_TRUE(log.Contains(alder::LogType::Error, TypeError("int", "x")));
}

TEST_F(ParseValueTest, MixedArraysTellTextsFloatsAndIntegersApart) {
  // With no keyword for each element, its form decides: quotes make a text, a decimal point a
  // float, and the rest is read as an integer.
  EXPECT_EQ(Describe(std::any_cast<Mixed>(Parse("obj[]", "[1.5,2,\"x\"]"))),
            (std::vector<std::string>{"f:" + std::to_string(1.5f), "i:2", "s:x"}));
  EXPECT_EQ(log.Count(alder::LogType::Error), 0u);

  // The quoted element loses its quotes; c is no number: 0 and one logged error.
  EXPECT_EQ(Describe(std::any_cast<Mixed>(Parse("object[]", "[\"a,b\",c]"))),
            (std::vector<std::string>{"s:a,b", "i:0"}));
  // The count was 0 just before, so this one error belongs to c, which was tried as an int.
  EXPECT_EQ(log.Count(alder::LogType::Error), 1u);
  EXPECT_TRUE(log.Contains(alder::LogType::Error, TypeError("int", "c")));
}

TEST_F(ParseValueTest, TwoDimensionalArraysParseEachBracketedGroup) {
  EXPECT_EQ(std::any_cast<std::vector<std::vector<int>>>(Parse("int[][]", "[[1,2],[3]]")),
            (std::vector<std::vector<int>>{{1, 2}, {3}}));
  // Whatever stands between two groups is skipped, here ", junk ", without an error.
  EXPECT_EQ(std::any_cast<std::vector<std::vector<float>>>(Parse("float[][]", "[[0.5], junk [2]]")),
            (std::vector<std::vector<float>>{{0.5f}, {2.0f}}));
  EXPECT_EQ(std::any_cast<std::vector<std::vector<std::int64_t>>>(Parse("long[][]", "[[1]]")),
            (std::vector<std::vector<std::int64_t>>{{1}}));
  // With the outer brackets gone nothing is left, so there are no groups, rather than one empty
  // group.
  EXPECT_EQ(std::any_cast<std::vector<std::vector<double>>>(Parse("double[][]", "[]")).size(), 0u);
  // Brackets inside quoted texts do not end a group.
  EXPECT_EQ(std::any_cast<std::vector<std::vector<std::string>>>(
                Parse("string[][]", "[[\"a]\",b],['[c]']]")),
            (std::vector<std::vector<std::string>>{{"\"a]\"", "b"}, {"'[c]'"}}));
  // Each group follows the rules of the mixed one-dimensional array, so one group may hold an int
  // beside a text.
  const auto mixed = std::any_cast<std::vector<Mixed>>(Parse("obj[][]", "[[1,\"t\"],[2.5]]"));
  ASSERT_EQ(mixed.size(), 2u);
  EXPECT_EQ(Describe(mixed[0]), (std::vector<std::string>{"i:1", "s:t"}));
  EXPECT_EQ(Describe(mixed[1]), (std::vector<std::string>{"f:" + std::to_string(2.5f)}));
  EXPECT_EQ(log.Count(alder::LogType::Error), 0u);
}

TEST_F(ParseValueTest, ErrorsAreWrappedWithTheTextAndClass) {
  // A one-character array text cannot lose two characters.
  try {
    Parse("int[]", "[");
    FAIL() << "no error";
  } catch (const alder::Exception& e) {
    EXPECT_EQ(e.Message(), "\n错误的数据值:[\n位于:Item");
    // Rethrowing a null exception_ptr is undefined, so its presence is asserted before the cause
    // is looked at.
    ASSERT_TRUE(e.InnerException());
    EXPECT_THROW(std::rethrow_exception(e.InnerException()), alder::ArgumentOutOfRangeException);
  }
  // An element "\"" starts and ends with a quote but is too short to lose both.
  try {
    // The unpaired quote does not shield the comma, so the first element is a single quote
    // character. The error then quotes the whole cell text, not just that element.
    Parse("obj[]", "[\",1]");
    FAIL() << "no error";
  } catch (const alder::Exception& e) {
    EXPECT_EQ(e.Message(), "\n错误的数据值:[\",1]\n位于:Item");
  }
}

}  // namespace
