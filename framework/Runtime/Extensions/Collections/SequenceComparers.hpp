#pragma once
// Comparers as the managed collections know them, for the sequence extensions that take one.
//
//   equality of T:  an object with `bool Equals(const T&, const T&) const` and, where a hash set
//                   is built, `GetHashCode(const T&) const` returning an integer
//   ordering of T:  an object with `int Compare(const T&, const T&) const` (negative, zero,
//                   positive)
//
// A comparer is given by value (the result keeps a copy), through a pointer (the result keeps
// the pointer; a null one means the default), or as nullptr (the default). The default equality
// is == with std::hash, the default ordering <.
#include <concepts>
#include <cstddef>
#include <functional>
#include <type_traits>

namespace CorvidFramework::detail::seq {

template <class C, class T>
concept ItemEquality = requires(const C& comparer, const T& a, const T& b) {
  { comparer.Equals(a, b) } -> std::convertible_to<bool>;
};

template <class C, class T>
concept HashingEquality = ItemEquality<C, T> && requires(const C& comparer, const T& a) {
  { comparer.GetHashCode(a) } -> std::integral;
};

template <class C, class T>
concept ItemOrdering = requires(const C& comparer, const T& a, const T& b) {
  { comparer.Compare(a, b) } -> std::convertible_to<int>;
};

// The comparer an argument names: the pointee of a pointer, else the argument's own type.
template <class A>
using ComparerType = std::remove_cv_t<std::remove_pointer_t<std::decay_t<A>>>;

// A copy of a comparer given by value, or the pointer given.
template <class A>
using StoredComparer =
    std::conditional_t<std::is_pointer_v<std::decay_t<A>>, const ComparerType<A>*, ComparerType<A>>;

// Calls `use` with the comparer, or `fallback` when a stored pointer is null.
template <class Stored, class Use, class Fallback>
decltype(auto) WithComparer(const Stored& stored, Use&& use, Fallback&& fallback) {
  if constexpr (std::is_pointer_v<Stored>) {
    if (stored == nullptr) return fallback();
    return use(*stored);
  } else {
    return use(stored);
  }
}

template <class A, class T>
concept EqualityArgument = ItemEquality<ComparerType<A>, T>;
template <class A, class T>
concept HashingEqualityArgument = HashingEquality<ComparerType<A>, T>;
template <class A, class T>
concept OrderingArgument = ItemOrdering<ComparerType<A>, T>;

// Hash-set functors over a stored equality comparer.
template <class T, class Stored>
struct HashWith {
  Stored comparer;
  std::size_t operator()(const T& item) const {
    return WithComparer(
        comparer, [&](const auto& c) { return static_cast<std::size_t>(c.GetHashCode(item)); },
        [&] { return std::hash<T>{}(item); });
  }
};

template <class T, class Stored>
struct EqualWith {
  Stored comparer;
  bool operator()(const T& a, const T& b) const {
    return WithComparer(
        comparer, [&](const auto& c) { return static_cast<bool>(c.Equals(a, b)); },
        [&] { return bool(a == b); });
  }
};

// Sorted-set functor over a stored ordering.
template <class T, class Stored>
struct LessWith {
  Stored comparer;
  bool operator()(const T& a, const T& b) const {
    return WithComparer(
        comparer, [&](const auto& c) { return c.Compare(a, b) < 0; }, [&] { return bool(a < b); });
  }
};

// The match test of IndexOf: the comparer's Equals with the item first and the value second.
template <class T, class Stored>
bool ItemEquals(const Stored& comparer, const T& item, const T& value) {
  return WithComparer(
      comparer, [&](const auto& c) { return static_cast<bool>(c.Equals(item, value)); },
      [&] { return bool(item == value); });
}

}  // namespace CorvidFramework::detail::seq
