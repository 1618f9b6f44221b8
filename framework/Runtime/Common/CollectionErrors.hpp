#pragma once
// The errors a managed list or dictionary raises, with the managed texts, for the collection
// extensions and the utility's member listings to throw where the managed collection would
// have. Both layers throw them, so they sit in the lowest.

namespace CorvidFramework::detail {

// An index read or write outside [0, count).
[[noreturn]] void ThrowListIndexOutOfRange();
// An insertion outside [0, count].
[[noreturn]] void ThrowListInsertOutOfRange();
// A wrapped index over an empty list.
[[noreturn]] void ThrowWrapIndexOutOfRange();
// Adding a key that the dictionary already holds.
[[noreturn]] void ThrowDuplicateKey();
// Adding a null key.
[[noreturn]] void ThrowNullKey();
// A null element where the managed code would call a member on it.
[[noreturn]] void ThrowNullElement();
// A null argument named `paramName`.
[[noreturn]] void ThrowArgumentNull(const char* paramName);

}  // namespace CorvidFramework::detail
