#pragma once
// The one queue every input event goes through: the host's SDL events (sdl_input.hpp), the
// injected ones (InputInjector) and, while a replay plays, none but the recording's. What is
// queued is applied at the Events phase of the next Engine::Step, in the order it was pushed.
// Main thread only.
#include <functional>

#include "engine/input/input_event.hpp"

namespace alder {

class InputQueue {
 public:
  // Beyond this many events in one frame the rest are dropped, with one warning that frame.
  static constexpr int kMaxEventsPerFrame = 4096;

  static void Push(const InputEvent& event);
  // The platform's event pump, run at the start of the input's Events work, so that what it
  // pushes counts in this frame whatever order the hooks were added in. One pump: a new one
  // replaces the old, an empty function removes it.
  static void SetPlatformPump(std::function<void()> pump);
};

}  // namespace alder
