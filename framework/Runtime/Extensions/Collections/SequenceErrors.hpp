#pragma once
// The errors the sequence and enumerator extensions raise where the managed runtime would have:
// a member called on a null reference, a cast that does not fit, a walk asked to start over.
// The argument and dictionary errors they share with the list helpers are in
// Runtime/Common/CollectionErrors.hpp.

namespace CorvidFramework::detail::seq {

// A null sequence, enumerator or callback used where the managed code would call into it.
[[noreturn]] void ThrowNullReference();
// An item that is not of the type it is cast to.
[[noreturn]] void ThrowInvalidCast();
// A walk cannot be wound back; enumerate the result again instead.
[[noreturn]] void ThrowResetNotSupported();
// Current read where there is no item and the item type has no default value.
[[noreturn]] void ThrowNoCurrentItem();
// The first item of a batch stored into an array of zero slots.
[[noreturn]] void ThrowEmptyBatchArray();
// A batch array of negative length.
[[noreturn]] void ThrowNegativeBatchArray();

}  // namespace CorvidFramework::detail::seq
