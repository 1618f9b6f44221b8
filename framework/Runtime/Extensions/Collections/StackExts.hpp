#pragma once
// A range pushed onto a stack (std::stack, or anything with push) in sequence order, so the
// last item of the range ends on top.
#include <ranges>
#include <utility>

#include "framework/Runtime/Common/CollectionErrors.hpp"

namespace CorvidFramework {

template <class S>
concept PushStack = requires(S& stack, const typename S::value_type& item) {
  stack.push(item);
};

class StackExts {
 public:
  StackExts() = delete;

  template <PushStack S, std::ranges::input_range Items>
  static void PushRange(S& stack, Items&& items) {
    for (auto&& item : items) stack.push(std::forward<decltype(item)>(item));
  }
  template <PushStack S, std::ranges::input_range Items>
  static void PushRange(S* stack, const Items* items) {
    if (stack == nullptr || items == nullptr) detail::ThrowNullElement();
    PushRange(*stack, *items);
  }
};

}  // namespace CorvidFramework
