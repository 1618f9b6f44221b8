/*
 * Builds and returns the exceptions whose wording is shared; nothing is thrown here, so the caller
 * has to put throw in front of the call. Fixed texts go straight into the exception, while the
 * cast and path texts are first filled in through Format. The parameter name comes from the
 * caller, except where it is fixed as length or digits.
 */
#include "engine/core/base/standard_errors.hpp"

#include <utility>

#include "engine/core/base/format.hpp"

namespace alder {

FormatException BadFormatError() { return FormatException(StandardMessage::BadFormat); }

OverflowException Int32OverflowError() { return OverflowException(StandardMessage::Int32Overflow); }

OverflowException Int64OverflowError() { return OverflowException(StandardMessage::Int64Overflow); }

ArgumentOutOfRangeException NonNegativeError(std::string paramName) {
  return ArgumentOutOfRangeException(std::move(paramName), StandardMessage::NonNegativeRequired);
}

ArgumentOutOfRangeException NegativeLengthError() {
  return ArgumentOutOfRangeException("length", StandardMessage::NegativeLength);
}

ArgumentOutOfRangeException RoundingDigitsError() {
  return ArgumentOutOfRangeException("digits", StandardMessage::RoundingDigits);
}

ArgumentNullException FieldTargetError(std::string paramName) {
  return ArgumentNullException(std::move(paramName), StandardMessage::FieldTargetRequired);
}

// The order matters: from fills {0} and to fills {1}, so "Int32", "Char" gives "Invalid cast from
// 'Int32' to 'Char'."
InvalidCastException InvalidCastError(const std::string& from, const std::string& to) {
  return InvalidCastException(Format(StandardMessage::InvalidCastFromTo, from, to));
}

InvalidCastException UnableToCastError(const std::string& from, const std::string& to) {
  return InvalidCastException(Format(StandardMessage::UnableToCastObject, from, to));
}

UnauthorizedAccessException PathAccessDeniedError(const std::string& path) {
  return UnauthorizedAccessException(Format(StandardMessage::PathAccessDenied, path));
}

}  // namespace alder
