#pragma once
// An ordered list of callbacks, invoked from the list as it stood when the invocation began:
// callbacks added meanwhile do not run in it, callbacks removed or cleared meanwhile still do.
//
//   ListenerList<float> onValue;
//   onValue.Add(alder::Action<float>(this, &Bar::Show));
//   onValue.Invoke(0.5f);
//
// Adding the same callback twice makes it run twice. The list keeps its room when cleared, and
// an invocation copies into a per-depth scratch list that also keeps its room, so a steady
// state of adds, invocations and clears allocates nothing (a lambda allocates once, when it is
// first wrapped in its Delegate). Main thread only.
#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

#include "engine/core/base/delegate.hpp"

namespace CorvidFramework::Core {

template <class... Args>
class ListenerList {
 public:
  using Handler = alder::Action<Args...>;

  void Add(Handler handler) {
    if (handler) _items.push_back(std::move(handler));
  }
  // Removes the last entry equal to `handler`; nothing when there is none.
  void Remove(const Handler& handler) noexcept {
    for (std::size_t i = _items.size(); i-- > 0;) {
      if (_items[i] == handler) {
        _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }
  void Clear() noexcept { _items.clear(); }
  bool empty() const noexcept { return _items.empty(); }
  std::size_t size() const noexcept { return _items.size(); }

  void Invoke(Args... args) const {
    const std::size_t count = _items.size();
    if (count == 0) return;
    if (count == 1) {
      // The one handler is held by value: the list may be cleared by the call.
      const Handler only = _items.front();
      only(args...);
      return;
    }
    Scratch scratch;
    scratch.list.assign(_items.begin(), _items.end());
    for (const Handler& handler : scratch.list) handler(args...);
  }

 private:
  // The copy an invocation walks, taken from a stack of lists by nesting depth, so a listener
  // that invokes another list (or this one) gets a list of its own and no copy allocates twice.
  struct Scratch {
    Scratch() : list(Depths()[Depth()++]) {}
    ~Scratch() {
      list.clear();
      --Depth();
    }
    std::vector<Handler>& list;
  };
  static std::size_t& Depth() noexcept {
    static std::size_t depth = 0;
    return depth;
  }
  // A deque: growing it leaves the lists of the invocations still running where they are.
  static std::deque<std::vector<Handler>>& Depths() {
    static std::deque<std::vector<Handler>> depths(8);
    if (Depth() == depths.size()) depths.emplace_back();
    return depths;
  }

  std::vector<Handler> _items;
};

}  // namespace CorvidFramework::Core
