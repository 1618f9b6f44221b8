#pragma once
// The static facade: one property per framework module. Reading a property creates its module
// through the module center when the facade holds none; a launcher hands its modules in through
// the setters, which accept a module only while none is held. A module destroyed through the
// module center is held no longer: the next read creates it anew (or finds the one made since).
namespace CorvidFramework::Core {
class MessageManager;
class TimerManager;
class ProcedureManager;
class NetworkManager;
class FSMManager;
class CorvidLogWriter;
class AssetManager;
class CorvidDataManager;
class DownloadManager;
class HotUpdateManager;
class SDKManager;
class SceneObjectPool;
class InputManager;
class StorageManager;
class AudioManager;
class Tween;
class Localization;
}  // namespace CorvidFramework::Core

namespace CorvidFramework {

class FCorvid {
 public:
  FCorvid() = delete;

  static Core::MessageManager* Message();
  static void set_Message(Core::MessageManager* module);
  // Created with a new DefaultInputHelper as its back-end.
  static Core::InputManager* Input();
  static void set_Input(Core::InputManager* module);
  static Core::StorageManager* Storage();
  static void set_Storage(Core::StorageManager* module);
  static Core::TimerManager* Timer();
  static void set_Timer(Core::TimerManager* module);
  static Core::ProcedureManager* Procedure();
  static void set_Procedure(Core::ProcedureManager* module);
  static Core::NetworkManager* Network();
  static void set_Network(Core::NetworkManager* module);
  static Core::FSMManager* FSM();
  static void set_FSM(Core::FSMManager* module);
  // Creating or accepting the pool module also creates its settings module CorvidPoolGlobal.
  static Core::SceneObjectPool* SceneObjectPool();
  static void set_SceneObjectPool(Core::SceneObjectPool* module);
  static Core::AssetManager* Asset();
  static void set_Asset(Core::AssetManager* module);
  static Core::CorvidDataManager* Config();
  static void set_Config(Core::CorvidDataManager* module);
  static Core::AudioManager* Audio();
  static void set_Audio(Core::AudioManager* module);
  static Core::Tween* Tween();
  static void set_Tween(Core::Tween* module);
  static Core::Localization* Local();
  static void set_Local(Core::Localization* module);
  static Core::SDKManager* SDK();
  static void set_SDK(Core::SDKManager* module);
  static Core::DownloadManager* Download();
  static void set_Download(Core::DownloadManager* module);
  static Core::CorvidLogWriter* LogWriter();
  static void set_LogWriter(Core::CorvidLogWriter* module);
  static Core::HotUpdateManager* HotUpdate();
  static void set_HotUpdate(Core::HotUpdateManager* module);

  // Test support: forgets every stored module (the module center's test reset has freed them).
  static void ResetForTests();
};

}  // namespace CorvidFramework
