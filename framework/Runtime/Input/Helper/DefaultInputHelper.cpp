/*
 * Keeps the state of named virtual buttons and axes, answers queries about it and tells listeners
 * when it changes. A device calls the Set methods; each finds its entry, updates it and then
 * invokes the callbacks, while the queries read the same fields against the current frame number.
 * Every entry sits both in a map, for lookup by name, and in a vector, for order, so the two must
 * change together. Switching input off stops the device and the physical key queries, but virtual
 * entries can still be set and read.
 */
#include "framework/Runtime/Input/Helper/DefaultInputHelper.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/loop/time.hpp"
#include "engine/core/math/mathf.hpp"
#include "engine/input/input.hpp"
#include "framework/Runtime/Input/Device/InputDeviceBase.hpp"

namespace CorvidFramework::Core {

void DefaultInputHelper::VirtualButton::Began() {
  // No frame has a negative number, so GetButtonDown and GetButtonUp answer false until the next
  // press or release. A button still held is cleared here without Canceled being raised.
  _pressedFrame = -5;
  _releasedFrame = -5;
  _pressed = false;
  Started.Invoke(Name);
}

void DefaultInputHelper::VirtualButton::Pressed() {
  // Repeated presses during one hold are dropped, so the frame of the first press is kept and
  // Performed is raised once.
  if (_pressed) return;
  _pressed = true;
  _pressedFrame = alder::Time::frameCount();
  Performed.Invoke(Name);
}

void DefaultInputHelper::VirtualButton::Released() {
  // MobileInputDevice asks for a release in every idle frame; without this test Canceled would be
  // raised each time.
  if (!_pressed) return;
  // State is written before the callback, so a listener that queries the button already sees it
  // released.
  _pressed = false;
  _releasedFrame = alder::Time::frameCount();
  Canceled.Invoke(Name);
}

void DefaultInputHelper::VirtualAxis::Set(float value) {
  // Listeners hear only of real changes. A skipped value is not stored, so the next one is
  // compared with the last value that was announced, and small steps in one direction still get
  // through once they add up.
  if (alder::Mathf::Approximately(value, _value)) return;
  _value = value;
  ValueChanged.Invoke(value);
}

const std::shared_ptr<DefaultInputHelper::VirtualButton>& DefaultInputHelper::Button(
    std::string_view name) {
  // An unknown name gets its entry on first use, so setting, querying or listening needs no
  // earlier registration.
  auto found = _virtualButtons.find(name);
  if (found != _virtualButtons.end()) return found->second;
  auto button = std::make_shared<VirtualButton>(std::string(name));
  _buttonOrder.push_back(button);
  return _virtualButtons.emplace(button->Name, button).first->second;
}

const std::shared_ptr<DefaultInputHelper::VirtualAxis>& DefaultInputHelper::Axis(
    std::string_view name) {
  auto found = _virtualAxes.find(name);
  if (found != _virtualAxes.end()) return found->second;
  auto axis = std::make_shared<VirtualAxis>(std::string(name));
  _axisOrder.push_back(axis);
  return _virtualAxes.emplace(axis->Name, axis).first->second;
}

// Looks up without creating, unlike Button, so existence checks and listener removal do not
// register a name by asking for it.
DefaultInputHelper::VirtualButton* DefaultInputHelper::FindButton(std::string_view name) const {
  auto found = _virtualButtons.find(name);
  return found == _virtualButtons.end() ? nullptr : found->second.get();
}

DefaultInputHelper::VirtualAxis* DefaultInputHelper::FindAxis(std::string_view name) const {
  auto found = _virtualAxes.find(name);
  return found == _virtualAxes.end() ? nullptr : found->second.get();
}

void DefaultInputHelper::set_IsEnableInputDevice(bool value) {
  _isEnableInputDevice = value;
  // With input off OnUpdate no longer runs the device, so a held button would never see its
  // release. The flag is written first, so listeners called by the reset already find input
  // disabled.
  if (!value) ResetAll();
}

bool DefaultInputHelper::AnyKey() const { return _isEnableInputDevice && alder::Input::anyKey(); }
bool DefaultInputHelper::AnyKeyDown() const {
  return _isEnableInputDevice && alder::Input::anyKeyDown();
}

bool DefaultInputHelper::IsExistVirtualAxis(std::string_view name) const {
  return FindAxis(name) != nullptr;
}
bool DefaultInputHelper::IsExistVirtualButton(std::string_view name) const {
  return FindButton(name) != nullptr;
}

void DefaultInputHelper::UnRegisterVirtualAxis(std::string_view name) {
  auto found = _virtualAxes.find(name);
  if (found == _virtualAxes.end()) return;
  // The vector is cleaned first because it needs the pointer held in the map entry; after the map
  // erase that iterator would be invalid.
  std::erase(_axisOrder, found->second);
  _virtualAxes.erase(found);
}

void DefaultInputHelper::UnRegisterVirtualButton(std::string_view name) {
  auto found = _virtualButtons.find(name);
  if (found == _virtualButtons.end()) return;
  // The same order as for axes: the map entry must still exist while its pointer is searched for.
  // Listeners attached to the button go with the entry.
  std::erase(_buttonOrder, found->second);
  _virtualButtons.erase(found);
}

// Each state change holds its entry: a listener may unregister the name it is called for.
void DefaultInputHelper::SetButtonStart(std::string_view name) {
  std::shared_ptr<VirtualButton> button = Button(name);
  button->Began();
}
void DefaultInputHelper::SetButtonDown(std::string_view name) {
  std::shared_ptr<VirtualButton> button = Button(name);
  button->Pressed();
}
void DefaultInputHelper::SetButtonUp(std::string_view name) {
  std::shared_ptr<VirtualButton> button = Button(name);
  button->Released();
}
void DefaultInputHelper::SetAxis(std::string_view name, float value) {
  std::shared_ptr<VirtualAxis> axis = Axis(name);
  axis->Set(value);
}

void DefaultInputHelper::AddButtonStarted(std::string_view name, ButtonCallback callback) {
  // Subscribing creates the entry if needed, so a listener may be added before any device has
  // registered the name.
  Button(name)->Started.Add(std::move(callback));
}
void DefaultInputHelper::AddButtonPerformed(std::string_view name, ButtonCallback callback) {
  Button(name)->Performed.Add(std::move(callback));
}
void DefaultInputHelper::AddButtonCanceled(std::string_view name, ButtonCallback callback) {
  Button(name)->Canceled.Add(std::move(callback));
}
void DefaultInputHelper::AddAxisValueChanged(std::string_view name, AxisCallback callback) {
  Axis(name)->ValueChanged.Add(std::move(callback));
}

void DefaultInputHelper::RemoveButtonStarted(std::string_view name,
                                             const ButtonCallback& callback) {
  // Removing from an unknown name does nothing and leaves no entry behind.
  if (VirtualButton* button = FindButton(name)) button->Started.Remove(callback);
}
void DefaultInputHelper::RemoveButtonPerformed(std::string_view name,
                                               const ButtonCallback& callback) {
  if (VirtualButton* button = FindButton(name)) button->Performed.Remove(callback);
}
void DefaultInputHelper::RemoveButtonCanceled(std::string_view name,
                                              const ButtonCallback& callback) {
  if (VirtualButton* button = FindButton(name)) button->Canceled.Remove(callback);
}
void DefaultInputHelper::RemoveAxisValueChanged(std::string_view name,
                                                const AxisCallback& callback) {
  if (VirtualAxis* axis = FindAxis(name)) axis->ValueChanged.Remove(callback);
}

// Drops the listeners but keeps the entries, so names stay registered and held buttons and axis
// values are unchanged.
void DefaultInputHelper::ClearAllAction() {
  for (const auto& axis : _axisOrder) axis->ValueChanged.Clear();
  for (const auto& button : _buttonOrder) {
    button->Started.Clear();
    button->Performed.Clear();
    button->Canceled.Clear();
  }
}

bool DefaultInputHelper::GetButton(std::string_view name) { return Button(name)->_pressed; }
bool DefaultInputHelper::GetButtonDown(std::string_view name) {
  // True only in the frame that recorded the press: one made in frame 120 answers true throughout
  // 120 and false from 121, however long the button is held.
  return Button(name)->_pressedFrame == alder::Time::frameCount();
}
bool DefaultInputHelper::GetButtonUp(std::string_view name) {
  return Button(name)->_releasedFrame == alder::Time::frameCount();
}
float DefaultInputHelper::GetAxis(std::string_view name, bool raw) {
  const float value = Axis(name)->_value;
  if (!raw) return value;
  // Raw reduces this same axis to its sign, so -0.3 gives -1, 0.02 gives 1 and 0 stays 0.
  return value < 0 ? -1.0f : (value > 0 ? 1.0f : 0.0f);
}

bool DefaultInputHelper::GetKey(alder::KeyCode keyCode) const {
  // Physical keys are read straight from the platform and have no virtual entry, so the enable
  // flag has to be tested here.
  return _isEnableInputDevice && alder::Input::GetKey(keyCode);
}
bool DefaultInputHelper::GetKeyDown(alder::KeyCode keyCode) const {
  return _isEnableInputDevice && alder::Input::GetKeyDown(keyCode);
}
bool DefaultInputHelper::GetKeyUp(alder::KeyCode keyCode) const {
  return _isEnableInputDevice && alder::Input::GetKeyUp(keyCode);
}
bool DefaultInputHelper::GetKey(alder::KeyCode keyCode1, alder::KeyCode keyCode2) const {
  return GetKey(keyCode1) && GetKey(keyCode2);
}
bool DefaultInputHelper::GetKeyDown(alder::KeyCode keyCode1, alder::KeyCode keyCode2) const {
  // The order of the keys matters: the first must already be held, or go down in the same frame,
  // when the second goes down. Pressing the second and then the first gives false.
  return GetKey(keyCode1) && GetKeyDown(keyCode2);
}
bool DefaultInputHelper::GetKeyUp(alder::KeyCode keyCode1, alder::KeyCode keyCode2) const {
  // The first key must still be held in the frame the second is let go; releasing both in one
  // frame does not count.
  return GetKey(keyCode1) && GetKeyUp(keyCode2);
}
bool DefaultInputHelper::GetKey(alder::KeyCode keyCode1, alder::KeyCode keyCode2,
                                alder::KeyCode keyCode3) const {
  return GetKey(keyCode1) && GetKey(keyCode2) && GetKey(keyCode3);
}
bool DefaultInputHelper::GetKeyDown(alder::KeyCode keyCode1, alder::KeyCode keyCode2,
                                    alder::KeyCode keyCode3) const {
  // As with two keys, only the last one is tested for the moment of the press, so the combination
  // fires once per press of that key.
  return GetKey(keyCode1) && GetKey(keyCode2) && GetKeyDown(keyCode3);
}
bool DefaultInputHelper::GetKeyUp(alder::KeyCode keyCode1, alder::KeyCode keyCode2,
                                  alder::KeyCode keyCode3) const {
  return GetKey(keyCode1) && GetKey(keyCode2) && GetKeyUp(keyCode3);
}

void DefaultInputHelper::OnInit() {
  // Start-up lets the device register its names, so it has to come before the first update.
  if (_device) _device->OnStartUp();
}
void DefaultInputHelper::OnUpdate() {
  if (_isEnableInputDevice && _device) _device->OnRun();
}
void DefaultInputHelper::OnTerminate() {
  // Shutdown does not depend on the enable flag, so a device switched off still unregisters its
  // names.
  if (_device) _device->OnShutdown();
}

// Registration order, axes first; a listener that registers a name during the walk sees it
// walked in the next reset.
void DefaultInputHelper::ResetAll() {
  // The size taken at the start keeps names added by listeners out of this walk; the second test
  // guards the index when a listener unregisters names and the vector shrinks.
  for (std::size_t i = 0, n = _axisOrder.size(); i < n && i < _axisOrder.size(); ++i) {
    std::shared_ptr<VirtualAxis> axis = _axisOrder[i];
    axis->Set(0);
  }
  for (std::size_t i = 0, n = _buttonOrder.size(); i < n && i < _buttonOrder.size(); ++i) {
    std::shared_ptr<VirtualButton> button = _buttonOrder[i];
    // Only buttons that are held raise Canceled here, just as axes already at about zero stay
    // silent.
    button->Released();
  }
}

}  // namespace CorvidFramework::Core
