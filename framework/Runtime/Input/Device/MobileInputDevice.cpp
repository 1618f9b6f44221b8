/*
 * Turns the touches of each frame into three mouse buttons, then copies the platform axes and the
 * finger position. OnRun tests the buttons in separate blocks, each tied to an exact finger count,
 * so one frame presses at most one of them.
 */
#include "framework/Runtime/Input/Device/MobileInputDevice.hpp"

#include "engine/input/input.hpp"
#include "framework/Runtime/Input/InputAxisType.hpp"
#include "framework/Runtime/Input/InputButtonType.hpp"

namespace CorvidFramework::Core {

using alder::Input;
using alder::TouchPhase;

namespace {
bool AllBegan(int count) {
  for (int i = 0; i < count; ++i)
    if (Input::GetTouch(i).phase != TouchPhase::Began) return false;
  return true;
}
// No finger stays down after this frame.
bool NoneStays(int count) {
  // With no touches the loop is skipped and the answer is true, so frames without a finger also
  // ask for a release.
  for (int i = 0; i < count; ++i) {
    const TouchPhase phase = Input::GetTouch(i).phase;
    if (phase != TouchPhase::Ended && phase != TouchPhase::Canceled) return false;
  }
  return true;
}
}  // namespace

void MobileInputDevice::OnRun() {
  const bool overUI = IsPointerOverUI();
  const int count = Input::touchCount();

  if (!overUI && count == 1 && AllBegan(1)) {
    SetButtonStart(InputButtonType::MouseLeft);
    SetButtonDown(InputButtonType::MouseLeft);
  } else if (NoneStays(count)) {
    SetButtonUp(InputButtonType::MouseLeft);
  }

  if (!overUI && count == 2 && AllBegan(2)) {
    SetButtonStart(InputButtonType::MouseRight);
    SetButtonDown(InputButtonType::MouseRight);
  } else {
    // Fingers report Began only in the frame they land: two landing in frame 10 press here, and
    // frame 11 releases even if both stay down.
    SetButtonUp(InputButtonType::MouseRight);
  }

  if (!overUI && count == 3 && AllBegan(3)) {
    SetButtonStart(InputButtonType::MouseMiddle);
    SetButtonDown(InputButtonType::MouseMiddle);
  } else {
    SetButtonUp(InputButtonType::MouseMiddle);
  }

  SetAxis(InputAxisType::MouseX, Input::GetAxis("Horizontal"));
  SetAxis(InputAxisType::MouseY, Input::GetAxis("Vertical"));
  SetAxis(InputAxisType::MouseScrollWheel, 0);
  SetAxis(InputAxisType::Horizontal, Input::GetAxis("Horizontal"));
  SetAxis(InputAxisType::Vertical, Input::GetAxis("Vertical"));
  SetAxis(InputAxisType::HorizontalRaw, Input::GetAxisRaw("Horizontal"));
  SetAxis(InputAxisType::VerticalRaw, Input::GetAxisRaw("Vertical"));

  // Only a single finger gives a clear pointer position; any other count puts it at the origin.
  if (count == 1) {
    const alder::Vector2 position = Input::GetTouch(0).position;
    SetVirtualMousePosition(position.x, position.y, 0);
  } else {
    SetVirtualMousePosition(0, 0, 0);
  }
}

}  // namespace CorvidFramework::Core
