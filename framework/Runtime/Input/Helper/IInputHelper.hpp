#pragma once
// The input module's back-end: named virtual buttons and axes that one input device feeds and
// the game queries and listens to, plus the platform's keys. The input module forwards every
// operation of its own here; DefaultInputHelper is the one the framework ships.
#include <string>
#include <string_view>

#include "engine/core/base/delegate.hpp"
#include "engine/core/math/vector3.hpp"
#include "engine/input/key_code.hpp"

namespace CorvidFramework::Core {

class InputDeviceBase;

// A button listener receives the button's name; an axis listener the new value.
using ButtonCallback = alder::Action<const std::string&>;
using AxisCallback = alder::Action<float>;

class IInputHelper {
 public:
  virtual ~IInputHelper() = default;

  virtual InputDeviceBase* Device() const = 0;
  virtual bool IsEnableInputDevice() const = 0;
  virtual void set_IsEnableInputDevice(bool value) = 0;
  virtual alder::Vector3 MousePosition() const = 0;
  virtual bool AnyKey() const = 0;
  virtual bool AnyKeyDown() const = 0;

  virtual bool IsExistVirtualAxis(std::string_view name) const = 0;
  virtual bool IsExistVirtualButton(std::string_view name) const = 0;
  virtual void RegisterVirtualAxis(std::string_view name) = 0;
  virtual void RegisterVirtualButton(std::string_view name) = 0;
  virtual void UnRegisterVirtualAxis(std::string_view name) = 0;
  virtual void UnRegisterVirtualButton(std::string_view name) = 0;
  virtual void SetVirtualMousePosition(const alder::Vector3& position) = 0;

  virtual void SetButtonStart(std::string_view name) = 0;
  virtual void SetButtonDown(std::string_view name) = 0;
  virtual void SetButtonUp(std::string_view name) = 0;
  virtual void SetAxisPositive(std::string_view name) = 0;
  virtual void SetAxisNegative(std::string_view name) = 0;
  virtual void SetAxisZero(std::string_view name) = 0;
  virtual void SetAxis(std::string_view name, float value) = 0;

  virtual void AddButtonStarted(std::string_view name, ButtonCallback callback) = 0;
  virtual void AddButtonPerformed(std::string_view name, ButtonCallback callback) = 0;
  virtual void AddButtonCanceled(std::string_view name, ButtonCallback callback) = 0;
  virtual void AddAxisValueChanged(std::string_view name, AxisCallback callback) = 0;
  virtual void RemoveButtonStarted(std::string_view name, const ButtonCallback& callback) = 0;
  virtual void RemoveButtonPerformed(std::string_view name, const ButtonCallback& callback) = 0;
  virtual void RemoveButtonCanceled(std::string_view name, const ButtonCallback& callback) = 0;
  virtual void RemoveAxisValueChanged(std::string_view name, const AxisCallback& callback) = 0;
  virtual void ClearAllAction() = 0;

  virtual bool GetButton(std::string_view name) = 0;
  virtual bool GetButtonDown(std::string_view name) = 0;
  virtual bool GetButtonUp(std::string_view name) = 0;
  virtual float GetAxis(std::string_view name, bool raw) = 0;

  virtual bool GetKey(alder::KeyCode keyCode) const = 0;
  virtual bool GetKeyDown(alder::KeyCode keyCode) const = 0;
  virtual bool GetKeyUp(alder::KeyCode keyCode) const = 0;
  virtual bool GetKey(alder::KeyCode keyCode1, alder::KeyCode keyCode2) const = 0;
  virtual bool GetKeyDown(alder::KeyCode keyCode1, alder::KeyCode keyCode2) const = 0;
  virtual bool GetKeyUp(alder::KeyCode keyCode1, alder::KeyCode keyCode2) const = 0;
  virtual bool GetKey(alder::KeyCode keyCode1, alder::KeyCode keyCode2,
                      alder::KeyCode keyCode3) const = 0;
  virtual bool GetKeyDown(alder::KeyCode keyCode1, alder::KeyCode keyCode2,
                          alder::KeyCode keyCode3) const = 0;
  virtual bool GetKeyUp(alder::KeyCode keyCode1, alder::KeyCode keyCode2,
                        alder::KeyCode keyCode3) const = 0;

  virtual void OnInit() = 0;
  virtual void OnUpdate() = 0;
  virtual void OnTerminate() = 0;
  virtual void OnPause() = 0;
  virtual void OnResume() = 0;
  virtual void LoadDevice(InputDeviceBase* device) = 0;
  virtual void ResetAll() = 0;
};

}  // namespace CorvidFramework::Core
