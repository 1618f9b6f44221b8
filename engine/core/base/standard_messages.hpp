#pragma once
// The managed runtime's standard error texts that more than one thrower uses, each typed once.
// Tests assert them letter for letter. Kept free of includes so a header that needs only the
// text (a reflection template) pulls in nothing else; the exceptions carrying them are made by
// standard_errors.hpp.

namespace alder::StandardMessage {

inline constexpr const char* BadFormat = "Input string was not in a correct format.";
inline constexpr const char* Int32Overflow =
    "Value was either too large or too small for an Int32.";
inline constexpr const char* Int64Overflow =
    "Value was either too large or too small for an Int64.";
inline constexpr const char* NonNegativeRequired = "Non-negative number required.";
inline constexpr const char* NegativeLength = "Length cannot be less than zero.";
inline constexpr const char* RoundingDigits =
    "Rounding digits must be between 0 and 15, inclusive.";
inline constexpr const char* OneCharacter = "String must be exactly one character long.";
inline constexpr const char* FieldTargetRequired = "Non-static field requires a target.";
// Composite texts: {0} and {1} are the managed type names, {0} of PathAccessDenied the path.
inline constexpr const char* InvalidCastFromTo = "Invalid cast from '{0}' to '{1}'.";
inline constexpr const char* UnableToCastObject =
    "Unable to cast object of type '{0}' to type '{1}'.";
inline constexpr const char* PathAccessDenied = "Access to the path '{0}' is denied.";

}  // namespace alder::StandardMessage
