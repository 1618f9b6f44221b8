#pragma once
// Base of the input devices: a device reads the platform's raw input once per frame and turns
// it into presses, releases and values of the named virtual buttons and axes. The helpers below
// reach the input module's single instance (nothing happens while there is none).
#include <string_view>

#include "engine/core/math/vector3.hpp"

namespace CorvidFramework::Core {

class InputDeviceBase {
 public:
  virtual ~InputDeviceBase() = default;
  virtual void OnStartUp() = 0;
  virtual void OnRun() = 0;
  virtual void OnShutdown() = 0;

 protected:
  static bool IsExistVirtualAxis(std::string_view name);
  static bool IsExistVirtualButton(std::string_view name);
  static void RegisterVirtualAxis(std::string_view name);
  static void RegisterVirtualButton(std::string_view name);
  static void UnRegisterVirtualAxis(std::string_view name);
  static void UnRegisterVirtualButton(std::string_view name);
  static void SetVirtualMousePosition(float x, float y, float z);
  static void SetVirtualMousePosition(const alder::Vector3& position);
  static void SetButtonStart(std::string_view name);
  static void SetButtonDown(std::string_view name);
  static void SetButtonUp(std::string_view name);
  static void SetAxisPositive(std::string_view name);
  static void SetAxisNegative(std::string_view name);
  static void SetAxisZero(std::string_view name);
  static void SetAxis(std::string_view name, float value);

  // Both devices register and unregister the same ten names, in this order.
  static void RegisterDeviceNames();
  static void UnRegisterDeviceNames();
  // What the UI event system says of the pointer (false without one).
  static bool IsPointerOverUI();
};

}  // namespace CorvidFramework::Core
