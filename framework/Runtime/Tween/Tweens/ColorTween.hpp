#pragma once
// A colour: from + (to - from) * k with k the eased fraction, not clamped, channel by channel;
// reported to onUpdateColor. A reset keeps the last values.
#include "framework/Runtime/Tween/Tweens/BaseTween.hpp"

namespace CorvidFramework::Core {

class ColorTween final : public BaseTween {
 public:
  ColorTween(alder::Color from, alder::Color to, float duration, int id);
  void Init(alder::Color from, alder::Color to, float duration);

  const alder::Color& From() const noexcept { return from; }
  const alder::Color& To() const noexcept { return to; }

  void Update(float deltaTime) override;
  void ReplayReset() override;

 private:
  alder::Color from;
  alder::Color to;
};

}  // namespace CorvidFramework::Core
