#pragma once
// A sequence of ints that tells what was done to it: how many enumerations were opened, how many
// items were read, how many enumerations are still open and, by name, the order in which they
// were let go. Its iterators are move-only input iterators, so it stands for a deferred
// sequence (nothing the code under test may copy or walk twice by accident).
#include <cstddef>
#include <iterator>
#include <limits>
#include <ranges>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace CorvidFramework::test {

struct SequenceProbe {
  int opened = 0;
  int pulled = 0;
  int live = 0;
  std::vector<std::string> letGo;
};

class CountingSequence {
 public:
  static constexpr std::size_t kNoFailure = std::numeric_limits<std::size_t>::max();

  CountingSequence(std::vector<int> items, SequenceProbe& probe, std::string name = {})
      : _items(std::move(items)), _probe(&probe), _name(std::move(name)) {}

  // 0, 1, 2, ... without end.
  static CountingSequence Endless(SequenceProbe& probe) {
    CountingSequence sequence({}, probe);
    sequence._endless = true;
    return sequence;
  }

  // Reading the item at `position` throws std::runtime_error("broken source").
  CountingSequence& FailAt(std::size_t position) {
    _failAt = position;
    return *this;
  }

  class iterator {
   public:
    using value_type = int;
    using difference_type = std::ptrdiff_t;
    using iterator_concept = std::input_iterator_tag;

    iterator() = default;
    iterator(const CountingSequence* owner, std::size_t position)
        : _owner(owner), _position(position) {
      ++_owner->_probe->live;
    }
    iterator(iterator&& other) noexcept
        : _owner(std::exchange(other._owner, nullptr)), _position(other._position) {}
    iterator& operator=(iterator&& other) noexcept {
      if (this != &other) {
        LetGo();
        _owner = std::exchange(other._owner, nullptr);
        _position = other._position;
      }
      return *this;
    }
    iterator(const iterator&) = delete;
    iterator& operator=(const iterator&) = delete;
    ~iterator() { LetGo(); }

    int operator*() const {
      if (_position == _owner->_failAt) throw std::runtime_error("broken source");
      ++_owner->_probe->pulled;
      return _owner->_endless ? static_cast<int>(_position) : _owner->_items[_position];
    }
    iterator& operator++() {
      ++_position;
      return *this;
    }
    void operator++(int) { ++_position; }

    friend bool operator==(const iterator& it, std::default_sentinel_t) { return it.AtEnd(); }

   private:
    bool AtEnd() const { return !_owner->_endless && _position >= _owner->_items.size(); }

    void LetGo() {
      if (_owner == nullptr) return;
      --_owner->_probe->live;
      _owner->_probe->letGo.push_back(_owner->_name);
      _owner = nullptr;
    }

    const CountingSequence* _owner = nullptr;
    std::size_t _position = 0;
  };

  iterator begin() const {
    ++_probe->opened;
    return iterator(this, 0);
  }
  std::default_sentinel_t end() const { return {}; }

 private:
  std::vector<int> _items;
  SequenceProbe* _probe;
  std::string _name;
  bool _endless = false;
  std::size_t _failAt = kNoFailure;
};

// Every item of a range (a deferred result, say), in enumeration order.
template <class R>
auto Collect(R&& range) {
  std::vector<std::ranges::range_value_t<R>> items;
  for (auto&& item : range) items.push_back(item);
  return items;
}

}  // namespace CorvidFramework::test
