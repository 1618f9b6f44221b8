#pragma once
// Adapters from enumerators (Enumerator.hpp) to the shapes the rest of the code takes: a typed
// enumerator over an untyped one, and a sequence over an enumerator that already exists, so
// that it can be fed to IEnumerableExts.
//
// An enumerator is passed as an object or through a handle (pointer, shared_ptr, unique_ptr).
// A handle's enumerator is shared and moves for everyone. An object is a value: Cast and the
// plain ToEnumerable box one copy of it, which all their walks then move; ToEnumerable with an
// item getter copies it into every walk. The caller's own object never moves either way.
//
//   std::vector<std::any> items{1, 2};
//   RangeEnumerator cursor(items);
//   auto numbers = IEnumeratorExts::Cast<int>(&cursor);
//   while (numbers.MoveNext()) Use(numbers.Current());
//
// The results never dispose the given enumerator. A null handle is a null reference at the
// first advance, not at the call.
#include <type_traits>
#include <utility>

#include "framework/Runtime/Extensions/Collections/Enumerator.hpp"
#include "framework/Runtime/Extensions/Collections/EnumeratorWalks.hpp"
#include "framework/Runtime/Extensions/Collections/IteratorWalk.hpp"
#include "framework/Runtime/Extensions/Collections/SequenceAccess.hpp"

namespace CorvidFramework {

class IEnumeratorExts {
 public:
  IEnumeratorExts() = delete;

  // An enumerator of T, ready to be advanced: each item cast to exactly T (InvalidCastException
  // otherwise); a null item gives null for a pointer, handle or optional T and "" for text, and
  // is a null reference for a plain value. Reset() is refused; Dispose() leaves the given
  // enumerator alone.
  template <class T, class E>
  requires detail::seq::ItemEnumerator<std::remove_const_t<detail::seq::ArgumentTarget<E>>>
  static auto Cast(E&& enumerator) {
    using Walk =
        detail::seq::CastEnumerator<T, std::remove_const_t<detail::seq::ArgumentTarget<E>>>;
    return Walk({detail::seq::Box(std::forward<E>(enumerator))});
  }

  // A sequence of std::any over the enumerator's items from where it stands. It can be walked
  // through once: every walk moves the same enumerator.
  template <class E>
  requires detail::seq::ItemEnumerator<std::remove_const_t<detail::seq::ArgumentTarget<E>>>
  static auto ToEnumerable(E&& enumerator) {
    using Walk =
        detail::seq::SharedEnumeratorWalk<std::remove_const_t<detail::seq::ArgumentTarget<E>>>;
    return detail::seq::DeferredSequence<Walk>({detail::seq::Box(std::forward<E>(enumerator))});
  }

  // A sequence of std::any: what `getItem` returns for the enumerator after each advance.
  template <class E, class GetItem>
  requires detail::seq::AdvancingEnumerator<std::remove_const_t<detail::seq::ArgumentTarget<E>>> &&
      std::invocable < GetItem&,
      std::remove_const_t<detail::seq::ArgumentTarget<E>>
  & > static auto ToEnumerable(E&& enumerator, GetItem getItem) {
    using Enumerator = std::remove_const_t<detail::seq::ArgumentTarget<E>>;
    constexpr bool byValue = !detail::seq::Handle<E>;
    using Walk = detail::seq::ItemGetterWalk<Enumerator, GetItem, byValue>;
    if constexpr (byValue) {
      return detail::seq::DeferredSequence<Walk>(
          {Enumerator(std::forward<E>(enumerator)),
           detail::seq::StoredCallback<GetItem>(std::move(getItem))});
    } else {
      return detail::seq::DeferredSequence<Walk>(
          {detail::seq::Box(std::forward<E>(enumerator)),
           detail::seq::StoredCallback<GetItem>(std::move(getItem))});
    }
  }
};

}  // namespace CorvidFramework
