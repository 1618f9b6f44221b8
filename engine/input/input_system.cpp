/*
 * Queues input events and applies them once a frame from the engine's Events hook. Frame opens the
 * state's new frame, lets the pump queue more, picks live or replayed events, shows them to the
 * recorder, then applies them and steps the axes.
 */
#include "engine/input/input_system.hpp"

#include <span>
#include <string>

#include "engine/core/base/test_reset.hpp"
#include "engine/core/log/debug.hpp"
#include "engine/core/loop/engine.hpp"
#include "engine/core/settings/project_settings.hpp"
#include "engine/core/threads/main_thread.hpp"
#include "engine/input/input_queue.hpp"
#include "engine/input/input_recorder.hpp"

namespace alder::detail {

InputSystem::InputSystem() { _queue.reserve(256); }

InputSystem& InputSystem::Get() {
  static InputSystem system;
  static const bool hooked = [] {
    // Permanent: input outlives engine resets, like the other engine areas.
    Engine::Instance().AddPermanentHook(FramePhase::Events, [] { system.Frame(); });
    return true;
  }();
  (void)hooked;
  return system;
}

void InputSystem::Push(const InputEvent& event) {
  ALDER_ASSERT_MAIN_THREAD();
  // A full queue turns away new events and keeps the earlier ones; Frame then warns once with the
  // count.
  if (_queue.size() >= static_cast<std::size_t>(InputQueue::kMaxEventsPerFrame)) {
    ++_dropped;
    return;
  }
  _queue.push_back(event);
}

void InputSystem::Frame() {
  const FrameClock& clock = Engine::Instance().clock();
  state.BeginFrame(clock.unscaledTime);
  if (pump) pump();
  if (_dropped > 0) {
    Debug::LogWarning("input: " + std::to_string(_dropped) +
                      " events dropped this frame (more than " +
                      std::to_string(InputQueue::kMaxEventsPerFrame) + " queued)");
    _dropped = 0;
  }
  // Taken after the pump, since a push can move the queue's storage.
  std::span<const InputEvent> events(_queue);
  if (player) {
    // A replay is the only input while it plays: live events would make it differ.
    events = player->TakeFrame();
  }
  // Captured before Apply, with the same events and step, so the recorder sees just what the state
  // is given.
  if (recorder) recorder->Capture(clock.unscaledDeltaTime, events);
  for (const InputEvent& event : events) state.Apply(event);
  state.UpdateAxes(ProjectSettings::Current(), clock.unscaledDeltaTime);
  // Live events queued during a replay are thrown away here too.
  _queue.clear();
}

// The Events hook survives this, but the pump has to be set again.
void InputSystem::Reset() {
  state.Clear();
  _queue.clear();
  _dropped = 0;
  pump = nullptr;
  if (recorder) recorder->Detach();
  if (player) player->Detach();
}

}  // namespace alder::detail

namespace alder {

void InputQueue::Push(const InputEvent& event) { detail::InputSystem::Get().Push(event); }

void InputQueue::SetPlatformPump(std::function<void()> pump) {
  detail::InputSystem::Get().pump = std::move(pump);
}

ALDER_REGISTER_RESET(reset_order::kSettings, [] { detail::InputSystem::Get().Reset(); });

}  // namespace alder
