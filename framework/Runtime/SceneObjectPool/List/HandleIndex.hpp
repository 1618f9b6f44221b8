#pragma once
// The pool's maps' index: from a handle's identity (the address of its anchor) to a value.
//
//   HandleIndex<int> index(64);
//   index.Insert(ref.anchor(), 3);          // the key must not be there yet
//   if (int* found = index.Find(ref.anchor())) ...
//   index.Erase(ref.anchor());
//
// A spawn and a despawn each look a handle up; as std::unordered_map that is a division by the
// bucket count and a walk of a node list, here a multiply, a shift and a probe or two. Keys are
// compared by address and never read; null is not a key. Open addressing with linear probing,
// at most half full, erasure by shifting the run back (no tombstones): only passing half full
// allocates, so a steady state of inserts and erasures allocates nothing. Not thread-safe.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/base/assert.hpp"

namespace CorvidFramework::Core {

template <class V>
class HandleIndex {
 public:
  explicit HandleIndex(std::size_t room) { Rehash(std::bit_ceil(std::max<std::size_t>(room, 4))); }

  V* Find(const void* key) noexcept {
    for (std::size_t i = Home(key);; i = (i + 1) & _mask) {
      Slot& slot = _slots[i];
      if (slot.key == key) return &slot.value;
      if (!slot.key) return nullptr;
    }
  }

  void Insert(const void* key, V value) {
    ALDER_ASSERT(key && !Find(key), "a handle index key is new and not null");
    if ((_count + 1) * 2 > _slots.size()) Rehash(_slots.size() * 2);
    Place(key, std::move(value));
    ++_count;
  }

  bool Erase(const void* key) noexcept {
    std::size_t hole = Home(key);
    for (;; hole = (hole + 1) & _mask) {
      if (_slots[hole].key == key) break;
      if (!_slots[hole].key) return false;
    }
    // Each later entry of the run whose home is not between the hole and itself moves into
    // the hole, so that every entry stays reachable from its home without a gap.
    for (std::size_t j = (hole + 1) & _mask; _slots[j].key; j = (j + 1) & _mask) {
      const std::size_t home = Home(_slots[j].key);
      if (((j - home) & _mask) < ((j - hole) & _mask)) continue;
      _slots[hole] = std::move(_slots[j]);
      hole = j;
    }
    _slots[hole] = Slot{};
    --_count;
    return true;
  }

  void Clear() noexcept {
    for (Slot& slot : _slots) slot = Slot{};
    _count = 0;
  }

 private:
  struct Slot {
    const void* key = nullptr;
    V value{};
  };

  std::size_t Home(const void* key) const noexcept {
    // Fibonacci hashing: the anchors are heap blocks whose low bits say little.
    return static_cast<std::size_t>(
        (reinterpret_cast<std::uintptr_t>(key) * std::uint64_t{0x9E3779B97F4A7C15}) >> _shift);
  }

  void Place(const void* key, V value) {
    std::size_t i = Home(key);
    while (_slots[i].key) i = (i + 1) & _mask;
    _slots[i].key = key;
    _slots[i].value = std::move(value);
  }

  void Rehash(std::size_t buckets) {
    std::vector<Slot> old = std::exchange(_slots, std::vector<Slot>(buckets));
    _mask = buckets - 1;
    _shift = 64 - static_cast<unsigned>(std::countr_zero(buckets));
    for (Slot& slot : old)
      if (slot.key) Place(slot.key, std::move(slot.value));
  }

  std::vector<Slot> _slots;
  std::size_t _mask = 0;
  unsigned _shift = 64;
  std::size_t _count = 0;
};

}  // namespace CorvidFramework::Core
