/*
 * Takes one asset bundle through loading from a file or a remote address, expanding (loading the
 * assets inside it) and unloading. Init sets the path; each of the three steps then keeps its own
 * state, NONE, WORKING or FINISHED, and its own listener queue. Load, Expand and Unload finish
 * before returning, while the async forms complete through OnUpdate, a request callback or a
 * coroutine. FinishLoad, FinishExpand and FinishUnload close a step and call its listeners.
 * Expanding needs a loaded bundle, and expiring tokens tell late completions that the loader or
 * expansion they served is gone.
 */
#include "framework/Runtime/AssetManager/AssetBundleManager/AssetBundleLoader.hpp"

#include <algorithm>
#include <any>
#include <chrono>
#include <exception>
#include <utility>

#include "engine/assets/asset_bundle.hpp"
#include "engine/assets/async_operation.hpp"
#include "engine/core/object/object.hpp"
#include "engine/core/reflection/type_info.hpp"
#include "engine/core/threads/main_thread.hpp"
#include "engine/web/web_service.hpp"
#include "framework/Runtime/AssetManager/AssetBundleManager/AssetBundleManager.hpp"
#include "framework/Runtime/AssetManager/DownloadRequest/DownloadRequest.hpp"
#include "framework/Runtime/Common/FileTools.hpp"
#include "framework/Runtime/Common/URLSetting.hpp"
#include "framework/Runtime/HotUpdateManager/StoredBundleRepair.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"

namespace CorvidFramework::Core {

namespace {

// A null object is of no type, while a null type means that the caller accepts whatever was
// loaded.
bool IsOfType(const alder::Object* obj, const alder::TypeInfo* type) {
  return obj && (!type || type->IsAssignableFrom(obj->GetType()));
}

}  // namespace

// The tokens carry no data. Callbacks and coroutines keep weak pointers to them and test expiry:
// lifeToken expires with the loader, expandToken also whenever RenewExpandToken replaces it.
AssetBundleLoader::AssetBundleLoader()
    : keyword(URLSetting::AssetBundlesName + "/" + URLSetting::GetPlatformName() + "/"),
      expandToken(std::make_shared<char>()),
      lifeToken(std::make_shared<char>()) {}

// Bundles still being built must be released here, because no one else would take them over. The
// tokens die with the members, so completions that arrive later see them expired.
AssetBundleLoader::~AssetBundleLoader() { ReleaseLoadRequests(); }

// Clear runs first because it empties the path and calls the listeners of the previous bundle. The
// name has to be cut out of the path before the hash is looked up, since the manager finds the
// hash by name; without a manager the hash stays at its default.
void AssetBundleLoader::Init(const std::string& path) {
  Clear(true);
  assetBundlePath = path;
  abName = GetSubPath(path);
  AssetBundleManager* manager = AssetBundleManager::Instance();
  hash128 = manager ? manager->GetAssetBundleHash(abName) : alder::Hash128{};
}

bool AssetBundleLoader::IsRemotePath() const { return FileTools::IsLegalHTTPURI(assetBundlePath); }

alder::AssetBundle* AssetBundleLoader::AssetBundleContent() const {
  return assetBundleContent.get();
}

// ---- load ----

alder::AssetBundle* AssetBundleLoader::Load() {
  ALDER_ASSERT_MAIN_THREAD();
  ClearUnloadData();
  if (assetBundleLoadState == LoaderState::FINISHED) {
    if (AssetBundleContent()) return AssetBundleContent();
    // FINISHED without a bundle is left by a failed load or by Unload(false). Going back to NONE
    // allows a new attempt.
    assetBundleLoadState = LoaderState::NONE;
  }
  if (assetBundleLoadState == LoaderState::WORKING) {
    // An asynchronous load whose result is already there needs no second read of the file.
    PollLoad();
    if (assetBundleLoadState == LoaderState::FINISHED && AssetBundleContent())
      return AssetBundleContent();
    // The pending request is given up so that its bundle is not kept beside the one read below. If
    // the poll above finished with null, its listeners have already been told, and the file is
    // tried once more.
    ReleaseLoadRequests();
  }

  loadType = LoaderType::LOCAL_SYNC;
  alder::AssetBundle* content = nullptr;
  if (IsRemotePath()) {
    DownloadRequest request(assetBundlePath, hash128, 0);
    // The wait blocks the main thread, so it pumps the web service itself and is bounded by a
    // deadline on the steady clock, which changes of the system time do not move.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(RemoteLoadTimeoutSeconds);
    bool timedOut = false;
    while (!request.IsFinished()) {
      alder::WebService::Pump(10);
      // The request is checked again after the pump, so one that completes in the last round
      // counts as loaded and not as timed out.
      if (!request.IsFinished() && std::chrono::steady_clock::now() >= deadline) {
        timedOut = true;
        break;
      }
    }
    if (timedOut) {
      request.Abort();
      LogCorvid::LogError("无法加载远程资产捆绑包 {0} ，请重试", {std::any(assetBundlePath)});
    } else {
      content = request.DownloadedAssetBundle();
    }
  } else {
    content = alder::AssetBundle::LoadFromFile(assetBundlePath);
  }
  // The listeners an overtaken asynchronous load had queued get this result.
  FinishLoad(content);
  return AssetBundleContent();
}

// Starts the request that fits the path and reports whether there is one to wait for. On false the
// error is logged and both request pointers made here are empty again; the state is left alone, so
// the caller must call FinishLoad(nullptr) to end the load.
bool AssetBundleLoader::StartAsyncRequest() {
  ALDER_ASSERT_MAIN_THREAD();
  try {
    if (IsRemotePath()) {
      loadType = LoaderType::REMOTE_ASYNC;
      assetBundleDownloadRequest = std::make_unique<DownloadRequest>(assetBundlePath, hash128, 0);
      if (assetBundleDownloadRequest->uwr()) return true;
      assetBundleDownloadRequest.reset();
      LogCorvid::LogError("找不到远程资产捆绑包 {0} ，请检查", {std::any(assetBundlePath)});
      return false;
    }
    loadType = LoaderType::LOCAL_ASYNC;
    assetBundleLoadRequest = std::make_unique<alder::AssetBundleCreateRequest>(
        alder::AssetBundle::LoadFromFileAsync(assetBundlePath));
    return true;
  } catch (const std::exception&) {
    assetBundleDownloadRequest.reset();
    assetBundleLoadRequest.reset();
  }
  LogCorvid::LogError(
      IsRemotePath() ? "找不到远程资产捆绑包 {0} ，请检查" : "找不到本地资产捆绑包 {0} ，请检查",
      {std::any(assetBundlePath)});
  return false;
}

// What happens depends on the state. With a loaded bundle the callback runs at once; during a
// running load it joins the queue and no second request is started; otherwise a new load begins.
void AssetBundleLoader::LoadAsync(OnLoadFinished callback) {
  ClearUnloadData();
  if (assetBundleLoadState == LoaderState::FINISHED && !AssetBundleContent())
    assetBundleLoadState = LoaderState::NONE;
  // Queued before the request starts, so that a start that fails at once still reaches this
  // callback.
  AddOnLoadFinished(std::move(callback));
  if (assetBundleLoadState != LoaderState::NONE) return;
  assetBundleLoadState = LoaderState::WORKING;
  // A load that could not start still reports to its listeners, with null.
  if (!StartAsyncRequest()) FinishLoad(nullptr);
}

alder::Routine AssetBundleLoader::LoadAsyncCoroutine() {
  ClearUnloadData();
  if (assetBundleLoadState == LoaderState::FINISHED && !AssetBundleContent())
    assetBundleLoadState = LoaderState::NONE;
  // A load already running is not waited for: the coroutine ends at once, and the caller has to
  // check the state or add a listener.
  if (assetBundleLoadState != LoaderState::NONE) co_return;
  assetBundleLoadState = LoaderState::WORKING;
  if (!StartAsyncRequest()) {
    FinishLoad(nullptr);
    co_return;
  }
  std::weak_ptr<char> alive = lifeToken;
  auto requestDone = [this, alive] {
    // The token is tested first because the other conditions read members of the loader. A load
    // that was finished or reset by someone else also ends the wait.
    if (alive.expired() || assetBundleLoadState != LoaderState::WORKING) return true;
    if (loadType == LoaderType::REMOTE_ASYNC)
      return !assetBundleDownloadRequest || assetBundleDownloadRequest->IsFinished();
    return !assetBundleLoadRequest || assetBundleLoadRequest->isDone();
  };
  alder::WaitUntil wait{
      requestDone};  // named: g++ 12 frees a temporary WaitUntil in co_yield twice
  co_yield wait;
  if (alive.expired()) co_return;
  // The bundle module's poll normally got there first this frame; if not, finish here.
  PollLoad();
}

// Completes a running asynchronous load once its request is done, and otherwise changes nothing.
// It can be called from OnUpdate, Load and the coroutine in the same frame, because the first call
// that finishes moves the state away from WORKING.
void AssetBundleLoader::PollLoad() {
  if (assetBundleLoadState != LoaderState::WORKING) return;
  if (loadType == LoaderType::REMOTE_ASYNC) {
    if (assetBundleDownloadRequest && !assetBundleDownloadRequest->IsFinished()) return;
    alder::AssetBundle* bundle =
        assetBundleDownloadRequest ? assetBundleDownloadRequest->DownloadedAssetBundle() : nullptr;
    if (!bundle)
      LogCorvid::LogError("无法加载远程资产捆绑包 {0} ，请重试", {std::any(assetBundlePath)});
    FinishLoad(bundle);
  } else if (loadType == LoaderType::LOCAL_ASYNC) {
    if (!assetBundleLoadRequest || !assetBundleLoadRequest->isDone()) return;
    alder::AssetBundle* bundle = assetBundleLoadRequest->assetBundle();
    if (!bundle) LogCorvid::LogError("无法加载本地资产捆绑包 {0} ", {std::any(assetBundlePath)});
    FinishLoad(bundle);
  }
}

// The common end of synchronous and asynchronous loads, successful or not. Bundle, asset paths and
// state are set before the listeners run, so a listener can start expanding straight away. Null
// also ends in FINISHED, so success has to be read from AssetBundleContent.
void AssetBundleLoader::FinishLoad(alder::AssetBundle* content) {
  // A stored hot-update or sub-package file that does not load is set up to be fetched again.
  if (!content && !assetBundlePath.empty() && !IsRemotePath())
    StoredBundleRepair::OnLoadFailed(assetBundlePath);
  assetBundleContent = content;
  GetAssetPaths();
  assetBundleLoadState = LoaderState::FINISHED;
  CallAll(onLoadFinishedImpl, AssetBundleContent());
}

// Gives up both requests without leaking a bundle they built. A finished request usually still
// holds the bundle in use, hence the comparison with the current content: that one stays loaded,
// another one is unloaded.
void AssetBundleLoader::ReleaseLoadRequests() {
  alder::AssetBundle* content = AssetBundleContent();
  if (assetBundleLoadRequest) {
    // A copy of the handle keeps the operation usable after the member is reset.
    alder::AssetBundleCreateRequest request = *assetBundleLoadRequest;
    assetBundleLoadRequest.reset();
    if (request.isDone()) {
      // Unload(false) frees the bundle but leaves objects already loaded from it alone.
      if (alder::AssetBundle* built = request.assetBundle(); built && built != content)
        built->Unload(false);
    } else {
      // The bundle does not exist yet, so it is unloaded on completion. The callback captures
      // nothing of the loader, which may be gone by then, and holds the request weakly so that the
      // request does not keep itself alive through its own callback.
      request.OnCompleted([weak = alder::WeakOperation(request)] {
        if (alder::AssetBundle* built = weak.lock().assetBundle()) built->Unload(false);
      });
    }
  }
  if (assetBundleDownloadRequest) {
    if (assetBundleDownloadRequest->IsFinished()) {
      alder::AssetBundle* built = assetBundleDownloadRequest->DownloadedAssetBundle();
      if (built && built != content) built->Unload(false);
    }
    assetBundleDownloadRequest->Dispose();
    assetBundleDownloadRequest.reset();
  }
}

// ---- expand ----

bool AssetBundleLoader::IsExpandComplete() const {
  // Assets that failed to load are not stored, so they keep an expansion incomplete: with three
  // paths and one failure, 2 is not 3, and the next expand request runs again.
  return assetObjects.size() == assetPaths.size();
}

// Dropping the old token expires the weak copies held by earlier expansions. Their late
// completions then neither count nor store anything.
void AssetBundleLoader::RenewExpandToken() { expandToken = std::make_shared<char>(); }

// Loads the listed assets before returning. Called during an asynchronous expansion, it takes
// over: the old completions are cut off, and the queued listeners are called by FinishExpand here.
void AssetBundleLoader::Expand() {
  if (!AssetBundleContent()) {
    // The bundle went away during an expansion. Its listeners are called now, because no further
    // completion will do it.
    const bool wasWorking = assetBundleExpandState == LoaderState::WORKING;
    assetBundleExpandState = LoaderState::NONE;
    if (wasWorking) {
      RenewExpandToken();
      CallAll(onExpandFinishedImpl);
    }
    return;
  }
  if (assetBundleExpandState == LoaderState::FINISHED && IsExpandComplete()) return;
  // Completions of an overtaken asynchronous expansion must not count toward this one.
  RenewExpandToken();
  expandCount = 0;
  const std::vector<std::string> paths = assetPaths;
  for (const std::string& path : paths) LoadAssetObject(path);
  // Counts the paths tried, not the assets obtained, so the progress reaches 1 even when some
  // assets failed.
  expandCount = static_cast<int>(paths.size());
  FinishExpand();
}

// Without a bundle the callback still runs, at once, so a caller waiting for it does not hang. An
// expansion already running takes the callback into its queue and is not started twice.
void AssetBundleLoader::ExpandAsync(OnExpandFinished callback) {
  if (!AssetBundleContent()) {
    if (assetBundleExpandState == LoaderState::WORKING) {
      assetBundleExpandState = LoaderState::NONE;
      RenewExpandToken();
      CallAll(onExpandFinishedImpl);
    }
    assetBundleExpandState = LoaderState::NONE;
    if (callback) callback();
    return;
  }
  // Must come before the callback is added: in the FINISHED state the callback would run at once,
  // without waiting for the missing assets to be tried again.
  if (assetBundleExpandState == LoaderState::FINISHED && !IsExpandComplete())
    assetBundleExpandState = LoaderState::NONE;
  AddOnExpandFinished(std::move(callback));
  if (assetBundleExpandState != LoaderState::NONE) return;
  expandCount = 0;
  assetBundleExpandState = LoaderState::WORKING;
  RenewExpandToken();
  // With no assets there would be no completion to finish the step, so it is finished here.
  if (assetPaths.empty()) {
    FinishExpand();
    return;
  }
  alder::AssetBundle* content = AssetBundleContent();
  std::weak_ptr<char> token = expandToken;
  // A copy, because callbacks run during the loop may reset the loader and clear assetPaths.
  const std::vector<std::string> paths = assetPaths;
  for (const std::string& path : paths) {
    // The token is gone when a callback has reset or restarted the expansion; the remaining assets
    // then belong to no one. The local token is tested, so this holds even if the loader itself
    // was destroyed.
    if (token.expired()) return;
    alder::AssetBundleRequest request = content->LoadAssetAsync(path);
    request.OnCompleted([this, token, weak = alder::WeakOperation(request), path] {
      if (token.expired()) return;
      SetAssetObject(path, weak.lock().asset());
      OnOneExpandCallBack();
    });
  }
}

// Failed assets count too, otherwise a single failure would keep the expansion in WORKING. With
// three assets, the third completion finishes the step, whatever the order of arrival.
void AssetBundleLoader::OnOneExpandCallBack() {
  ++expandCount;
  if (expandCount >= static_cast<int>(assetPaths.size())) FinishExpand();
}

alder::Routine AssetBundleLoader::ExpandAsyncCoroutine() {
  if (!AssetBundleContent()) {
    assetBundleExpandState = LoaderState::NONE;
    co_return;
  }
  // Like the load coroutine, this one returns at once when an expansion is already running and
  // does not wait for its end.
  if ((assetBundleExpandState == LoaderState::FINISHED && IsExpandComplete()) ||
      assetBundleExpandState == LoaderState::WORKING)
    co_return;
  expandCount = 0;
  assetBundleExpandState = LoaderState::WORKING;
  RenewExpandToken();
  std::weak_ptr<char> token = expandToken;
  const std::vector<std::string> paths = assetPaths;
  for (const std::string& path : paths) {
    co_yield LoadAssetObjectAsyncCoroutine(path);
    // While the coroutine was suspended the loader may have been destroyed, reset or expanded
    // synchronously. The local token has to be tested before a member is touched, or this run
    // would add to the count of another one.
    if (token.expired()) co_return;
    ++expandCount;
  }
  FinishExpand();
}

void AssetBundleLoader::FinishExpand() {
  assetBundleExpandState = LoaderState::FINISHED;
  CallAll(onExpandFinishedImpl);
}

// ---- single assets ----

alder::Object* AssetBundleLoader::LoadAssetObject(std::string_view path) {
  return LoadAssetObjectOfType(path, nullptr);
}

alder::Object* AssetBundleLoader::LoadAssetObject(std::string_view path,
                                                  const alder::TypeInfo& assetType) {
  return LoadAssetObjectOfType(path, &assetType);
}

// Loaded untyped and stored whatever its type; handed out only when of the asked type.
alder::Object* AssetBundleLoader::LoadAssetObjectOfType(std::string_view path,
                                                        const alder::TypeInfo* assetType) {
  alder::AssetBundle* content = AssetBundleContent();
  if (!content || content->isStreamedSceneAssetBundle()) return nullptr;
  alder::Object* obj = content->LoadAsset(path);
  // Stored before the type check, so an object of another type than asked for can still be found
  // later through TryGetAsset.
  SetAssetObject(path, obj);
  return IsOfType(obj, assetType) ? obj : nullptr;
}

void AssetBundleLoader::LoadAssetObjectAsync(std::string_view path,
                                             OnAssetObject<alder::Object> callback) {
  LoadAssetObjectAsyncOfType(path, nullptr, std::move(callback));
}

void AssetBundleLoader::LoadAssetObjectAsync(std::string_view path,
                                             const alder::TypeInfo& assetType,
                                             OnAssetObject<alder::Object> callback) {
  LoadAssetObjectAsyncOfType(path, &assetType, std::move(callback));
}

// The callback runs in each case: with null for a missing bundle, a scene bundle or an object of
// the wrong type, and with the asset even when the loader has been destroyed meanwhile. Only the
// storing is skipped then.
void AssetBundleLoader::LoadAssetObjectAsyncOfType(std::string_view path,
                                                   const alder::TypeInfo* type,
                                                   OnAssetObject<alder::Object> callback) {
  alder::AssetBundle* content = AssetBundleContent();
  if (!content || content->isStreamedSceneAssetBundle()) {
    if (callback) callback(nullptr);
    return;
  }
  alder::AssetBundleRequest request = content->LoadAssetAsync(path);
  std::weak_ptr<char> alive = lifeToken;
  // The path is copied into a string because the caller's view may be invalid by the time the
  // request completes.
  request.OnCompleted([this, alive, weak = alder::WeakOperation(request), path = std::string(path),
                       type, callback] {
    alder::Object* asset = weak.lock().asset();
    if (!alive.expired()) SetAssetObject(path, asset);
    if (callback) callback(IsOfType(asset, type) ? asset : nullptr);
  });
}

// The path is taken by value so that the coroutine owns it across the suspension; a view or
// reference could dangle by then.
alder::Routine AssetBundleLoader::LoadAssetObjectAsyncCoroutine(std::string path) {
  alder::AssetBundle* content = AssetBundleContent();
  if (!content || content->isStreamedSceneAssetBundle()) co_return;
  std::weak_ptr<char> alive = lifeToken;
  alder::AssetBundleRequest request = content->LoadAssetAsync(path);
  co_yield request;
  if (!alive.expired()) SetAssetObject(path, request.asset());
}

// Looks only at assets already stored and loads nothing. On false, obj is set to null and does not
// keep its old value.
bool AssetBundleLoader::TryGetAsset(std::string_view path, alder::Object*& obj) const {
  auto it = assetObjects.find(path);
  if (it == assetObjects.end()) {
    obj = nullptr;
    return false;
  }
  obj = it->second.get();
  return true;
}

// Null is never stored, which IsExpandComplete relies on. Loading the same path again replaces the
// object, so the number of entries does not grow.
void AssetBundleLoader::SetAssetObject(std::string_view path, alder::Object* obj) {
  if (path.empty() || !obj) return;
  auto it = assetObjects.find(path);
  if (it == assetObjects.end())
    assetObjects.emplace(std::string(path), alder::Ref<alder::Object>(obj));
  else
    it->second = obj;
}

// After a failed load assetPaths keeps its earlier value; Clear is what empties it.
void AssetBundleLoader::GetAssetPaths() {
  if (alder::AssetBundle* content = AssetBundleContent()) assetPaths = content->GetAllAssetNames();
}

// Cuts off everything up to and including the keyword. In
// "/data/HotUpdate/AssetBundles/Android/ui/main" it is found at 16 and is 21 characters long, so
// the rest from 37, "ui/main", is returned. A path without the keyword comes back whole.
std::string AssetBundleLoader::GetSubPath(std::string_view fullPath) const {
  const auto at = fullPath.find(keyword);
  if (at == std::string_view::npos) return std::string(fullPath);
  return std::string(fullPath.substr(at + keyword.size()));
}

// ---- unload ----

void AssetBundleLoader::Unload(bool unloadAllLoadedObjects) {
  if (alder::AssetBundle* content = AssetBundleContent()) {
    // With false, the stored objects and the FINISHED load state remain and only the bundle is
    // dropped; the next load notices the missing bundle and starts afresh.
    assetBundleContent = nullptr;
    content->Unload(unloadAllLoadedObjects);
    if (unloadAllLoadedObjects) ClearLoadedData();
  }
  unloadType = LoaderType::LOCAL_SYNC;
  FinishUnload();
}

void AssetBundleLoader::UnloadAsync(bool unloadAllLoadedObjects, OnUnloadFinished callback) {
  alder::AssetBundle* content = AssetBundleContent();
  // With nothing to unload the step counts as finished, so the callback added next runs at once.
  if (!content) FinishUnload();
  AddOnUnloadFinished(std::move(callback));
  if (assetBundleUnloadState != LoaderState::NONE) return;
  assetBundleUnloadState = LoaderState::WORKING;
  unloadType = LoaderType::LOCAL_ASYNC;
  // Cleared as soon as the unload starts, so that from here on the loader reports no bundle and
  // hands out no assets from it.
  assetBundleContent = nullptr;
  assetBundleUnloadRequest =
      std::make_unique<alder::AsyncOperation>(content->UnloadAsync(unloadAllLoadedObjects));
  // Runs for both values of the flag, so the stored objects are forgotten here even when they stay
  // loaded in the engine.
  ClearLoadedData();
}

void AssetBundleLoader::FinishUnload() {
  assetBundleUnloadState = LoaderState::FINISHED;
  CallAll(onUnloadFinishedImpl);
}

// ---- per-frame poll ----

void AssetBundleLoader::OnUpdate() {
  PollLoad();
  // FinishUnload moves the state to FINISHED, so a completed request is reported in one frame and
  // not again in the next.
  if (assetBundleUnloadState == LoaderState::WORKING && unloadType == LoaderType::LOCAL_ASYNC &&
      assetBundleUnloadRequest && assetBundleUnloadRequest->isDone())
    FinishUnload();
}

// ---- resets ----
// Listeners dropped by a reset are still called (load listeners with null): every completion
// callback runs exactly once. They run after the reset, so they see the cleared loader.

void AssetBundleLoader::ClearLoadedData() {
  // Returns the load and expand steps to NONE but leaves the path, the asset paths and the unload
  // step as they are, so the same bundle can be loaded again without Init.
  ReleaseLoadRequests();
  assetBundleContent = nullptr;
  loadType = LoaderType::NONE;
  assetBundleLoadState = LoaderState::NONE;
  assetBundleExpandState = LoaderState::NONE;
  assetObjects.clear();
  expandCount = 0;
  RenewExpandToken();
  std::vector<OnLoadFinished> loadListeners = std::move(onLoadFinishedImpl);
  std::vector<OnExpandFinished> expandListeners = std::move(onExpandFinishedImpl);
  onLoadFinishedImpl.clear();
  onExpandFinishedImpl.clear();
  CallAll(loadListeners, nullptr);
  CallAll(expandListeners);
}

// The load functions call this first, so that the state of an earlier unload does not carry over:
// a FINISHED left behind would make the next UnloadAsync return without unloading.
void AssetBundleLoader::ClearUnloadData() {
  unloadType = LoaderType::NONE;
  assetBundleUnloadState = LoaderState::NONE;
  assetBundleUnloadRequest.reset();
  std::vector<OnUnloadFinished> unloadListeners = std::move(onUnloadFinishedImpl);
  onUnloadFinishedImpl.clear();
  CallAll(unloadListeners);
}

// Resets the loader fully, including path, dependency and parent names, so Init has to run before
// the next load. The bundle is unloaded first, while it is still known.
void AssetBundleLoader::Clear(bool unloadAllLoadedObjects) {
  if (AssetBundleContent()) Unload(unloadAllLoadedObjects);
  ReleaseLoadRequests();
  assetBundlePath.clear();
  assetPaths.clear();
  assetBundleContent = nullptr;
  loadType = LoaderType::NONE;
  unloadType = LoaderType::NONE;
  assetBundleLoadState = LoaderState::NONE;
  assetBundleExpandState = LoaderState::NONE;
  assetBundleUnloadState = LoaderState::NONE;
  assetBundleUnloadRequest.reset();
  expandCount = 0;
  RenewExpandToken();
  assetObjects.clear();
  parentBundleNames.clear();
  dependentNames.clear();
  std::vector<OnLoadFinished> loadListeners = std::move(onLoadFinishedImpl);
  std::vector<OnExpandFinished> expandListeners = std::move(onExpandFinishedImpl);
  std::vector<OnUnloadFinished> unloadListeners = std::move(onUnloadFinishedImpl);
  onLoadFinishedImpl.clear();
  onExpandFinishedImpl.clear();
  onUnloadFinishedImpl.clear();
  CallAll(loadListeners, nullptr);
  CallAll(expandListeners);
  CallAll(unloadListeners);
}

void AssetBundleLoader::CallAll(std::vector<OnLoadFinished>& listeners,
                                alder::AssetBundle* content) {
  if (listeners.empty()) return;
  // The queue is emptied before the first call, so a listener may add or remove listeners, or
  // reset the loader, without disturbing this loop.
  std::vector<OnLoadFinished> pending = std::move(listeners);
  listeners.clear();
  for (const OnLoadFinished& listener : pending) listener(content);
}

void AssetBundleLoader::CallAll(std::vector<alder::Action<>>& listeners) {
  if (listeners.empty()) return;
  std::vector<alder::Action<>> pending = std::move(listeners);
  listeners.clear();
  for (const alder::Action<>& listener : pending) listener();
}

// ---- listeners ----

namespace {

// A listener added after its step finished runs at once, with what the step left; otherwise it
// waits in the step's queue.
template <class Listener, class... Args>
void AddOrRun(std::vector<Listener>& queue, bool finished, Listener listener, Args&&... args) {
  // A null listener is ignored, so callers may pass no callback at all.
  if (!listener) return;
  if (finished) {
    listener(std::forward<Args>(args)...);
    return;
  }
  queue.push_back(std::move(listener));
}

template <class Listener>
void RemoveQueued(std::vector<Listener>& queue, const Listener& listener) {
  // Removes one entry, the first equal one: a listener added twice stays queued once. One that has
  // already been called is no longer in the queue, and removing it does nothing.
  auto it = std::find(queue.begin(), queue.end(), listener);
  if (it != queue.end()) queue.erase(it);
}

}  // namespace

// After Unload(false) the state is still FINISHED but the bundle is gone, so a listener added then
// gets null at once.
void AssetBundleLoader::AddOnLoadFinished(OnLoadFinished listener) {
  const bool finished = assetBundleLoadState == LoaderState::FINISHED;
  AddOrRun(onLoadFinishedImpl, finished, std::move(listener),
           finished ? AssetBundleContent() : nullptr);
}

void AssetBundleLoader::RemoveOnLoadFinished(const OnLoadFinished& listener) {
  RemoveQueued(onLoadFinishedImpl, listener);
}

void AssetBundleLoader::AddOnExpandFinished(OnExpandFinished listener) {
  AddOrRun(onExpandFinishedImpl, assetBundleExpandState == LoaderState::FINISHED,
           std::move(listener));
}

void AssetBundleLoader::RemoveOnExpandFinished(const OnExpandFinished& listener) {
  RemoveQueued(onExpandFinishedImpl, listener);
}

void AssetBundleLoader::AddOnUnloadFinished(OnUnloadFinished listener) {
  AddOrRun(onUnloadFinishedImpl, assetBundleUnloadState == LoaderState::FINISHED,
           std::move(listener));
}

void AssetBundleLoader::RemoveOnUnloadFinished(const OnUnloadFinished& listener) {
  RemoveQueued(onUnloadFinishedImpl, listener);
}

// ---- group bookkeeping ----

int AssetBundleLoader::AddDependentNames(const std::string& name, bool loadFinished) {
  // Called with false to enter a dependency and with true to mark it loaded. A name not entered
  // before is not added by true, and entering a name again does not undo its mark. Entering "a"
  // and "b" and then marking "a" returns 2, while GetDependentNamesLoadFinished gives 1.
  if (!name.empty()) {
    auto it = dependentNames.find(name);
    if (!loadFinished) {
      if (it == dependentNames.end()) dependentNames.emplace(name, false);
    } else if (it != dependentNames.end()) {
      it->second = true;
    }
  }
  return static_cast<int>(dependentNames.size());
}

int AssetBundleLoader::RemoveDependentNames(const std::string& name) {
  auto it = dependentNames.find(name);
  if (it != dependentNames.end()) dependentNames.erase(it);
  return static_cast<int>(dependentNames.size());
}

int AssetBundleLoader::GetDependentNamesLoadFinished() const {
  return static_cast<int>(std::count_if(dependentNames.begin(), dependentNames.end(),
                                        [](const auto& entry) { return entry.second; }));
}

// Names are kept once, so a single RemoveParentBundle is enough however often the parent was
// added. The returned value is the number of parents after the call, and an empty name leaves it
// unchanged.
int AssetBundleLoader::AddParentBundle(const std::string& name) {
  if (!name.empty() && !IsParentBundle(name)) parentBundleNames.push_back(name);
  return static_cast<int>(parentBundleNames.size());
}

int AssetBundleLoader::RemoveParentBundle(const std::string& name) {
  auto it = std::find(parentBundleNames.begin(), parentBundleNames.end(), name);
  if (it != parentBundleNames.end()) parentBundleNames.erase(it);
  return static_cast<int>(parentBundleNames.size());
}

bool AssetBundleLoader::IsParentBundle(std::string_view name) const {
  return std::find(parentBundleNames.begin(), parentBundleNames.end(), name) !=
         parentBundleNames.end();
}

// True only if the named bundle is the sole remaining parent; with no parents at all the answer is
// false.
bool AssetBundleLoader::IsLastParentBundle(std::string_view name) const {
  return parentBundleNames.size() == 1 && parentBundleNames.front() == name;
}

// ---- progress ----

float AssetBundleLoader::LoadProgress() const {
  // The kind of load decides where the value comes from, since a synchronous load has no request
  // to ask. That one jumps from 0 to 1, and 1 means finished, not successful.
  switch (loadType) {
    case LoaderType::REMOTE_ASYNC:
      return assetBundleDownloadRequest ? assetBundleDownloadRequest->Progress() : 0.0f;
    case LoaderType::LOCAL_ASYNC:
      return assetBundleLoadRequest ? assetBundleLoadRequest->progress() : 0.0f;
    case LoaderType::LOCAL_SYNC:
      return assetBundleLoadState == LoaderState::FINISHED ? 1.0f : 0.0f;
    case LoaderType::NONE:
      break;
  }
  return 0.0f;
}

float AssetBundleLoader::ExpandProgress() const {
  // Avoids a division by zero before the paths are known or for a bundle without assets. Otherwise
  // three of four assets give 0.75.
  if (assetPaths.empty()) return 0.0f;
  return static_cast<float>(expandCount) / static_cast<float>(assetPaths.size());
}

// Follows LoadProgress: a request reports its own progress, while a synchronous unload is either 0
// or 1. After ClearUnloadData the type is NONE and the result is 0.
float AssetBundleLoader::UnloadProgress() const {
  switch (unloadType) {
    case LoaderType::LOCAL_ASYNC:
      return assetBundleUnloadRequest ? assetBundleUnloadRequest->progress() : 0.0f;
    case LoaderType::LOCAL_SYNC:
      return assetBundleUnloadState == LoaderState::FINISHED ? 1.0f : 0.0f;
    default:
      break;
  }
  return 0.0f;
}

}  // namespace CorvidFramework::Core
