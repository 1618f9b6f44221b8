#pragma once
// The machinery behind every deferred result of the sequence and enumerator extensions.
//
// A walk is one enumeration, the managed enumerator of an iterator object: MoveNext(),
// Current(), Dispose() and a Reset() that is refused. It is created holding only the call's
// arguments (ready), opens its sources at the first MoveNext, is suspended between items and
// ends finished, after which every MoveNext answers false. An error thrown by a step finishes
// the walk, after the sources it holds are let go, and then reaches the caller. Disposing
// before the end lets the sources go at once; destroying the walk does the same.
//
// A DeferredSequence is the result object: a view that holds the arguments and makes a new
// walk for every enumeration, so each one starts again from the sources. GetEnumerator()
// hands out a walk to step by hand; begin() wraps one in an input iterator whose copies share
// it and takes the first step, so an error of the first step comes out of begin().
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <ranges>
#include <type_traits>
#include <utility>

#include "framework/Runtime/Extensions/Collections/SequenceErrors.hpp"

namespace CorvidFramework::detail::seq {

// What Current gives where there is no item: the default value, as a missing list element
// gives (nullptr, zero, ""). An item type without one raises InvalidOperationException.
template <class T>
const T& DefaultItem() {
  if constexpr (std::is_default_constructible_v<T>) {
    static const T none{};
    return none;
  } else {
    ThrowNoCurrentItem();
  }
}

// Base of the walks. Derived supplies `bool Step()`, which either calls Yield(item) and
// returns its result or returns false at the end, and `void ReleaseSources()`, which lets the
// sources it holds go in the order the operation promises.
template <class Derived, class T>
class IteratorWalk {
 public:
  using value_type = T;

  bool MoveNext() {
    if (_phase == Phase::Finished || _phase == Phase::Running) return false;
    _firstStep = _phase == Phase::Ready;
    _phase = Phase::Running;
    bool produced = false;
    try {
      produced = static_cast<Derived*>(this)->Step();
    } catch (...) {
      Finish();
      throw;
    }
    if (!produced) {
      Finish();
      return false;
    }
    _phase = Phase::Suspended;
    return true;
  }

  const T& Current() const { return _current ? *_current : DefaultItem<T>(); }

  [[noreturn]] void Reset() { ThrowResetNotSupported(); }

  void Dispose() {
    if (_phase != Phase::Finished) Finish();
  }

 protected:
  IteratorWalk() = default;
  IteratorWalk(IteratorWalk&&) = default;
  IteratorWalk& operator=(IteratorWalk&&) = default;
  ~IteratorWalk() = default;

  bool IsFirstStep() const noexcept { return _firstStep; }

  template <class U>
  bool Yield(U&& item) {
    _current.reset();
    _current.emplace(std::forward<U>(item));
    return true;
  }

 private:
  enum class Phase : std::uint8_t { Ready, Running, Suspended, Finished };

  void Finish() {
    _phase = Phase::Finished;
    _current.reset();
    static_cast<Derived*>(this)->ReleaseSources();
  }

  std::optional<T> _current;
  Phase _phase = Phase::Ready;
  bool _firstStep = false;
};

// An input iterator over a shared walk. The end iterator holds no walk; an iterator whose walk
// has finished lets it go and so compares equal to the end.
template <class Walk>
class WalkIterator {
 public:
  using value_type = typename Walk::value_type;
  using difference_type = std::ptrdiff_t;
  using reference = const value_type&;
  using pointer = const value_type*;
  using iterator_category = std::input_iterator_tag;
  using iterator_concept = std::input_iterator_tag;

  WalkIterator() = default;
  explicit WalkIterator(std::shared_ptr<Walk> walk) : _walk(std::move(walk)) { Advance(); }

  reference operator*() const { return _walk->Current(); }
  pointer operator->() const { return &_walk->Current(); }
  WalkIterator& operator++() {
    Advance();
    return *this;
  }
  void operator++(int) { Advance(); }

  friend bool operator==(const WalkIterator& a, const WalkIterator& b) noexcept {
    return a._walk == b._walk;
  }

 private:
  void Advance() {
    if (_walk && !_walk->MoveNext()) _walk.reset();
  }

  std::shared_ptr<Walk> _walk;
};

// The result object of a deferred operation. Walk is built from Walk::Arguments.
template <class Walk>
class DeferredSequence : public std::ranges::view_interface<DeferredSequence<Walk>> {
 public:
  using Arguments = typename Walk::Arguments;
  using value_type = typename Walk::value_type;

  explicit DeferredSequence(Arguments arguments) : _arguments(std::move(arguments)) {}

  // A walk of its own, not started.
  Walk GetEnumerator() const { return Walk(_arguments); }

  WalkIterator<Walk> begin() const {
    return WalkIterator<Walk>(std::make_shared<Walk>(_arguments));
  }
  WalkIterator<Walk> end() const { return {}; }

 private:
  Arguments _arguments;
};

}  // namespace CorvidFramework::detail::seq
