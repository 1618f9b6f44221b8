#pragma once
// The listeners of one virtual button or axis. A call runs the list as it stood when the call
// began: a listener added during it waits for the next call, one removed during it still runs
// in it. No call allocates: removals during a call are only marked, and the list is closed up
// when the outermost call returns. Main thread only.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/base/delegate.hpp"

namespace CorvidFramework::Core::detail {

template <class... Args>
class ListenerList {
 public:
  using Callback = alder::Action<Args...>;

  void Add(Callback callback) { _entries.push_back({std::move(callback), ++_serial, kAlive}); }

  // The most recently added occurrence that is still listed.
  void Remove(const Callback& callback) {
    for (auto it = _entries.rbegin(); it != _entries.rend(); ++it) {
      if (it->removedAt != kAlive || !(it->callback == callback)) continue;
      if (_depth == 0) {
        _entries.erase(std::next(it).base());
      } else {
        it->removedAt = ++_serial;
        _pendingRemovals = true;
      }
      return;
    }
  }

  void Clear() {
    if (_depth == 0) {
      _entries.clear();
      return;
    }
    for (auto& entry : _entries)
      if (entry.removedAt == kAlive) entry.removedAt = ++_serial;
    _pendingRemovals = true;
  }

  template <class... CallArgs>
  void Invoke(const CallArgs&... args) {
    const std::uint64_t began = _serial;
    const std::size_t count = _entries.size();
    ++_depth;
    struct Leave {
      ListenerList& list;
      ~Leave() {
        if (--list._depth == 0 && list._pendingRemovals) list.CloseUp();
      }
    } leave{*this};
    for (std::size_t i = 0; i < count && i < _entries.size(); ++i) {
      const Entry& entry = _entries[i];
      if (entry.addedAt > began || entry.removedAt <= began) continue;
      Callback callback = entry.callback;  // the entry may move while it runs
      callback(args...);
    }
  }

  bool empty() const noexcept { return _entries.empty(); }

 private:
  static constexpr std::uint64_t kAlive = std::numeric_limits<std::uint64_t>::max();
  struct Entry {
    Callback callback;
    std::uint64_t addedAt;
    std::uint64_t removedAt;
  };
  void CloseUp() {
    _entries.erase(std::remove_if(_entries.begin(), _entries.end(),
                                  [](const Entry& e) { return e.removedAt != kAlive; }),
                   _entries.end());
    _pendingRemovals = false;
  }

  std::vector<Entry> _entries;
  std::uint64_t _serial = 0;
  int _depth = 0;
  bool _pendingRemovals = false;
};

}  // namespace CorvidFramework::Core::detail
