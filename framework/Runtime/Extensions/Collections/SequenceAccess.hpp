#pragma once
// How the sequence extensions take their sequences. A sequence is any C++ input range, passed
// as itself or through a handle to one (a raw pointer, shared_ptr or unique_ptr). Only a handle
// can be null, and that is how a null sequence reaches the functions that must refuse it.
//
// Deferred results keep their sequences the way managed references are kept: an lvalue range
// or the target of a handle is referred to, never copied, so a change made to it shows in the
// next enumeration; a temporary range is moved into shared storage that the result and every
// walk of it keep alive. A shared_ptr handle is kept as a shared_ptr.
#include <concepts>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ranges>
#include <type_traits>
#include <utility>

#include "framework/Runtime/Extensions/Collections/SequenceErrors.hpp"

namespace CorvidFramework::detail::seq {

template <class T>
struct HandleTraits {
  static constexpr bool isHandle = false;
  using Target = void;
};
template <class T>
struct HandleTraits<T*> {
  static constexpr bool isHandle = true;
  using Target = T;
};
template <class T>
struct HandleTraits<std::shared_ptr<T>> {
  static constexpr bool isHandle = true;
  using Target = T;
};
template <class T, class D>
struct HandleTraits<std::unique_ptr<T, D>> {
  static constexpr bool isHandle = true;
  using Target = T;
};

// A pointer, shared_ptr or unique_ptr (any cv and reference).
template <class H>
concept Handle = HandleTraits<std::remove_cvref_t<H>>::isHandle;

// What an argument stands for: the target of a handle, otherwise the argument's own type
// (with its const).
template <class A>
using ArgumentTarget =
    std::conditional_t<Handle<A>, typename HandleTraits<std::remove_cvref_t<A>>::Target,
                       std::remove_reference_t<A>>;

template <class A>
concept SequenceArgument = std::ranges::input_range < ArgumentTarget<A>
& > ;

template <class A>
using SequenceItem = std::ranges::range_value_t<ArgumentTarget<A>&>;

// For the length of a call: the sequence an argument stands for, or nullptr for a null handle.
template <class A>
ArgumentTarget<A>* TargetPointer(A& argument) noexcept {
  if constexpr (Handle<A>) {
    if constexpr (std::is_pointer_v<std::remove_cvref_t<A>>)
      return argument;
    else
      return argument.get();
  } else {
    return std::addressof(argument);
  }
}

// A sequence (or enumerator) kept by a deferred result: a reference that may be null, and the
// owner that keeps a moved-in temporary or a shared target alive. Cheap to copy.
template <class R>
class Held {
 public:
  Held() = default;
  explicit Held(R* target, std::shared_ptr<R> owner = {}) noexcept
      : _owner(std::move(owner)), _target(target) {}

  R* get() const noexcept { return _target; }
  bool IsNull() const noexcept { return _target == nullptr; }
  R& operator*() const noexcept { return *_target; }

 private:
  std::shared_ptr<R> _owner;
  R* _target = nullptr;
};

// Keeps what a handle holds, refers to an lvalue, moves a temporary into shared storage.
template <class A>
Held<ArgumentTarget<A>> Hold(A&& argument) {
  using Plain = std::remove_cvref_t<A>;
  using Target = ArgumentTarget<A>;
  if constexpr (std::is_pointer_v<Plain>) {
    return Held<Target>(argument);
  } else if constexpr (Handle<A>) {
    if constexpr (std::is_copy_constructible_v<Plain>) {
      return Held<Target>(argument.get(), argument);  // shared_ptr
    } else if constexpr (std::is_lvalue_reference_v<A>) {
      return Held<Target>(argument.get());  // unique_ptr left with the caller
    } else {
      std::shared_ptr<Target> owner(std::move(argument));
      return Held<Target>(owner.get(), owner);
    }
  } else if constexpr (std::is_lvalue_reference_v<A>) {
    return Held<Target>(std::addressof(argument));
  } else {
    auto owner = std::make_shared<Plain>(std::move(argument));
    return Held<Target>(owner.get(), owner);
  }
}

// Keeps an argument the way a managed value is boxed: a handle's target is shared, anything
// else is copied (or moved) once into storage of its own, so the caller's object never moves.
template <class A>
Held<std::remove_const_t<ArgumentTarget<A>>> Box(A&& argument) {
  using Plain = std::remove_cvref_t<A>;
  if constexpr (Handle<A>) {
    static_assert(!std::is_const_v<ArgumentTarget<A>>,
                  "an enumerator moves, so it cannot be const");
    return Hold(std::forward<A>(argument));
  } else {
    auto owner = std::make_shared<Plain>(std::forward<A>(argument));
    return Held<Plain>(owner.get(), owner);
  }
}

// A dictionary: a range of key-value pairs that names its key and mapped types.
template <class D>
concept DictionaryRange = std::ranges::input_range<D&> && requires {
  typename std::remove_cv_t<D>::key_type;
  typename std::remove_cv_t<D>::mapped_type;
};

// One open enumeration of a range: the managed enumerator over a C++ iterator pair. Advance()
// moves first and then tells whether there is an item, as MoveNext does; destroying the cursor
// disposes the enumeration.
template <class R>
class SequenceCursor {
 public:
  explicit SequenceCursor(R& range)
      : _position(std::ranges::begin(range)), _end(std::ranges::end(range)) {}

  bool Advance() {
    if (_finished) return false;
    if (_started) ++_position;
    _started = true;
    _finished = _position == _end;
    return !_finished;
  }
  decltype(auto) Current() const { return *_position; }

 private:
  std::ranges::iterator_t<R> _position;
  std::ranges::sentinel_t<R> _end;
  bool _started = false;
  bool _finished = false;
};

// A null delegate, std::function or function pointer. Lambdas cannot be null; they are not
// asked (their conversion to a function pointer would always test true).
template <class F>
bool IsNullCallable(const F& callable) noexcept {
  if constexpr (std::is_pointer_v<F> || std::is_member_pointer_v<F>) {
    return callable == nullptr;
  } else if constexpr (requires { &F::operator bool; }) {
    return !static_cast<bool>(callable);
  } else {
    return false;
  }
}

// Calls a condition, selector or getter the managed way: a null one is a null reference.
template <class F, class... Args>
decltype(auto) InvokeCallback(F& callback, Args&&... args) {
  if (IsNullCallable(callback)) ThrowNullReference();
  return std::invoke(callback, std::forward<Args>(args)...);
}

// Where a result keeps a callback. Lambdas that capture cannot be assigned, which would keep the
// result from being a view; this home can be, by building a new copy in place.
template <class F>
class StoredCallback {
 public:
  explicit StoredCallback(F callback) : _callback(std::move(callback)) {}
  StoredCallback(const StoredCallback&) = default;
  StoredCallback(StoredCallback&&) = default;
  StoredCallback& operator=(const StoredCallback& other) {
    if (this != &other) {
      _callback.reset();
      _callback.emplace(*other._callback);
    }
    return *this;
  }
  StoredCallback& operator=(StoredCallback&& other) {
    if (this != &other) {
      _callback.reset();
      _callback.emplace(std::move(*other._callback));
    }
    return *this;
  }

  F& get() noexcept { return *_callback; }
  const F& get() const noexcept { return *_callback; }

 private:
  std::optional<F> _callback;
};

}  // namespace CorvidFramework::detail::seq
