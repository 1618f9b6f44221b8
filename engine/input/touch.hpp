#pragma once
// A touch as the input area reports it for one frame.
#include "engine/core/math/vector2.hpp"

namespace alder {

enum class TouchPhase {
  Began = 0,       // the finger landed this frame
  Moved = 1,       // it moved this frame
  Stationary = 2,  // it is down and did not move this frame
  Ended = 3,       // it left the screen this frame
  Canceled = 4,    // the platform or a focus loss took it away this frame
};

struct Touch {
  // The smallest number no other current touch has when the finger landed; kept until it ends.
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vector2 position;       // screen pixels, (0, 0) at the lower left
  Vector2 deltaPosition;  // moved since the last frame
  // Unscaled seconds between the touch's last two changes (0 in its first frame).
  float deltaTime = 0.0f;
  // 1 for a single tap; 2, 3, ... for taps landing near the last one soon after it ended.
  int tapCount = 1;
};

}  // namespace alder
