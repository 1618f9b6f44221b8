#pragma once
// One asset-bundle file, named by its full path, for the bundle module: loads it (blocking or
// asynchronously from disk, or over HTTP), expands it into its assets (every asset loaded and
// kept by its path inside the bundle), unloads it, and records which requested bundles use it
// (parents) and, for a requested bundle, which members of its group have finished loading.
//
//   loader.LoadAsync(alder::Action<alder::AssetBundle*>([](alder::AssetBundle* bundle) { ... }));
//   // ... AssetBundleManager's OnUpdate polls the request and calls the listeners ...
//
// Listeners added to a step that has already finished run at once, within the call; queued ones
// run once, in the order they were added, when the step finishes. A failed load finishes too
// (no content, listeners get null) and the next load starts over. A blocking Load or Expand that
// overtakes the asynchronous form of the same step completes the listeners that form queued,
// with the blocking result, so each listener runs exactly once.
// Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/hash128.hpp"
#include "engine/core/base/delegate.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/reflection/type_registry.hpp"
#include "engine/core/routine/routine.hpp"

namespace alder {
class AssetBundle;
class AssetBundleCreateRequest;
class AsyncOperation;
class Object;
class TypeInfo;
}  // namespace alder

namespace CorvidFramework::Core {

class DownloadRequest;

class AssetBundleLoader {
 public:
  enum class LoaderState : int { NONE = 0, WORKING = 1, FINISHED = 2 };
  enum class LoaderType : int { NONE = 0, LOCAL_SYNC = 1, LOCAL_ASYNC = 2, REMOTE_ASYNC = 3 };

  using OnLoadFinished = alder::Action<alder::AssetBundle*>;
  using OnExpandFinished = alder::Action<>;
  using OnUnloadFinished = alder::Action<>;
  template <class T>
  using OnAssetObject = alder::Action<T*>;

  AssetBundleLoader();
  virtual ~AssetBundleLoader();
  AssetBundleLoader(const AssetBundleLoader&) = delete;
  AssetBundleLoader& operator=(const AssetBundleLoader&) = delete;

  // Clear(true), then the path, the bundle name below the platform folder and its manifest hash.
  virtual void Init(const std::string& assetBundlePath);
  // Blocking; a path starting with "http://" or "https://" waits on a bundle request (bounded
  // by RemoteLoadTimeoutSeconds). Returns the content or null.
  virtual alder::AssetBundle* Load();
  virtual void LoadAsync(OnLoadFinished callback = nullptr);
  alder::Routine LoadAsyncCoroutine();
  virtual void Expand();
  virtual void ExpandAsync(OnExpandFinished callback = nullptr);
  alder::Routine ExpandAsyncCoroutine();
  virtual void Unload(bool unloadAllLoadedObjects = false);
  virtual void UnloadAsync(bool unloadAllLoadedObjects = false,
                           OnUnloadFinished callback = nullptr);
  // Per-frame poll (called by the bundle module): finishes asynchronous loads and unloads.
  virtual void OnUpdate();

  // One asset of the loaded bundle, stored in the asset map. None without content or for a
  // scene bundle. The typed forms give the asset only when it is of that type.
  template <class T>
  T* LoadAssetObject(std::string_view assetPath) {
    return static_cast<T*>(LoadAssetObject(assetPath, alder::TypeRegistry::Get<T>()));
  }
  alder::Object* LoadAssetObject(std::string_view assetPath, const alder::TypeInfo& assetType);
  alder::Object* LoadAssetObject(std::string_view assetPath);
  template <class T>
  void LoadAssetObjectAsync(std::string_view assetPath, OnAssetObject<T> callback) {
    LoadAssetObjectAsync(assetPath, alder::TypeRegistry::Get<T>(),
                         OnAssetObject<alder::Object>([callback](alder::Object* asset) {
                           if (callback) callback(static_cast<T*>(asset));
                         }));
  }
  void LoadAssetObjectAsync(std::string_view assetPath, const alder::TypeInfo& assetType,
                            OnAssetObject<alder::Object> callback);
  void LoadAssetObjectAsync(std::string_view assetPath, OnAssetObject<alder::Object> callback);
  alder::Routine LoadAssetObjectAsyncCoroutine(std::string assetPath);

  // True, with the stored object, when the asset map holds the path.
  bool TryGetAsset(std::string_view assetPath, alder::Object*& obj) const;
  // Ignored when the path is empty or the object is null.
  void SetAssetObject(std::string_view assetPath, alder::Object* obj);
  void GetAssetPaths();
  std::string GetSubPath(std::string_view fullPath) const;

  void Clear(bool unloadAllLoadedObjects = false);
  void ClearLoadedData();
  void ClearUnloadData();

  // Adding null does nothing; adding to a finished step runs the listener at once.
  void AddOnLoadFinished(OnLoadFinished listener);
  void RemoveOnLoadFinished(const OnLoadFinished& listener);
  void AddOnExpandFinished(OnExpandFinished listener);
  void RemoveOnExpandFinished(const OnExpandFinished& listener);
  void AddOnUnloadFinished(OnUnloadFinished listener);
  void RemoveOnUnloadFinished(const OnUnloadFinished& listener);

  // Without a name: just the count. Not finished adds the name (false) unless present;
  // finished marks a present name true. Returns the number of entries.
  int AddDependentNames(const std::string& name = {}, bool loadFinished = false);
  int RemoveDependentNames(const std::string& name);
  int GetDependentNamesLoadFinished() const;
  int AddParentBundle(const std::string& name = {});
  int RemoveParentBundle(const std::string& name);
  bool IsParentBundle(std::string_view name) const;
  // True when this is the only requested bundle that still lists the loader.
  bool IsLastParentBundle(std::string_view name) const;

  const alder::AssetBundleCreateRequest* AssetBundleLoadRequest() const {
    return assetBundleLoadRequest.get();
  }
  const std::string& AssetBundlePath() const { return assetBundlePath; }
  const std::string& AbName() const { return abName; }
  const alder::Hash128& Hash() const { return hash128; }
  // Null once the engine bundle has been unloaded.
  alder::AssetBundle* AssetBundleContent() const;
  const std::vector<std::string>& AssetPaths() const { return assetPaths; }
  const std::map<std::string, alder::Ref<alder::Object>, std::less<>>& AssetObjects() const {
    return assetObjects;
  }
  const std::vector<std::string>& ParentBundleNames() const { return parentBundleNames; }
  const std::map<std::string, bool, std::less<>>& DependentNames() const { return dependentNames; }
  LoaderType LoadType() const { return loadType; }
  LoaderType UnloadType() const { return unloadType; }
  LoaderState LoadState() const { return assetBundleLoadState; }
  LoaderState ExpandState() const { return assetBundleExpandState; }
  LoaderState UnloadState() const { return assetBundleUnloadState; }
  int ExpandCount() const { return expandCount; }
  bool IsLoadFinished() const { return assetBundleLoadState == LoaderState::FINISHED; }
  bool IsExpandFinished() const { return assetBundleExpandState == LoaderState::FINISHED; }
  bool IsUnloadFinished() const { return assetBundleUnloadState == LoaderState::FINISHED; }
  bool IsUnloadCalled() const { return assetBundleUnloadState != LoaderState::NONE; }
  float LoadProgress() const;
  float ExpandProgress() const;
  float UnloadProgress() const;

  // The blocking remote load gives up after this many seconds of wall time and counts as
  // failed (the engine request has no time-out of its own). 0 gives up after the first poll.
  static inline double RemoteLoadTimeoutSeconds = 60.0;

 private:
  bool IsRemotePath() const;
  // Null type: any asset.
  alder::Object* LoadAssetObjectOfType(std::string_view assetPath,
                                       const alder::TypeInfo* assetType);
  void LoadAssetObjectAsyncOfType(std::string_view assetPath, const alder::TypeInfo* assetType,
                                  OnAssetObject<alder::Object> callback);
  bool IsExpandComplete() const;
  // Starts the asynchronous request of the load step; false when none could be made.
  bool StartAsyncRequest();
  // Finishes a WORKING load whose request is done (the poll's load step).
  void PollLoad();
  // Lets go of the load requests. A bundle they built, or will build, that did not become the
  // content is unloaded keeping its objects: left loaded, it would block every later load of
  // the same file.
  void ReleaseLoadRequests();
  void FinishLoad(alder::AssetBundle* content);
  void RenewExpandToken();
  void FinishExpand();
  void FinishUnload();
  void OnOneExpandCallBack();
  static void CallAll(std::vector<OnLoadFinished>& listeners, alder::AssetBundle* content);
  static void CallAll(std::vector<alder::Action<>>& listeners);

  std::string assetBundlePath;
  std::string abName;
  alder::Hash128 hash128;
  std::string keyword;
  std::vector<std::string> assetPaths;
  alder::Ref<alder::AssetBundle> assetBundleContent;
  std::map<std::string, alder::Ref<alder::Object>, std::less<>> assetObjects;
  LoaderType loadType = LoaderType::NONE;
  LoaderType unloadType = LoaderType::NONE;
  LoaderState assetBundleLoadState = LoaderState::NONE;
  LoaderState assetBundleExpandState = LoaderState::NONE;
  LoaderState assetBundleUnloadState = LoaderState::NONE;
  std::unique_ptr<alder::AssetBundleCreateRequest> assetBundleLoadRequest;
  std::unique_ptr<DownloadRequest> assetBundleDownloadRequest;
  std::unique_ptr<alder::AsyncOperation> assetBundleUnloadRequest;
  int expandCount = 0;
  // Replaced whenever the loaded data is dropped: completions of asset loads started for an
  // earlier content (or for a loader that is gone) find their token expired and do nothing.
  std::shared_ptr<char> expandToken;
  // Expires with the loader, for routines and engine completions that outlive it.
  std::shared_ptr<char> lifeToken;
  std::vector<OnLoadFinished> onLoadFinishedImpl;
  std::vector<OnExpandFinished> onExpandFinishedImpl;
  std::vector<OnUnloadFinished> onUnloadFinishedImpl;
  std::vector<std::string> parentBundleNames;
  std::map<std::string, bool, std::less<>> dependentNames;
};

}  // namespace CorvidFramework::Core
