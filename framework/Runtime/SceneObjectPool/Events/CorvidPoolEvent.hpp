#pragma once
// The pool's ordered multi-listener event.
//
//   CorvidPoolEvent<alder::SceneObject*> spawned;
//   spawned.AddListener(alder::Action<alder::SceneObject*>(this, &Hud::OnSpawned));
//   spawned.RaiseEvent(clone);
//
// Listeners run in the order added; the same callback added twice runs twice, and
// RemoveListener takes out the latest occurrence. A raise calls the listeners held when it
// began: one added by a listener runs from the next raise on, one removed by a listener still
// runs in this one. The list is copied only when it changes, so a raise allocates nothing.
// Main thread only.
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/base/delegate.hpp"

namespace CorvidFramework::Core {

template <class T>
class CorvidPoolEvent {
 public:
  using Listener = alder::Action<T>;

  void AddListener(Listener action) {
    auto next = _action ? std::make_shared<std::vector<Listener>>(*_action)
                        : std::make_shared<std::vector<Listener>>();
    next->push_back(std::move(action));
    _action = std::move(next);
    _hasAction = true;
  }

  void RemoveListener(const Listener& action) {
    if (!_action) return;
    for (auto i = _action->size(); i-- > 0;) {
      if (!((*_action)[i] == action)) continue;
      auto next = std::make_shared<std::vector<Listener>>(*_action);
      next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
      _action = std::move(next);
      break;
    }
    _hasAction = !_action->empty();
  }

  void Clear() {
    _action.reset();
    _hasAction = false;
  }

  void RaiseEvent(T value) const {
    if (_hasAction) RaiseToListeners(value);
  }

  bool HasAction() const noexcept { return _hasAction; }

 private:
  // Apart, so that a raise with no listeners (every spawn and despawn) stays a test.
  [[gnu::noinline]] void RaiseToListeners(T value) const {
    const std::shared_ptr<const std::vector<Listener>> snapshot = _action;
    for (const Listener& listener : *snapshot) listener(value);
  }

  std::shared_ptr<const std::vector<Listener>> _action;
  bool _hasAction = false;
};

}  // namespace CorvidFramework::Core
