/*
 * Converts a boxed value in two steps. Read unboxes it into a Convertible whose code tells which
 * field counts, then ChangeType picks the To... function for the target type, which switches on
 * that code. Integers of all widths travel as Int128, so one comparison with the bounds in the
 * IntegerKinds table does each range check. Enumerations travel as integers too, with a pointer
 * that lets ToText give the member name. InvariantText reuses Read and ToText without a target
 * type.
 */
#include "framework/Runtime/Extensions/BaseType/ChangeType.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/base/datetime.hpp"
#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/standard_errors.hpp"
#include "engine/core/base/text_form.hpp"
#include "framework/Runtime/Extensions/BaseType/Decimal.hpp"
#include "framework/Runtime/Extensions/BaseType/EnumNames.hpp"
#include "framework/Runtime/Extensions/BaseType/ManagedTypeNames.hpp"
#include "framework/Runtime/Extensions/BaseType/NumberParsing.hpp"
#include "framework/Runtime/Utility/UtilUtf8.hpp"

namespace CorvidFramework::detail {

namespace {

using Int128 = Decimal::Int128;

// The order matters: CodeName uses the value as an array index, and IsInteger needs SByte to
// UInt64 to stay contiguous.
enum class TypeCode {
  Boolean,
  Char,
  SByte,
  Byte,
  Int16,
  UInt16,
  Int32,
  UInt32,
  Int64,
  UInt64,
  Single,
  Double,
  Decimal,
  DateTime,
  String
};

// The names must stand in the order of TypeCode; they end up in the invalid cast message.
const char* CodeName(TypeCode code) {
  static constexpr const char* names[] = {"Boolean", "Char",   "SByte",   "Byte",     "Int16",
                                          "UInt16",  "Int32",  "UInt32",  "Int64",    "UInt64",
                                          "Single",  "Double", "Decimal", "DateTime", "String"};
  return names[static_cast<int>(code)];
}

// One row for each integer type. `box` casts without a check, so its argument must already lie
// between minimum and maximum; `unbox` needs the any to hold exactly this row's type, otherwise
// any_cast throws.
struct IntegerKind {
  std::type_index id;
  TypeCode code;
  Int128 minimum;
  Int128 maximum;
  const char* overflow;
  std::any (*box)(Int128);
  Int128 (*unbox)(const std::any&);
};

// The lambdas capture nothing and so become plain function pointers with T fixed inside, which
// lets rows for different types share one struct.
template <class T>
IntegerKind KindOf(TypeCode code, const char* overflow) {
  return {typeid(T),
          code,
          std::numeric_limits<T>::min(),
          std::numeric_limits<T>::max(),
          overflow,
          [](Int128 value) -> std::any { return static_cast<T>(value); },
          [](const std::any& value) -> Int128 { return std::any_cast<T>(value); }};
}

// Built on the first call and unchanged afterwards, so pointers to its rows stay valid. The order
// counts: the code below takes rows 6 and 7 by index, and Read uses the first row whose range fits
// an enumeration.
const std::vector<IntegerKind>& IntegerKinds() {
  static const std::vector<IntegerKind> kinds = [] {
    std::vector<IntegerKind> list = {
        KindOf<std::int8_t>(TypeCode::SByte,
                            "Value was either too large or too small for a signed byte."),
        KindOf<std::uint8_t>(TypeCode::Byte,
                             "Value was either too large or too small for an unsigned byte."),
        KindOf<std::int16_t>(TypeCode::Int16,
                             "Value was either too large or too small for an Int16."),
        KindOf<std::uint16_t>(TypeCode::UInt16,
                              "Value was either too large or too small for a UInt16."),
        KindOf<std::int32_t>(TypeCode::Int32, alder::StandardMessage::Int32Overflow),
        KindOf<std::uint32_t>(TypeCode::UInt32,
                              "Value was either too large or too small for a UInt32."),
        KindOf<std::int64_t>(TypeCode::Int64, alder::StandardMessage::Int64Overflow),
        KindOf<std::uint64_t>(TypeCode::UInt64,
                              "Value was either too large or too small for a UInt64."),
    };
    // `long long` is a type of its own beside the 64-bit typedefs on LP64 systems.
    if constexpr (!std::is_same_v<long long, std::int64_t>) {
      // Rows 6 and 7, counted from 0, are int64 and uint64, whose messages are reused here; a row
      // inserted before them would shift the indexes.
      list.push_back(KindOf<long long>(TypeCode::Int64, list[6].overflow));
      list.push_back(KindOf<unsigned long long>(TypeCode::UInt64, list[7].overflow));
    }
    return list;
  }();
  return kinds;
}

// Null for a type outside the table. bool, char and char32_t have no row, so Read tests for them
// itself.
const IntegerKind* FindInteger(std::type_index id) {
  for (const IntegerKind& kind : IntegerKinds()) {
    if (kind.id == id) return &kind;
  }
  return nullptr;
}

// A convertible value taken out of its box.
struct Convertible {
  // Tells which field below holds the value; the others keep their defaults. All integer codes
  // share `integer`.
  TypeCode code = TypeCode::Boolean;
  bool boolean = false;
  char32_t character = 0;
  Int128 integer = 0;
  float single = 0;
  double real = 0;
  Decimal number;
  alder::DateTime time;
  std::string text;
  // Set only for an enumeration, whose code is that of an integer type; without this pointer
  // ToText could not tell it from a plain number.
  const EnumInfo* enumeration = nullptr;
};

// Matches the exact type in the box, with no implicit conversions; nullopt means the value is not
// convertible, and the caller decides what follows.
std::optional<Convertible> Read(const std::any& value) {
  Convertible out;
  const std::type_info& type = value.type();
  if (type == typeid(bool)) {
    out.code = TypeCode::Boolean;
    out.boolean = std::any_cast<bool>(value);
  } else if (type == typeid(char32_t)) {
    out.code = TypeCode::Char;
    out.character = std::any_cast<char32_t>(value);
  } else if (type == typeid(char)) {
    out.code = TypeCode::Char;
    // The step through unsigned char keeps bytes from 0x80 up positive where char is signed: 0xE9
    // stays 0xE9 and does not become 0xFFFFFFE9.
    out.character = static_cast<unsigned char>(std::any_cast<char>(value));
  } else if (const IntegerKind* kind = FindInteger(type)) {
    out.code = kind->code;
    out.integer = kind->unbox(value);
  } else if (type == typeid(float)) {
    out.code = TypeCode::Single;
    out.single = std::any_cast<float>(value);
  } else if (type == typeid(double)) {
    out.code = TypeCode::Double;
    out.real = std::any_cast<double>(value);
  } else if (type == typeid(Decimal)) {
    out.code = TypeCode::Decimal;
    out.number = std::any_cast<Decimal>(value);
  } else if (type == typeid(alder::DateTime)) {
    out.code = TypeCode::DateTime;
    out.time = std::any_cast<alder::DateTime>(value);
  } else if (type == typeid(std::string)) {
    out.code = TypeCode::String;
    out.text = std::any_cast<const std::string&>(value);
  } else if (type == typeid(const char*)) {
    out.code = TypeCode::String;
    const char* text = std::any_cast<const char*>(value);
    // Building a std::string from a null pointer is undefined, so a null text is read as an empty
    // one.
    out.text = text ? text : "";
  } else if (const EnumInfo* enumeration = EnumNames::Find(type)) {
    out.enumeration = enumeration;
    out.integer = enumeration->Unbox(value);
    // An enumeration converts as its underlying integer type.
    for (const IntegerKind& kind : IntegerKinds()) {
      // The two bounds together give width and signedness: 0 to 255 selects Byte, -128 to 127
      // selects SByte.
      if (kind.minimum == enumeration->Minimum() && kind.maximum == enumeration->Maximum()) {
        out.code = kind.code;
        break;
      }
    }
  } else {
    return std::nullopt;
  }
  return out;
}

// Being noreturn, it lets switch cases end in a call to it without a break or a return.
[[noreturn]] void ThrowInvalidCast(TypeCode from, TypeCode to) {
  throw alder::InvalidCastError(CodeName(from), CodeName(to));
}

[[noreturn]] void ThrowBadNumberText() { throw alder::BadFormatError(); }

// Also true for an enumeration that Read has given the code of its integer type.
bool IsInteger(TypeCode code) { return code >= TypeCode::SByte && code <= TypeCode::UInt64; }

// Both bounds are allowed: for Byte, 255 passes and 256 throws with the message of the target
// type. Int128 holds the limits of signed and unsigned 64-bit types alike, so the comparison
// cannot wrap.
Int128 CheckedInteger(Int128 value, const IntegerKind& kind) {
  if (value < kind.minimum || value > kind.maximum) throw alder::OverflowException(kind.overflow);
  return value;
}

// The managed conversion of a floating-point value to an integer: rounded to even, then range
// checked; NaN and infinities overflow.
Int128 RoundedInteger(double value, const IntegerKind& kind) {
  // Uses the current rounding mode, by default nearest with ties to even: 2.5 gives 2 and 3.5
  // gives 4. Rounding comes before the range check, so for Byte 254.5 passes as 254 while 255.5
  // becomes 256 and throws.
  const double rounded = std::nearbyint(value);
  constexpr double kFar = 0x1p100;  // beyond every integer type, still inside Int128
  // Written as a negation because comparisons with NaN are false, so NaN throws too. It must
  // precede the cast, which is undefined for a double that Int128 cannot hold.
  if (!(rounded > -kFar && rounded < kFar)) throw alder::OverflowException(kind.overflow);
  return CheckedInteger(static_cast<Int128>(rounded), kind);
}

// A number is true unless it equals zero, so NaN gives true and -0.0 false. The default case
// serves the integer codes, enumerations included.
bool ToBoolean(const Convertible& value) {
  switch (value.code) {
    case TypeCode::Boolean:
      return value.boolean;
    case TypeCode::Single:
      return value.single != 0;
    case TypeCode::Double:
      return value.real != 0;
    case TypeCode::Decimal:
      return !value.number.IsZero();
    case TypeCode::String: {
      bool result = false;
      if (!ParseBoolean(value.text, result))
        throw alder::FormatException("String was not recognized as a valid Boolean.");
      return result;
    }
    case TypeCode::Char:
    case TypeCode::DateTime:
      ThrowInvalidCast(value.code, TypeCode::Boolean);
    default:
      return value.integer != 0;
  }
}

// Takes a character, a text of exactly one code point or an integer up to the last code point;
// other sources are invalid casts.
char32_t ToChar(const Convertible& value) {
  constexpr Int128 kLastCodePoint = 0x10FFFF;
  switch (value.code) {
    case TypeCode::Char:
      return value.character;
    case TypeCode::String: {
      std::size_t position = 0;
      if (value.text.empty()) throw alder::FormatException(alder::StandardMessage::OneCharacter);
      const char32_t first = Util::detail::NextCodePoint(value.text, position);
      // NextCodePoint has moved `position` past the first code point, so bytes left over mean a
      // longer text. The count is in code points, not bytes: a two-byte UTF-8 character passes,
      // "ab" does not.
      if (position != value.text.size())
        throw alder::FormatException(alder::StandardMessage::OneCharacter);
      return first;
    }
    default:
      // Boolean, floating-point, decimal and date-time sources reach the default case as well and
      // are turned away before `integer`, which they never set, is read.
      if (!IsInteger(value.code)) ThrowInvalidCast(value.code, TypeCode::Char);
      if (value.integer < 0 || value.integer > kLastCodePoint) {
        throw alder::OverflowException("Value was either too large or too small for a character.");
      }
      return static_cast<char32_t>(value.integer);
  }
}

// The target row supplies both the bounds and the overflow message. The result must fit that row,
// because ChangeType hands it straight to the unchecked `box`.
Int128 ToInteger(const Convertible& value, const IntegerKind& kind) {
  switch (value.code) {
    case TypeCode::Boolean:
      return value.boolean ? 1 : 0;
    case TypeCode::Char:
      return CheckedInteger(value.character, kind);
    case TypeCode::Single:
      return RoundedInteger(value.single, kind);
    case TypeCode::Double:
      return RoundedInteger(value.real, kind);
    case TypeCode::Decimal:
      // Rounding to 0 places leaves no fraction for IntegerPart to cut off: 3.5 becomes 4, where
      // IntegerPart alone would give 3.
      return CheckedInteger(Decimal::Round(value.number, 0, MidpointRounding::ToEven).IntegerPart(),
                            kind);
    case TypeCode::String: {
      Int128 parsed = 0;
      // The parser gets the target's bounds, so its status separates a number out of range
      // (OverflowException) from text that is no number (FormatException).
      switch (ParseInteger(value.text, kind.minimum, kind.maximum, parsed)) {
        case ParseStatus::Ok:
          return parsed;
        case ParseStatus::Overflow:
          throw alder::OverflowException(kind.overflow);
        case ParseStatus::Format:
          break;
      }
      // The break above leaves only the inner switch; this throw keeps control from running on
      // into the DateTime case.
      ThrowBadNumberText();
    }
    case TypeCode::DateTime:
      ThrowInvalidCast(value.code, kind.code);
    default:
      return CheckedInteger(value.integer, kind);
  }
}

double ToDouble(const Convertible& value) {
  switch (value.code) {
    case TypeCode::Boolean:
      return value.boolean ? 1 : 0;
    case TypeCode::Single:
      return value.single;
    case TypeCode::Double:
      return value.real;
    case TypeCode::Decimal:
      return Decimal::ToDouble(value.number);
    case TypeCode::String: {
      double result = 0;
      if (!ParseFloatingPoint(value.text, result)) ThrowBadNumberText();
      return result;
    }
    case TypeCode::Char:
    case TypeCode::DateTime:
      ThrowInvalidCast(value.code, TypeCode::Double);
    default:
      // Integers beyond 2^53 may lose low digits: 9007199254740993 becomes 9007199254740992. No
      // 64-bit integer is out of range.
      return static_cast<double>(value.integer);
  }
}

float ToSingle(const Convertible& value) {
  switch (value.code) {
    case TypeCode::Single:
      return value.single;
    case TypeCode::Double: {
      // Past the midpoint between the largest float and 2^128 the conversion gives infinity;
      // C++ leaves a finite value out of range undefined, so it is decided here.
      constexpr double kFloatOverflow = 0x1.ffffffp+127;
      // The midpoint itself counts as overflow, since a tie rounds to even and so up to 2^128. NaN
      // fails the comparison and stays NaN through the cast below.
      if (std::fabs(value.real) >= kFloatOverflow) {
        return value.real > 0 ? std::numeric_limits<float>::infinity()
                              : -std::numeric_limits<float>::infinity();
      }
      return static_cast<float>(value.real);
    }
    case TypeCode::Decimal:
      return Decimal::ToSingle(value.number);
    case TypeCode::String: {
      float result = 0;
      if (!ParseFloatingPoint(value.text, result)) ThrowBadNumberText();
      return result;
    }
    case TypeCode::Char:
    case TypeCode::DateTime:
      ThrowInvalidCast(value.code, TypeCode::Single);
    default:
      // Booleans and integers go by way of double; any 64-bit integer lies well inside the range
      // of float, so no infinity can arise.
      return static_cast<float>(ToDouble(value));
  }
}

Decimal ToDecimal(const Convertible& value) {
  switch (value.code) {
    case TypeCode::Boolean:
      return Decimal(value.boolean ? 1 : 0);
    case TypeCode::Single:
      // Float and double have separate conversions because they keep different numbers of digits,
      // 7 and 15: 0.1f becomes 0.1 and not 0.100000001490116.
      return Decimal::FromSingle(value.single);
    case TypeCode::Double:
      return Decimal::FromDouble(value.real);
    case TypeCode::Decimal:
      return value.number;
    case TypeCode::String:
      return Decimal::Parse(value.text);
    case TypeCode::Char:
    case TypeCode::DateTime:
      ThrowInvalidCast(value.code, TypeCode::Decimal);
    default:
      // The sign picks the constructor: a negative value fits int64, any other fits uint64. Using
      // int64 for both would break values from 2^63 up.
      return value.integer < 0 ? Decimal(static_cast<std::int64_t>(value.integer))
                               : Decimal(static_cast<std::uint64_t>(value.integer));
  }
}

// Only a date-time or a text has a conversion; the rest, numbers included, are invalid casts.
alder::DateTime ToDateTime(const Convertible& value) {
  if (value.code == TypeCode::DateTime) return value.time;
  if (value.code == TypeCode::String) return alder::DateTime::Parse(value.text);
  ThrowInvalidCast(value.code, TypeCode::DateTime);
}

std::string ToText(const Convertible& value) {
  switch (value.code) {
    case TypeCode::Boolean:
      return value.boolean ? "True" : "False";
    case TypeCode::Char: {
      std::string text;
      Util::detail::AppendUtf8(text, value.character);
      return text;
    }
    case TypeCode::Single:
      return alder::ToText(value.single);
    case TypeCode::Double:
      return alder::ToText(value.real);
    case TypeCode::Decimal:
      return value.number.ToString();
    case TypeCode::DateTime:
      return value.time.ToString();
    case TypeCode::String:
      return value.text;
    default:
      // Must come before the numeric forms, because an enumeration carries an integer code and
      // would otherwise print as digits.
      if (value.enumeration) return value.enumeration->NameOf(value.integer);
      return value.integer < 0 ? alder::ToText(static_cast<std::int64_t>(value.integer))
                               : alder::ToText(static_cast<std::uint64_t>(value.integer));
  }
}

}  // namespace

// The order of the tests sets the result: std::any accepts whatever comes, then the source is
// read, then the target is matched.
std::any ChangeType(const std::any& value, std::type_index type) {
  if (type == typeid(std::any)) return value;
  const std::optional<Convertible> source = Read(value);
  if (!source) {
    // A value that is not convertible may still be asked for as its own type, and then passes
    // unchanged.
    if (value.type() == type) return value;
    throw alder::InvalidCastException("Object must implement IConvertible.");
  }
  if (type == typeid(bool)) return ToBoolean(*source);
  if (type == typeid(char32_t)) return ToChar(*source);
  // `box` restores the exact type asked for, so a request for long long yields long long even
  // where int64_t is a different type.
  if (const IntegerKind* kind = FindInteger(type)) return kind->box(ToInteger(*source, *kind));
  if (type == typeid(double)) return ToDouble(*source);
  if (type == typeid(float)) return ToSingle(*source);
  if (type == typeid(Decimal)) return ToDecimal(*source);
  if (type == typeid(std::string)) return ToText(*source);
  if (type == typeid(alder::DateTime)) return ToDateTime(*source);
  // Targets without a conversion of their own get here, such as an enumeration, char or const
  // char*. They succeed only if the source already has that type; an integer going to an
  // enumeration throws below.
  if (value.type() == type) return value;
  throw alder::InvalidCastError(ManagedFullTypeName(value.type()), ManagedFullTypeName(type));
}

// A type_index cannot be taken apart at run time, so each optional is paired with its content type
// by hand. A new convertible type needs a row here too, or its optional yields nullopt.
std::optional<std::type_index> NullableUnderlying(std::type_index type) {
  struct Nullable {
    std::type_index nullable;
    std::type_index underlying;
  };
  static const std::vector<Nullable> builtIn = [] {
    std::vector<Nullable> list = {
        {typeid(std::optional<bool>), typeid(bool)},
        {typeid(std::optional<char32_t>), typeid(char32_t)},
        {typeid(std::optional<std::int8_t>), typeid(std::int8_t)},
        {typeid(std::optional<std::uint8_t>), typeid(std::uint8_t)},
        {typeid(std::optional<std::int16_t>), typeid(std::int16_t)},
        {typeid(std::optional<std::uint16_t>), typeid(std::uint16_t)},
        {typeid(std::optional<std::int32_t>), typeid(std::int32_t)},
        {typeid(std::optional<std::uint32_t>), typeid(std::uint32_t)},
        {typeid(std::optional<std::int64_t>), typeid(std::int64_t)},
        {typeid(std::optional<std::uint64_t>), typeid(std::uint64_t)},
        {typeid(std::optional<float>), typeid(float)},
        {typeid(std::optional<double>), typeid(double)},
        {typeid(std::optional<Decimal>), typeid(Decimal)},
        {typeid(std::optional<alder::DateTime>), typeid(alder::DateTime)},
    };
    // The same extra pair as in IntegerKinds, for systems where long long differs from int64_t.
    if constexpr (!std::is_same_v<long long, std::int64_t>) {
      list.push_back({typeid(std::optional<long long>), typeid(long long)});
      list.push_back({typeid(std::optional<unsigned long long>), typeid(unsigned long long)});
    }
    return list;
  }();
  for (const Nullable& entry : builtIn) {
    if (entry.nullable == type) return entry.underlying;
  }
  // Enumerations are not in the table above; EnumNames looks them up by their optional type.
  if (const EnumInfo* enumeration = EnumNames::FindByNullable(type)) return enumeration->Id();
  return std::nullopt;
}

// Does not throw for a value Read cannot take, as ChangeType would, but passes the whole box to
// alder::ToText.
std::string InvariantText(const std::any& value) {
  if (const std::optional<Convertible> source = Read(value)) return ToText(*source);
  return alder::ToText(value);
}

}  // namespace CorvidFramework::detail
