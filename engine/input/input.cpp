/*
 * Answers questions about the current frame's input from the one InputState held by InputSystem.
 * Key names, mouse button numbers and button names are first turned into KeyCodes, so they all end
 * in the same held, down and up queries. Axis values come from the state together with the current
 * project settings. A bad name or index throws instead of reading as released or 0.
 */
#include "engine/input/input.hpp"

#include <SDL.h>

#include <string>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/settings/project_settings.hpp"
#include "engine/input/input_system.hpp"

namespace alder {
namespace {

detail::InputState& State() { return detail::InputSystem::Get().state; }

// KeyCode::None is the lookup's answer for an unknown name. It becomes an exception here, so the
// string overloads do not query the state with it.
KeyCode NamedKey(std::string_view name) {
  const KeyCode key = KeyCodeFromName(name);
  if (key == KeyCode::None)
    throw ArgumentException("Input Key named: " + std::string(name) + " is unknown");
  return key;
}

// Checked before the conversion: 0 and 6 pass, -1 and 7 throw.
KeyCode MouseKey(int button) {
  if (button < 0 || button >= kMouseButtonCount)
    throw ArgumentException("Invalid mouse button index.");
  return MouseButtonKey(button);
}

// AxisValue returns false for an unknown name and delivers the number through its last argument.
float Axis(std::string_view name, bool raw) {
  float value = 0.0f;
  if (!State().AxisValue(ProjectSettings::Current(), name, raw, value))
    throw ArgumentException("Input Axis " + std::string(name) + " is not setup.");
  return value;
}

// Whether `test` holds for any key of the axes named `name`.
template <typename Test>
bool Button(std::string_view name, Test test) {
  // Kept apart from the result, so an axis with no key pressed gives false while a name that no
  // axis has throws.
  bool found = false;
  bool any = false;
  for (const InputAxisSettings& axis : ProjectSettings::Current().axes) {
    if (axis.name != name) continue;
    found = true;
    // The search goes on after a match because axes may share a name: with two "Fire" axes, one on
    // "a" and one on "space", either key makes the button true.
    for (const std::string* key : {&axis.negativeButton, &axis.positiveButton,
                                   &axis.altNegativeButton, &axis.altPositiveButton}) {
      if (!key->empty()) any |= test(KeyCodeFromName(*key));
    }
  }
  if (!found) throw ArgumentException("Input Button " + std::string(name) + " is not setup.");
  return any;
}

}  // namespace

bool Input::GetKey(KeyCode key) { return State().held(key); }
bool Input::GetKeyDown(KeyCode key) { return State().down(key); }
bool Input::GetKeyUp(KeyCode key) { return State().up(key); }
bool Input::GetKey(std::string_view name) { return State().held(NamedKey(name)); }
bool Input::GetKeyDown(std::string_view name) { return State().down(NamedKey(name)); }
bool Input::GetKeyUp(std::string_view name) { return State().up(NamedKey(name)); }
bool Input::anyKey() { return State().anyHeld(); }
bool Input::anyKeyDown() { return State().anyDown(); }

bool Input::GetMouseButton(int button) { return State().held(MouseKey(button)); }
bool Input::GetMouseButtonDown(int button) { return State().down(MouseKey(button)); }
bool Input::GetMouseButtonUp(int button) { return State().up(MouseKey(button)); }
Vector3 Input::mousePosition() { return Vector3(State().mousePosition()); }
Vector2 Input::mousePositionDelta() { return State().mouseDelta(); }
Vector2 Input::mouseScrollDelta() { return State().scrollDelta(); }

float Input::GetAxis(std::string_view axisName) { return Axis(axisName, false); }
float Input::GetAxisRaw(std::string_view axisName) { return Axis(axisName, true); }
bool Input::GetButton(std::string_view buttonName) {
  return Button(buttonName, [](KeyCode key) { return State().held(key); });
}
bool Input::GetButtonDown(std::string_view buttonName) {
  return Button(buttonName, [](KeyCode key) { return State().down(key); });
}
bool Input::GetButtonUp(std::string_view buttonName) {
  return Button(buttonName, [](KeyCode key) { return State().up(key); });
}
void Input::ResetInputAxes() { State().ResetAxes(); }

int Input::touchCount() { return static_cast<int>(State().touches().size()); }
Touch Input::GetTouch(int index) {
  const auto touches = State().touches();
  // The size is cast to int so that the comparison is signed. With two touches, 0 and 1 pass and 2
  // throws; with none, every index throws.
  if (index < 0 || index >= static_cast<int>(touches.size()))
    throw ArgumentOutOfRangeException("index");
  return touches[static_cast<std::size_t>(index)];
}
// A view, unlike GetTouch, which returns a copy: copy a touch to keep it past the next Step.
std::span<const Touch> Input::touches() { return State().touches(); }
bool Input::multiTouchEnabled() { return State().multiTouch; }
void Input::set_multiTouchEnabled(bool enabled) { State().multiTouch = enabled; }
// Asked of SDL on each call, not read from the frame's state.
bool Input::touchSupported() { return SDL_GetNumTouchDevices() > 0; }

const std::string& Input::inputString() { return State().text(); }

}  // namespace alder
