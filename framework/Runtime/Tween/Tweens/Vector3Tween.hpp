#pragma once
// A three-component vector, eased per component, reported to onUpdateVector3 and then (x, y)
// to onUpdateVector2. It stands still while marked complete. A reset keeps the last values.
#include "framework/Runtime/Tween/Tweens/BaseTween.hpp"

namespace CorvidFramework::Core {

class Vector3Tween final : public BaseTween {
 public:
  Vector3Tween(alder::Vector3 from, alder::Vector3 to, float duration, int id);
  void Init(alder::Vector3 from, alder::Vector3 to, float duration);

  const alder::Vector3& From() const noexcept { return from; }
  const alder::Vector3& To() const noexcept { return to; }

  void Update(float deltaTime) override;
  void ReplayReset() override;

 private:
  alder::Vector3 from;
  alder::Vector3 to;
};

}  // namespace CorvidFramework::Core
