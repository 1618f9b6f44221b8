#pragma once
// The bundle module: loads asset bundles together with everything they depend on, keeps one
// loader per bundle file for the rest of the run, expands loaded bundles into their assets,
// unloads them and reports progress. The asset module calls it with an AssetInfo.
//
//   auto* bundles = AssetBundleManager::Instance();
//   bundles->LoadAsync(name, info, AssetBundleLoader::OnLoadFinished([](alder::AssetBundle* b) {
//   ... })); alder::Object* icon = bundles->GetAssetObject(*info.AssetBundlePath,
//   "assets/ui/icon.png");
//
// The bundle group of a requested bundle is the bundle with all its dependencies (from the
// packaged build manifest, read blocking at start-up; without it bundles load alone). A group
// counts as loaded only when every member loaded with content. Unloading a requested bundle
// keeps the dependencies that another loaded requested bundle still uses. Every completion
// callback runs exactly once; a load that cannot start reports null.
// Ticked every frame (OnUpdate polls the loaders). Main thread only.
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/assets/hash128.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/reflection/type_registry.hpp"
#include "engine/core/routine/routine.hpp"
#include "framework/Runtime/AssetManager/AssetBundleManager/AssetBundleLoader.hpp"
#include "framework/Runtime/AssetManager/AssetInfo.hpp"
#include "framework/Runtime/Module/IModule.hpp"
#include "framework/Runtime/Module/ModuleSingleton.hpp"

namespace alder {
class AssetBundle;
class AssetBundleManifest;
class Object;
class TypeInfo;
}  // namespace alder

namespace CorvidFramework::Core {

class AssetBundleManager final : public ModuleSingleton<AssetBundleManager>, public IModule {
 public:
  AssetBundleManager();
  ~AssetBundleManager() override;

  // Blocking: dependencies first, then info.AssetBundlePath, which is also expanded. The
  // bundle, or null unless its whole group loaded. `assetName` is not used.
  alder::AssetBundle* Load(std::string_view assetName, const AssetInfo& info);
  // `loadCallback` runs exactly once with the bundle (null on failure), within the call when
  // the group is already loaded and expanded.
  void LoadAsync(std::string_view assetName, const AssetInfo& info,
                 AssetBundleLoader::OnLoadFinished loadCallback = nullptr);
  // One group member after the other; ends when the requested bundle is expanded.
  alder::Routine LoadAsyncCoroutine(std::string assetName, AssetInfo info);

  void Unload(std::string_view assetBundlePath, bool unloadAllLoadedObjects = false);
  void Unload(AssetBundleLoader* loader, bool unloadAllLoadedObjects = false);
  void Unload(alder::AssetBundle* ab, bool unloadAllLoadedObjects = false);
  // `callback` runs once per unloaded path, also for a path without loaders.
  void UnloadAsync(std::string_view assetBundlePath, bool unloadAllLoadedObjects = false,
                   AssetBundleLoader::OnUnloadFinished callback = nullptr);
  void UnloadAsync(AssetBundleLoader* loader, bool unloadAllLoadedObjects = false,
                   AssetBundleLoader::OnUnloadFinished callback = nullptr);
  void UnloadAsync(alder::AssetBundle* ab, bool unloadAllLoadedObjects = false,
                   AssetBundleLoader::OnUnloadFinished callback = nullptr);

  AssetBundleLoader* GetAssetBundleLoader(std::string_view assetBundlePath) const;
  // The content, only while the path's whole group has finished loading.
  alder::AssetBundle* GetAssetBundle(std::string_view assetBundlePath) const;
  // An expanded asset of a loaded and expanded bundle; null otherwise or when not of the type.
  template <class T>
  T* GetAssetObject(std::string_view assetBundlePath, std::string_view assetPath) const {
    return static_cast<T*>(
        GetAssetObject(assetBundlePath, assetPath, &alder::TypeRegistry::Get<T>()));
  }
  alder::Object* GetAssetObject(std::string_view assetBundlePath, std::string_view assetPath,
                                const alder::TypeInfo* assetType = nullptr) const;

  // Every direct and indirect dependency, in the manifest's order; empty without a manifest.
  std::vector<std::string> GetDependenciedAssetBundles(std::string_view abName) const;
  // All zero without a manifest.
  alder::Hash128 GetAssetBundleHash(std::string_view abName) const;
  // Folder choices: by the files present (dependencies), by the bundle-map entry (the
  // requested bundle), and the remote folder (none without a remote address).
  std::string GetAssetBundlePathWithoutAbByAbName(std::string_view abName) const;
  std::string GetAssetBundlePathWithoutAb(std::string_view assetName) const;
  std::optional<std::string> GetRemoteAssetBundleCompletePath() const;
  // The bundle group of the path, in the map's order.
  std::vector<AssetBundleLoader*> GetRelatedLoaders(std::string_view assetBundlePath) const;

  // -1 without loaders (in the map, or in the path's group).
  float GetLoadProgress() const;
  float GetExpandProgress() const;
  float GetUnloadProgress() const;
  float GetLoadProgress(std::string_view assetBundlePath) const;
  float GetExpandProgress(std::string_view assetBundlePath) const;
  float GetUnloadProgress(std::string_view assetBundlePath) const;
  bool IsLoadFinished() const;
  bool IsExpandFinished() const;
  bool IsUnloadFinished() const;
  bool IsLoadFinished(std::string_view assetBundlePath) const;
  bool IsExpandFinished(std::string_view assetBundlePath) const;
  bool IsUnloadFinished(std::string_view assetBundlePath) const;

  // Clear(true) on every loader, then the map is emptied.
  void Clear();
  // Fetches the packaged manifest bundle through a bundle request and takes its manifest.
  alder::Routine LoadAssetBundleManifest();
  alder::AssetBundleManifest* Manifest() const;

  void OnInit(const std::any& createParam) override;
  void OnUpdate() override;
  void OnLateUpdate() override {}
  void OnFixedUpdate() override {}
  void OnTermination() override;

 private:
  // The dependency paths of info.AbName, each in its own folder, then info.AssetBundlePath.
  std::vector<std::string> BuildLoadList(const AssetInfo& info) const;
  AssetBundleLoader* GetOrCreateLoader(const std::string& assetBundlePath);
  // Enters every path of the list in the requested bundle's dependency map, unfinished unless
  // its loader already holds content.
  void MarkGroupMembers(AssetBundleLoader* requested, const std::vector<std::string>& list);
  // True when a requested bundle other than `assetBundlePath` that lists the loader is loaded
  // or loading.
  bool IsUsedByAnotherParent(const AssetBundleLoader* loader,
                             std::string_view assetBundlePath) const;
  std::vector<std::string> PathsOf(const AssetBundleLoader* loader) const;
  std::vector<std::string> PathsHolding(const alder::AssetBundle* ab) const;
  std::vector<AssetBundleLoader*> AllLoaders() const;
  void TakeManifest(alder::AssetBundle* bundle);

  alder::Ref<alder::AssetBundleManifest> manifest;
  // Insertion order is the map's order; loaders never move (held by pointer).
  std::vector<std::pair<std::string, std::unique_ptr<AssetBundleLoader>>> assetBundleLoaders;
  std::unordered_map<std::string, AssetBundleLoader*> loaderIndex;
  // Loads and unloads whose completions are still outstanding; expired when the module goes.
  std::shared_ptr<char> lifeToken;
};

}  // namespace CorvidFramework::Core
