#pragma once
// Range helpers over any collection that can add an item, remove one occurrence of an item,
// clear itself and be walked: sequence containers (std::vector, std::deque, std::list) add at
// the end and remove the first equal element; sets (std::set, std::unordered_set and their
// multi forms) insert and remove one equal element.
//
//   ICollectionExts::AddRange(names, std::vector<std::string>{"a", "b", "a"});
//
// Items go through the collection's own add and remove, in sequence order, so duplicates are
// whatever the collection makes of them (a list keeps both copies, a set one). An exception of
// the collection stops the loop and leaves what was done so far. A collection given as its own
// items is read from a copy; other views of it are the caller's business for AddRange and
// RemoveRange, while Replace always copies the items before it clears, so any view of the
// collection's own content survives.
//
// A null collection or null items (the pointer forms) throw alder::NullReferenceException.
#include <algorithm>
#include <concepts>
#include <ranges>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/Runtime/Common/CollectionErrors.hpp"

namespace CorvidFramework {

template <class C>
concept MutableCollection = std::ranges::input_range<C> &&
    requires(C& collection, const typename C::value_type& item) {
  typename C::value_type;
  collection.clear();
} &&(
    requires(C& collection, const typename C::value_type& item) { collection.push_back(item); } ||
    requires(C & collection, const typename C::value_type& item) { collection.insert(item); });

namespace detail {

template <class C, class Item>
void CollectionAdd(C& collection, Item&& item) {
  if constexpr (requires { collection.push_back(std::forward<Item>(item)); }) {
    collection.push_back(std::forward<Item>(item));
  } else {
    collection.insert(std::forward<Item>(item));
  }
}

// One occurrence; whether anything was removed is the collection's answer, which the range
// operations ignore.
template <class C, class Item>
bool CollectionRemove(C& collection, const Item& item) {
  if constexpr (requires { collection.find(item); }) {
    const auto found = collection.find(item);
    if (found == collection.end()) return false;
    collection.erase(found);
    return true;
  } else {
    const auto found = std::find(collection.begin(), collection.end(), item);
    if (found == collection.end()) return false;
    collection.erase(found);
    return true;
  }
}

// The collection itself given as its items would change under its own walk.
template <class C, class Items>
bool SameObject(const C& collection, const Items& items) {
  if constexpr (std::is_same_v<std::remove_cvref_t<Items>, C>) {
    return &collection == &items;
  } else {
    return false;
  }
}

template <class T, class Items>
std::vector<T> CopyItems(Items&& items) {
  std::vector<T> copy;
  for (auto&& item : items) copy.emplace_back(item);
  return copy;
}

}  // namespace detail

class ICollectionExts {
 public:
  ICollectionExts() = delete;

  template <MutableCollection C, std::ranges::input_range Items>
  static void AddRange(C& collection, Items&& items) {
    if (detail::SameObject(collection, items)) {
      for (auto& item : detail::CopyItems<typename C::value_type>(items))
        detail::CollectionAdd(collection, std::move(item));
      return;
    }
    for (auto&& item : items) detail::CollectionAdd(collection, std::forward<decltype(item)>(item));
  }
  template <MutableCollection C, std::ranges::input_range Items>
  static void AddRange(C* collection, const Items* items) {
    if (collection == nullptr || items == nullptr) detail::ThrowNullElement();
    AddRange(*collection, *items);
  }

  template <MutableCollection C, std::ranges::input_range Items>
  static void RemoveRange(C& collection, Items&& items) {
    if (detail::SameObject(collection, items)) {
      for (const auto& item : detail::CopyItems<typename C::value_type>(items))
        detail::CollectionRemove(collection, item);
      return;
    }
    for (const auto& item : items) detail::CollectionRemove(collection, item);
  }
  template <MutableCollection C, std::ranges::input_range Items>
  static void RemoveRange(C* collection, const Items* items) {
    if (collection == nullptr || items == nullptr) detail::ThrowNullElement();
    RemoveRange(*collection, *items);
  }

  // The items are copied before the collection is cleared: replacing a collection with its own
  // content (or a view of it) keeps that content.
  template <MutableCollection C, std::ranges::input_range Items>
  static void Replace(C& collection, Items&& items) {
    std::vector<typename C::value_type> copy = detail::CopyItems<typename C::value_type>(items);
    collection.clear();
    for (auto& item : copy) detail::CollectionAdd(collection, std::move(item));
  }
  template <MutableCollection C, std::ranges::input_range Items>
  static void Replace(C* collection, const Items* items) {
    if (collection == nullptr || items == nullptr) detail::ThrowNullElement();
    Replace(*collection, *items);
  }
};

}  // namespace CorvidFramework
