#pragma once
// The walks behind IEnumeratorExts. None of them ever disposes the enumerator it was given:
// that stays with the caller, also after an error, which finishes only the walk.
#include <any>
#include <concepts>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "framework/Runtime/Extensions/Collections/IteratorWalk.hpp"
#include "framework/Runtime/Extensions/Collections/SequenceAccess.hpp"
#include "framework/Runtime/Extensions/Collections/SequenceErrors.hpp"

namespace CorvidFramework::detail::seq {

// Types whose value can be null: pointers and handles, std::function, and text, whose null is
// the empty text as everywhere in the collection helpers.
template <class T>
concept NullableItem = std::same_as<T, std::string> ||
    (std::is_default_constructible_v<T>&& requires(const T& value) { value == nullptr; });

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

inline bool IsNullObject(const std::any& item) noexcept {
  return !item.has_value() || item.type() == typeid(std::nullptr_t);
}

// The managed cast of an object to T: the exact type or InvalidCastException; null becomes
// null for a nullable T and an empty optional, and is a null reference for a plain value.
template <class T>
T FromObject(const std::any& item) {
  if constexpr (std::is_same_v<T, std::any>) {
    return item;
  } else if constexpr (IsOptional<T>::value) {
    if (IsNullObject(item)) return T();
    if (const auto* value = std::any_cast<typename T::value_type>(&item)) return T(*value);
    if (const auto* optional = std::any_cast<T>(&item)) return *optional;
    ThrowInvalidCast();
  } else {
    if (IsNullObject(item)) {
      if constexpr (NullableItem<T>)
        return T();
      else
        ThrowNullReference();
    }
    if (const auto* value = std::any_cast<T>(&item)) return *value;
    ThrowInvalidCast();
  }
}

template <class T>
std::any ToObject(T&& value) {
  if constexpr (std::is_same_v<std::remove_cvref_t<T>, std::any>)
    return std::forward<T>(value);
  else
    return std::any(std::forward<T>(value));
}

// The enumerator Cast returns: each advance moves the given enumerator and casts its item.
template <class T, class E>
class CastEnumerator : public IteratorWalk<CastEnumerator<T, E>, T> {
 public:
  struct Arguments {
    Held<E> enumerator;
  };

  explicit CastEnumerator(const Arguments& arguments) : _arguments(arguments) {}

  bool Step() {
    if (_arguments.enumerator.IsNull()) ThrowNullReference();
    E& enumerator = *_arguments.enumerator;
    if (!enumerator.MoveNext()) return false;
    return this->Yield(FromObject<T>(enumerator.Current()));
  }

  void ReleaseSources() noexcept {}

 private:
  Arguments _arguments;
};

// ToEnumerable over an untyped enumerator: every walk moves the one shared enumerator.
template <class E>
class SharedEnumeratorWalk : public IteratorWalk<SharedEnumeratorWalk<E>, std::any> {
 public:
  struct Arguments {
    Held<E> enumerator;
  };

  explicit SharedEnumeratorWalk(const Arguments& arguments) : _arguments(arguments) {}

  bool Step() {
    if (_arguments.enumerator.IsNull()) ThrowNullReference();
    E& enumerator = *_arguments.enumerator;
    if (!enumerator.MoveNext()) return false;
    return this->Yield(ToObject(enumerator.Current()));
  }

  void ReleaseSources() noexcept {}

 private:
  Arguments _arguments;
};

// ToEnumerable with an item getter. A value enumerator is copied into the result and again into
// every walk (each walk starts where the enumerator stood at the call); a handle's enumerator
// is shared by the caller and every walk.
template <class E, class GetItem, bool ByValue>
class ItemGetterWalk : public IteratorWalk<ItemGetterWalk<E, GetItem, ByValue>, std::any> {
 public:
  struct Arguments {
    std::conditional_t<ByValue, E, Held<E>> enumerator;
    StoredCallback<GetItem> getItem;
  };

  explicit ItemGetterWalk(const Arguments& arguments) : _arguments(arguments) {}

  bool Step() {
    E* enumerator;
    if constexpr (ByValue) {
      enumerator = &_arguments.enumerator;
    } else {
      enumerator = _arguments.enumerator.get();
      if (enumerator == nullptr) ThrowNullReference();
    }
    if (!enumerator->MoveNext()) return false;
    return this->Yield(ToObject(InvokeCallback(_arguments.getItem.get(), *enumerator)));
  }

  void ReleaseSources() noexcept {}

 private:
  Arguments _arguments;
};

}  // namespace CorvidFramework::detail::seq
