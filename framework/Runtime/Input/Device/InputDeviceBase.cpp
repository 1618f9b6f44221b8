/*
 * Passes what an input device reports on to the single InputManager, and holds the list of names
 * that devices register at start-up and remove at shutdown. Calls that change something go through
 * WithModule and do nothing without a manager; the two existence checks answer false instead. No
 * state is kept here, so the manager is looked up again on every call.
 */
#include "framework/Runtime/Input/Device/InputDeviceBase.hpp"

#include "engine/ui/event_system.hpp"
#include "framework/Runtime/Input/InputAxisType.hpp"
#include "framework/Runtime/Input/InputButtonType.hpp"
#include "framework/Runtime/Input/InputManager.hpp"

namespace CorvidFramework::Core {

namespace {
// The module without the "not created" log: a device runs only inside the module.
template <class F>
void WithModule(F&& use) {
  // The callable runs before this function returns, which is why the lambdas below may capture
  // their arguments by reference, string views included.
  if (InputManager* input = InputManager::InstanceIfCreated()) use(*input);
}
}  // namespace

bool InputDeviceBase::IsExistVirtualAxis(std::string_view name) {
  InputManager* input = InputManager::InstanceIfCreated();
  // The null test comes first, so without a manager every name counts as absent.
  return input && input->IsExistVirtualAxis(name);
}
bool InputDeviceBase::IsExistVirtualButton(std::string_view name) {
  InputManager* input = InputManager::InstanceIfCreated();
  return input && input->IsExistVirtualButton(name);
}
void InputDeviceBase::RegisterVirtualAxis(std::string_view name) {
  WithModule([&](InputManager& input) { input.RegisterVirtualAxis(name); });
}
void InputDeviceBase::RegisterVirtualButton(std::string_view name) {
  WithModule([&](InputManager& input) { input.RegisterVirtualButton(name); });
}
void InputDeviceBase::UnRegisterVirtualAxis(std::string_view name) {
  WithModule([&](InputManager& input) { input.UnRegisterVirtualAxis(name); });
}
void InputDeviceBase::UnRegisterVirtualButton(std::string_view name) {
  WithModule([&](InputManager& input) { input.UnRegisterVirtualButton(name); });
}
void InputDeviceBase::SetVirtualMousePosition(float x, float y, float z) {
  // Builds the vector and hands it to the other overload, so both forms reach the manager by one
  // path.
  SetVirtualMousePosition(alder::Vector3{x, y, z});
}
void InputDeviceBase::SetVirtualMousePosition(const alder::Vector3& position) {
  WithModule([&](InputManager& input) { input.SetVirtualMousePosition(position); });
}
// Devices call this right before SetButtonDown. In DefaultInputHelper the start clears the pressed
// state, so the press that follows counts as new even if the button was still held.
void InputDeviceBase::SetButtonStart(std::string_view name) {
  WithModule([&](InputManager& input) { input.SetButtonStart(name); });
}
void InputDeviceBase::SetButtonDown(std::string_view name) {
  WithModule([&](InputManager& input) { input.SetButtonDown(name); });
}
void InputDeviceBase::SetButtonUp(std::string_view name) {
  WithModule([&](InputManager& input) { input.SetButtonUp(name); });
}
void InputDeviceBase::SetAxisPositive(std::string_view name) {
  WithModule([&](InputManager& input) { input.SetAxisPositive(name); });
}
void InputDeviceBase::SetAxisNegative(std::string_view name) {
  WithModule([&](InputManager& input) { input.SetAxisNegative(name); });
}
void InputDeviceBase::SetAxisZero(std::string_view name) {
  WithModule([&](InputManager& input) { input.SetAxisZero(name); });
}
void InputDeviceBase::SetAxis(std::string_view name, float value) {
  WithModule([&](InputManager& input) { input.SetAxis(name, value); });
}

void InputDeviceBase::RegisterDeviceNames() {
  // Buttons go first, then axes. DefaultInputHelper keeps names in the order it first meets them
  // and walks each kind in that order when it resets.
  for (const char* button : {InputButtonType::MouseLeft, InputButtonType::MouseRight,
                             InputButtonType::MouseMiddle, InputButtonType::MouseLeftDoubleClick})
    RegisterVirtualButton(button);
  for (const char* axis :
       {InputAxisType::MouseX, InputAxisType::MouseY, InputAxisType::MouseScrollWheel,
        InputAxisType::Horizontal, InputAxisType::Vertical, InputAxisType::UpperLower})
    RegisterVirtualAxis(axis);
}

void InputDeviceBase::UnRegisterDeviceNames() {
  // This list has to match the one in RegisterDeviceNames: a name added only there would stay
  // registered after the device shuts down.
  for (const char* button : {InputButtonType::MouseLeft, InputButtonType::MouseRight,
                             InputButtonType::MouseMiddle, InputButtonType::MouseLeftDoubleClick})
    UnRegisterVirtualButton(button);
  for (const char* axis :
       {InputAxisType::MouseX, InputAxisType::MouseY, InputAxisType::MouseScrollWheel,
        InputAxisType::Horizontal, InputAxisType::Vertical, InputAxisType::UpperLower})
    UnRegisterVirtualAxis(axis);
}

bool InputDeviceBase::IsPointerOverUI() {
  // Without an event system there is no UI to cover the pointer, so presses are let through.
  alder::EventSystem* events = alder::EventSystem::current();
  return events && events->IsPointerOverGameObject();
}

}  // namespace CorvidFramework::Core
