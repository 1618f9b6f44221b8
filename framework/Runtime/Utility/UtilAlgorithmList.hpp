#pragma once
// The list half of Util::Algorithm (reach it as Util::Algorithm, UtilAlgorithm.hpp): searching,
// filtering, ordering and shuffling in place, over any indexable list with a size (std::vector,
// std::array, std::deque, std::span, a C array). No function changes a list's length or keeps a
// reference to it.
//
// Ordering comes in one of three forms: a comparison of two elements returning a negative
// number, zero or a positive one (not a bool); a key function ("handler") whose keys have a
// natural order (<=>, else <; a NaN key orders first); or the elements' own natural order.
//
//   Util::Algorithm::SortByAscend(scores, [](int a, int b) { return a - b; });
//   Util::Algorithm::SortByDescend(players, [](const Player& p) { return p.level; });
//   auto alive = Util::Algorithm::FindAll(enemies, [](const Enemy& e) { return e.hp > 0; });
//
// An index outside the list throws alder::IndexOutOfRangeException; exchanges made before it
// stay made. Lists are not locked: no other thread may change one during a call.
#include <algorithm>
#include <cmath>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <ranges>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/base/delegate.hpp"
#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Utility/UtilAlgorithmRandom.hpp"
#include "framework/Runtime/Utility/UtilSeededRandom.hpp"

namespace CorvidFramework::Util::detail {

template <class L>
concept IndexedList = std::ranges::random_access_range<L> && std::ranges::sized_range<L>;

template <class L>
using ListElement = std::ranges::range_value_t<L>;

template <class F, class T>
concept ElementComparison =
    std::invocable<F&, const T&, const T&> &&
    !std::same_as<std::remove_cvref_t<std::invoke_result_t<F&, const T&, const T&>>, bool> &&
    std::convertible_to<std::invoke_result_t<F&, const T&, const T&>, int>;

template <class F, class T>
concept KeyHandler = std::invocable<F&, const T&> && !ElementComparison<F, T>;

template <class F, class T>
concept ElementPredicate = std::predicate<F&, const T&>;

// -1, 0 or 1 by the natural order.
template <class A, class B>
int CompareNatural(const A& lhs, const B& rhs) {
  if constexpr (std::is_floating_point_v<A> && std::is_floating_point_v<B>) {
    if (std::isnan(lhs)) return std::isnan(rhs) ? 0 : -1;
    if (std::isnan(rhs)) return 1;
  }
  if constexpr (std::three_way_comparable_with<A, B>) {
    const auto order = lhs <=> rhs;
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
  } else {
    return lhs < rhs ? -1 : (rhs < lhs ? 1 : 0);
  }
}

template <class L>
std::int64_t ListCount(const L& list) {
  return static_cast<std::int64_t>(std::ranges::size(list));
}

template <class L>
decltype(auto) ElementAt(L& list, std::int64_t index) {
  if (index < 0 || index >= ListCount(list)) throw alder::IndexOutOfRangeException();
  return std::ranges::begin(list)[index];
}

template <class L>
void Exchange(L& list, std::int64_t i, std::int64_t j) {
  ElementAt(list, i);
  ElementAt(list, j);
  if (i == j) return;
  const auto first = std::ranges::begin(list);
  std::ranges::iter_swap(first + i, first + j);
}

template <class F>
struct IsNullableCallable : std::false_type {};
template <class Signature>
struct IsNullableCallable<std::function<Signature>> : std::true_type {};
template <class Signature>
struct IsNullableCallable<alder::Delegate<Signature>> : std::true_type {};

// A null delegate, std::function or function pointer; lambdas and functions are never null.
template <class F>
bool IsNullCallable(const F& callable) {
  using Callable = std::remove_cvref_t<F>;
  if constexpr (std::is_pointer_v<Callable> || IsNullableCallable<Callable>::value)
    return callable == nullptr;
  else
    return false;
}

class AlgorithmList {
 public:
  AlgorithmList() = delete;

  // In a list sorted ascending by key: the index of an element whose key equals `target` (the
  // first middle position that hits one, not necessarily the first of equal keys), or -1.
  template <IndexedList L, class K, class F>
  requires KeyHandler<F, ListElement<L>>
  static int BinarySearch(const L& array, const K& target, F&& handler) {
    std::int64_t low = 0;
    std::int64_t high = ListCount(array) - 1;
    while (low <= high) {
      const std::int64_t mid = low + (high - low) / 2;
      const int order = CompareNatural(std::invoke(handler, ElementAt(array, mid)), target);
      if (order > 0) {
        high = mid - 1;
      } else if (order == 0) {
        return static_cast<int>(mid);
      } else {
        low = mid + 1;
      }
    }
    return -1;
  }

  // The first element the predicate holds for, or the element type's default value.
  template <IndexedList L, class F>
  requires ElementPredicate<F, ListElement<L>>
  static ListElement<L> Find(const L& array, F&& handler) {
    for (const auto& element : array) {
      if (std::invoke(handler, element)) return element;
    }
    return ListElement<L>{};
  }

  template <IndexedList L, class F>
  requires ElementPredicate<F, ListElement<L>>
  static std::vector<ListElement<L>> FindAll(const L& array, F&& handler) {
    std::vector<ListElement<L>> found;
    found.reserve(std::ranges::size(array));
    for (const auto& element : array) {
      if (std::invoke(handler, element)) found.push_back(element);
    }
    found.shrink_to_fit();
    return found;
  }

  // The first occurrence of every value, in list order (quadratic).
  template <IndexedList L>
  static std::vector<ListElement<L>> Distinct(const L& array) {
    std::vector<ListElement<L>> kept;
    kept.reserve(std::ranges::size(array));
    const std::int64_t count = ListCount(array);
    for (std::int64_t i = 0; i < count; ++i) {
      const auto& element = ElementAt(array, i);
      bool repeat = false;
      for (std::int64_t j = 0; j < i && !repeat; ++j)
        repeat = CompareNatural(element, ElementAt(array, j)) == 0;
      if (!repeat) kept.push_back(element);
    }
    kept.shrink_to_fit();
    return kept;
  }

  // The greatest (least) element, the earliest of equal ones. An empty list throws.
  template <IndexedList L, class F>
  requires ElementComparison<F, ListElement<L>>
  static ListElement<L> Max(const L& array, F&& comparison) {
    return Extreme(array, [&](const auto& best, const auto& x) {
      return std::invoke(comparison, best, x) < 0;
    });
  }
  template <IndexedList L, class F>
  requires KeyHandler<F, ListElement<L>>
  static ListElement<L> Max(const L& array, F&& handler) {
    return Extreme(array, [&](const auto& best, const auto& x) {
      return CompareNatural(std::invoke(handler, best), std::invoke(handler, x)) < 0;
    });
  }
  template <IndexedList L, class F>
  requires ElementComparison<F, ListElement<L>>
  static ListElement<L> Min(const L& array, F&& comparison) {
    return Extreme(array, [&](const auto& best, const auto& x) {
      return std::invoke(comparison, best, x) > 0;
    });
  }
  template <IndexedList L, class F>
  requires KeyHandler<F, ListElement<L>>
  static ListElement<L> Min(const L& array, F&& handler) {
    return Extreme(array, [&](const auto& best, const auto& x) {
      return CompareNatural(std::invoke(handler, best), std::invoke(handler, x)) > 0;
    });
  }

  // Whole-list sorts: an exchange sort making exactly count² comparisons (two key computations
  // each with a handler). Not stable.
  template <class L, class F>
  requires IndexedList<L> && ElementComparison<F, ListElement<L>>
  static void SortByAscend(L&& array, F&& comparison) {
    ExchangeSort(array,
                 [&](const auto& a, const auto& b) { return std::invoke(comparison, a, b) < 0; });
  }
  template <class L, class F>
  requires IndexedList<L> && KeyHandler<F, ListElement<L>>
  static void SortByAscend(L&& array, F&& handler) {
    ExchangeSort(array, [&](const auto& a, const auto& b) {
      return CompareNatural(std::invoke(handler, a), std::invoke(handler, b)) < 0;
    });
  }
  template <class L, class F>
  requires IndexedList<L> && ElementComparison<F, ListElement<L>>
  static void SortByDescend(L&& array, F&& comparison) {
    ExchangeSort(array,
                 [&](const auto& a, const auto& b) { return std::invoke(comparison, a, b) > 0; });
  }
  template <class L, class F>
  requires IndexedList<L> && KeyHandler<F, ListElement<L>>
  static void SortByDescend(L&& array, F&& handler) {
    ExchangeSort(array, [&](const auto& a, const auto& b) {
      return CompareNatural(std::invoke(handler, a), std::invoke(handler, b)) > 0;
    });
  }

  // Ranged sorts of the elements `start` to `end`, both inclusive, by key; nothing happens when
  // start >= end or either is negative. A quick sort that recurses only into the smaller part,
  // so the stack stays within log2 of the range, with drawn pivots, so ordered ranges and runs
  // of equal keys sort in n log n time. Not stable.
  // A null list or handler throws alder::ArgumentNullException "QuickSortByAscend : array is
  // null" / "QuickSortByAscend : handler is null" (descending "SortByDescend : ..."), the list
  // tested first.
  template <class L, class F>
  requires IndexedList<L> && KeyHandler<F, ListElement<L>>
  static void SortByAscend(L&& array, F&& handler, int start, int end) {
    RangedSort(array, handler, start, end, false);
  }
  template <class L, class F>
  requires IndexedList<L&> && KeyHandler<F, ListElement<L&>>
  static void SortByAscend(L* array, F&& handler, int start, int end) {
    if (array == nullptr)
      throw alder::ArgumentNullException("array", "QuickSortByAscend : array is null");
    RangedSort(*array, handler, start, end, false);
  }
  template <class L, class F>
  requires IndexedList<L> && KeyHandler<F, ListElement<L>>
  static void SortByDescend(L&& array, F&& handler, int start, int end) {
    RangedSort(array, handler, start, end, true);
  }
  template <class L, class F>
  requires IndexedList<L&> && KeyHandler<F, ListElement<L&>>
  static void SortByDescend(L* array, F&& handler, int start, int end) {
    if (array == nullptr)
      throw alder::ArgumentNullException("array", "SortByDescend : array is null");
    RangedSort(*array, handler, start, end, true);
  }

  // Fisher–Yates with a generator seeded by `randomValue`: the same seed gives the same
  // permutation of the same list.
  template <class L>
  requires IndexedList<L>
  static void Shuffle(L&& array, std::int32_t randomValue) {
    SeededRandom random(static_cast<std::uint64_t>(static_cast<std::uint32_t>(randomValue)));
    for (std::int64_t i = ListCount(array) - 1; i >= 1; --i) {
      const auto j = static_cast<std::int64_t>(random.NextBelow(static_cast<std::uint64_t>(i) + 1));
      Exchange(array, i, j);
    }
  }

  // Each element from `startIndex` on, `count` of them, exchanged with one drawn from the same
  // range by the fresh-generator RandomRange. A count of 0 or less does nothing.
  template <class L>
  requires IndexedList<L>
  static void Disrupt(L&& array) {
    Disrupt(array, 0,
            static_cast<int>(
                std::min<std::int64_t>(ListCount(array), std::numeric_limits<int>::max())));
  }
  template <class L>
  requires IndexedList<L>
  static void Disrupt(L&& array, int startIndex, int count) {
    if (count <= 0) return;
    const std::int64_t end = static_cast<std::int64_t>(startIndex) + count;
    if (end > std::numeric_limits<int>::max()) throw alder::IndexOutOfRangeException();
    for (std::int64_t i = startIndex; i < end; ++i) {
      const std::int32_t j =
          AlgorithmRandom::RandomRange(startIndex, static_cast<std::int32_t>(end));
      if (i != j) Exchange(array, i, j);
    }
  }

  template <class T>
  static void Swap(T& lhs, T& rhs) {
    using std::swap;
    swap(lhs, rhs);
  }
  template <class L>
  requires IndexedList<L>
  static void Swap(L&& array, int lhs, int rhs) { Exchange(array, lhs, rhs); }

  // The number whose decimal digits are the elements (their absolute values): {1, 2, 3} gives
  // 123, {12, 3} gives 123, {} gives 0. The sum wraps in 32 bits; a single term past the 32-bit
  // range throws alder::OverflowException.
  static std::int32_t ConvertIntArrayToInt(std::span<const std::int32_t> array);

 private:
  template <class L, class Replaces>
  static ListElement<L> Extreme(const L& array, Replaces replaces) {
    std::int64_t best = 0;
    ElementAt(array, best);
    const std::int64_t count = ListCount(array);
    for (std::int64_t i = 0; i < count; ++i) {
      if (replaces(ElementAt(array, best), ElementAt(array, i))) best = i;
    }
    return ElementAt(array, best);
  }

  template <class L, class OrdersBefore>
  static void ExchangeSort(L& array, OrdersBefore ordersBefore) {
    const std::int64_t count = ListCount(array);
    const auto first = std::ranges::begin(array);
    for (std::int64_t i = 0; i < count; ++i) {
      for (std::int64_t j = 0; j < count; ++j) {
        if (ordersBefore(first[i], first[j])) std::ranges::iter_swap(first + i, first + j);
      }
    }
  }

  template <class L, class F>
  static void RangedSort(L& array, F& handler, int start, int end, bool descending) {
    if (IsNullCallable(handler))
      throw alder::ArgumentNullException("handler", descending
                                                        ? "SortByDescend : handler is null"
                                                        : "QuickSortByAscend : handler is null");
    if (start >= end || start < 0 || end < 0) return;
    ElementAt(array, end);
    QuickSort(array, handler, start, end, descending);
  }

  // [start, end] with start < end, both inside the list.
  template <class L, class F>
  static void QuickSort(L& array, F& handler, std::int64_t start, std::int64_t end,
                        bool descending) {
    // The pivot is drawn, from a generator seeded the same on every call: no arrangement of the
    // range (ordered, reversed, rotated) then makes every split lopsided, and the result does
    // not depend on the run.
    SeededRandom pivots(static_cast<std::uint64_t>(end - start));
    QuickSortPart(array, handler, start, end, descending, pivots);
  }

  template <class L, class F>
  static void QuickSortPart(L& array, F& handler, std::int64_t start, std::int64_t end,
                            bool descending, SeededRandom& pivots) {
    using Key = std::remove_cvref_t<std::invoke_result_t<F&, const ListElement<L>&>>;
    const auto first = std::ranges::begin(array);
    const auto order = [&](std::int64_t i, const Key& pivot) {
      const Key key = std::invoke(handler, first[i]);
      return descending ? CompareNatural(pivot, key) : CompareNatural(key, pivot);
    };

    while (start < end) {
      const auto width = static_cast<std::uint64_t>(end - start + 1);
      const auto drawn = start + static_cast<std::int64_t>(pivots.NextBelow(width));
      std::ranges::iter_swap(first + start, first + drawn);
      const Key pivot = std::invoke(handler, first[start]);
      // Hoare's partition with the pivot first: both scans stop on keys equal to it, so runs of
      // equal keys split in the middle, and the split point lies in [start, end - 1]. The bounds
      // tests only matter for a handler whose keys contradict each other.
      std::int64_t low = start - 1;
      std::int64_t high = end + 1;
      for (;;) {
        do ++low;
        while (low < end && order(low, pivot) < 0);
        do --high;
        while (high > start && order(high, pivot) > 0);
        if (low >= high) break;
        std::ranges::iter_swap(first + low, first + high);
      }
      // The smaller part by recursion, the larger by the loop: the depth stays logarithmic.
      if (high - start < end - high) {
        QuickSortPart(array, handler, start, high, descending, pivots);
        start = high + 1;
      } else {
        QuickSortPart(array, handler, high + 1, end, descending, pivots);
        end = high;
      }
    }
  }
};

}  // namespace CorvidFramework::Util::detail
