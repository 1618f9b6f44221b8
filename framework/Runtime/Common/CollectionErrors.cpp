/*
 * Raises the collection errors as alder exceptions with fixed messages or parameter names. Keeping
 * the throws here spares users of the header from including the exception types.
 */
#include "framework/Runtime/Common/CollectionErrors.hpp"

#include "engine/core/base/exceptions.hpp"

namespace CorvidFramework::detail {

void ThrowListIndexOutOfRange() {
  throw alder::ArgumentOutOfRangeException(
      "index",
      "Index was out of range. Must be non-negative and less than the size of the collection.");
}

// Separate from the index error because the end is a valid place to insert: with three elements, 3
// is accepted here but not for a read.
void ThrowListInsertOutOfRange() {
  throw alder::ArgumentOutOfRangeException("index", "Index must be within the bounds of the List.");
}

void ThrowWrapIndexOutOfRange() { throw alder::IndexOutOfRangeException(); }

void ThrowDuplicateKey() {
  throw alder::ArgumentException("An item with the same key has already been added.");
}

void ThrowNullKey() { throw alder::ArgumentNullException("key"); }

void ThrowNullElement() { throw alder::NullReferenceException(); }

void ThrowArgumentNull(const char* paramName) { throw alder::ArgumentNullException(paramName); }

}  // namespace CorvidFramework::detail
