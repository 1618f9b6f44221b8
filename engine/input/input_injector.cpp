/*
 * Turns each call into InputEvents on the shared queue, so that input made by code takes the same
 * path as the platform's. Every call but Text goes through the local Push helper and makes exactly
 * one event.
 */
#include "engine/input/input_injector.hpp"

#include "engine/input/input_queue.hpp"
#include "engine/input/utf8_chunks.hpp"

namespace alder {
namespace {

// Callers give just the fields their kind uses; the others stay 0.
void Push(InputEventKind kind, int code = 0, Vector2 at = {}, std::int64_t finger = 0) {
  InputEvent event;
  event.kind = kind;
  event.code = code;
  event.x = at.x;
  event.y = at.y;
  event.finger = finger;
  InputQueue::Push(event);
}

}  // namespace

void InputInjector::KeyDown(KeyCode key) { Push(InputEventKind::KeyDown, static_cast<int>(key)); }
void InputInjector::KeyUp(KeyCode key) { Push(InputEventKind::KeyUp, static_cast<int>(key)); }
// The order matters: a release queued first would be applied first and leave the key held.
void InputInjector::KeyPress(KeyCode key) {
  KeyDown(key);
  KeyUp(key);
}
void InputInjector::MouseDown(int button) { Push(InputEventKind::MouseDown, button); }
void InputInjector::MouseUp(int button) { Push(InputEventKind::MouseUp, button); }
void InputInjector::MouseMove(Vector2 position) { Push(InputEventKind::MouseMove, 0, position); }
void InputInjector::Wheel(Vector2 scroll) { Push(InputEventKind::Wheel, 0, scroll); }
void InputInjector::TouchBegan(std::int64_t finger, Vector2 position) {
  Push(InputEventKind::TouchBegan, 0, position, finger);
}
void InputInjector::TouchMoved(std::int64_t finger, Vector2 position) {
  Push(InputEventKind::TouchMoved, 0, position, finger);
}
void InputInjector::TouchEnded(std::int64_t finger, Vector2 position) {
  Push(InputEventKind::TouchEnded, 0, position, finger);
}
// A cancel has no position, so x and y are queued as 0.
void InputInjector::TouchCanceled(std::int64_t finger) {
  Push(InputEventKind::TouchCanceled, 0, {}, finger);
}
// One call may queue several events, since each holds at most 31 bytes: 40 ASCII letters need at
// least two.
void InputInjector::Text(std::string_view text) { detail::PushTextEvents(text); }
void InputInjector::Focus(bool hasFocus) {
  Push(hasFocus ? InputEventKind::FocusGained : InputEventKind::FocusLost);
}

}  // namespace alder
