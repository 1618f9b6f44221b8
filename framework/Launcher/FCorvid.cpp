/*
 * Gives static access to the framework modules by keeping one slot for each and forwarding every
 * getter and setter to it. The slots live together in one function-local object, except the
 * download module's, which is reached through DownloadModuleSlot. Most properties are a plain Get
 * and Set; input supplies a helper for creation, and the scene object pool brings a second module
 * with it. The test reset empties both places, so a new slot kept outside the common object needs
 * its own line there.
 */
#include "framework/Launcher/FCorvid.hpp"

#include "engine/core/base/test_reset.hpp"
#include "framework/ConfigData/CorvidDataManager.hpp"
#include "framework/Runtime/AssetManager/AssetManager.hpp"
#include "framework/Runtime/Audio/AudioManager.hpp"
#include "framework/Runtime/Download/DownloadManager.hpp"
#include "framework/Runtime/Download/DownloadModuleSlot.hpp"
#include "framework/Runtime/Event/MessageManager.hpp"
#include "framework/Runtime/FSM/FSMManager.hpp"
#include "framework/Runtime/HotUpdateManager/HotUpdateManager.hpp"
#include "framework/Runtime/Input/Helper/DefaultInputHelper.hpp"
#include "framework/Runtime/Input/InputManager.hpp"
#include "framework/Runtime/Localization/Core/Localization.hpp"
#include "framework/Runtime/Log/CorvidLogWriter.hpp"
#include "framework/Runtime/Module/FacadeSlot.hpp"
#include "framework/Runtime/Network/NetworkManager.hpp"
#include "framework/Runtime/Procedure/ProcedureManager.hpp"
#include "framework/Runtime/SDKManager/SDKManager.hpp"
#include "framework/Runtime/SceneObjectPool/Components/CorvidPoolGlobal.hpp"
#include "framework/Runtime/SceneObjectPool/SceneObjectPool.hpp"
#include "framework/Runtime/Storage/StorageManager.hpp"
#include "framework/Runtime/Timer/TimerManager.hpp"
#include "framework/Runtime/Tween/Tween.hpp"

namespace CorvidFramework {

namespace {
// One slot per property; a module that arrives later is one slot, one getter and one setter.
// The download module's slot is the download layer's own (DownloadModuleSlot.hpp).
struct Slots {
  detail::ActorModuleSlot<Core::MessageManager> message;
  detail::PlainModuleSlot<Core::InputManager> input;
  detail::PlainModuleSlot<Core::StorageManager> storage;
  detail::PlainModuleSlot<Core::TimerManager> timer;
  detail::PlainModuleSlot<Core::ProcedureManager> procedure;
  detail::PlainModuleSlot<Core::NetworkManager> network;
  detail::PlainModuleSlot<Core::FSMManager> fsm;
  detail::PlainModuleSlot<Core::SceneObjectPool> sceneObjectPool;
  detail::PlainModuleSlot<Core::AssetManager> asset;
  detail::PlainModuleSlot<Core::CorvidDataManager> config;
  detail::ActorModuleSlot<Core::AudioManager> audio;
  detail::PlainModuleSlot<Core::Tween> tween;
  detail::PlainModuleSlot<Core::Localization> local;
  detail::ActorModuleSlot<Core::SDKManager> sdk;
  detail::PlainModuleSlot<Core::CorvidLogWriter> logWriter;
  detail::PlainModuleSlot<Core::HotUpdateManager> hotUpdate;
};
// Built on first use, so a property read during another source's static initialization still finds
// constructed slots.
Slots& S() {
  static Slots slots;
  return slots;
}
}  // namespace

Core::MessageManager* FCorvid::Message() { return S().message.Get(); }
void FCorvid::set_Message(Core::MessageManager* module) { S().message.Set(module); }
Core::InputManager* FCorvid::Input() {
  // The factory is passed along rather than a finished helper, leaving it to the slot when to make
  // one. The pointer is converted to shared_ptr<IInputHelper> before it goes into the std::any,
  // because any_cast matches the stored type exactly: a stored shared_ptr<DefaultInputHelper>
  // would not be found under the interface type.
  return S().input.GetMaking([] {
    return std::any(
        std::shared_ptr<Core::IInputHelper>(std::make_shared<Core::DefaultInputHelper>()));
  });
}
void FCorvid::set_Input(Core::InputManager* module) { S().input.Set(module); }
Core::StorageManager* FCorvid::Storage() { return S().storage.Get(); }
// The result of Set is dropped here and in the other simple setters, so a caller is not told
// whether its module was accepted; reading the property back shows which one is held.
void FCorvid::set_Storage(Core::StorageManager* module) { S().storage.Set(module); }
Core::TimerManager* FCorvid::Timer() { return S().timer.Get(); }
void FCorvid::set_Timer(Core::TimerManager* module) { S().timer.Set(module); }
Core::ProcedureManager* FCorvid::Procedure() { return S().procedure.Get(); }
void FCorvid::set_Procedure(Core::ProcedureManager* module) { S().procedure.Set(module); }
Core::NetworkManager* FCorvid::Network() { return S().network.Get(); }
void FCorvid::set_Network(Core::NetworkManager* module) { S().network.Set(module); }
Core::FSMManager* FCorvid::FSM() { return S().fsm.Get(); }
void FCorvid::set_FSM(Core::FSMManager* module) { S().fsm.Set(module); }
Core::SceneObjectPool* FCorvid::SceneObjectPool() {
  auto& slot = S().sceneObjectPool;
  // Held has to be asked before Get, since Get may itself create the module and fill the slot. A
  // pool already held returns here, so repeated reads do not ask for the settings module again.
  if (slot.Held()) return slot.Get();
  Core::SceneObjectPool* module = slot.Get();
  // Comes after the pool has been obtained, and the pointer saved above is returned, so the slot
  // is not read a second time.
  Core::ModuleCenter::CreateModule<Core::CorvidPoolGlobal>(0);
  return module;
}
void FCorvid::set_SceneObjectPool(Core::SceneObjectPool* module) {
  // The settings module is created only when Set reports that the pool was accepted; a refused
  // pool changes nothing. This keeps the setter in step with the getter, which creates the same
  // module when it first fills the slot.
  if (S().sceneObjectPool.Set(module)) Core::ModuleCenter::CreateModule<Core::CorvidPoolGlobal>(0);
}
Core::AssetManager* FCorvid::Asset() { return S().asset.Get(); }
void FCorvid::set_Asset(Core::AssetManager* module) { S().asset.Set(module); }
Core::CorvidDataManager* FCorvid::Config() { return S().config.Get(); }
void FCorvid::set_Config(Core::CorvidDataManager* module) { S().config.Set(module); }
Core::AudioManager* FCorvid::Audio() { return S().audio.Get(); }
void FCorvid::set_Audio(Core::AudioManager* module) { S().audio.Set(module); }
Core::Tween* FCorvid::Tween() { return S().tween.Get(); }
void FCorvid::set_Tween(Core::Tween* module) { S().tween.Set(module); }
Core::Localization* FCorvid::Local() { return S().local.Get(); }
void FCorvid::set_Local(Core::Localization* module) { S().local.Set(module); }
Core::SDKManager* FCorvid::SDK() { return S().sdk.Get(); }
void FCorvid::set_SDK(Core::SDKManager* module) { S().sdk.Set(module); }
// The slot belongs to the download layer, so this property shares its state with whatever else
// uses DownloadModuleSlot.
Core::DownloadManager* FCorvid::Download() { return Core::DownloadModuleSlot().Get(); }
void FCorvid::set_Download(Core::DownloadManager* module) {
  Core::DownloadModuleSlot().Set(module);
}
Core::CorvidLogWriter* FCorvid::LogWriter() { return S().logWriter.Get(); }
void FCorvid::set_LogWriter(Core::CorvidLogWriter* module) { S().logWriter.Set(module); }
Core::HotUpdateManager* FCorvid::HotUpdate() { return S().hotUpdate.Get(); }
void FCorvid::set_HotUpdate(Core::HotUpdateManager* module) { S().hotUpdate.Set(module); }

void FCorvid::ResetForTests() {
  // Assigning a fresh Slots replaces every slot in the struct at once, so a member added to it is
  // reset without a change here.
  S() = Slots{};
  // The download slot is not part of Slots and would keep its old module without this call.
  Core::DownloadModuleSlot().Forget();
}
// Hooks the reset into the engine's test reset, at the kRecords stage of its order.
ALDER_REGISTER_RESET(alder::reset_order::kRecords, &FCorvid::ResetForTests);

}  // namespace CorvidFramework
