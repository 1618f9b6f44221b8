/*
 * Creates the framework's modules in a fixed order at start-up and then drives them from the
 * engine's ticks. Start registers the component with ModuleCenter and passes each created module
 * to its FCorvid setter. Update, LateUpdate and FixedUpdate ask IsBoundHost first and then call
 * the matching ModuleCenter function, so the host recorded there decides which launcher drives the
 * modules. A new module belongs in Start, after the modules its initialisation uses.
 */
#include "framework/Launcher/GameLauncher.hpp"

#include "engine/core/reflection/reflect.hpp"
#include "framework/ConfigData/CorvidDataManager.hpp"
#include "framework/Launcher/FCorvid.hpp"
#include "framework/Runtime/AssetManager/AssetManager.hpp"
#include "framework/Runtime/Audio/AudioManager.hpp"
#include "framework/Runtime/Download/DownloadManager.hpp"
#include "framework/Runtime/Event/MessageManager.hpp"
#include "framework/Runtime/FSM/FSMManager.hpp"
#include "framework/Runtime/HotUpdateManager/HotUpdateManager.hpp"
#include "framework/Runtime/Input/Helper/DefaultInputHelper.hpp"
#include "framework/Runtime/Input/InputManager.hpp"
#include "framework/Runtime/Localization/Core/Localization.hpp"
#include "framework/Runtime/Log/CorvidLogWriter.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"
#include "framework/Runtime/Network/NetworkManager.hpp"
#include "framework/Runtime/Procedure/ProcedureManager.hpp"
#include "framework/Runtime/SDKManager/SDKManager.hpp"
#include "framework/Runtime/SceneObjectPool/SceneObjectPool.hpp"
#include "framework/Runtime/Storage/StorageManager.hpp"
#include "framework/Runtime/Timer/TimerManager.hpp"
#include "framework/Runtime/Tween/Tween.hpp"

namespace CorvidFramework {

using Core::ModuleCenter;

// Each module is handed to its FCorvid setter before the next one is created, so reordering these
// lines changes both the creation order and the order in which the setters run.
void GameLauncher::Start() {
  ModuleCenter::Initialize(this);
  // The launch order: a module's initialisation may use the modules created before it. The
  // hot-update module comes first: it reads the version record the asset modules consult.
  FCorvid::set_HotUpdate(ModuleCenter::CreateModule<Core::HotUpdateManager>(0));
  FCorvid::set_Message(ModuleCenter::CreateModule<Core::MessageManager>(0));
  // std::any remembers the exact type it was given. The helper is therefore converted to a
  // shared_ptr of the interface first: a shared_ptr<DefaultInputHelper> stored here would not be
  // found by a cast to shared_ptr<IInputHelper>.
  FCorvid::set_Input(ModuleCenter::CreateModule<Core::InputManager>(
      std::any(std::shared_ptr<Core::IInputHelper>(std::make_shared<Core::DefaultInputHelper>())),
      0));
  FCorvid::set_Storage(ModuleCenter::CreateModule<Core::StorageManager>(0));
  FCorvid::set_Timer(ModuleCenter::CreateModule<Core::TimerManager>(0));
  FCorvid::set_Procedure(ModuleCenter::CreateModule<Core::ProcedureManager>(0));
  FCorvid::set_Network(ModuleCenter::CreateModule<Core::NetworkManager>(0));
  FCorvid::set_FSM(ModuleCenter::CreateModule<Core::FSMManager>(0));
  FCorvid::set_SceneObjectPool(ModuleCenter::CreateModule<Core::SceneObjectPool>(0));
  FCorvid::set_Asset(ModuleCenter::CreateModule<Core::AssetManager>(0));
  FCorvid::set_Config(ModuleCenter::CreateModule<Core::CorvidDataManager>(0));
  FCorvid::set_Audio(ModuleCenter::CreateModule<Core::AudioManager>(0));
  FCorvid::set_Tween(ModuleCenter::CreateModule<Core::Tween>(0));
  // After the config module: it loads the localized strings through it.
  FCorvid::set_Local(ModuleCenter::CreateModule<Core::Localization>(0));
  FCorvid::set_SDK(ModuleCenter::CreateModule<Core::SDKManager>(0));
  FCorvid::set_Download(ModuleCenter::CreateModule<Core::DownloadManager>(0));
  FCorvid::set_LogWriter(ModuleCenter::CreateModule<Core::CorvidLogWriter>(0));
}

// A second launcher (its scene loaded again) must not tick the modules a second time.
bool GameLauncher::IsBoundHost() const { return ModuleCenter::GetBehaviourIfBound() == this; }

// A launcher that is not the bound host drops the tick silently. With two launchers alive and one
// of them bound, the modules still get one Update per frame.
void GameLauncher::Update() {
  if (IsBoundHost()) ModuleCenter::Update();
}

void GameLauncher::LateUpdate() {
  if (IsBoundHost()) ModuleCenter::LateUpdate();
}

void GameLauncher::FixedUpdate() {
  if (IsBoundHost()) ModuleCenter::FixedUpdate();
}

}  // namespace CorvidFramework

ALDER_TYPE(CorvidFramework::GameLauncher, alder::ActorBehaviour, "CorvidFramework.GameLauncher");
