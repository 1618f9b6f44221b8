#pragma once
// What a factory call gives its caller: the tween and the id of this hand-out. Once the tween
// completes or is cancelled its object goes back to the pool and is handed out again with a new
// id, so a handle whose id no longer matches is stale: it tests false, get() gives null, and
// every setter on it does nothing. An old handle can thus never act on another caller's tween.
//
//   TweenHandle h = tween->ScaleTween(t, {2, 2, 2}, 0.5f);
//   h.SetEase(Ease::EaseOutBack).SetOnComplete(alder::Action<>(this, &Door::Opened));
//
// Main thread only.
#include <utility>

#include "framework/Runtime/Tween/Tweens/BaseTween.hpp"

namespace CorvidFramework::Core {

class TweenHandle {
 public:
  TweenHandle() noexcept = default;
  // A handle on the tween's present hand-out.
  TweenHandle(BaseTween* tween) noexcept  // NOLINT(google-explicit-constructor)
      : _tween(tween), _id(tween ? tween->ID() : 0) {}

  // The tween while this hand-out lasts, else null.
  BaseTween* get() const noexcept {
    return _tween && _id != 0 && _tween->ID() == _id ? _tween : nullptr;
  }
  explicit operator bool() const noexcept { return get() != nullptr; }
  // The id of the hand-out this handle was given for (it stays when the handle goes stale).
  int ID() const noexcept { return _id; }
  bool operator==(const TweenHandle& other) const noexcept {
    return _tween == other._tween && _id == other._id;
  }

  bool IsComplete() const noexcept { return get() && _tween->IsComplete(); }

  TweenHandle& SetIsPause(bool value) { return Apply(&BaseTween::SetIsPause, value); }
  TweenHandle& SetEase(Ease value) { return Apply(&BaseTween::SetEase, value); }
  TweenHandle& SetDelay(float t) { return Apply(&BaseTween::SetDelay, t); }
  TweenHandle& SetUpdateMode(UpdateMode value) { return Apply(&BaseTween::SetUpdateMode, value); }
  TweenHandle& SetOwner(alder::SceneObject* value) { return Apply(&BaseTween::SetOwner, value); }
  TweenHandle& SetOnComplete(alder::Action<> action) {
    return Apply(&BaseTween::SetOnComplete, std::move(action));
  }
  TweenHandle& SetOnUpdate(alder::Action<> action) {
    return Apply(&BaseTween::SetOnUpdate, std::move(action));
  }
  TweenHandle& SetOnUpdateFloat(alder::Action<float> action) {
    return Apply(&BaseTween::SetOnUpdateFloat, std::move(action));
  }
  TweenHandle& SetOnUpdateVector2(alder::Action<alder::Vector2> action) {
    return Apply(&BaseTween::SetOnUpdateVector2, std::move(action));
  }
  TweenHandle& SetOnUpdateVector3(alder::Action<alder::Vector3> action) {
    return Apply(&BaseTween::SetOnUpdateVector3, std::move(action));
  }
  TweenHandle& SetOnUpdateColor(alder::Action<alder::Color> action) {
    return Apply(&BaseTween::SetOnUpdateColor, std::move(action));
  }
  TweenHandle& SetOnUpdateQuaternion(alder::Action<alder::Quaternion> action) {
    return Apply(&BaseTween::SetOnUpdateQuaternion, std::move(action));
  }
  TweenHandle& SetEvent(alder::Action<> action, float t) {
    if (BaseTween* tween = get()) tween->SetEvent(std::move(action), t);
    return *this;
  }

 private:
  template <class Setter, class Value>
  TweenHandle& Apply(Setter setter, Value&& value) {
    if (BaseTween* tween = get()) (tween->*setter)(std::forward<Value>(value));
    return *this;
  }

  BaseTween* _tween = nullptr;
  int _id = 0;
};

}  // namespace CorvidFramework::Core
