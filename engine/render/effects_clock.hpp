#pragma once
// The one per-frame hook that moves the time-driven effects (trails, particle systems): after
// Update and the routines (FramePhase::PostUpdate), before LateUpdate, on the frame's scaled
// time (particles may ask for unscaled time). Installed by the first effect that is enabled;
// it survives engine resets, as the other areas' hooks do.
namespace alder {

class EffectsClock {
 public:
  static void Install();
};

}  // namespace alder
