#pragma once
// What the player's keys, mouse, touches and typed text do, one frame at a time. Everything
// changes only at the Events phase of Engine::Step, from the events queued since the last frame
// (SDL's, pushed by the host, and those of InputInjector): a Down or Up answer is true for
// exactly the frame in which the change was applied, and stays so until the next Step.
//
// Main thread only. Keys are named by KeyCode or by their settings names ("left", "a", "space",
// "left shift"); axes and buttons by the names in ProjectSettings::Current().axes, plus the
// built-in "Mouse X", "Mouse Y" and "Mouse ScrollWheel". docs/input.md has the rules.
#include <span>
#include <string>
#include <string_view>

#include "engine/core/math/vector2.hpp"
#include "engine/core/math/vector3.hpp"
#include "engine/input/key_code.hpp"
#include "engine/input/touch.hpp"

namespace alder {

class Input {
 public:
  // Held; went down this frame; went up this frame. A press and release within one frame give
  // GetKeyDown and GetKeyUp true and GetKey false. KeyCode::Mouse0..6 are the mouse buttons.
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  // Throws ArgumentException("Input Key named: <name> is unknown") for a name no key has.
  static bool GetKey(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static bool GetKeyUp(std::string_view name);
  // Any key or mouse button held; any went down this frame.
  static bool anyKey();
  static bool anyKeyDown();

  // 0 left, 1 right, 2 middle (3..6 the extra buttons). Throws
  // ArgumentException("Invalid mouse button index.") outside 0..6.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Screen pixels, (0, 0) at the lower-left pixel (SDL counts rows from the top); z is 0.
  static Vector3 mousePosition();
  // How far the pointer moved this frame, in pixels (y up).
  static Vector2 mousePositionDelta();
  // The wheel's scroll this frame; y positive away from the user.
  static Vector2 mouseScrollDelta();

  // The smoothed value in -1..1 (gravity, sensitivity, dead zone, snap, invert of the axis's
  // settings); the largest in size when several axes share the name. Throws
  // ArgumentException("Input Axis <name> is not setup.") for a name no axis has.
  static float GetAxis(std::string_view axisName);
  // -1, 0 or 1 from the keys alone (for the mouse axes the same value as GetAxis).
  static float GetAxisRaw(std::string_view axisName);
  // Whether any key of the named axis is held / went down / went up this frame. Throws
  // ArgumentException("Input Button <name> is not setup.") for a name no axis has.
  static bool GetButton(std::string_view buttonName);
  static bool GetButtonDown(std::string_view buttonName);
  static bool GetButtonUp(std::string_view buttonName);
  // Every axis reads 0 and every key and button reads released for the rest of this frame; keys
  // still held count as held again (without a Down) from the next frame.
  static void ResetInputAxes();

  static int touchCount();
  // Throws ArgumentOutOfRangeException("index") outside 0..touchCount()-1.
  static Touch GetTouch(int index);
  // This frame's touches, in the order their fingers landed; valid until the next Step.
  static std::span<const Touch> touches();
  // With multi-touch off only the first finger down is seen; fingers landing beside it are not.
  static bool multiTouchEnabled();
  static void set_multiTouchEnabled(bool enabled);
  // Whether the platform reports a touch device.
  static bool touchSupported();

  // The text typed this frame, UTF-8; a Backspace press adds '\b', Return and Enter add '\n'.
  static const std::string& inputString();
};

}  // namespace alder
