#pragma once
// The input module: owns one back-end (IInputHelper; the facade and the launcher hand it a new
// DefaultInputHelper) and forwards every operation to it, loads the mouse-and-keyboard device
// when it starts, runs the device once per frame and releases every virtual button and axis
// whenever the application gains or loses focus.
//
//   auto* input = FCorvid::Input();
//   input->AddButtonPerformed(InputButtonType::Space, ButtonCallback(this, &Player::Jump));
//   if (input->GetAxis(InputAxisType::Horizontal) > 0) ...
//
// The create parameter is a std::shared_ptr<IInputHelper> (or <DefaultInputHelper>); anything
// else logs "初始化Input模块参数有误！" and leaves the module without back-end, on which only
// ResetAll (doing nothing) may be called. The message module must exist first. Ticked once per
// frame. Main thread only.
#include <any>
#include <memory>
#include <string_view>
#include <vector>

#include "framework/Runtime/Input/Device/InputDeviceBase.hpp"
#include "framework/Runtime/Input/Helper/IInputHelper.hpp"
#include "framework/Runtime/Module/IModule.hpp"
#include "framework/Runtime/Module/ModuleSingleton.hpp"

namespace CorvidFramework::Core {

class InputManager final : public ModuleSingleton<InputManager>, public IModule {
 public:
  ~InputManager();

  // The running module, or null without a log (for the devices).
  static InputManager* InstanceIfCreated() noexcept { return _running; }

  bool IsEnableInputDevice() const { return _helper->IsEnableInputDevice(); }
  void set_IsEnableInputDevice(bool value) { _helper->set_IsEnableInputDevice(value); }
  alder::Vector3 MousePosition() const { return _helper->MousePosition(); }
  bool AnyKey() const { return _helper->AnyKey(); }
  bool AnyKeyDown() const { return _helper->AnyKeyDown(); }

  bool IsExistVirtualAxis(std::string_view name) const { return _helper->IsExistVirtualAxis(name); }
  bool IsExistVirtualButton(std::string_view name) const {
    return _helper->IsExistVirtualButton(name);
  }
  void RegisterVirtualAxis(std::string_view name) { _helper->RegisterVirtualAxis(name); }
  void RegisterVirtualButton(std::string_view name) { _helper->RegisterVirtualButton(name); }
  void UnRegisterVirtualAxis(std::string_view name) { _helper->UnRegisterVirtualAxis(name); }
  void UnRegisterVirtualButton(std::string_view name) { _helper->UnRegisterVirtualButton(name); }
  void SetVirtualMousePosition(float x, float y, float z) {
    _helper->SetVirtualMousePosition(alder::Vector3{x, y, z});
  }
  void SetVirtualMousePosition(const alder::Vector3& position) {
    _helper->SetVirtualMousePosition(position);
  }

  void SetButtonStart(std::string_view name) { _helper->SetButtonStart(name); }
  void SetButtonDown(std::string_view name) { _helper->SetButtonDown(name); }
  void SetButtonUp(std::string_view name) { _helper->SetButtonUp(name); }
  void SetAxisPositive(std::string_view name) { _helper->SetAxisPositive(name); }
  void SetAxisNegative(std::string_view name) { _helper->SetAxisNegative(name); }
  void SetAxisZero(std::string_view name) { _helper->SetAxisZero(name); }
  void SetAxis(std::string_view name, float value) { _helper->SetAxis(name, value); }

  void AddButtonStarted(std::string_view name, ButtonCallback callback) {
    _helper->AddButtonStarted(name, std::move(callback));
  }
  void AddButtonPerformed(std::string_view name, ButtonCallback callback) {
    _helper->AddButtonPerformed(name, std::move(callback));
  }
  void AddButtonCanceled(std::string_view name, ButtonCallback callback) {
    _helper->AddButtonCanceled(name, std::move(callback));
  }
  void AddAxisValueChanged(std::string_view name, AxisCallback callback) {
    _helper->AddAxisValueChanged(name, std::move(callback));
  }
  void RemoveButtonStarted(std::string_view name, const ButtonCallback& callback) {
    _helper->RemoveButtonStarted(name, callback);
  }
  void RemoveButtonPerformed(std::string_view name, const ButtonCallback& callback) {
    _helper->RemoveButtonPerformed(name, callback);
  }
  void RemoveButtonCanceled(std::string_view name, const ButtonCallback& callback) {
    _helper->RemoveButtonCanceled(name, callback);
  }
  void RemoveAxisValueChanged(std::string_view name, const AxisCallback& callback) {
    _helper->RemoveAxisValueChanged(name, callback);
  }
  void ClearAllAction() { _helper->ClearAllAction(); }

  bool GetButton(std::string_view name) { return _helper->GetButton(name); }
  bool GetButtonDown(std::string_view name) { return _helper->GetButtonDown(name); }
  bool GetButtonUp(std::string_view name) { return _helper->GetButtonUp(name); }
  float GetAxis(std::string_view name) { return _helper->GetAxis(name, false); }
  // The value's sign: -1, 0 or 1.
  float GetAxisRaw(std::string_view name) { return _helper->GetAxis(name, true); }

  bool GetKey(alder::KeyCode keyCode) const { return _helper->GetKey(keyCode); }
  bool GetKeyDown(alder::KeyCode keyCode) const { return _helper->GetKeyDown(keyCode); }
  bool GetKeyUp(alder::KeyCode keyCode) const { return _helper->GetKeyUp(keyCode); }
  bool GetKey(alder::KeyCode k1, alder::KeyCode k2) const { return _helper->GetKey(k1, k2); }
  bool GetKeyDown(alder::KeyCode k1, alder::KeyCode k2) const {
    return _helper->GetKeyDown(k1, k2);
  }
  bool GetKeyUp(alder::KeyCode k1, alder::KeyCode k2) const { return _helper->GetKeyUp(k1, k2); }
  bool GetKey(alder::KeyCode k1, alder::KeyCode k2, alder::KeyCode k3) const {
    return _helper->GetKey(k1, k2, k3);
  }
  bool GetKeyDown(alder::KeyCode k1, alder::KeyCode k2, alder::KeyCode k3) const {
    return _helper->GetKeyDown(k1, k2, k3);
  }
  bool GetKeyUp(alder::KeyCode k1, alder::KeyCode k2, alder::KeyCode k3) const {
    return _helper->GetKeyUp(k1, k2, k3);
  }

  // Releases everything, loads the device and starts it; the previous device is not shut down
  // (its names stay) and is kept until the module goes.
  void SwitchDevice(std::unique_ptr<InputDeviceBase> device);
  // Nothing without a back-end.
  void ResetAll();

  void OnInit(const std::any& createParam) override;
  void OnUpdate() override;
  void OnLateUpdate() override {}
  void OnFixedUpdate() override {}
  void OnTermination() override;

 private:
  std::shared_ptr<IInputHelper> _helper;
  std::vector<std::unique_ptr<InputDeviceBase>> _devices;
  static inline InputManager* _running = nullptr;
};

}  // namespace CorvidFramework::Core
