/*
 * Turns each failure of the sequence templates into an engine exception, so their headers need
 * only declarations and not the exception types.
 */
#include "framework/Runtime/Extensions/Collections/SequenceErrors.hpp"

#include "engine/core/base/exceptions.hpp"

namespace CorvidFramework::detail::seq {

void ThrowNullReference() { throw alder::NullReferenceException(); }

void ThrowInvalidCast() { throw alder::InvalidCastException(); }

void ThrowResetNotSupported() { throw alder::NotSupportedException(); }

void ThrowNoCurrentItem() {
  throw alder::InvalidOperationException(
      "Enumeration has either not started or has already finished.");
}

void ThrowEmptyBatchArray() { throw alder::IndexOutOfRangeException(); }

// The managed runtime reports a negative array length as an overflow, not as a bad index.
void ThrowNegativeBatchArray() { throw alder::OverflowException(); }

}  // namespace CorvidFramework::detail::seq
