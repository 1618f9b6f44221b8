#pragma once
// A two-component vector, eased per component, reported to onUpdateVector2. A reset keeps the
// last values (the next hand-out overwrites them).
#include "framework/Runtime/Tween/Tweens/BaseTween.hpp"

namespace CorvidFramework::Core {

class Vector2Tween final : public BaseTween {
 public:
  Vector2Tween(alder::Vector2 from, alder::Vector2 to, float duration, int id);
  void Init(alder::Vector2 from, alder::Vector2 to, float duration);

  const alder::Vector2& From() const noexcept { return from; }
  const alder::Vector2& To() const noexcept { return to; }

  void Update(float deltaTime) override;
  void ReplayReset() override;

 private:
  alder::Vector2 from;
  alder::Vector2 to;
};

}  // namespace CorvidFramework::Core
