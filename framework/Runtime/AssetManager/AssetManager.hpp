#pragma once
// The asset module: the one door through which the game gets assets by name. A name is
// resolved through the bundle map and the resource map into an AssetInfo (in a bundle, or in
// the engine's built-in resource store, and where); loading, lookups, unloading and progress
// are then the bundle module's or the resources module's. Every call resolves the name again;
// the module keeps no requests of its own. Never ticked.
//
//   auto* assets = ModuleCenter::CreateModule<AssetManager>();      // also creates both back-ends
//   auto* icon = assets->Load<alder::Texture2D>("UI/Icon");
//   assets->LoadAsync<alder::AudioClip>("Sfx/Click", [](alder::AudioClip* clip) { ... });
//   co_yield assets->LoadAsyncCoroutine<alder::TextAsset>("Story/Intro");
//   auto* intro = assets->GetAssetObject<alder::TextAsset>("Story/Intro");   // the routine's
//   result
//
// Access modes: UNKNOWN (the default) tries the local bundles, then the resource store;
// RESOURCE and ASSET_BUNDLE one of them only; REMOTE_ASSET_BUNDLE the bundles below the remote
// address, then the resource store. ForceRemoteAssetBundle turns every lookup into
// REMOTE_ASSET_BUNDLE.
//
// Typed forms give null when the asset is not a T, forms with a type value null when it is not
// of that type; without a type any object passes. Every completion callback runs exactly once,
// with null where no asset could be had. An info is legal only when it can be acted on: a
// bundle info needs a bundle path and at least one asset path, a resource info its path.
//
// At start the module reads the bundle map and the resource map (AssetMap/AssetMapFiles.hpp:
// a persisted bundle map wins over the built-in one; unreadable maps are logged, never thrown).
// Main thread only.
#include <any>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/base/delegate.hpp"
#include "engine/core/object/object.hpp"
#include "engine/core/reflection/type_registry.hpp"
#include "engine/core/routine/routine.hpp"
#include "framework/Runtime/AssetManager/AssetInfo.hpp"
#include "framework/Runtime/Module/IModule.hpp"
#include "framework/Runtime/Module/ModuleSingleton.hpp"

namespace alder {
class AssetBundle;
}

namespace CorvidFramework::Core {

class AssetBundleManager;
class AssetBundleLoader;
class ResourcesManager;

class AssetManager final : public ModuleSingleton<AssetManager>, public IModule {
 public:
  // Flags; the first set bit of RESOURCE, ASSET_BUNDLE, UNKNOWN, REMOTE_ASSET_BUNDLE decides.
  enum class AssetAccessMode : std::int32_t {
    NONE = 1,
    UNKNOWN = 2,
    RESOURCE = 4,
    ASSET_BUNDLE = 8,
    REMOTE_ASSET_BUNDLE = 16,
  };
  using AssetTypeEnum = Core::AssetTypeEnum;
  using AssetInfo = Core::AssetInfo;
  template <class T>
  using OnAssetObject = alder::Action<T*>;
  using OnUnloadFinished = alder::Action<>;

  // Every lookup goes to the remote bundles, and the remote folder replaces the packaged one
  // in the bundle module's folder choices. Nothing in the framework sets it.
  static inline bool ForceRemoteAssetBundle = false;
  // ForceRemoteAssetBundle back to false.
  static void ResetForTests() { ForceRemoteAssetBundle = false; }

  AssetManager() = default;

  // Only silences the "not found" lines of RESOURCE and ASSET_BUNDLE lookups.
  bool IsEditorMode() const { return _isEditorMode; }
  void set_IsEditorMode(bool value) { _isEditorMode = value; }

  AssetInfo GetAssetInfo(std::string_view assetName,
                         AssetAccessMode accessMode = AssetAccessMode::UNKNOWN);
  AssetInfo GetAssetInfoFromResource(std::string_view assetName, bool showTip = false);
  // The folder: the remote one when `remote` (or ForceRemoteAssetBundle), else the bundle
  // module's choice for the entry (hot update, sub-package or packaged).
  AssetInfo GetAssetInfoFromAssetBundle(std::string_view assetName, bool remote = false,
                                        bool showTip = false);
  static bool IsLegal(const AssetInfo& assetInfo);

  // Blocking.
  template <class T>
  T* Load(std::string_view assetName, AssetAccessMode mode = AssetAccessMode::UNKNOWN) {
    return dynamic_cast<T*>(Load(assetName, &alder::TypeRegistry::Get<T>(), mode));
  }
  alder::Object* Load(std::string_view assetName, const alder::TypeInfo* assetType,
                      AssetAccessMode mode = AssetAccessMode::UNKNOWN);
  alder::Object* Load(std::string_view assetName, AssetAccessMode mode = AssetAccessMode::UNKNOWN);

  // Within the call when the asset is at hand (or the name is not legal), else later.
  template <class T>
  void LoadAsync(std::string_view assetName, OnAssetObject<T> callback,
                 AssetAccessMode mode = AssetAccessMode::UNKNOWN) {
    StartLoadAsync(assetName, &alder::TypeRegistry::Get<T>(),
                   OnAssetObject<alder::Object>([callback](alder::Object* obj) {
                     if (callback) callback(dynamic_cast<T*>(obj));
                   }),
                   mode, true);
  }
  void LoadAsync(std::string_view assetName, const alder::TypeInfo* assetType,
                 OnAssetObject<alder::Object> callback,
                 AssetAccessMode mode = AssetAccessMode::UNKNOWN);
  void LoadAsync(std::string_view assetName, OnAssetObject<alder::Object> callback,
                 AssetAccessMode mode = AssetAccessMode::UNKNOWN);

  // For the task host. Ends once the asset is loaded (one frame after it has been stored);
  // take it with GetAssetObject. A name that is not legal ends at once.
  template <class T>
  alder::Routine LoadAsyncCoroutine(std::string assetName,
                                    AssetAccessMode mode = AssetAccessMode::UNKNOWN) {
    return LoadAsyncCoroutine(std::move(assetName), &alder::TypeRegistry::Get<T>(), mode);
  }
  alder::Routine LoadAsyncCoroutine(std::string assetName,
                                    const alder::TypeInfo* assetType = nullptr,
                                    AssetAccessMode mode = AssetAccessMode::UNKNOWN);

  // An asset already loaded; loads nothing. A bundle asset that cannot be had logs
  // "获取不到资产AssetObject".
  template <class T>
  T* GetAssetObject(std::string_view assetName, AssetAccessMode mode = AssetAccessMode::UNKNOWN) {
    return dynamic_cast<T*>(GetAssetObject(assetName, &alder::TypeRegistry::Get<T>(), mode));
  }
  alder::Object* GetAssetObject(std::string_view assetName, const alder::TypeInfo* assetType,
                                AssetAccessMode mode = AssetAccessMode::UNKNOWN);
  alder::Object* GetAssetObject(std::string_view assetName,
                                AssetAccessMode mode = AssetAccessMode::UNKNOWN);

  // Folder entries (their AssetPath lists asset names of the bundle map). Members that are
  // empty or resolve to no bundle are skipped. The resource store has no folders: a folder
  // name that resolves there logs "Resources不支持加载文件夹功能" (asset line) and loads nothing;
  // LoadDirAsync still calls its callback, once, in every case.
  void LoadDir(std::string_view assetName, AssetAccessMode mode = AssetAccessMode::UNKNOWN);
  void LoadDirAsync(std::string_view assetName, alder::Action<> callback,
                    AssetAccessMode mode = AssetAccessMode::UNKNOWN);
  alder::Routine LoadDirAsyncCoroutine(std::string assetName,
                                       AssetAccessMode mode = AssetAccessMode::UNKNOWN);

  // The local and the remote bundle of the name, and its resource (only with the flag).
  void Unload(std::string_view assetName, bool unloadAllLoadedObjects = false);
  // The local and the remote bundle only; `callback` runs once, after both have unloaded (at
  // once when the name has no bundle).
  void UnloadAsync(std::string_view assetName, bool unloadAllLoadedObjects = false,
                   OnUnloadFinished callback = nullptr);

  // The smallest known progress of the name's bundles and resource; 0 when nothing is loading.
  float GetLoadProgress(std::string_view assetName);
  float GetLoadProgress();

  void OnInit(const std::any& createParam) override;
  void OnUpdate() override {}
  void OnLateUpdate() override {}
  void OnFixedUpdate() override {}
  void OnTermination() override;

 private:
  // `checkGroup`: the typed form's readiness test (the whole group loaded), else content only.
  void StartLoadAsync(std::string_view assetName, const alder::TypeInfo* assetType,
                      OnAssetObject<alder::Object> callback, AssetAccessMode mode, bool checkGroup);
  // The loader holds content and every member of its group has finished loading.
  bool IsBundleReady(const AssetInfo& info) const;
  bool HasContent(const AssetInfo& info) const;
  // The asset of a loaded bundle, expanding the loader synchronously once when it is missing.
  alder::Object* TakeBundleAsset(const AssetInfo& info, const alder::TypeInfo* assetType) const;
  static bool IsBundleInfo(const AssetInfo& info);
  void ReadAssetMaps();

  AssetBundleManager* _assetBundleManager = nullptr;
  ResourcesManager* _resourcesManager = nullptr;
  bool _isEditorMode = false;
};

}  // namespace CorvidFramework::Core
