#pragma once
// The live objects of one kind (renderers, cameras) in the order they were made. Removal leaves
// a gap closed by the next walk, so a destructor costs O(1) and walks see creation order: the
// draw order's last tie-breaker. Each object keeps its slot index; the list updates it.
#include <cstddef>
#include <span>
#include <vector>

namespace alder::detail {

template <class T, std::size_t T::*Slot>
class SlotList {
 public:
  void Add(T& item) {
    item.*Slot = _items.size();
    _items.push_back(&item);
  }
  void Remove(T& item) noexcept {
    const std::size_t slot = item.*Slot;
    if (slot < _items.size() && _items[slot] == &item) {
      _items[slot] = nullptr;
      ++_gaps;
    }
  }
  // No gaps; closing them moves items down, keeping their order.
  std::span<T* const> Live() noexcept {
    if (_gaps) {
      std::size_t to = 0;
      for (T* item : _items) {
        if (!item) continue;
        item->*Slot = to;
        _items[to++] = item;
      }
      _items.resize(to);
      _gaps = 0;
    }
    return _items;
  }

 private:
  std::vector<T*> _items;
  std::size_t _gaps = 0;
};

}  // namespace alder::detail
