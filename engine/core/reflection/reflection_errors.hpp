#pragma once
// The failures reflection reports, kept behind functions so that the templates instantiated
// in every registration stay small and the exception types live in one place.
#include <string>
#include <typeindex>

namespace alder::detail {

// InvalidCastException: "Object of type 'From' cannot be converted to type 'To'." (`toSuffix`
// marks a reference target: "...to type 'To&'.").
[[noreturn]] void ThrowCannotConvert(std::type_index from, std::type_index to,
                                     const char* toSuffix = "");
// ArgumentException: "Parameter count mismatch."
[[noreturn]] void ThrowParameterCountMismatch();
// ArgumentNullException for the instance pointer of a member access.
[[noreturn]] void ThrowTargetRequired(const char* message);
// ArgumentException with the given text (an object of the wrong type, malformed JSON).
[[noreturn]] void ThrowArgument(const std::string& message);
// InvalidOperationException: the type cannot do what was asked (create, clone).
[[noreturn]] void ThrowInvalidOperation(const std::string& message);
// NotSupportedException: the value type does not allow it (copy, JSON).
[[noreturn]] void ThrowNotSupported(const std::string& message);

}  // namespace alder::detail
