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
    if (!handler) return;
    if (!_first)
      _first = std::move(handler);
    else
      _rest.push_back(std::move(handler));
  }
  // Removes the last entry equal to `handler`; nothing when there is none.
  void Remove(const Handler& handler) noexcept {
    for (std::size_t i = _rest.size(); i-- > 0;) {
      if (_rest[i] == handler) {
        _rest.erase(_rest.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
    if (_first && _first == handler) {
      if (_rest.empty()) {
        _first = nullptr;
      } else {
        _first = std::move(_rest.front());
        _rest.erase(_rest.begin());
      }
    }
  }
  void Clear() noexcept {
    _first = nullptr;
    _rest.clear();
  }
  bool empty() const noexcept { return !_first; }
  std::size_t size() const noexcept { return _first ? 1 + _rest.size() : 0; }

  void Invoke(Args... args) const {
    if (!_first) return;
    // A member callback has read its object and method before its call begins, so whatever
    // the call does to the list it runs from the list itself. Any other kind is held by value
    // (a lambda's wrapping would go with the list if the call cleared it), and more than one
    // are copied first.
    if (_rest.empty() && _first.Target()) {
      _first(args...);
      return;
    }
    InvokeCopy(args...);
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
  [[gnu::noinline]] void InvokeCopy(Args... args) const {
    if (_rest.empty()) {
      const Handler only = _first;
      only(args...);
      return;
    }
    Scratch scratch;
    scratch.list.push_back(_first);
    scratch.list.insert(scratch.list.end(), _rest.begin(), _rest.end());
    for (const Handler& handler : scratch.list) handler(args...);
  }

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

  // The first handler lives in the list itself: most lists hold one, and a step then reads no
  // second block of memory.
  Handler _first;
  std::vector<Handler> _rest;
};

}  // namespace CorvidFramework::Core
