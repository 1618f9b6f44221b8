/*
 * Recorder and player attach themselves to InputSystem through one pointer each, and being active
 * means just that the pointer holds this object. Capture appends a frame's time step and events;
 * TakeFrame hands them back by moving one cursor over the frames and another over the flat event
 * list. Both destructors detach, so the system is not left pointing at a destroyed object.
 */
#include "engine/input/input_recorder.hpp"

#include <algorithm>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/loop/engine.hpp"
#include "engine/input/input_system.hpp"

namespace alder {

InputRecorder::~InputRecorder() { Stop(); }

void InputRecorder::Start() {
  auto& system = detail::InputSystem::Get();
  if (system.recorder == this) return;
  if (system.recorder) throw InvalidOperationException("another input recorder is recording");
  system.recorder = this;
}

void InputRecorder::Stop() {
  // Without this test, stopping or destroying an idle recorder would cut off another one's
  // recording.
  if (isRecording()) Detach();
}

bool InputRecorder::isRecording() const { return detail::InputSystem::Get().recorder == this; }

// Does not stop a running recording; the next captured frame becomes the first.
void InputRecorder::Clear() { _recording = InputRecording{}; }

void InputRecorder::Capture(float unscaledDeltaTime, std::span<const InputEvent> events) {
  // A frame without events is stored too, with a count of 0, because playback needs its time step.
  _recording.frames.push_back({unscaledDeltaTime, static_cast<std::uint32_t>(events.size())});
  _recording.events.insert(_recording.events.end(), events.begin(), events.end());
}

void InputRecorder::Detach() { detail::InputSystem::Get().recorder = nullptr; }

InputPlayer::InputPlayer(InputRecording recording) : _recording(std::move(recording)) {}

InputPlayer::~InputPlayer() { Stop(); }

void InputPlayer::Start() {
  auto& system = detail::InputSystem::Get();
  // A finished player returns quietly. The cursors are not rewound, so playing again takes a new
  // InputPlayer.
  if (system.player == this || _nextFrame >= frameCount()) return;
  if (system.player) throw InvalidOperationException("another input player is playing");
  system.player = this;
}

// The cursors stay where they are, so a later Start resumes with the next unplayed frame.
void InputPlayer::Stop() {
  if (isPlaying()) Detach();
}

bool InputPlayer::isPlaying() const { return detail::InputSystem::Get().player == this; }

bool InputPlayer::Step() {
  if (_nextFrame >= frameCount()) return false;
  Start();
  Engine::Instance().Step(_recording.frames[_nextFrame].unscaledDeltaTime);
  return true;
}

std::span<const InputEvent> InputPlayer::TakeFrame() {
  if (_nextFrame >= frameCount()) {
    Detach();
    return {};
  }
  // FromBytes and ToBytes keep the counts in step with the events; a recording made by hand
  // may list more than it holds, and then plays what there is.
  const std::size_t begin = std::min(_nextEvent, _recording.events.size());
  // With 10 events held, _nextEvent at 8 and 5 listed, begin is 8 and count is 2.
  const std::size_t count = std::min<std::size_t>(_recording.frames[_nextFrame].eventCount,
                                                  _recording.events.size() - begin);
  const std::span<const InputEvent> events(_recording.events.data() + begin, count);
  _nextEvent += events.size();
  // Detached along with the last frame, not one Step later, so live events count again from the
  // next one. The returned span views _recording and stays valid.
  if (++_nextFrame >= frameCount()) Detach();
  return events;
}

void InputPlayer::Detach() { detail::InputSystem::Get().player = nullptr; }

}  // namespace alder
