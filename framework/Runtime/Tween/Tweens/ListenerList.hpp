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
// first wrapped in its Delegate). The first `Inline` callbacks live in the list itself (one for
// a ListenerList): an invocation of that many reads no second block of memory. Main thread
// only.
#include <array>
#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

#include "engine/core/base/delegate.hpp"

namespace CorvidFramework::Core {

template <std::size_t Inline, class... Args>
class BasicListenerList {
  static_assert(Inline >= 1);

 public:
  using Handler = alder::Action<Args...>;

  void Add(Handler handler) {
    if (!handler) return;
    const std::size_t held = InlineCount();
    if (held < Inline)
      _inline[held] = std::move(handler);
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
    for (std::size_t i = InlineCount(); i-- > 0;) {
      if (!(_inline[i] == handler)) continue;
      // The later ones move up a place; the first of the rest takes the last inline place.
      for (std::size_t j = i; j + 1 < Inline; ++j) _inline[j] = std::move(_inline[j + 1]);
      if (_rest.empty()) {
        _inline[Inline - 1] = nullptr;
      } else {
        _inline[Inline - 1] = std::move(_rest.front());
        _rest.erase(_rest.begin());
      }
      return;
    }
  }
  void Clear() noexcept {
    for (Handler& handler : _inline) handler = nullptr;
    _rest.clear();
  }
  bool empty() const noexcept { return !_inline[0]; }
  std::size_t size() const noexcept { return InlineCount() + _rest.size(); }

  void Invoke(Args... args) const {
    if (!_inline[0]) return;
    // A member callback has read its object and method before its call begins, so whatever
    // the call does to the list it runs from the list itself. Any other kind is held by value
    // (a lambda's wrapping would go with the list if the call cleared it), and more than one
    // are copied first.
    if (Lone() && _inline[0].Target()) {
      _inline[0](args...);
      return;
    }
    InvokeCopy(args...);
  }
  // As Invoke, with `before` run once the list as it stands has been taken and before the first
  // callback: whatever `before` does to the list changes nothing of this invocation.
  template <class Before>
  void InvokeAfter(Before&& before, Args... args) const {
    if (!_inline[0]) {
      before();
      return;
    }
    if (Lone()) {
      const Handler only = _inline[0];
      before();
      only(args...);
      return;
    }
    Scratch scratch;
    Take(scratch.list);
    before();
    for (const Handler& handler : scratch.list) handler(args...);
  }
  // Invoke for a list kept in two places, `first` then `rest`: both are copied before any call.
  [[gnu::noinline]] static void InvokeCopyOf(const Handler& first, const std::vector<Handler>& rest,
                                             Args... args) {
    if (rest.empty()) {
      const Handler only = first;
      only(args...);
      return;
    }
    Scratch scratch;
    scratch.list.push_back(first);
    scratch.list.insert(scratch.list.end(), rest.begin(), rest.end());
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
  bool Lone() const noexcept {
    if constexpr (Inline > 1) {
      if (_inline[1]) return false;
    }
    return _rest.empty();
  }
  std::size_t InlineCount() const noexcept {
    std::size_t held = 0;
    while (held < Inline && _inline[held]) ++held;
    return held;
  }
  [[gnu::noinline]] void InvokeCopy(Args... args) const {
    if (Lone()) {
      const Handler only = _inline[0];
      only(args...);
      return;
    }
    Scratch scratch;
    Take(scratch.list);
    for (const Handler& handler : scratch.list) handler(args...);
  }
  void Take(std::vector<Handler>& list) const {
    list.insert(list.end(), _inline.begin(),
                _inline.begin() + static_cast<std::ptrdiff_t>(InlineCount()));
    list.insert(list.end(), _rest.begin(), _rest.end());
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

  // Filled from the front: the first empty one ends the inline part, and the rest hold
  // handlers only once every inline place does.
  std::array<Handler, Inline> _inline;
  std::vector<Handler> _rest;
};

// Most lists hold one callback.
template <class... Args>
using ListenerList = BasicListenerList<1, Args...>;

}  // namespace CorvidFramework::Core
