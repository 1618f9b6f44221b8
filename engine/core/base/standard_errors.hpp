#pragma once
// Named constructors for the exceptions that carry a standard runtime text
// (standard_messages.hpp), so every thrower writes `throw alder::BadFormatError();` and no
// thrower types the text again.
#include <string>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/standard_messages.hpp"

namespace alder {

// FormatException "Input string was not in a correct format."
FormatException BadFormatError();
// OverflowException "Value was either too large or too small for an Int32." (an Int64).
OverflowException Int32OverflowError();
OverflowException Int64OverflowError();
// ArgumentOutOfRangeException "Non-negative number required." for `paramName`.
ArgumentOutOfRangeException NonNegativeError(std::string paramName);
// ArgumentOutOfRangeException "Length cannot be less than zero." for "length".
ArgumentOutOfRangeException NegativeLengthError();
// ArgumentOutOfRangeException "Rounding digits must be between 0 and 15, inclusive." for "digits".
ArgumentOutOfRangeException RoundingDigitsError();
// ArgumentNullException "Non-static field requires a target." for `paramName`.
ArgumentNullException FieldTargetError(std::string paramName);
// InvalidCastException "Invalid cast from 'From' to 'To'." (the managed Convert's refusal).
InvalidCastException InvalidCastError(const std::string& from, const std::string& to);
// InvalidCastException "Unable to cast object of type 'From' to type 'To'." (a failed unboxing
// cast).
InvalidCastException UnableToCastError(const std::string& from, const std::string& to);
// UnauthorizedAccessException "Access to the path 'P' is denied."
UnauthorizedAccessException PathAccessDeniedError(const std::string& path);

}  // namespace alder
