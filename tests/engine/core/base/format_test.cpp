/*
 * Pins down how values become text, from single values through ToText to composite strings with
 * numbered items. Format takes the values directly, while FormatArgs takes a list of std::any,
 * whose forms come from a registry that RegisterTextForm extends. The small types in namespace
 * game supply their text in different ways. Malformed input is expected to end in a
 * FormatException.
 */
#include "engine/core/base/format.hpp"

#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/datetime.hpp"
#include "engine/core/base/exceptions.hpp"

namespace game {
// A type outside alder that gets its text form through the ADL extension point.
struct Coin {
  int value;
};
// Stands beside Coin in namespace game, so argument-dependent lookup finds it from alder's
// templates without alder knowing the type.
std::string ToText(const Coin& coin) { return "coin:" + std::to_string(coin.value); }

// Has the member function alone, the form used when the type has no ToText overload.
struct Named {
  std::string ToString() const { return "named"; }
};
struct NamedWithOverload {
  std::string ToString() const { return "member"; }
};
std::string ToText(const NamedWithOverload&) { return "overload"; }

// The value 3 differs from the enumerator's position, so printing 3 shows that the underlying
// number is used.
enum class Layer { Ground = 3 };
}  // namespace game

namespace alder {
namespace {

struct Unregistered {};

TEST(FormatTest, CompositeTable) {
  const DateTime date(2026, 12, 26, 8, 5, 9);
  struct Case {
    const char* composite;
    std::vector<std::any> args;
    const char* expected;
  };
  // Doubled braces stand for one literal brace, so {{{0}}} with 5 is a brace, the item and a
  // brace: {5}. A positive width pads on the left, a negative one on the right, and neither cuts:
  // {0,2} keeps "longer" whole. Under # a zero leaves no digit, so "{0:#} year" begins with the
  // blank.
  const Case cases[] = {
      {"plain text", {}, "plain text"},
      {"{0} and {1}", {1, "two"}, "1 and two"},
      {"{1}{0}{1}", {"a", "b"}, "bab"},
      {"{{{0}}}", {5}, "{5}"},
      {"a}}b{{c", {}, "a}b{c"},
      {"[{0,5}]", {42}, "[   42]"},
      {"[{0,-5}]", {42}, "[42   ]"},
      {"[{0 , -4 }]", {"ab"}, "[ab  ]"},
      {"[{0,2}]", {"longer"}, "[longer]"},
      {"[{0,-3}]", {"\xC3\xA9"}, "[\xC3\xA9  ]"},  // width counts characters, not bytes
      {"[{0,8:F2}]", {3.14159}, "[    3.14]"},
      {"{0:00}:{1:00}", {7, 5}, "07:05"},
      {"{0:#.#}mb", {2.0}, "2mb"},
      {"{0:#.#}kb", {1.55}, "1.6kb"},
      {"{0:#} year", {0}, " year"},
      {"{0:{{#}}}", {5}, "{5}"},
      {"{0:}", {1.5}, "1.5"},
      {"{0}", {true}, "True"},
      {"[{0}]", {std::any()}, "[]"},
      {"{0}", {date}, "2026/12/26 8:05:09"},
      {"{0:yyyy-MM-dd}", {date}, "2026-12-26"},
      {"{0}", {TimeSpan(1, 2, 3)}, "01:02:03"},
      {"{0}", {std::string("str")}, "str"},
      {"{0}", {'c'}, "c"},
      {"{0}", {std::int64_t{-9000000000}}, "-9000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatArgs(c.composite, c.args), c.expected) << c.composite;
}

TEST(FormatTest, VariadicFormMatchesTheArgumentListForm) {
  // Item 1 pads 7 to four characters with three blanks, and item 2 rounds 1234.56 to one decimal
  // with a group comma, 1,234.6.
  EXPECT_EQ(Format("{0}|{1,4}|{2:N1}|{3}", "x", 7, 1234.56, game::Coin{5}),
            "x|   7|1,234.6|coin:5");
  std::string buffer = "> ";
  AppendFormat(buffer, "{0}{1}", 1, 2.5f);
  EXPECT_EQ(buffer, "> 12.5");
  // The argument-list form appends too, short lists and those past its eight kept in place.
  AppendFormat(buffer, " {1}{0}", std::vector<std::any>{std::string("a"), 3});
  EXPECT_EQ(buffer, "> 12.5 3a");
  std::string nine;
  AppendFormat(nine, "{8}{0}", std::vector<std::any>{0, 1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(nine, "80");
}

TEST(FormatTest, ErrorsUseTheManagedTexts) {
  const char* badFormat = "Input string was not in a correct format.";
  const char* badIndex =
      "Index (zero based) must be greater than or equal to zero and less than the size of the "
      "argument list.";
  struct Case {
    const char* composite;
    const char* message;
  };
  // These run with a single argument, so 0 is the one valid index. {1} and the second item of
  // {0}{2} are well formed but out of range and get the index text; the others break the syntax,
  // such as a blank before the index.
  const Case cases[] = {
      {"{0", badFormat},    {"{", badFormat},    {"}", badFormat},     {"a } b", badFormat},
      {"{a}", badFormat},   {"{ 0}", badFormat}, {"{0,}", badFormat},  {"{0:N2", badFormat},
      {"{0:{}", badFormat}, {"{1}", badIndex},   {"{0}{2}", badIndex},
  };
  for (const Case& c : cases) {
    try {
      Format(c.composite, 1);
      ADD_FAILURE() << c.composite << ": nothing thrown";
    } catch (const FormatException& e) {
      EXPECT_EQ(e.Message(), c.message) << c.composite;
    }
  }
}

TEST(FormatTest, NumericFormatTable) {
  struct Case {
    // std::any keeps the C++ type, which matters for X: -1 prints as eight F digits for an int,
    // sixteen for a 64-bit integer and four for a short.
    std::any value;
    const char* format;
    const char* expected;
  };
  // Semicolons split a custom pattern into sections for positive, negative and zero. The rounded
  // value decides, so -0.001 under 0.0;(0.0);zero gives "zero". An empty negative section falls
  // back to the first with a minus sign: -5 under 0;; gives -5. Commas at the end of the integer
  // digits divide by a thousand each, so 1234567 under 0,,.0 becomes 1.234567 and prints 1.2.
  const Case cases[] = {
      {1234.5678, "F2", "1234.57"},
      {1234.5678, "F", "1234.57"},
      {-1234.5, "F0", "-1235"},  // halves round away from zero
      {2.675, "F2", "2.68"},     // 15 significant digits first, then rounding
      {-0.001, "F2", "0.00"},    // no sign on a value that rounds to zero
      {42, "F1", "42.0"},
      {1234567.891, "N", "1,234,567.89"},
      {1234567, "N0", "1,234,567"},
      {-1234.5, "N1", "-1,234.5"},
      {0.5, "N3", "0.500"},
      {42, "D5", "00042"},
      {-42, "D5", "-00042"},
      {std::int64_t{123}, "D", "123"},
      {255, "X", "FF"},
      {255, "x4", "00ff"},
      {-1, "X", "FFFFFFFF"},
      {std::int64_t{-1}, "X", "FFFFFFFFFFFFFFFF"},
      {static_cast<short>(-1), "X", "FFFF"},
      {0.1234, "P", "12.34 %"},
      {0.5, "P0", "50 %"},
      {-0.125, "P1", "-12.5 %"},
      {1234.5678, "E", "1.234568E+003"},
      {0.00012, "e2", "1.20e-004"},
      {0.0, "E1", "0.0E+000"},
      {1234.5678, "G", "1234.5678"},
      {123456789.0, "G3", "1.23E+08"},
      {12345, "G3", "1.23E+04"},
      {0.0001, "G", "0.0001"},
      {0.1f, "F10", "0.1000000000"},  // a float carries 7 significant digits
      {3.14159, "0.00", "3.14"},
      {1234567.891, "#,##0.##", "1,234,567.89"},
      {5, "0000", "0005"},
      {0, "#", ""},
      {0.0, "#.#", ""},
      {0.5, "#.#", ".5"},
      {1.25, "#.#", "1.3"},
      {1.0, "0.#", "1"},
      {0.001, "0.0000", "0.0010"},
      {1234, "#,#", "1,234"},
      {1234567, "0,,", "1"},
      {1234567, "0,,.0", "1.2"},
      {0.256, "0.0%", "25.6%"},
      {-5, "0;(0)", "(5)"},
      {-5, "0;;", "-5"},
      {0, "0;(0);zero", "zero"},
      {-0.001, "0.0;(0.0);zero", "zero"},
      {12345, "0.00E+00", "1.23E+04"},
      {0.00012, "0.0e0", "1.2e-4"},
      {5, "'#'0", "#5"},
      {5, "\\#0", "#5"},
      {std::int64_t{5551234567}, "(###) ###-####", "(555) 123-4567"},
      {std::nan(""), "F2", "NaN"},
      {-std::numeric_limits<double>::infinity(), "N", "-Infinity"},
  };
  for (const Case& c : cases) {
    const std::string label = std::string(c.format) + " of " + FormatArgs("{0}", {c.value});
    // The format travels inside a composite item, F2 as {0:F2}, so the rows pass through the item
    // parser as well.
    EXPECT_EQ(FormatArgs(std::string("{0:") + c.format + "}", {c.value}), c.expected) << label;
  }
}

TEST(FormatTest, BadNumericFormatsThrow) {
  // D and X take integers, so a double is refused although both letters are known; Q below fails
  // even for an integer.
  for (const char* format : {"D", "X2"}) {
    try {
      ToText(1.5, format);
      ADD_FAILURE() << format << ": nothing thrown";
    } catch (const FormatException& e) {
      EXPECT_EQ(e.Message(), "Format specifier was invalid.");
    }
  }
  EXPECT_THROW(ToText(5, "Q"), FormatException);
}

TEST(TextFormTest, FloatingPointDefaultForms) {
  struct Case {
    std::string actual;
    const char* expected;
  };
  // The digits are the fewest that read back as the same value, so 0.1f stays 0.1 while 0.1 + 0.2
  // needs seventeen. A double of 1e14 is written out and 1e15 takes an exponent; on the small side
  // the change lies between 0.0001 and 0.00001. Negative zero keeps its sign.
  const Case cases[] = {
      {ToText(0.1f), "0.1"},
      {ToText(1.0), "1"},
      {ToText(100.0), "100"},
      {ToText(-1.5), "-1.5"},
      {ToText(1e20), "1E+20"},
      {ToText(1e15), "1E+15"},
      {ToText(1e14), "100000000000000"},
      {ToText(0.0001), "0.0001"},
      {ToText(0.00001), "1E-05"},
      {ToText(0.1 + 0.2), "0.30000000000000004"},
      {ToText(1.0 / 3), "0.3333333333333333"},
      {ToText(1.0f / 3), "0.33333334"},
      {ToText(1e7f), "1E+07"},
      {ToText(16777216.0f), "16777216"},
      {ToText(123456789.0f), "1.2345679E+08"},
      {ToText(std::numeric_limits<float>::max()), "3.4028235E+38"},
      {ToText(std::numeric_limits<double>::max()), "1.7976931348623157E+308"},
      {ToText(std::numeric_limits<double>::denorm_min()), "5E-324"},
      {ToText(-0.0), "-0"},
      {ToText(std::nan("")), "NaN"},
      {ToText(std::numeric_limits<double>::infinity()), "Infinity"},
      {ToText(-std::numeric_limits<float>::infinity()), "-Infinity"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(TextFormTest, ValueForms) {
  // A null pointer has empty text, and a pointer to an int prints the number, not the address; an
  // optional follows the same rule.
  const int* noInt = nullptr;
  const int seven = 7;
  const char* noText = nullptr;
  EXPECT_EQ(ToText(true), "True");
  EXPECT_EQ(ToText(false), "False");
  // An unsigned char counts as a number, so 200 prints as digits, whereas the plain char in the
  // composite table prints as its letter.
  EXPECT_EQ(ToText(static_cast<unsigned char>(200)), "200");
  EXPECT_EQ(ToText(noText), "");
  EXPECT_EQ(ToText(nullptr), "");
  EXPECT_EQ(ToText(std::optional<int>()), "");
  EXPECT_EQ(ToText(std::optional<int>(3)), "3");
  EXPECT_EQ(ToText(noInt), "");
  EXPECT_EQ(ToText(&seven), "7");
  EXPECT_EQ(ToText(game::Layer::Ground), "3");
  EXPECT_EQ(ToText(game::Named{}), "named");
  EXPECT_EQ(Format("{0}", game::NamedWithOverload{}), "overload");  // the ADL overload wins
  EXPECT_EQ(Format("{0}", game::Coin{2}), "coin:2");
  // Qualified calls find the ADL overloads too, also inside wrappers.
  EXPECT_EQ(alder::ToText(game::Coin{3}), "coin:3");
  EXPECT_EQ(alder::ToText(std::optional<game::Coin>(game::Coin{4})), "coin:4");
  // Checked at compile time: a type with no text form fails the concept. Wrapped in std::any it
  // still prints, but as its C++ type name.
  static_assert(!Textable<Unregistered>);
}

TEST(TextFormTest, AnyFormsComeFromTheRegistry) {
  EXPECT_EQ(ToText(std::any()), "");
  EXPECT_EQ(ToText(std::any(2.5)), "2.5");
  EXPECT_EQ(ToText(std::any("text")), "text");
  EXPECT_EQ(ToText(std::any(Unregistered{})), "alder::(anonymous namespace)::Unregistered");

  RegisterTextForm<game::Coin>();
  EXPECT_EQ(ToText(std::any(game::Coin{9})), "coin:9");
  // A second registration for the same type replaces the first, and FormatArgs follows it because
  // its values arrive as std::any: $9, no longer coin:9.
  RegisterTextForm<game::Coin>([](const game::Coin& c) { return "$" + std::to_string(c.value); });
  EXPECT_EQ(FormatArgs("{0}", {game::Coin{9}}), "$9");
}

}  // namespace
}  // namespace alder
