/*
 * Polls mouse, keyboard and platform axes once per run and passes them on as virtual buttons and
 * axes. Three things survive between runs: the double-click timer, the Q/E accumulator and the
 * last selected object with its text field. The timer is tested before it is counted down, so a
 * click is judged by the time left over from earlier frames.
 */
#include "framework/Runtime/Input/Device/StandardInputDevice.hpp"

#include <algorithm>

#include "engine/core/loop/time.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/event_system.hpp"
#include "framework/Runtime/Input/InputAxisType.hpp"
#include "framework/Runtime/Input/InputButtonType.hpp"

namespace CorvidFramework::Core {

using alder::Input;
using alder::KeyCode;

alder::SceneObject* StandardInputDevice::CurrentSelected() const {
  alder::EventSystem* events = alder::EventSystem::current();
  return events ? events->currentSelectedGameObject() : nullptr;
}

bool StandardInputDevice::IsAnyInputFocused() {
  alder::SceneObject* selected = CurrentSelected();
  if (!selected) {
    _lastSelected = nullptr;
    _lastInput = nullptr;
    return false;
  }
  // The component lookup runs only when the selection changes; later frames reuse the stored
  // field, which is null for an object without one.
  if (_lastSelected.get() != selected) {
    _lastSelected = selected;
    _lastInput = selected->GetComponent<alder::InputField>();
  }
  return _lastInput && _lastInput->isFocused();
}

void StandardInputDevice::OnRun() {
  const bool overUI = IsPointerOverUI();

  // The position in this array is the mouse button number used for polling, so the order must stay
  // left, right, middle.
  static constexpr const char* kButtons[] = {
      InputButtonType::MouseLeft, InputButtonType::MouseRight, InputButtonType::MouseMiddle};
  for (int button = 0; button < 3; ++button) {
    if (Input::GetMouseButtonDown(button) && !overUI) {
      SetButtonStart(kButtons[button]);
      SetButtonDown(kButtons[button]);
    }
    if (Input::GetMouseButtonUp(button)) SetButtonUp(kButtons[button]);
  }

  if (Input::GetMouseButtonDown(0) && !overUI) {
    // The first click only starts the button and sets the timer to 0.3. With frames of 0.1 s, a
    // click two frames later finds about 0.1 left and completes the pair.
    if (_mouseLeftClickTimer <= 0) {
      _mouseLeftClickTimer = _mouseLeftDoubleClickInterval;
      SetButtonStart(InputButtonType::MouseLeftDoubleClick);
    } else {
      // Zeroing the timer makes a third quick click the start of a new pair, not another double
      // click.
      _mouseLeftClickTimer = 0;
      SetButtonDown(InputButtonType::MouseLeftDoubleClick);
      // Down and up fall in the same frame, so DefaultInputHelper reports both edges for that
      // frame but never a held button afterwards.
      SetButtonUp(InputButtonType::MouseLeftDoubleClick);
    }
  }

  if (Input::GetKeyDown(KeyCode::Space)) {
    SetButtonStart(InputButtonType::Space);
    SetButtonDown(InputButtonType::Space);
  }
  if (Input::GetKeyUp(KeyCode::Space)) SetButtonUp(InputButtonType::Space);

  if (_mouseLeftClickTimer > 0) _mouseLeftClickTimer -= alder::Time::unscaledDeltaTime();

  SetAxis(InputAxisType::MouseX, Input::GetAxis("Mouse X"));
  SetAxis(InputAxisType::MouseY, Input::GetAxis("Mouse Y"));
  SetAxis(InputAxisType::MouseScrollWheel, Input::GetAxis("Mouse ScrollWheel"));

  if (IsAnyInputFocused()) {
    SetAxis(InputAxisType::Horizontal, 0);
    SetAxis(InputAxisType::Vertical, 0);
    SetAxis(InputAxisType::UpperLower, 0);
  } else {
    SetAxis(InputAxisType::Horizontal, Input::GetAxis("Horizontal"));
    SetAxis(InputAxisType::Vertical, Input::GetAxis("Vertical"));
    SetAxis(InputAxisType::HorizontalRaw, Input::GetAxisRaw("Horizontal"));
    SetAxis(InputAxisType::VerticalRaw, Input::GetAxisRaw("Vertical"));
    // Q wins when both keys are held, and with neither held the value drops to 0 at once.
    if (Input::GetKey(KeyCode::Q))
      _upperLowerValue -= alder::Time::deltaTime();
    else if (Input::GetKey(KeyCode::E))
      _upperLowerValue += alder::Time::deltaTime();
    else
      _upperLowerValue = 0;
    _upperLowerValue = std::clamp(_upperLowerValue, -1.0f, 1.0f);
    SetAxis(InputAxisType::UpperLower, _upperLowerValue);
  }

  SetVirtualMousePosition(Input::mousePosition());
}

}  // namespace CorvidFramework::Core
