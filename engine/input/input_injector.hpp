#pragma once
// Input made by code (tests, tools, replays of other sources): each call queues one event in
// the same queue as the platform's, applied at the next Engine::Step. Positions are screen
// pixels with (0, 0) at the lower left. Main thread only.
#include <cstdint>
#include <string_view>

#include "engine/core/math/vector2.hpp"
#include "engine/input/key_code.hpp"

namespace alder {

class InputInjector {
 public:
  static void KeyDown(KeyCode key);
  static void KeyUp(KeyCode key);
  // A press and a release queued together: down and up in one frame.
  static void KeyPress(KeyCode key);
  // 0 left, 1 right, 2 middle, 3..6 the extra buttons; others are ignored.
  static void MouseDown(int button);
  static void MouseUp(int button);
  static void MouseMove(Vector2 position);
  static void Wheel(Vector2 scroll);
  // `finger` is the caller's name for the finger; the touch gets its own fingerId.
  static void TouchBegan(std::int64_t finger, Vector2 position);
  static void TouchMoved(std::int64_t finger, Vector2 position);
  static void TouchEnded(std::int64_t finger, Vector2 position);
  static void TouchCanceled(std::int64_t finger);
  // UTF-8, split into events of whole characters; bytes that are not UTF-8 are dropped.
  static void Text(std::string_view text);
  static void Focus(bool hasFocus);
};

}  // namespace alder
