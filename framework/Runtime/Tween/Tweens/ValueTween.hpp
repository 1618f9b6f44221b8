#pragma once
// One float from `from` to `to`, reported to onUpdateFloat.
#include "framework/Runtime/Tween/Tweens/BaseTween.hpp"

namespace CorvidFramework::Core {

class ValueTween final : public BaseTween {
 public:
  ValueTween(float from, float to, float duration, int id);
  void Init(float from, float to, float duration);

  const float& From() const noexcept { return from; }
  const float& To() const noexcept { return to; }

  void Update(float deltaTime) override;
  // Update itself, inline: the tween module's tick runs it without the virtual call.
  void StepValue(float deltaTime) {
    // The curve looked up when the ease was set: ChangeFloat(from, to, fraction, ease).
    StepReporting(deltaTime, onUpdateFloat, to,
                  [this](float fraction) { return curve(from, to, fraction); });
  }
  void ReplayReset() override;
  void Reset() override;

 private:
  float from;
  float to;
};

}  // namespace CorvidFramework::Core
