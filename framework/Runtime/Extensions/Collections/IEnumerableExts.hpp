#pragma once
// Operators over sequences, next to the standard ones. A sequence is any C++ input range,
// passed as itself or through a pointer, shared_ptr or unique_ptr (which may be null); see
// SequenceAccess.hpp for how deferred results keep what they are given, and
// docs/sequences.md for which operators are immediate (they return containers) and which are
// deferred (they return views that do the work each time they are enumerated).
//
//   auto [removed, added, kept] = IEnumerableExts::CompareChanges(oldItems, newItems, sameId);
//   for (const auto& batch : IEnumerableExts::Batch(names, 16)) Send(batch);
//
// Misuse raises the platform's standard errors (alder exceptions) and nothing is logged.
// Shuffle without a generator of the caller's draws from one shared generator that belongs to
// the main thread.
#include <array>
#include <concepts>
#include <cstddef>
#include <functional>
#include <random>
#include <ranges>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/base/text_form.hpp"
#include "framework/Runtime/Common/CollectionErrors.hpp"
#include "framework/Runtime/Extensions/Collections/BatchWalk.hpp"
#include "framework/Runtime/Extensions/Collections/ConcatWalk.hpp"
#include "framework/Runtime/Extensions/Collections/FlattenWalk.hpp"
#include "framework/Runtime/Extensions/Collections/InverseWalk.hpp"
#include "framework/Runtime/Extensions/Collections/IteratorWalk.hpp"
#include "framework/Runtime/Extensions/Collections/ListExts.hpp"
#include "framework/Runtime/Extensions/Collections/MatchFilterWalk.hpp"
#include "framework/Runtime/Extensions/Collections/SequenceAccess.hpp"
#include "framework/Runtime/Extensions/Collections/SequenceComparers.hpp"
#include "framework/Runtime/Extensions/Collections/ShuffleWalk.hpp"
#include "framework/Runtime/Extensions/Collections/ZipWalk.hpp"

namespace CorvidFramework {

namespace detail::seq {

// A list the caller already has: index access and a count, and not a view of something else.
template <class R>
concept PositionalList = PositionalSequence<R> && !std::ranges::view<std::remove_cv_t<R>>;

// A container that can be walked again without recomputing anything.
template <class R>
concept StoredCollection = std::ranges::forward_range<R&> && std::ranges::sized_range<R&> &&
    !std::ranges::view<std::remove_cv_t<R>>;

template <class P>
concept KeyValuePairLike = requires(const P& pair) {
  pair.first;
  pair.second;
};

// A predicate on the items, not an item itself (a lambda converts to std::any, yet is a test).
template <class F, class T>
concept ItemCondition = std::predicate<F&, const T&> && !std::same_as<std::remove_cvref_t<F>, T>;

template <class F, class T1, class T2>
concept PairCondition = std::predicate<F&, const T1&, const T2&>;

template <class F, class T>
concept KeySelector =
    std::invocable<F&, const T&> && !HashingEqualityArgument<F, T> && !OrderingArgument<F, T>;

template <class F, class T>
using SelectedKey = std::remove_cvref_t<std::invoke_result_t<F&, const T&>>;

template <class R>
concept DictionaryOfSequences =
    DictionaryRange<R> && SequenceArgument<typename std::remove_cv_t<R>::mapped_type&>;

template <class R>
concept SequenceOfSequences =
    std::ranges::input_range<R&> && SequenceArgument<std::ranges::range_reference_t<R&>>;

// An array of T read by index: the values Concat appends.
template <class A, class T>
concept ValueArray = SequenceArgument<A> && std::ranges::random_access_range < ArgumentTarget<A>
& > &&std::ranges::sized_range<ArgumentTarget<A>&>&& std::same_as<SequenceItem<A>, T>;

}  // namespace detail::seq

class IEnumerableExts {
 public:
  IEnumerableExts() = delete;

  // ----- Immediate operators -----

  // The receiver itself when it is a list with index access (vector, deque, array), so writes
  // through the result reach it; a temporary list is moved out. Any other sequence gives a new
  // std::vector of its items.
  template <detail::seq::SequenceArgument S>
  static decltype(auto) AsList(S&& source) {
    using Target = detail::seq::ArgumentTarget<S>;
    Target* target = detail::seq::TargetPointer(source);
    if (target == nullptr) detail::ThrowArgumentNull("source");
    if constexpr (!detail::seq::PositionalList<Target>) {
      return CopyToList(*target);
    } else if constexpr (!detail::seq::Handle<S> && !std::is_lvalue_reference_v<S>) {
      return std::remove_cvref_t<S>(std::move(source));
    } else {
      return *target;
    }
  }

  // Pairs (anything with .first and .second) into a new hash dictionary. A repeated key raises
  // ArgumentException, a null key ArgumentNullException.
  template <detail::seq::SequenceArgument S>
  requires detail::seq::KeyValuePairLike<detail::seq::SequenceItem<S>>
  static auto ToDictionary(S&& source) {
    using Pair = detail::seq::SequenceItem<S>;
    using Key = std::remove_cvref_t<decltype(std::declval<const Pair&>().first)>;
    using Value = std::remove_cvref_t<decltype(std::declval<const Pair&>().second)>;
    auto* target = detail::seq::TargetPointer(source);
    if (target == nullptr) detail::ThrowArgumentNull("source");
    std::unordered_map<Key, Value> dictionary;
    for (auto&& pair : *target) {
      if (detail::IsNull(pair.first)) detail::ThrowNullKey();
      if (!dictionary.try_emplace(pair.first, pair.second).second) detail::ThrowDuplicateKey();
    }
    return dictionary;
  }

  // The distinct items (or keys), the first of equal ones kept. The comparer has Equals and
  // GetHashCode (SequenceComparers.hpp); nullptr or a null pointer means the default.
  template <detail::seq::SequenceArgument S>
  static std::unordered_set<detail::seq::SequenceItem<S>> ToHashSet(S&& source) {
    return Fill(RequireSource(source), std::unordered_set<detail::seq::SequenceItem<S>>(),
                std::identity());
  }
  template <detail::seq::SequenceArgument S, class C>
  requires detail::seq::HashingEqualityArgument<C, detail::seq::SequenceItem<S>> ||
      std::same_as<C, std::nullptr_t>
  static auto ToHashSet(S&& source, const C& comparer) {
    return Fill(RequireSource(source), NewHashSet<detail::seq::SequenceItem<S>>(comparer),
                std::identity());
  }
  template <detail::seq::SequenceArgument S,
            detail::seq::KeySelector<detail::seq::SequenceItem<S>> F>
  static auto ToHashSet(S&& source, F keySelector) {
    return ToHashSet(std::forward<S>(source), std::move(keySelector), nullptr);
  }
  template <detail::seq::SequenceArgument S,
            detail::seq::KeySelector<detail::seq::SequenceItem<S>> F, class C>
  requires detail::seq::HashingEqualityArgument<
      C, detail::seq::SelectedKey<F, detail::seq::SequenceItem<S>>> ||
      std::same_as<C, std::nullptr_t>
  static auto ToHashSet(S&& source, F keySelector, const C& comparer) {
    auto* target = RequireSource(source);
    RequireKeySelector(keySelector);
    return Fill(target,
                NewHashSet<detail::seq::SelectedKey<F, detail::seq::SequenceItem<S>>>(comparer),
                keySelector);
  }

  // The same four forms with orderings (Compare); the items in ascending order.
  template <detail::seq::SequenceArgument S>
  static std::set<detail::seq::SequenceItem<S>> ToSortedSet(S&& source) {
    return Fill(RequireSource(source), std::set<detail::seq::SequenceItem<S>>(), std::identity());
  }
  template <detail::seq::SequenceArgument S, class C>
  requires detail::seq::OrderingArgument<C, detail::seq::SequenceItem<S>> ||
      std::same_as<C, std::nullptr_t>
  static auto ToSortedSet(S&& source, const C& comparer) {
    return Fill(RequireSource(source), NewSortedSet<detail::seq::SequenceItem<S>>(comparer),
                std::identity());
  }
  template <detail::seq::SequenceArgument S,
            detail::seq::KeySelector<detail::seq::SequenceItem<S>> F>
  static auto ToSortedSet(S&& source, F keySelector) {
    return ToSortedSet(std::forward<S>(source), std::move(keySelector), nullptr);
  }
  template <detail::seq::SequenceArgument S,
            detail::seq::KeySelector<detail::seq::SequenceItem<S>> F, class C>
  requires detail::seq::OrderingArgument<
      C, detail::seq::SelectedKey<F, detail::seq::SequenceItem<S>>> ||
      std::same_as<C, std::nullptr_t>
  static auto ToSortedSet(S&& source, F keySelector, const C& comparer) {
    auto* target = RequireSource(source);
    RequireKeySelector(keySelector);
    return Fill(target,
                NewSortedSet<detail::seq::SelectedKey<F, detail::seq::SequenceItem<S>>>(comparer),
                keySelector);
  }

  // The text forms of the items (alder::ToText) joined with no separator; a null text or item
  // adds nothing.
  template <detail::seq::SequenceArgument S>
  requires alder::Textable<detail::seq::SequenceItem<S>>
  static std::string ConcatString(S&& source) {
    std::string text;
    for (auto&& item : *RequireSource(source)) {
      using Item = std::remove_cvref_t<decltype(item)>;
      if constexpr (std::same_as<Item, std::string> || std::same_as<Item, std::string_view>)
        text.append(item);
      else
        text += alder::ToText(item);
    }
    return text;
  }

  // Position of the first (last) item equal to `value`, or -1. The comparer's Equals gets the
  // item first; nullptr or a null pointer means ==. IndexOf reads no further than the match.
  template <detail::seq::SequenceArgument S>
  static int IndexOf(S&& source, const detail::seq::SequenceItem<S>& value) {
    return IndexOf(std::forward<S>(source), value, nullptr);
  }
  template <detail::seq::SequenceArgument S, class C>
  requires detail::seq::EqualityArgument<C, detail::seq::SequenceItem<S>> ||
      std::same_as<C, std::nullptr_t>
  static int IndexOf(S&& source, const detail::seq::SequenceItem<S>& value, const C& comparer) {
    return FirstPosition(RequireReceiver(source),
                         [&](const auto& item) { return Matches(comparer, item, value); });
  }
  template <detail::seq::SequenceArgument S,
            detail::seq::ItemCondition<detail::seq::SequenceItem<S>> F>
  static int IndexOf(S&& source, F condition) {
    return FirstPosition(RequireReceiver(source), [&](const auto& item) {
      return detail::seq::InvokeCallback(condition, item);
    });
  }

  template <detail::seq::SequenceArgument S>
  static int LastIndexOf(S&& source, const detail::seq::SequenceItem<S>& value) {
    return LastIndexOf(std::forward<S>(source), value, nullptr);
  }
  template <detail::seq::SequenceArgument S, class C>
  requires detail::seq::EqualityArgument<C, detail::seq::SequenceItem<S>> ||
      std::same_as<C, std::nullptr_t>
  static int LastIndexOf(S&& source, const detail::seq::SequenceItem<S>& value, const C& comparer) {
    return LastPosition(RequireReceiver(source),
                        [&](const auto& item) { return Matches(comparer, item, value); });
  }
  template <detail::seq::SequenceArgument S,
            detail::seq::ItemCondition<detail::seq::SequenceItem<S>> F>
  static int LastIndexOf(S&& source, F condition) {
    return LastPosition(RequireReceiver(source), [&](const auto& item) {
      return detail::seq::InvokeCallback(condition, item);
    });
  }

  // (items of `first` that match nothing in `second`, items of `second` that nothing in
  // `first` matches, items of `first` that match something), built in that order with
  // `condition(f, s)`. A null side is empty; a side that is not a stored collection (a view,
  // a deferred result) is read once into a list first.
  template <detail::seq::SequenceArgument S1, detail::seq::SequenceArgument S2, class F>
  requires detail::seq::PairCondition<F, detail::seq::SequenceItem<S1>,
                                      detail::seq::SequenceItem<S2>>
  static std::tuple<std::vector<detail::seq::SequenceItem<S1>>,
                    std::vector<detail::seq::SequenceItem<S2>>,
                    std::vector<detail::seq::SequenceItem<S1>>>
  CompareChanges(S1&& first, S2&& second, F condition) {
    return WithCollection(first, [&](const auto& firstItems) {
      return WithCollection(second, [&](const auto& secondItems) {
        return SortChanges<detail::seq::SequenceItem<S1>, detail::seq::SequenceItem<S2>>(
            firstItems, secondItems, condition);
      });
    });
  }

  // ----- Deferred operators: views that walk their sources anew on every enumeration -----

  // The items of `first` for which no item (ExceptBy) or some item (IntersectBy) of `second`
  // satisfies `condition(f, s)`; `second` is walked again for every item of `first`.
  template <detail::seq::SequenceArgument S1, detail::seq::SequenceArgument S2, class F>
  requires detail::seq::PairCondition<F, detail::seq::SequenceItem<S1>,
                                      detail::seq::SequenceItem<S2>>
  static auto ExceptBy(S1&& first, S2&& second, F condition) {
    return MatchFilter<false>(std::forward<S1>(first), std::forward<S2>(second),
                              std::move(condition));
  }
  template <detail::seq::SequenceArgument S1, detail::seq::SequenceArgument S2, class F>
  requires detail::seq::PairCondition<F, detail::seq::SequenceItem<S1>,
                                      detail::seq::SequenceItem<S2>>
  static auto IntersectBy(S1&& first, S2&& second, F condition) {
    return MatchFilter<true>(std::forward<S1>(first), std::forward<S2>(second),
                             std::move(condition));
  }

  // The items of the inner sequences one after the other; an inner dictionary gives its values.
  // A dictionary whose values are sequences (or dictionaries) is walked through its values, live.
  template <detail::seq::SequenceArgument S>
  requires detail::seq::DictionaryOfSequences<detail::seq::ArgumentTarget<S>> ||
      detail::seq::SequenceOfSequences<detail::seq::ArgumentTarget<S>>
  static auto Flatten(S&& source) {
    using Target = detail::seq::ArgumentTarget<S>;
    constexpr bool outerIsDictionary = detail::seq::DictionaryOfSequences<Target>;
    auto held = detail::seq::Hold(std::forward<S>(source));
    if (held.IsNull()) {
      if constexpr (outerIsDictionary)
        detail::seq::ThrowNullReference();
      else
        detail::ThrowArgumentNull("source");
    }
    return detail::seq::DeferredSequence<detail::seq::FlattenWalk<Target, outerIsDictionary, true>>(
        {std::move(held)});
  }

  // The items in an order drawn from `rnd` (anything with NextDouble() in [0, 1), or a standard
  // random bit generator), or from the shared generator when `rnd` is null.
  template <detail::seq::SequenceArgument S, detail::seq::RandomGenerator G>
  static auto Shuffle(S&& source, G* rnd) {
    auto held = RequireHeldSource(std::forward<S>(source));
    using Walk = detail::seq::ShuffleWalk<detail::seq::ArgumentTarget<S>, G>;
    return detail::seq::DeferredSequence<Walk>({std::move(held), rnd, &_rnd()});
  }
  template <detail::seq::SequenceArgument S>
  static auto Shuffle(S&& source, std::nullptr_t = nullptr) {
    return Shuffle(std::forward<S>(source), &_rnd());
  }

  // Arrays of `size` consecutive items, then one shorter array of what is left.
  template <detail::seq::SequenceArgument S>
  static auto Batch(S&& source, int size) {
    using Walk = detail::seq::BatchWalk<detail::seq::ArgumentTarget<S>>;
    return detail::seq::DeferredSequence<Walk>({detail::seq::Hold(std::forward<S>(source)), size});
  }

  // The items of each sequence of the array, in array order, each opened when reached.
  template <detail::seq::SequenceArgument A>
  requires detail::seq::SequenceOfSequences<detail::seq::ArgumentTarget<A>>
  static auto Concat(A&& enumerables) {
    auto held = detail::seq::Hold(std::forward<A>(enumerables));
    if (held.IsNull()) detail::ThrowArgumentNull("enumerables");
    using Walk = detail::seq::FlattenWalk<detail::seq::ArgumentTarget<A>, false, false>;
    return detail::seq::DeferredSequence<Walk>({std::move(held)});
  }

  // The receiver's items, then the elements of `values` in index order.
  template <detail::seq::SequenceArgument S,
            detail::seq::ValueArray<detail::seq::SequenceItem<S>> V>
  static auto Concat(S&& source, V&& values) {
    using Walk =
        detail::seq::ConcatWalk<detail::seq::ArgumentTarget<S>, detail::seq::ArgumentTarget<V>>;
    return detail::seq::DeferredSequence<Walk>(
        {detail::seq::Hold(std::forward<S>(source)), detail::seq::Hold(std::forward<V>(values))});
  }

  // The receiver's items, then `value` once.
  template <detail::seq::SequenceArgument S>
  static auto Concat(S&& source, detail::seq::SequenceItem<S> value) {
    using Single = std::array<detail::seq::SequenceItem<S>, 1>;
    using Walk = detail::seq::ConcatWalk<detail::seq::ArgumentTarget<S>, Single>;
    return detail::seq::DeferredSequence<Walk>(
        {detail::seq::Hold(std::forward<S>(source)), detail::seq::Hold(Single{std::move(value)})});
  }

  // The receiver's items from last to first; a list is read in place, anything else buffered.
  template <detail::seq::SequenceArgument S>
  static auto Inverse(S&& source) {
    using Walk = detail::seq::InverseWalk<detail::seq::ArgumentTarget<S>>;
    return detail::seq::DeferredSequence<Walk>({detail::seq::Hold(std::forward<S>(source))});
  }

  // `selector` over the items of the three sequences, position by position, until one ends.
  template <detail::seq::SequenceArgument S1, detail::seq::SequenceArgument S2,
            detail::seq::SequenceArgument S3, class F>
  requires std::invocable < F&, std::ranges::range_reference_t < detail::seq::ArgumentTarget<S1>
  & >, std::ranges::range_reference_t<detail::seq::ArgumentTarget<S2>&>,
      std::ranges::range_reference_t < detail::seq::ArgumentTarget<S3>& >>
          static auto Zip(S1&& source, S2&& second, S3&& third, F selector) {
    using Walk =
        detail::seq::ZipWalk<detail::seq::ArgumentTarget<S1>, detail::seq::ArgumentTarget<S2>,
                             detail::seq::ArgumentTarget<S3>, F>;
    return detail::seq::DeferredSequence<Walk>(
        {detail::seq::Hold(std::forward<S1>(source)), detail::seq::Hold(std::forward<S2>(second)),
         detail::seq::Hold(std::forward<S3>(third)),
         detail::seq::StoredCallback<F>(std::move(selector))});
  }

 private:
  // Created on first use, seeded by the platform; main thread only, never replaced.
  static std::mt19937_64& _rnd();

  // The managed extension refuses a null receiver up front...
  template <class A>
  static detail::seq::ArgumentTarget<A>* RequireSource(A& source) {
    auto* target = detail::seq::TargetPointer(source);
    if (target == nullptr) detail::ThrowArgumentNull("source");
    return target;
  }
  template <class A>
  static auto RequireHeldSource(A&& source) {
    auto held = detail::seq::Hold(std::forward<A>(source));
    if (held.IsNull()) detail::ThrowArgumentNull("source");
    return held;
  }
  // ...or, where it walks the receiver itself, fails on it as a null reference.
  template <class A>
  static detail::seq::ArgumentTarget<A>* RequireReceiver(A& source) {
    auto* target = detail::seq::TargetPointer(source);
    if (target == nullptr) detail::seq::ThrowNullReference();
    return target;
  }

  template <class F>
  static void RequireKeySelector(const F& keySelector) {
    if (detail::seq::IsNullCallable(keySelector)) detail::ThrowArgumentNull("keySelector");
  }

  template <class R>
  static std::vector<std::ranges::range_value_t<R&>> CopyToList(R& range) {
    std::vector<std::ranges::range_value_t<R&>> list;
    if constexpr (std::ranges::sized_range<R&>) list.reserve(std::ranges::size(range));
    for (auto&& item : range) list.emplace_back(std::forward<decltype(item)>(item));
    return list;
  }

  template <class R, class Set, class Project>
  static Set Fill(R* target, Set set, Project&& project) {
    for (auto&& item : *target) set.insert(std::invoke(project, item));
    return set;
  }

  template <class T, class C>
  static auto NewHashSet(const C& comparer) {
    if constexpr (std::same_as<C, std::nullptr_t>) {
      return std::unordered_set<T>();
    } else {
      using Stored = detail::seq::StoredComparer<C>;
      using Set = std::unordered_set<T, detail::seq::HashWith<T, Stored>,
                                     detail::seq::EqualWith<T, Stored>>;
      return Set(0, detail::seq::HashWith<T, Stored>{comparer},
                 detail::seq::EqualWith<T, Stored>{comparer});
    }
  }
  template <class T, class C>
  static auto NewSortedSet(const C& comparer) {
    if constexpr (std::same_as<C, std::nullptr_t>) {
      return std::set<T>();
    } else {
      using Stored = detail::seq::StoredComparer<C>;
      return std::set<T, detail::seq::LessWith<T, Stored>>(
          detail::seq::LessWith<T, Stored>{comparer});
    }
  }

  template <class C, class T>
  static bool Matches(const C& comparer, const T& item, const T& value) {
    if constexpr (std::same_as<C, std::nullptr_t>)
      return bool(item == value);
    else
      return detail::seq::ItemEquals<T, detail::seq::StoredComparer<C>>(comparer, item, value);
  }

  template <class R, class Test>
  static int FirstPosition(R* target, Test test) {
    int position = 0;
    for (auto&& item : *target) {
      if (test(item)) return position;
      ++position;
    }
    return -1;
  }
  template <class R, class Test>
  static int LastPosition(R* target, Test test) {
    int position = 0;
    int last = -1;
    for (auto&& item : *target) {
      if (test(item)) last = position;
      ++position;
    }
    return last;
  }

  template <bool KeepMatches, class S1, class S2, class F>
  static auto MatchFilter(S1&& first, S2&& second, F condition) {
    auto heldFirst = detail::seq::Hold(std::forward<S1>(first));
    if (heldFirst.IsNull()) detail::ThrowArgumentNull("first");
    using Walk = detail::seq::MatchFilterWalk<detail::seq::ArgumentTarget<S1>,
                                              detail::seq::ArgumentTarget<S2>, F, KeepMatches>;
    return detail::seq::DeferredSequence<Walk>(
        {std::move(heldFirst), detail::seq::Hold(std::forward<S2>(second)),
         detail::seq::StoredCallback<F>(std::move(condition))});
  }

  // Calls `use` with the sequence as a collection it may walk many times.
  template <class A, class Use>
  static auto WithCollection(A& argument, Use&& use) {
    using Target = detail::seq::ArgumentTarget<A>;
    Target* target = detail::seq::TargetPointer(argument);
    if (target == nullptr) return use(std::vector<std::ranges::range_value_t<Target&>>());
    if constexpr (detail::seq::StoredCollection<Target>) {
      return use(*target);
    } else {
      return use(CopyToList(*target));
    }
  }

  template <class T1, class T2, class First, class Second, class F>
  static std::tuple<std::vector<T1>, std::vector<T2>, std::vector<T1>> SortChanges(
      const First& first, const Second& second, F& condition) {
    auto matchesSomeSecond = [&](const auto& f) {
      for (const auto& s : second) {
        if (detail::seq::InvokeCallback(condition, f, s)) return true;
      }
      return false;
    };
    auto matchedBySomeFirst = [&](const auto& s) {
      for (const auto& f : first) {
        if (detail::seq::InvokeCallback(condition, f, s)) return true;
      }
      return false;
    };
    std::vector<T1> removed;
    for (const auto& f : first) {
      if (!matchesSomeSecond(f)) removed.push_back(f);
    }
    std::vector<T2> added;
    for (const auto& s : second) {
      if (!matchedBySomeFirst(s)) added.push_back(s);
    }
    std::vector<T1> kept;
    for (const auto& f : first) {
      if (matchesSomeSecond(f)) kept.push_back(f);
    }
    return {std::move(removed), std::move(added), std::move(kept)};
  }
};

}  // namespace CorvidFramework
