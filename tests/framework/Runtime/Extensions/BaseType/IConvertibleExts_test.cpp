/*
 * Checks a conversion layer that turns a value held in std::any into a type chosen at run time, or
 * at compile time through the template forms. Tables of value, target and expected text drive the
 * successes, and a shared helper drives the refusals through both the throwing and the Try form.
 * The remaining tests cover values without any conversion, null, and what the typed forms leave
 * behind on failure. An empty std::any plays the part of null.
 */
#include "framework/Runtime/Extensions/BaseType/IConvertibleExts.hpp"

#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/base/datetime.hpp"
#include "engine/core/base/exceptions.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "framework/Runtime/Extensions/BaseType/ChangeType.hpp"
#include "framework/Runtime/Extensions/BaseType/Decimal.hpp"
#include "framework/Runtime/Extensions/BaseType/EnumNames.hpp"
#include "tests/support/framework/expect_error.hpp"

namespace fixture {
// No member has the value 3 or 7, which the table uses to show that unnamed numbers are still
// converted.
enum class Weapon { Sword = 1, Bow = 2 };
// The one-byte underlying type sets the range: converting 256 must fail as an unsigned byte
// overflow.
enum class Tiny : std::uint8_t { Zero = 0 };
// Has no conversion from text, so it serves as an impossible target.
struct Crate {};
}  // namespace fixture

// The registrations supply the member names that enum conversion reads and writes, and the type
// name that the refusal for Crate quotes in its message.
CORVID_ENUM(fixture::Weapon, "Tests.Weapon", Sword, Bow);
CORVID_ENUM(fixture::Tiny, "Tests.Tiny", Zero);
ALDER_TYPE(fixture::Crate, void, "Tests.Crate");

namespace {

using CorvidFramework::Decimal;
using CorvidFramework::IConvertibleExts;
using CorvidFramework::test::ThrowsExactly;
using fixture::Weapon;

std::string Text(const std::any& value) { return CorvidFramework::detail::InvariantText(value); }

// Stating the result as text lets one table hold targets of many different types; the type itself
// is checked separately.
struct Conversion {
  std::any value;
  std::type_index target;
  const char* result;  // the invariant text of the converted value
};

// Reading double text allows thousands commas and an exponent, and 1e300 becomes an infinite float
// instead of an error. For the enumeration, "Sword, Bow" combines 1 and 2 into 3, and 7 is kept
// although it has no name.
TEST(IConvertibleExtsTest, ConvertsBetweenTheConvertibleTypes) {
  const alder::DateTime boxing(2026, 12, 26, 8, 5, 9);
  const Conversion cases[] = {
      {std::string(" 42 "), typeid(std::int32_t), "42"},
      {std::string("-0"), typeid(std::uint32_t), "0"},
      {std::string("+7"), typeid(std::int64_t), "7"},
      {std::string("12.5"), typeid(double), "12.5"},
      {std::string("1,234.5"), typeid(double), "1234.5"},
      {std::string("-1e3"), typeid(double), "-1000"},
      {std::string("Infinity"), typeid(double), "Infinity"},
      {std::string("0.1"), typeid(float), "0.1"},
      {std::string("2.50"), typeid(Decimal), "2.50"},
      {std::string(" true "), typeid(bool), "True"},
      {std::string("x"), typeid(char32_t), "x"},
      {std::string("中"), typeid(char32_t), "中"},
      {std::string("2026-12-26 08:05:09"), typeid(alder::DateTime), "2026/12/26 8:05:09"},
      {65, typeid(char32_t), "A"},
      {U'A', typeid(std::int32_t), "65"},
      // Floating-point and decimal values round to even on their way to an integer.
      {2.5, typeid(std::int32_t), "2"},
      {3.5, typeid(std::int32_t), "4"},
      {-2.5, typeid(std::int32_t), "-2"},
      {1.5f, typeid(std::int64_t), "2"},
      {Decimal::Parse("2.5"), typeid(std::int32_t), "2"},
      {Decimal::Parse("-3.5"), typeid(std::int16_t), "-4"},
      {true, typeid(std::int32_t), "1"},
      {true, typeid(double), "1"},
      {0, typeid(bool), "False"},
      {0.5, typeid(bool), "True"},
      {-1, typeid(std::int64_t), "-1"},
      {std::numeric_limits<std::uint64_t>::max(), typeid(Decimal), "18446744073709551615"},
      {0.1, typeid(Decimal), "0.1"},
      {0.1, typeid(float), "0.1"},
      {1e300, typeid(float), "Infinity"},
      {Decimal::Parse("0.1"), typeid(double), "0.1"},
      {300, typeid(std::string), "300"},
      {0.1, typeid(std::string), "0.1"},
      {false, typeid(std::string), "False"},
      {boxing, typeid(std::string), "2026/12/26 8:05:09"},
      {boxing, typeid(alder::DateTime), "2026/12/26 8:05:09"},
      {5, typeid(std::any), "5"},
      {std::string("abc"), typeid(std::string), "abc"},
      {"literal", typeid(std::string), "literal"},
      // Enumerations convert as their number, and to and from their member names.
      {Weapon::Bow, typeid(std::int32_t), "2"},
      {Weapon::Bow, typeid(std::string), "Bow"},
      {std::string("Bow"), typeid(Weapon), "Bow"},
      {std::string(" 1 "), typeid(Weapon), "Sword"},
      {1, typeid(Weapon), "Sword"},
      {7, typeid(Weapon), "7"},
      {std::string("Sword, Bow"), typeid(Weapon), "3"},
      {Weapon::Sword, typeid(Weapon), "Sword"},
      // An optional target converts to its value type.
      {std::string("7"), typeid(std::optional<int>), "7"},
      {std::string("Bow"), typeid(std::optional<Weapon>), "Bow"},
  };
  for (const Conversion& c : cases) {
    const std::any converted = IConvertibleExts::ConvertTo(c.value, c.target);
    // The result holds the plain value type for an optional target, so std::optional<int> yields
    // an int. A std::any target keeps the type of the source: 5 stays an int.
    const std::type_index expectedType =
        c.target == typeid(std::optional<int>)      ? typeid(int)
        : c.target == typeid(std::optional<Weapon>) ? typeid(Weapon)
        : c.target == typeid(std::any)              ? std::type_index(c.value.type())
                                                    : c.target;
    // Checked apart from the text, since 2 as an int and 2 as a 64-bit integer would print alike.
    EXPECT_EQ(std::type_index(converted.type()), expectedType)
        << Text(c.value) << " to " << c.target.name();
    EXPECT_EQ(Text(converted), c.result) << Text(c.value) << " to " << c.target.name();
  }
}

struct Refusal {
  std::any value;
  std::type_index target;
  const char* message;
};

// The error type is a template argument, so each call below groups the refusals that share one
// exception type.
template <class Error>
void ExpectRefusals(std::initializer_list<Refusal> cases) {
  for (const Refusal& c : cases) {
    EXPECT_TRUE(
        ThrowsExactly<Error>([&] { IConvertibleExts::ConvertTo(c.value, c.target); }, c.message))
        << Text(c.value) << " to " << c.target.name();
    // The output starts with a value, so finding it empty afterwards shows that the failed call
    // cleared it.
    std::any result = 1;
    EXPECT_FALSE(IConvertibleExts::TryConvertTo(c.value, c.target, result));
    EXPECT_FALSE(result.has_value());
  }
}

TEST(IConvertibleExtsTest, RefusesWithTheManagedErrors) {
  // These texts cannot be read as the target at all. "1,000" is refused for an int although a
  // comma is accepted for a double, and "1e5" is refused for a decimal although a double takes an
  // exponent.
  ExpectRefusals<alder::FormatException>({
      {std::string("12.5"), typeid(int), "Input string was not in a correct format."},
      {std::string("1,000"), typeid(int), "Input string was not in a correct format."},
      {std::string(""), typeid(double), "Input string was not in a correct format."},
      {std::string("1e"), typeid(double), "Input string was not in a correct format."},
      {std::string("1e5"), typeid(Decimal), "Input string was not in a correct format."},
      {std::string("maybe"), typeid(bool), "String was not recognized as a valid Boolean."},
      {std::string("ab"), typeid(char32_t), "String must be exactly one character long."},
      {std::string(""), typeid(char32_t), "String must be exactly one character long."},
      {std::string("not a date"), typeid(alder::DateTime),
       "String was not recognized as a valid DateTime."},
  });
  // Here the input is readable but out of range, so "-1" for an unsigned byte is an overflow and
  // not a format error. NaN has no integer value and is reported the same way.
  ExpectRefusals<alder::OverflowException>({
      {std::string("2147483648"), typeid(std::int32_t),
       "Value was either too large or too small for an Int32."},
      {std::string("-1"), typeid(std::uint8_t),
       "Value was either too large or too small for an unsigned byte."},
      {300, typeid(std::int8_t), "Value was either too large or too small for a signed byte."},
      {-1, typeid(std::uint16_t), "Value was either too large or too small for a UInt16."},
      {std::numeric_limits<std::uint64_t>::max(), typeid(std::int64_t),
       "Value was either too large or too small for an Int64."},
      {1e10, typeid(std::int32_t), "Value was either too large or too small for an Int32."},
      {std::nan(""), typeid(std::int32_t), "Value was either too large or too small for an Int32."},
      {1e300, typeid(std::uint64_t), "Value was either too large or too small for a UInt64."},
      {Decimal::MaxValue(), typeid(std::uint32_t),
       "Value was either too large or too small for a UInt32."},
      {-1, typeid(char32_t), "Value was either too large or too small for a character."},
      {1e30, typeid(Decimal), "Value was either too large or too small for a Decimal."},
      {256, typeid(fixture::Tiny), "Value was either too large or too small for an unsigned byte."},
  });
  // These pairs of types have no conversion whatever the value is. The vector gets another message
  // because the source itself is not convertible.
  ExpectRefusals<alder::InvalidCastException>({
      {U'A', typeid(double), "Invalid cast from 'Char' to 'Double'."},
      {U'A', typeid(bool), "Invalid cast from 'Char' to 'Boolean'."},
      {1.5, typeid(char32_t), "Invalid cast from 'Double' to 'Char'."},
      {alder::DateTime(2026, 1, 1), typeid(int), "Invalid cast from 'DateTime' to 'Int32'."},
      {5, typeid(alder::DateTime), "Invalid cast from 'Int32' to 'DateTime'."},
      {std::string("x"), typeid(fixture::Crate),
       "Invalid cast from 'System.String' to 'Tests.Crate'."},
      {std::vector<int>{1}, typeid(int), "Object must implement IConvertible."},
  });
  // One unknown name refuses the whole list, as in "Sword, Axe". A fraction is not taken as an
  // enumeration number and is looked up as a name instead.
  ExpectRefusals<alder::ArgumentException>({
      {std::string("Purple"), typeid(Weapon), "Requested value 'Purple' was not found."},
      {std::string("Sword, Axe"), typeid(Weapon), "Requested value 'Sword, Axe' was not found."},
      {std::string("1.5"), typeid(Weapon), "Requested value '1.5' was not found."},
      {std::string("  "), typeid(Weapon),
       "Must specify valid information for parsing in the string."},
  });
}

TEST(IConvertibleExtsTest, AValueWithoutConversionStaysItselfForItsOwnType) {
  const std::any list = std::vector<int>{1, 2};
  // The same kind of value is refused above when the target is int; asking for its own type needs
  // no conversion and returns it with its contents.
  const std::any same = IConvertibleExts::ConvertTo(list, typeid(std::vector<int>));
  EXPECT_EQ(std::any_cast<std::vector<int>>(same), (std::vector<int>{1, 2}));
}

TEST(IConvertibleExtsTest, NullStaysNullWhereANullCanBeHeld) {
  const std::any null;
  // The untyped form can return an empty std::any even for int, so null passes through without an
  // error.
  EXPECT_FALSE(IConvertibleExts::ConvertTo(null, typeid(int)).has_value());
  EXPECT_EQ(IConvertibleExts::ConvertTo<std::optional<int>>(null), std::nullopt);
  // An int has no way to hold null, so the typed form throws where the optional one above returns
  // nullopt.
  EXPECT_TRUE(ThrowsExactly<alder::NullReferenceException>(
      [&] { IConvertibleExts::ConvertTo<int>(null); },
      "Object reference not set to an instance of an object."));
  std::any result = 1;
  // Null counts as a successful conversion here: the call returns true and the earlier content is
  // removed.
  EXPECT_TRUE(IConvertibleExts::TryConvertTo(null, typeid(int), result));
  EXPECT_FALSE(result.has_value());
  int number = 5;
  // The typed form reports failure for the same null and resets the number from 5 to 0.
  EXPECT_FALSE(IConvertibleExts::TryConvertTo<int>(null, number));
  EXPECT_EQ(number, 0);
}

TEST(IConvertibleExtsTest, TypedFormsGiveTheValueOrTheDefault) {
  EXPECT_EQ(IConvertibleExts::ConvertTo<int>(std::string("12")), 12);
  EXPECT_EQ(IConvertibleExts::ConvertTo<Weapon>(std::string("Bow")), Weapon::Bow);
  EXPECT_EQ(IConvertibleExts::ConvertTo<std::optional<double>>(std::string("1.5")), 1.5);

  int number = 5;
  EXPECT_TRUE(IConvertibleExts::TryConvertTo<int>(std::string("12"), number));
  EXPECT_EQ(number, 12);
  // The failure must overwrite the 12 left by the successful call with the type's default, so
  // callers cannot rely on the old value surviving.
  EXPECT_FALSE(IConvertibleExts::TryConvertTo<int>(std::string("12.5"), number));
  EXPECT_EQ(number, 0);

  // In this form the second argument is the fallback and the return value is the result. The
  // fallback of -1 appears only when the text cannot be converted; "12" ignores it.
  EXPECT_EQ(IConvertibleExts::TryConvertTo<int>(std::string("12.5"), -1), -1);
  EXPECT_EQ(IConvertibleExts::TryConvertTo<int>(std::string("12"), -1), 12);
  EXPECT_EQ(IConvertibleExts::TryConvertTo<Weapon>(std::string("Axe"), Weapon::Sword),
            Weapon::Sword);
}

}  // namespace
