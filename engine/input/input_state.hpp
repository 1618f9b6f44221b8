#pragma once
// The input area's state for one frame and the rules that change it: how each event moves
// keys, the pointer and touches, and how the axes follow the keys. Only the input area's own
// sources use it; the rest of the engine reads Input.
#include <array>
#include <bitset>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math/vector2.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/key_code.hpp"
#include "engine/input/touch.hpp"

namespace alder {
struct ProjectSettings;
}

namespace alder::detail {

inline constexpr int kMaxTouches = 16;
// A touch landing within this time and distance of the last tap's end counts as the next tap.
inline constexpr double kTapInterval = 0.5;
inline constexpr float kTapRadius = 50.0f;
// The built-in mouse axes scale pixels (and wheel steps) as the engine's settings do.
inline constexpr float kMouseAxisSensitivity = 0.1f;

class InputState {
 public:
  InputState();

  // The start of a frame at unscaled time `now`: this frame's flags, deltas and text start
  // empty, ended touches go, the rest stand still until an event moves them.
  void BeginFrame(double now);
  void Apply(const InputEvent& event);
  // After the frame's events: every axis of `settings` one step of `dt` toward its keys.
  void UpdateAxes(const ProjectSettings& settings, float dt);
  void ResetAxes();
  // Back to a fresh process.
  void Clear();

  bool held(KeyCode key) const { return Valid(key) && _held[Index(key)]; }
  bool down(KeyCode key) const { return Valid(key) && _down[Index(key)]; }
  bool up(KeyCode key) const { return Valid(key) && _up[Index(key)]; }
  bool anyHeld() const { return _held.any(); }
  bool anyDown() const { return _down.any(); }

  Vector2 mousePosition() const { return _mousePosition; }
  Vector2 mouseDelta() const { return _mouseDelta; }
  Vector2 scrollDelta() const { return _scroll; }
  std::span<const Touch> touches() const { return {_touches.data(), _touchCount}; }
  const std::string& text() const { return _text; }

  // The value (smoothed or raw) of the named axis; false when no axis and no mouse axis has
  // that name.
  bool AxisValue(const ProjectSettings& settings, std::string_view name, bool raw,
                 float& value) const;

  bool multiTouch = true;

 private:
  static bool Valid(KeyCode key) { return IsValidKeyCode(static_cast<int>(key)); }
  static std::size_t Index(KeyCode key) { return static_cast<std::size_t>(key); }
  void Press(KeyCode key);
  void Release(KeyCode key);
  void ReleaseEverything();
  int FindActiveTouch(std::int64_t finger) const;
  void TouchBegan(const InputEvent& event);
  void TouchMoved(int slot, Vector2 to);
  void TouchEnded(int slot, TouchPhase phase);
  void Changed(int slot);

  // What the events said is down, what reads as held (differs after ResetAxes until the next
  // frame), and this frame's edges.
  std::bitset<kKeyCodeCount> _physical, _held, _down, _up;
  Vector2 _mousePosition, _mouseDelta, _scroll;
  bool _hasMousePosition = false;

  std::array<Touch, kMaxTouches> _touches{};
  struct TouchTrack {
    std::int64_t finger = 0;
    double changeTime = 0;
    // Began and ended in one frame: the end shows in the next frame, so the Began is seen.
    TouchPhase pendingEnd = TouchPhase::Began;
    bool endPending = false;
  };
  std::array<TouchTrack, kMaxTouches> _tracks{};
  std::size_t _touchCount = 0;
  struct Tap {
    Vector2 position;
    double time = -1e9;
    int count = 0;
  } _lastTap;
  double _now = 0;

  std::string _text;
  std::vector<float> _axisValues;
  std::vector<float> _axisRaw;
};

}  // namespace alder::detail
