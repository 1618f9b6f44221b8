/*
 * Runs the module's life cycle: start-up unpacks the back-end from the create parameter, gives it
 * a device and subscribes to both focus messages; termination drops those subscriptions before it
 * ends the back-end. The back-end gets raw pointers to devices that `_devices` owns. `_running` is
 * shared by all instances and points at the one that last started with a back-end, until that one
 * ends.
 */
#include "framework/Runtime/Input/InputManager.hpp"

#include <utility>

#include "engine/core/reflection/reflect.hpp"
#include "framework/Runtime/Event/MessageEvent.hpp"
#include "framework/Runtime/Event/MessageManager.hpp"
#include "framework/Runtime/Input/Device/StandardInputDevice.hpp"
#include "framework/Runtime/Input/Helper/DefaultInputHelper.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"
#include "framework/Runtime/Module/UpdateRefreshAttribute.hpp"

ALDER_TYPE(CorvidFramework::Core::InputManager, void, "CorvidFramework.Core.InputManager",
           traits(CorvidFramework::Core::UpdateRefreshAttribute),
           interfaces(CorvidFramework::Core::IModule));

namespace CorvidFramework::Core {

namespace {
// any_cast matches the exact stored type and never converts to a base, so a
// shared_ptr<DefaultInputHelper> needs its own branch. The pointer form yields null on a mismatch
// instead of throwing.
std::shared_ptr<IInputHelper> HelperOf(const std::any& createParam) {
  if (const auto* helper = std::any_cast<std::shared_ptr<IInputHelper>>(&createParam))
    return *helper;
  if (const auto* helper = std::any_cast<std::shared_ptr<DefaultInputHelper>>(&createParam))
    return *helper;
  return nullptr;
}
}  // namespace

InputManager::~InputManager() {
  // Compared first, so that an instance whose OnInit failed does not clear the pointer of another
  // one that is running.
  if (_running == this) _running = nullptr;
}

void InputManager::OnInit(const std::any& createParam) {
  std::shared_ptr<IInputHelper> helper = HelperOf(createParam);
  if (!helper) {
    LogCorvid::LogError("初始化Input模块参数有误！");
    return;
  }
  _helper = std::move(helper);
  // Set before the device is loaded and started, so InstanceIfCreated already answers during those
  // calls.
  _running = this;
  _devices.push_back(std::make_unique<StandardInputDevice>());
  _helper->LoadDevice(_devices.back().get());
  _helper->OnInit();
  if (MessageManager* bus = MessageManager::Instance()) {
    bus->AddEventListener(MessageEvent::ApplicationFocus,
                          MessageCallback(this, &InputManager::ResetAll), this);
    bus->AddEventListener(MessageEvent::NotApplicationFocus,
                          MessageCallback(this, &InputManager::ResetAll), this);
  }
}

void InputManager::SwitchDevice(std::unique_ptr<InputDeviceBase> device) {
  if (!_helper || !device) return;
  // Comes before the new device is loaded, so a button held during the switch does not stay down.
  _helper->ResetAll();
  _devices.push_back(std::move(device));
  _helper->LoadDevice(_devices.back().get());
  _helper->OnInit();
}

void InputManager::ResetAll() {
  if (_helper) _helper->ResetAll();
}

void InputManager::OnUpdate() {
  if (_helper) _helper->OnUpdate();
}

void InputManager::OnTermination() {
  if (_helper) {
    if (MessageManager* bus = MessageManager::Instance()) {
      bus->RemoveEventListener(MessageEvent::ApplicationFocus,
                               MessageCallback(this, &InputManager::ResetAll), this);
      bus->RemoveEventListener(MessageEvent::NotApplicationFocus,
                               MessageCallback(this, &InputManager::ResetAll), this);
    }
    _helper->OnTerminate();
  }
  if (_running == this) _running = nullptr;
  Destroy();
}

}  // namespace CorvidFramework::Core
