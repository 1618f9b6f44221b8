#pragma once
// A tween's completion listeners: first the steps of its own that every module-made tween gets
// (kept as step numbers, not callbacks), then the callers' callbacks. An invocation runs the list
// as it stood when it began, in the order things were added, as a ListenerList does: what is added
// meanwhile waits for the next one, what is cleared meanwhile still runs. A step of its own added
// after a callback is kept as a callback, so the order always holds.
//
//   onComplete.AddOwn(CompletionList::Own::MarkComplete, *this);
//   onComplete.Add(alder::Action<>(hud, &Hud::Done));
//   onComplete.Invoke(*this);
//
// Main thread only; a steady state of adds, invocations and clears allocates nothing.
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/core/base/delegate.hpp"
#include "framework/Runtime/Tween/Tweens/ListenerList.hpp"

namespace CorvidFramework::Core {

class BaseTween;

class CompletionList {
 public:
  enum class Own : std::uint8_t { CheckIfTweenIsComplete, MarkComplete, HandBack };

  void AddOwn(Own step, BaseTween& tween) {
    if (_callbacks.empty() && _ownCount < kOwn) {
      _own[_ownCount++] = step;
      return;
    }
    AddOwnAsCallback(step, tween);
  }
  void Add(alder::Action<> callback) { _callbacks.Add(std::move(callback)); }
  void Clear() noexcept {
    _ownCount = 0;
    _callbacks.Clear();
  }
  std::size_t size() const noexcept { return _ownCount + _callbacks.size(); }

  // Runs the list on `tween`, the tween it belongs to.
  void Invoke(BaseTween& tween) const;

 private:
  // After a callback a step keeps its place in the order as a callback of its own.
  void AddOwnAsCallback(Own step, BaseTween& tween);

  static constexpr std::size_t kOwn = 4;
  std::array<Own, kOwn> _own{};
  std::uint8_t _ownCount = 0;
  ListenerList<> _callbacks;
};

}  // namespace CorvidFramework::Core
