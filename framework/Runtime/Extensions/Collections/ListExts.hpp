#pragma once
// Helpers over the caller's own lists, working in place. A "list" is any sequence container:
// First/Last/RemoveFirst/RemoveLast take std::vector, std::deque or std::list, the indexed
// helpers std::vector or std::deque.
//
// Where the managed list could be null, the pointer overloads treat nullptr as an empty list.
// The default value handed back for a missing element is the element type's value-initialised
// value: nullptr for pointers and handles, zero for numbers and plain structs, "" for text.
//
// Nothing locks; RandomItem without a generator of its own draws from one shared generator
// that must stay on one thread (the main thread).
#include <algorithm>
#include <concepts>
#include <cstddef>
#include <exception>
#include <functional>
#include <iterator>
#include <random>
#include <ranges>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/Runtime/Common/CollectionErrors.hpp"

namespace CorvidFramework {

template <class L>
concept EndedList = requires(L& list) {
  typename L::value_type;
  { list.empty() } -> std::convertible_to<bool>;
  list.front();
  list.back();
  list.erase(list.begin());
  list.pop_back();
};

template <class L>
concept IndexedList = EndedList<L> && std::ranges::random_access_range<L> &&
    requires(L& list, std::size_t i) {
  { list.size() } -> std::convertible_to<std::size_t>;
  list[i];
  list.insert(list.begin(), std::declval<typename L::value_type>());
};

namespace detail {
template <class T>
bool IsNull(const T& value) {
  if constexpr (requires { value == nullptr; }) {
    return value == nullptr;
  } else {
    return false;
  }
}
}  // namespace detail

class ListExts {
 public:
  ListExts() = delete;

  template <EndedList L>
  static typename L::value_type First(const L* list) {
    if (list == nullptr || list->empty()) return typename L::value_type{};
    return list->front();
  }
  template <EndedList L>
  static typename L::value_type First(const L& list) {
    return First(&list);
  }

  template <EndedList L>
  static typename L::value_type Last(const L* list) {
    if (list == nullptr || list->empty()) return typename L::value_type{};
    return list->back();
  }
  template <EndedList L>
  static typename L::value_type Last(const L& list) {
    return Last(&list);
  }

  template <EndedList L>
  static typename L::value_type RemoveFirst(L* list) {
    if (list == nullptr || list->empty()) return typename L::value_type{};
    typename L::value_type first = std::move(list->front());
    list->erase(list->begin());
    return first;
  }
  template <EndedList L>
  static typename L::value_type RemoveFirst(L& list) {
    return RemoveFirst(&list);
  }

  template <EndedList L>
  static typename L::value_type RemoveLast(L* list) {
    if (list == nullptr || list->empty()) return typename L::value_type{};
    typename L::value_type last = std::move(list->back());
    list->pop_back();
    return last;
  }
  template <EndedList L>
  static typename L::value_type RemoveLast(L& list) {
    return RemoveLast(&list);
  }

  // `rnd` null: the shared generator.
  template <IndexedList L, std::uniform_random_bit_generator G>
  static typename L::value_type RandomItem(const L& list, G* rnd) {
    if (rnd == nullptr) return RandomItem(list);
    return At(list, NextBelow(*rnd, Count(list)));
  }
  template <IndexedList L>
  static typename L::value_type RandomItem(const L& list, std::nullptr_t = nullptr) {
    return At(list, NextBelow(random(), Count(list)));
  }

  // The items keep their order, starting at `index`.
  template <IndexedList L, std::ranges::input_range Items>
  static void InsertRange(L& list, int index, Items&& items) {
    if (index < 0 || index > Count(list)) ThrowListInsertOutOfRange();
    for (auto&& item : items) {
      list.insert(list.begin() + index, std::forward<decltype(item)>(item));
      ++index;
    }
  }

  template <IndexedList L>
  static typename L::value_type AtWrapped(const L& list, int index) {
    return list[static_cast<std::size_t>(WrapIndex(index, Count(list)))];
  }

  template <IndexedList L>
  static typename L::value_type AtWrappedOrDefault(const L& list, int index,
                                                   const typename L::value_type& defaultValue) {
    if (Count(list) <= 0) return defaultValue;
    return AtWrapped(list, index);
  }

  template <IndexedList L>
  static void SetAtWrapped(L& list, int index, typename L::value_type value) {
    list[static_cast<std::size_t>(WrapIndex(index, Count(list)))] = std::move(value);
  }

  template <IndexedList L>
  static int IndexOfOrDefault(const L& list, const typename L::value_type& value,
                              int defaultIndex) {
    auto found = std::find(list.begin(), list.end(), value);
    return found == list.end() ? defaultIndex : static_cast<int>(found - list.begin());
  }

  // Elements are disposed through Dispose(), called on the element or through it (pointers).
  // The list is emptied first and every element disposed once, even when some dispose fails:
  // the first failure is rethrown after the rest, so neither a retry nor the caller's next
  // ClearAndDispose can dispose an element twice.
  template <IndexedList L>
  static void ClearAndDispose(L& list) {
    L disposing = std::move(list);
    list.clear();
    std::exception_ptr firstError;
    for (auto& element : disposing) {
      try {
        if constexpr (requires { element.Dispose(); }) {
          element.Dispose();
        } else {
          if (detail::IsNull(element)) ThrowNullElement();
          element->Dispose();
        }
      } catch (...) {
        if (!firstError) firstError = std::current_exception();
      }
    }
    if (firstError) std::rethrow_exception(firstError);
  }

  template <IndexedList L>
  static L& ChangeIndex(L& list, const typename L::value_type& item, int index) {
    if (detail::IsNull(item)) detail::ThrowArgumentNull("item");
    ChangeIndexInternal(list, item, index);
    return list;
  }

  template <IndexedList L, class Condition>
  requires std::predicate<Condition&, const typename L::value_type&> &&
      (!std::convertible_to<Condition, typename L::value_type>)static L& ChangeIndex(
          L& list, Condition condition, int index) {
    for (const auto& element : list) {
      if (std::invoke(condition, element)) {
        ChangeIndexInternal(list, element, index);
        break;
      }
    }
    return list;
  }

  // Moves a member of the list; an item that is not in the list leaves the list as it is
  // (an empty list included). The target is fixed from the count before the move, so a member
  // moved past the end lands last.
  template <IndexedList L>
  static void ChangeIndexInternal(L& list, const typename L::value_type& item, int index) {
    auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end()) return;
    // `item` may live in the list; keep it before the list shifts.
    typename L::value_type moved = std::move(*found);
    const int count = Count(list);
    if (index < 0) index = 0;
    if (index > count - 1) index = count - 1;
    list.erase(found);
    list.insert(list.begin() + index, std::move(moved));
  }

  // Throws IndexOutOfRangeException for a count of 0.
  static int WrapIndex(int index, int count);

  // Untyped lists: the items may be of any type the list's elements are made from (or, for
  // removal, compared with).
  template <class L, std::ranges::input_range Items>
  static void AddRangeUntyped(L& list, Items&& items) {
    for (auto&& item : items) list.push_back(std::forward<decltype(item)>(item));
  }

  template <class L, std::ranges::input_range Items>
  static void RemoveRangeUntyped(L& list, const Items& items) {
    for (const auto& item : items) {
      auto found = std::find_if(list.begin(), list.end(),
                                [&](const auto& element) { return element == item; });
      if (found != list.end()) list.erase(found);
    }
  }

  // The items are copied before the list is emptied, so the list's own items (or a view of
  // them) survive.
  template <class L, std::ranges::input_range Items>
  static void ReplaceUntyped(L& list, Items&& items) {
    std::vector<typename L::value_type> copy;
    for (auto&& item : items) copy.emplace_back(item);
    list.clear();
    for (auto& item : copy) list.push_back(std::move(item));
  }

 private:
  // Created on first use, seeded from the clock; main thread only.
  static std::mt19937& random();

  template <class L>
  static int Count(const L& list) {
    return static_cast<int>(list.size());
  }

  // The managed Random.Next(bound): uniform in [0, bound), 0 for a bound of 0.
  template <class G>
  static int NextBelow(G& generator, int bound) {
    if (bound <= 0) return 0;
    return std::uniform_int_distribution<int>(0, bound - 1)(generator);
  }

  template <IndexedList L>
  static typename L::value_type At(const L& list, int index) {
    if (index < 0 || index >= Count(list)) ThrowListIndexOutOfRange();
    return list[static_cast<std::size_t>(index)];
  }

  [[noreturn]] static void ThrowListInsertOutOfRange() { detail::ThrowListInsertOutOfRange(); }
  [[noreturn]] static void ThrowListIndexOutOfRange() { detail::ThrowListIndexOutOfRange(); }
  [[noreturn]] static void ThrowNullElement() { detail::ThrowNullElement(); }
};

}  // namespace CorvidFramework
