/*
 * Turns each failure that reflection detects into an exception, building the message text where
 * type names are needed; every function throws unconditionally, which is what lets the header
 * declare them [[noreturn]].
 */
#include "engine/core/reflection/reflection_errors.hpp"

#include "engine/core/base/exceptions.hpp"
#include "engine/core/reflection/type_name.hpp"

namespace alder::detail {

void ThrowCannotConvert(std::type_index from, std::type_index to, const char* toSuffix) {
  throw InvalidCastException("Object of type '" + TypeDisplayName(from) +
                             "' cannot be converted to type '" + TypeDisplayName(to) + toSuffix +
                             "'.");
}

void ThrowParameterCountMismatch() { throw ArgumentException("Parameter count mismatch."); }

// The parameter name is fixed to "instance", so callers supply just the message.
void ThrowTargetRequired(const char* message) { throw ArgumentNullException("instance", message); }

void ThrowArgument(const std::string& message) { throw ArgumentException(message); }

void ThrowInvalidOperation(const std::string& message) { throw InvalidOperationException(message); }

void ThrowNotSupported(const std::string& message) { throw NotSupportedException(message); }

}  // namespace alder::detail
