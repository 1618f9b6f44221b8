#pragma once
// A timed call of a tween or of a sequence: Action runs once Time seconds have passed.
#include "engine/core/base/delegate.hpp"

namespace CorvidFramework::Core {

struct TimeEvent {
  alder::Action<> Action;
  float Time = 0;
};

}  // namespace CorvidFramework::Core
