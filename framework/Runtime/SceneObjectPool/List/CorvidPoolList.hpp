#pragma once
// The pool's array list: the used slots are the first Count() of an array that only grows (or
// is resized on request), so a steady state of adds and removals allocates nothing.
//
//   CorvidPoolList<int> list(4);
//   list.Add(1); list.Add(2); list.Add(3);
//   list.RemoveUnorderedAt(0);   // 3, 2: the last item fills the gap
//   list.RemoveAt(0);            // 2: later items move down
//
// A full array grows to twice its length, and to one slot from none, so a list made with room
// 0 still takes items. Indexes are the caller's promise (below Count()); Debug and sanitizer
// builds check it. Not thread-safe.
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/base/assert.hpp"

namespace CorvidFramework::Core {

template <class T>
class CorvidPoolList {
 public:
  explicit CorvidPoolList(int capacity = 32) : _components(std::max(capacity, 0)) {}

  int Count() const noexcept { return _count; }
  // The array's length: the items it holds before it grows.
  int Capacity() const noexcept { return static_cast<int>(_components.size()); }

  T& operator[](int index) {
    ALDER_ASSERT(index >= 0 && index < _count, "pool list index past the used slots");
    return _components[index];
  }
  const T& operator[](int index) const {
    ALDER_ASSERT(index >= 0 && index < _count, "pool list index past the used slots");
    return _components[index];
  }

  void Add(T item) {
    if (_count == Capacity()) Grow();
    _components[_count++] = std::move(item);
  }

  void RemoveUnorderedAt(int index) { TakeUnorderedAt(index); }

  // RemoveUnorderedAt, handing the item out.
  T TakeUnorderedAt(int index) {
    ALDER_ASSERT(index >= 0 && index < _count, "pool list index past the used slots");
    const int last = _count - 1;
    T taken = std::move(_components[index]);
    if (index != last) _components[index] = std::move(_components[last]);
    _components[last] = T{};
    --_count;
    return taken;
  }

  void RemoveAt(int index) {
    ALDER_ASSERT(index >= 0 && index < _count, "pool list index past the used slots");
    for (int i = index; i < _count - 1; ++i) _components[i] = std::move(_components[i + 1]);
    _components[_count - 1] = T{};
    --_count;
  }

  void Clear() {
    for (int i = 0; i < _count; ++i) _components[i] = T{};
    _count = 0;
  }

  void SetCapacity(int capacity) {
    capacity = std::max(capacity, 0);
    if (capacity == Capacity()) return;
    _components.resize(capacity);
    _components.shrink_to_fit();
    if (_count > capacity) _count = capacity;
  }

 private:
  // Apart from Add, which then stays a few instructions.
  [[gnu::noinline]] void Grow() {
    _components.resize(std::max<std::size_t>(1, _components.size() * 2));
  }

  std::vector<T> _components;
  int _count = 0;
};

}  // namespace CorvidFramework::Core
