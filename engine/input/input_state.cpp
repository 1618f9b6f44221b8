/*
 * Turns a frame's input events into the keys, pointer, touches, text and axis values the engine
 * reads. BeginFrame drops the last frame's edges and deltas, Apply takes the events in order, and
 * UpdateAxes runs last because it reads the keys those events left held. Touches fill the first
 * _touchCount slots of _touches, with their bookkeeping at the same index in _tracks, so the two
 * arrays must move together. Touch changes and taps are stamped with _now, which BeginFrame sets.
 */
#include "engine/input/input_state.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/math/mathf.hpp"
#include "engine/core/settings/project_settings.hpp"

namespace alder::detail {
namespace {

// Typed text kept per frame; a frame with more drops the events past it (whole characters), so
// the buffer never grows after start-up.
constexpr std::size_t kMaxTextBytes = 1024;

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Gives 1, -1 or 0; keys for both directions held together cancel out, as 1 - 1 = 0.
float AxisTarget(const InputState& state, const InputAxisSettings& axis) {
  auto heldByName = [&](const std::string& name) {
    return !name.empty() && state.held(KeyCodeFromName(name));
  };
  const bool positive = heldByName(axis.positiveButton) || heldByName(axis.altPositiveButton);
  const bool negative = heldByName(axis.negativeButton) || heldByName(axis.altNegativeButton);
  return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
}

}  // namespace

InputState::InputState() {
  _text.reserve(kMaxTextBytes);
  _axisValues.reserve(16);
  _axisRaw.reserve(16);
}

void InputState::Clear() {
  _physical.reset();
  _held.reset();
  _down.reset();
  _up.reset();
  _mousePosition = _mouseDelta = _scroll = Vector2();
  _hasMousePosition = false;
  _touchCount = 0;
  _lastTap = Tap{};
  _now = 0;
  _text.clear();
  _axisValues.clear();
  _axisRaw.clear();
  multiTouch = true;
}

void InputState::BeginFrame(double now) {
  _now = now;
  _down.reset();
  _up.reset();
  _held = _physical;
  _mouseDelta = _scroll = Vector2();
  _text.clear();
  std::size_t kept = 0;
  // Compacts in place: kept never passes i, so a slot is read before it is overwritten. An end
  // held back by TouchEnded becomes this frame's phase, and the touch then leaves at the next
  // BeginFrame.
  for (std::size_t i = 0; i < _touchCount; ++i) {
    const TouchPhase phase = _touches[i].phase;
    if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) continue;
    Touch touch = _touches[i];
    TouchTrack track = _tracks[i];
    touch.deltaPosition = Vector2();
    touch.phase = TouchPhase::Stationary;
    if (track.endPending) {
      touch.phase = track.pendingEnd;
      track.endPending = false;
    }
    _touches[kept] = touch;
    _tracks[kept] = track;
    ++kept;
  }
  _touchCount = kept;
}

void InputState::Press(KeyCode key) {
  if (!Valid(key) || _physical[Index(key)]) return;  // key repeat
  _physical[Index(key)] = _held[Index(key)] = _down[Index(key)] = true;
  // These keys add a character to the text here rather than through a Text event. Once the text is
  // full the character is dropped, but the press still counts.
  const bool newline = key == KeyCode::Return || key == KeyCode::KeypadEnter;
  if ((newline || key == KeyCode::Backspace) && _text.size() < kMaxTextBytes)
    _text.push_back(newline ? '\n' : '\b');
}

void InputState::Release(KeyCode key) {
  if (!Valid(key) || !_physical[Index(key)]) return;
  // No up edge for a key that ResetAxes already made read as released.
  if (_held[Index(key)]) _up[Index(key)] = true;
  _physical[Index(key)] = _held[Index(key)] = false;
}

void InputState::ReleaseEverything() {
  for (int code = 1; code < kKeyCodeCount; ++code) Release(static_cast<KeyCode>(code));
  // Touches only change phase here; their slots stay until BeginFrame. One whose end is pending
  // keeps that end instead of turning Canceled.
  for (std::size_t i = 0; i < _touchCount; ++i) {
    const TouchPhase phase = _touches[i].phase;
    if (phase != TouchPhase::Ended && phase != TouchPhase::Canceled && !_tracks[i].endPending)
      TouchEnded(static_cast<int>(i), TouchPhase::Canceled);
  }
}

void InputState::Apply(const InputEvent& event) {
  const Vector2 at(event.x, event.y);
  switch (event.kind) {
    case InputEventKind::KeyDown:
      // Codes from Mouse0 on are left to the mouse events; Press rejects invalid ones.
      if (event.code < static_cast<int>(KeyCode::Mouse0)) Press(static_cast<KeyCode>(event.code));
      break;
    case InputEventKind::KeyUp:
      if (event.code < static_cast<int>(KeyCode::Mouse0)) Release(static_cast<KeyCode>(event.code));
      break;
    case InputEventKind::MouseDown:
      if (event.code >= 0 && event.code < kMouseButtonCount) Press(MouseButtonKey(event.code));
      break;
    case InputEventKind::MouseUp:
      if (event.code >= 0 && event.code < kMouseButtonCount) Release(MouseButtonKey(event.code));
      break;
    case InputEventKind::MouseMove:
      if (!Finite(at)) break;
      // The first position has nothing to be measured from, so it adds no delta. Later moves add
      // up: x going 10, 13, 11 gives 1.
      if (_hasMousePosition) _mouseDelta += at - _mousePosition;
      _mousePosition = at;
      _hasMousePosition = true;
      break;
    case InputEventKind::Wheel:
      if (Finite(at)) _scroll += at;
      break;
    case InputEventKind::TouchBegan:
      if (Finite(at)) TouchBegan(event);
      break;
    case InputEventKind::TouchMoved:
    case InputEventKind::TouchEnded: {
      const int slot = FindActiveTouch(event.finger);
      if (slot < 0 || !Finite(at)) break;
      // The final position goes in before the end, so the tap is remembered where the finger left.
      TouchMoved(slot, at);
      if (event.kind == InputEventKind::TouchEnded) TouchEnded(slot, TouchPhase::Ended);
      break;
    }
    case InputEventKind::TouchCanceled: {
      const int slot = FindActiveTouch(event.finger);
      if (slot >= 0) TouchEnded(slot, TouchPhase::Canceled);
      break;
    }
    case InputEventKind::Text: {
      const std::size_t length = std::min<std::size_t>(event.textLength, kInputEventTextBytes);
      if (_text.size() + length <= kMaxTextBytes) _text.append(event.text, length);
      break;
    }
    case InputEventKind::FocusLost:
      ReleaseEverything();
      break;
    case InputEventKind::FocusGained:
      break;
  }
}

// Ended touches stay in their slots until the next frame, so a finger that lands again in the
// meantime must not match its old slot. Gives -1 when the finger has no live touch.
int InputState::FindActiveTouch(std::int64_t finger) const {
  for (std::size_t i = 0; i < _touchCount; ++i) {
    const TouchPhase phase = _touches[i].phase;
    if (_tracks[i].finger == finger && !_tracks[i].endPending && phase != TouchPhase::Ended &&
        phase != TouchPhase::Canceled)
      return static_cast<int>(i);
  }
  return -1;
}

void InputState::TouchBegan(const InputEvent& event) {
  if (FindActiveTouch(event.finger) >= 0 || _touchCount == kMaxTouches) return;
  if (!multiTouch) {
    for (std::size_t i = 0; i < _touchCount; ++i)
      if (_touches[i].phase != TouchPhase::Ended && _touches[i].phase != TouchPhase::Canceled &&
          !_tracks[i].endPending)
        return;
  }
  // Touches that ended this frame still hold their ids. With 0 and 2 taken, the new touch gets 1.
  int fingerId = 0;
  const auto* current = _touches.begin();
  while (std::any_of(current, current + _touchCount,
                     [&](const Touch& t) { return t.fingerId == fingerId; }))
    ++fingerId;
  const Vector2 at(event.x, event.y);
  // Measured from the last tap's end: 0.4 s later and (30, 40) pixels away still counts, as 2500
  // <= 2500.
  const bool nextTap = _now - _lastTap.time <= kTapInterval &&
                       (at - _lastTap.position).sqrMagnitude() <= kTapRadius * kTapRadius;
  Touch& touch = _touches[_touchCount];
  touch = Touch{};
  touch.fingerId = fingerId;
  touch.phase = TouchPhase::Began;
  touch.position = at;
  touch.tapCount = nextTap ? _lastTap.count + 1 : 1;
  _tracks[_touchCount] = TouchTrack{event.finger, _now, TouchPhase::Began, false};
  ++_touchCount;
}

void InputState::Changed(int slot) {
  TouchTrack& track = _tracks[slot];
  // Several changes in one frame count as one. A change at 2.0 s followed by one at 2.05 s gives
  // 0.05.
  if (track.changeTime != _now) {
    _touches[slot].deltaTime = static_cast<float>(_now - track.changeTime);
    track.changeTime = _now;
  }
}

void InputState::TouchMoved(int slot, Vector2 to) {
  Touch& touch = _touches[slot];
  if (to == touch.position) return;
  touch.deltaPosition += to - touch.position;
  touch.position = to;
  if (touch.phase != TouchPhase::Began) touch.phase = TouchPhase::Moved;
  Changed(slot);
}

void InputState::TouchEnded(int slot, TouchPhase phase) {
  Touch& touch = _touches[slot];
  // Recorded even when the end is held back, because the next tap may land before that end shows.
  // A canceled touch leaves the last tap as it was.
  if (phase == TouchPhase::Ended) _lastTap = Tap{touch.position, _now, touch.tapCount};
  if (touch.phase == TouchPhase::Began) {
    _tracks[slot].endPending = true;
    _tracks[slot].pendingEnd = phase;
    return;
  }
  touch.phase = phase;
  Changed(slot);
}

void InputState::UpdateAxes(const ProjectSettings& settings, float dt) {
  const std::size_t count = settings.axes.size();
  if (_axisValues.size() != count) {
    _axisValues.assign(count, 0.0f);
    _axisRaw.assign(count, 0.0f);
  }
  for (std::size_t i = 0; i < count; ++i) {
    const InputAxisSettings& axis = settings.axes[i];
    const float target = AxisTarget(*this, axis);
    float value = _axisValues[i];
    if (target != 0.0f) {
      // Snap: turning to the other direction starts from rest instead of sliding through it.
      if (axis.snap && value * target < 0.0f) value = 0.0f;
      // With sensitivity 3 and dt 0.1, a held key takes the value from 0 to 0.3, 0.6, 0.9, then 1.
      // A negative rate counts as 0, so the value stays put.
      value = Mathf::MoveTowards(value, target, std::max(axis.sensitivity, 0.0f) * dt);
    } else {
      value = Mathf::MoveTowards(value, 0.0f, std::max(axis.gravity, 0.0f) * dt);
    }
    _axisValues[i] = value;
    _axisRaw[i] = target;
  }
}

// _physical is left alone, so keys still down read as held again from the next BeginFrame, without
// a new down edge.
void InputState::ResetAxes() {
  std::fill(_axisValues.begin(), _axisValues.end(), 0.0f);
  std::fill(_axisRaw.begin(), _axisRaw.end(), 0.0f);
  _held.reset();
  _down.reset();
  _up.reset();
}

// Axes may share a name: the one furthest from zero wins, so 0.3 and -0.8 give -0.8, and a tie
// keeps the earlier one. `value` is untouched when the result is false.
bool InputState::AxisValue(const ProjectSettings& settings, std::string_view name, bool raw,
                           float& value) const {
  bool found = false;
  float best = 0.0f;
  for (std::size_t i = 0; i < settings.axes.size(); ++i) {
    const InputAxisSettings& axis = settings.axes[i];
    if (axis.name != name) continue;
    found = true;
    float v = 0.0f;
    if (i < _axisValues.size()) {
      v = raw ? _axisRaw[i] : _axisValues[i];
      if (!raw && std::fabs(v) < axis.dead) v = 0.0f;
      if (axis.invert) v = -v;
    }
    if (std::fabs(v) > std::fabs(best)) best = v;
  }
  // A configured axis hides the built-in one of the same name, even while it reads 0.
  if (!found) {
    if (name == "Mouse X") {
      best = _mouseDelta.x * kMouseAxisSensitivity;
    } else if (name == "Mouse Y") {
      best = _mouseDelta.y * kMouseAxisSensitivity;
    } else if (name == "Mouse ScrollWheel") {
      best = _scroll.y * kMouseAxisSensitivity;
    } else {
      return false;
    }
  }
  value = best;
  return true;
}

}  // namespace alder::detail
