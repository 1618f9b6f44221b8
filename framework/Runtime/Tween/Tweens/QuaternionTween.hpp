#pragma once
// A rotation: spherical interpolation from `from` to `to` at the eased fraction, not clamped;
// reported to onUpdateQuaternion. A reset gives both the identity.
#include "framework/Runtime/Tween/Tweens/BaseTween.hpp"

namespace CorvidFramework::Core {

class QuaternionTween final : public BaseTween {
 public:
  QuaternionTween(alder::Quaternion from, alder::Quaternion to, float duration, int id);
  void Init(alder::Quaternion from, alder::Quaternion to, float duration);

  const alder::Quaternion& From() const noexcept { return from; }
  const alder::Quaternion& To() const noexcept { return to; }

  void Update(float deltaTime) override;
  void ReplayReset() override;
  void Reset() override;

 private:
  alder::Quaternion from;
  alder::Quaternion to;
};

}  // namespace CorvidFramework::Core
