#pragma once
// The free objects of one record type, oldest first. A ring over a vector that only grows
// (a power of two long, so wrapping is a mask), so that a steady acquire/release cycle never
// allocates; a deque would allocate and free a block every few dozen operations.
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/base/assert.hpp"
#include "framework/Runtime/ReferencePool/IReference.hpp"

namespace CorvidFramework::Core {

class ReferenceFreeQueue {
 public:
  std::size_t size() const noexcept { return _count; }
  bool empty() const noexcept { return _count == 0; }

  void push(std::unique_ptr<IReference> reference) {
    if (_count == _slots.size()) Grow();
    _slots[(_head + _count) & Mask()] = std::move(reference);
    ++_count;
  }

  std::unique_ptr<IReference> pop() {
    std::unique_ptr<IReference> oldest = std::move(_slots[_head]);
    _head = (_head + 1) & Mask();
    --_count;
    return oldest;
  }

  bool contains(const IReference* reference) const noexcept {
    for (std::size_t i = 0; i < _count; ++i) {
      if (_slots[(_head + i) & Mask()].get() == reference) return true;
    }
    return false;
  }

  void clear() noexcept {
    for (auto& slot : _slots) slot.reset();
    _head = 0;
    _count = 0;
  }

 private:
  std::size_t Mask() const noexcept { return _slots.size() - 1; }

  void Grow() {
    std::vector<std::unique_ptr<IReference>> larger(_slots.empty() ? 8 : _slots.size() * 2);
    for (std::size_t i = 0; i < _count; ++i) larger[i] = std::move(_slots[(_head + i) & Mask()]);
    _slots = std::move(larger);
    _head = 0;
    ALDER_ASSERT((_slots.size() & Mask()) == 0,
                 "the ring is a power of two long, so Mask() wraps it");
  }

  std::vector<std::unique_ptr<IReference>> _slots;
  std::size_t _head = 0;
  std::size_t _count = 0;
};

}  // namespace CorvidFramework::Core
