#pragma once
// Enumerators: the managed cursors over a sequence. An enumerator is any object with
// `bool MoveNext()` (advance, then tell whether there is an item) and `Current()`; Dispose()
// is optional. An untyped enumerator's Current() gives std::any, the managed `object`; where an
// untyped one is asked for, a typed one serves too, its items boxed into std::any, as every
// managed typed enumerator is also an untyped one.
//
// The walks that GetEnumerator() of a deferred result hands out are enumerators, and
// RangeEnumerator presents a C++ range as one. RangeEnumerator is a value: a copy carries on
// from the position it was copied at without moving the original, as a managed struct
// enumerator does.
//
// Frame routines (alder::Routine) are not enumerators in this sense: they yield waits to the
// scheduler, not items to a caller.
#include <concepts>
#include <memory>
#include <optional>
#include <ranges>
#include <type_traits>

#include "framework/Runtime/Extensions/Collections/IteratorWalk.hpp"

namespace CorvidFramework {

namespace detail::seq {

template <class E>
concept AdvancingEnumerator = requires(E& enumerator) {
  { enumerator.MoveNext() } -> std::convertible_to<bool>;
};

template <class E>
concept ItemEnumerator = AdvancingEnumerator<E> && requires(E& enumerator) {
  enumerator.Current();
};

}  // namespace detail::seq

// An enumerator over a range the caller keeps alive, like an iterator pair that knows its end.
template <std::ranges::input_range R>
class RangeEnumerator {
 public:
  using value_type = std::ranges::range_value_t<R&>;

  explicit RangeEnumerator(R& range) : _range(std::addressof(range)) {}

  bool MoveNext() {
    if (!_position) {
      _position.emplace(std::ranges::begin(*_range));
    } else if (*_position != std::ranges::end(*_range)) {
      ++*_position;
    }
    return *_position != std::ranges::end(*_range);
  }

  // The item under the cursor; before the first MoveNext and past the end, the default value.
  decltype(auto) Current() const {
    const bool onItem = _position && *_position != std::ranges::end(*_range);
    if constexpr (std::is_lvalue_reference_v<std::ranges::range_reference_t<R&>>) {
      const value_type& item = onItem ? **_position : detail::seq::DefaultItem<value_type>();
      return item;
    } else {
      return onItem ? value_type(**_position) : value_type(detail::seq::DefaultItem<value_type>());
    }
  }

  void Dispose() noexcept {}

 private:
  R* _range;
  std::optional<std::ranges::iterator_t<R&>> _position;
};

}  // namespace CorvidFramework
