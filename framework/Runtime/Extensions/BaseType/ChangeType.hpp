#pragma once
// The managed general conversion (Convert.ChangeType with the current culture) of a convertible
// value: a Boolean, a character (char32_t), an integer of 8 to 64 bits, float, double, Decimal,
// std::string, alder::DateTime or a listed enumeration (EnumNames.hpp), to one of those types.
//
// The rules and error texts are the managed ones:
// - numbers convert to numbers with range checks (OverflowException "Value was either too large
//   or too small for an Int32." and its kin); floating-point and decimal values going to an
//   integer are rounded to even first;
// - texts are parsed (FormatException "Input string was not in a correct format.", "String was
//   not recognized as a valid Boolean.", "String must be exactly one character long.", "String
//   was not recognized as a valid DateTime.");
// - everything converts to text; a character converts only to integers and text, a date-time
//   only to text; other pairs throw InvalidCastException "Invalid cast from 'Char' to 'Double'.";
// - a value converts to its own type and to std::any (the managed object) unchanged; a value
//   that is none of the convertible types to any other type throws InvalidCastException "Object
//   must implement IConvertible.", and a convertible value to a type outside the list throws
//   "Invalid cast from 'System.String' to '<type>'.".
#include <any>
#include <optional>
#include <string>
#include <typeindex>

namespace CorvidFramework::detail {

// `value` must not be empty.
std::any ChangeType(const std::any& value, std::type_index type);

// U when `type` is std::optional<U> of a convertible type or a listed enumeration.
std::optional<std::type_index> NullableUnderlying(std::type_index type);

// The invariant text of a convertible value (an enumeration gives its member name).
std::string InvariantText(const std::any& value);

}  // namespace CorvidFramework::detail
