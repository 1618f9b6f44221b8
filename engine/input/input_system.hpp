#pragma once
// The input area's process-wide state: the queue, the frame's state, the platform's pump and the
// recorder or player attached. Its Events hook is added the first time anything asks for it.
#include <functional>
#include <vector>

#include "engine/input/input_event.hpp"
#include "engine/input/input_state.hpp"

namespace alder {
class InputRecorder;
class InputPlayer;
}  // namespace alder

namespace alder::detail {

class InputSystem {
 public:
  static InputSystem& Get();

  void Push(const InputEvent& event);
  // One frame's input work (the Events hook).
  void Frame();
  void Reset();

  InputState state;
  std::function<void()> pump;
  InputRecorder* recorder = nullptr;
  InputPlayer* player = nullptr;

 private:
  InputSystem();
  std::vector<InputEvent> _queue;
  int _dropped = 0;
};

}  // namespace alder::detail
