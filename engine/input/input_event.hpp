#pragma once
// One input event as the input area queues, records and replays it. Positions are in screen
// pixels with (0, 0) at the lower left, already turned over from SDL's upper-left origin, so a
// recording replays the same whatever the window's size is then. Fixed size, no owned memory:
// the queue and a recording are flat arrays of these.
#include <cstdint>

namespace alder {

enum class InputEventKind : std::uint8_t {
  KeyDown = 1,         // code: the KeyCode
  KeyUp = 2,           // code: the KeyCode
  MouseDown = 3,       // code: the button, 0 left, 1 right, 2 middle, 3..6 the extra buttons
  MouseUp = 4,         // code: the button
  MouseMove = 5,       // x, y: the pointer's new position
  Wheel = 6,           // x, y: the scroll, y positive away from the user
  TouchBegan = 7,      // finger: the platform's finger identity; x, y: where
  TouchMoved = 8,      // finger, x, y
  TouchEnded = 9,      // finger, x, y
  TouchCanceled = 10,  // finger
  Text = 11,           // text, textLength bytes of UTF-8 (whole characters)
  FocusGained = 12,
  FocusLost = 13,
};
inline constexpr int kLastInputEventKind = 13;

// The most bytes one text event holds (SDL's text events hold as many, with their terminator).
inline constexpr int kInputEventTextBytes = 31;

struct InputEvent {
  InputEventKind kind = InputEventKind::KeyDown;
  std::uint8_t textLength = 0;
  std::int32_t code = 0;
  std::int64_t finger = 0;
  float x = 0.0f;
  float y = 0.0f;
  char text[kInputEventTextBytes + 1] = {};
};

}  // namespace alder
