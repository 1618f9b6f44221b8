#pragma once
// Replays: InputRecorder keeps, frame by frame, the time step of each Engine::Step and the input
// events applied in it; InputPlayer feeds them back, one recorded frame per Step, with the
// recorded step. The same content, steps and input then give the same frames. Main thread only;
// one recorder and one player at a time (a recording can be made of a replay).
#include <cstddef>
#include <span>

#include "engine/input/input_recording.hpp"

namespace alder {

namespace detail {
class InputSystem;
}

class InputRecorder {
 public:
  InputRecorder() = default;
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  // Records from the next frame's Events phase on, appending to what was recorded before.
  // Throws InvalidOperationException("another input recorder is recording").
  void Start();
  void Stop();
  bool isRecording() const;
  const InputRecording& recording() const { return _recording; }
  // Forgets what was recorded.
  void Clear();

 private:
  friend class detail::InputSystem;
  void Capture(float unscaledDeltaTime, std::span<const InputEvent> events);
  void Detach();
  InputRecording _recording;
};

class InputPlayer {
 public:
  explicit InputPlayer(InputRecording recording);
  ~InputPlayer();
  InputPlayer(const InputPlayer&) = delete;
  InputPlayer& operator=(const InputPlayer&) = delete;

  // From the next Step on each frame's input is the recording's next frame; live events
  // (SDL's, injected) are dropped until the last recorded frame has played, then they count
  // again. Throws InvalidOperationException("another input player is playing").
  void Start();
  void Stop();
  // Starts playing if need be and runs Engine::Step with the next frame's recorded time step;
  // false, running nothing, once every frame has played.
  bool Step();
  bool isPlaying() const;
  // Frames played so far, of frameCount().
  std::size_t frame() const { return _nextFrame; }
  std::size_t frameCount() const { return _recording.frames.size(); }

 private:
  friend class detail::InputSystem;
  std::span<const InputEvent> TakeFrame();
  void Detach();
  InputRecording _recording;
  std::size_t _nextFrame = 0;
  std::size_t _nextEvent = 0;
};

}  // namespace alder
