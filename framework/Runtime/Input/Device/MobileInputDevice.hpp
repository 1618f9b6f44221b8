#pragma once
// The touch device, loaded only by an explicit device switch. One finger landing presses
// "MouseLeft", two or three landing in one frame press "MouseRight" or "MouseMiddle" for that
// frame; "MouseLeft" is released once no finger is left on the screen, however the last ones
// went (lifted together, or cancelled).
#include "framework/Runtime/Input/Device/InputDeviceBase.hpp"

namespace CorvidFramework::Core {

class MobileInputDevice : public InputDeviceBase {
 public:
  void OnStartUp() override { RegisterDeviceNames(); }
  void OnRun() override;
  void OnShutdown() override { UnRegisterDeviceNames(); }
};

}  // namespace CorvidFramework::Core
