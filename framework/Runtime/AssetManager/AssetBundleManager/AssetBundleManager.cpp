/*
 * Keeps one loader per bundle path and treats a load request as a group: the requested bundle plus
 * the dependencies the manifest lists for it. The load methods build that list, get or create a
 * loader for each path, tag it with the requested path as parent, load it, and then expand the
 * requested bundle. No group object is stored; queries, progress and unloading find the group
 * again by scanning the loaders for that parent name. The manifest has to be read before a load
 * for dependencies to be found, and asynchronous work advances through the per-frame update. A
 * replaceable life token tells suspended routines that the loaders they point to are gone.
 */
#include "framework/Runtime/AssetManager/AssetBundleManager/AssetBundleManager.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/assets/asset_bundle.hpp"
#include "engine/assets/asset_bundle_manifest.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/threads/main_thread.hpp"
#include "framework/Runtime/AssetManager/AssetBundleManager/AssetBundleHelper.hpp"
#include "framework/Runtime/AssetManager/AssetManager.hpp"
#include "framework/Runtime/AssetManager/AssetMap/AssetBundleMap.hpp"
#include "framework/Runtime/AssetManager/DownloadRequest/DownloadRequest.hpp"
#include "framework/Runtime/AssetManager/GameConfig/GameConfig.hpp"
#include "framework/Runtime/Module/UpdateRefreshAttribute.hpp"

ALDER_TYPE(CorvidFramework::Core::AssetBundleManager, void,
           "CorvidFramework.Core.AssetBundleManager",
           traits(CorvidFramework::Core::UpdateRefreshAttribute),
           interfaces(CorvidFramework::Core::IModule));

namespace CorvidFramework::Core {

namespace {

using LoaderState = AssetBundleLoader::LoaderState;

// The error_code overload reports a missing or unreadable path as false instead of throwing. An
// empty path gives false too, which OnInit relies on when there is no manifest path.
bool FileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// Last choice of both folder lookups below. ForceRemoteAssetBundle changes this choice alone, so a
// hot-update or package copy still wins over the remote address.
const std::string& PackagedOrRemoteFolder() {
  return AssetManager::ForceRemoteAssetBundle ? AssetBundleHelper::GetRemoteAddress()
                                              : AssetBundleHelper::GetStreamingAssetsPath();
}

}  // namespace

// The char's value carries no meaning. Routines hold a weak_ptr to it and test for expiry after a
// wait, because both destroying the manager and Clear drop the token.
AssetBundleManager::AssetBundleManager() : lifeToken(std::make_shared<char>()) {}

AssetBundleManager::~AssetBundleManager() = default;

// ---- folders and manifest ----

std::string AssetBundleManager::GetAssetBundlePathWithoutAbByAbName(std::string_view abName) const {
  // Looks on disk, hot-update folder before package folder, so a newer copy hides an older one.
  // The result is the folder alone; the name is appended directly, so the folder string has to end
  // with its separator.
  const GameVersion& version = GameConfig::LocalGameVersion();
  if (version.EnableHotUpdate &&
      FileExists(AssetBundleHelper::GetHotUpdatePath() + std::string(abName)))
    return AssetBundleHelper::GetHotUpdatePath();
  if (version.EnablePackage &&
      FileExists(AssetBundleHelper::GetPackagePath() + std::string(abName)))
    return AssetBundleHelper::GetPackagePath();
  return PackagedOrRemoteFolder();
}

// Takes an asset name, not a bundle name, and decides from the mapping table's Updated and Package
// fields without touching the disk. An asset missing from the table goes to the fallback folder.
std::string AssetBundleManager::GetAssetBundlePathWithoutAb(std::string_view assetName) const {
  const GameVersion& version = GameConfig::LocalGameVersion();
  const AssetBundleMap::MappingTable& mappings = AssetBundleMap::Mappings();
  auto it = mappings.find(std::string(assetName));
  if (it != mappings.end()) {
    // value_or("") makes an absent field and an empty one count the same: neither selects the
    // hot-update folder.
    if (version.EnableHotUpdate && !it->second.Updated.value_or("").empty())
      return AssetBundleHelper::GetHotUpdatePath();
    if (version.EnablePackage && !it->second.Package.value_or("").empty())
      return AssetBundleHelper::GetPackagePath();
  }
  return PackagedOrRemoteFolder();
}

// A missing address and an empty one both give nullopt, so a caller has one case to test before
// using the remote folder.
std::optional<std::string> AssetBundleManager::GetRemoteAssetBundleCompletePath() const {
  if (GameConfig::LocalGameVersion().AssetRemoteAddress.value_or("").empty()) return std::nullopt;
  return AssetBundleHelper::GetRemoteAddress();
}

std::vector<std::string> AssetBundleManager::GetDependenciedAssetBundles(
    std::string_view abName) const {
  // Without a manifest the list is empty, and the group built from it is the requested bundle
  // alone.
  if (alder::AssetBundleManifest* m = Manifest()) return m->GetAllDependencies(abName);
  return {};
}

alder::Hash128 AssetBundleManager::GetAssetBundleHash(std::string_view abName) const {
  if (alder::AssetBundleManifest* m = Manifest()) return m->GetAssetBundleHash(abName);
  return {};
}

alder::AssetBundleManifest* AssetBundleManager::Manifest() const { return manifest.get(); }

// The bundle must not be null; both callers test it first. The manifest asset has to be taken out
// before the bundle is unloaded.
void AssetBundleManager::TakeManifest(alder::AssetBundle* bundle) {
  manifest = bundle->LoadAsset<alder::AssetBundleManifest>(alder::bundlefile::kManifestAssetName);
  // The manifest object outlives its bundle.
  bundle->Unload(false);
}

void AssetBundleManager::OnInit(const std::any& /*createParam*/) {
  const std::string path =
      AssetBundleHelper::GetAssetBundleManifestPath(AssetBundleHelper::SourceType::STREAMING_ASSETS)
          .value_or("");
  // Without a manifest bundle, bundles load without their dependencies; that is not an error.
  if (!FileExists(path)) return;
  // A file that exists but yields no bundle leaves the manifest as it was.
  if (alder::AssetBundle* bundle = alder::AssetBundle::LoadFromFile(path)) TakeManifest(bundle);
}

// Asynchronous counterpart of OnInit: the same path goes through a download request, without a
// file check first. A request that brings no bundle keeps the manifest already held.
alder::Routine AssetBundleManager::LoadAssetBundleManifest() {
  const std::string path =
      AssetBundleHelper::GetAssetBundleManifestPath(AssetBundleHelper::SourceType::STREAMING_ASSETS)
          .value_or("");
  // Taken before the wait, since the manager may be gone when the routine resumes; no member may
  // be touched until the token has been tested.
  std::weak_ptr<char> alive = lifeToken;
  // Shared so that the wait condition, which copies the pointer, and this routine both keep the
  // request alive until it finishes.
  auto request = std::make_shared<DownloadRequest>(path, alder::Hash128{}, 0);
  auto finished = [request] { return request->IsFinished(); };
  alder::WaitUntil wait{finished};  // named: g++ 12 frees a temporary WaitUntil in co_yield twice
  co_yield wait;
  if (alive.expired()) co_return;
  if (alder::AssetBundle* bundle = request->DownloadedAssetBundle()) TakeManifest(bundle);
}

// ---- loaders ----

AssetBundleLoader* AssetBundleManager::GetAssetBundleLoader(
    std::string_view assetBundlePath) const {
  auto it = loaderIndex.find(std::string(assetBundlePath));
  return it == loaderIndex.end() ? nullptr : it->second;
}

// The one place loaders are added. assetBundleLoaders owns them in creation order and loaderIndex
// maps the same paths to raw pointers, so both must change together. Growing the vector moves the
// unique_ptrs but not the loaders, which is why the raw pointers stay valid until Clear.
AssetBundleLoader* AssetBundleManager::GetOrCreateLoader(const std::string& assetBundlePath) {
  ALDER_ASSERT_MAIN_THREAD();
  if (AssetBundleLoader* loader = GetAssetBundleLoader(assetBundlePath)) return loader;
  auto loader = std::make_unique<AssetBundleLoader>();
  loader->Init(assetBundlePath);
  AssetBundleLoader* raw = loader.get();
  assetBundleLoaders.emplace_back(assetBundlePath, std::move(loader));
  loaderIndex.emplace(assetBundlePath, raw);
  return raw;
}

// The requested bundle belongs to its own group, because loading tags it with its own path. A path
// that was loaded merely as a dependency of another has no group. The result is a snapshot, so
// callers can drop parent names while walking it.
std::vector<AssetBundleLoader*> AssetBundleManager::GetRelatedLoaders(
    std::string_view assetBundlePath) const {
  std::vector<AssetBundleLoader*> group;
  for (const auto& [path, loader] : assetBundleLoaders)
    if (loader->IsParentBundle(assetBundlePath)) group.push_back(loader.get());
  return group;
}

// Dependencies come first and the requested bundle last; Load depends on this order to know which
// entry to expand. If c depends on a and b, the list is folder+a, folder+b, then c's own path. The
// folder is looked up per dependency, so members of one group can come from different folders.
std::vector<std::string> AssetBundleManager::BuildLoadList(const AssetInfo& info) const {
  std::vector<std::string> list;
  for (const std::string& name : GetDependenciedAssetBundles(info.AbName.value_or("")))
    list.push_back(GetAssetBundlePathWithoutAbByAbName(name) + name);
  list.push_back(info.AssetBundlePath.value_or(""));
  return list;
}

// Must run before the loads start: marking a name finished works on a name that is already
// present, and a loader that has finished earlier runs its listener at once.
void AssetBundleManager::MarkGroupMembers(AssetBundleLoader* requested,
                                          const std::vector<std::string>& list) {
  for (const std::string& path : list) {
    // A member without content is (again) unfinished until its load brings content.
    AssetBundleLoader* member = GetAssetBundleLoader(path);
    // Adding a present name does not reset it, so a stale true has to be removed before the name
    // can go back to false. A member that still has content keeps its mark.
    if (!member || !member->AssetBundleContent()) requested->RemoveDependentNames(path);
    requested->AddDependentNames(path, false);
  }
}

// All or nothing: one failed dependency makes the result null even when the requested bundle
// itself has content. A bundle loaded just as someone's dependency also gives null here, because
// its own path has no group.
alder::AssetBundle* AssetBundleManager::GetAssetBundle(std::string_view assetBundlePath) const {
  AssetBundleLoader* loader = GetAssetBundleLoader(assetBundlePath);
  if (!loader || !IsLoadFinished(assetBundlePath)) return nullptr;
  // A member that finished without content (a failed load) leaves the group unloaded.
  for (AssetBundleLoader* member : GetRelatedLoaders(assetBundlePath))
    if (!member->AssetBundleContent()) return nullptr;
  return loader->AssetBundleContent();
}

// Reads what expansion has already stored and starts no load. The loader's own state is tested,
// not its group's. A null assetType accepts any object; otherwise the object must be of that type
// or one derived from it.
alder::Object* AssetBundleManager::GetAssetObject(std::string_view assetBundlePath,
                                                  std::string_view assetPath,
                                                  const alder::TypeInfo* assetType) const {
  AssetBundleLoader* loader = GetAssetBundleLoader(assetBundlePath);
  if (!loader || !loader->IsLoadFinished() || !loader->IsExpandFinished()) return nullptr;
  alder::Object* obj = nullptr;
  if (!loader->TryGetAsset(assetPath, obj) || !obj) return nullptr;
  if (assetType && !assetType->IsAssignableFrom(obj->GetType())) return nullptr;
  return obj;
}

// ---- loading ----

alder::AssetBundle* AssetBundleManager::Load(std::string_view /*assetName*/,
                                             const AssetInfo& info) {
  const std::string requestedPath = info.AssetBundlePath.value_or("");
  if (requestedPath.empty()) return nullptr;
  const std::vector<std::string> list = BuildLoadList(info);
  AssetBundleLoader* requested = GetOrCreateLoader(requestedPath);
  MarkGroupMembers(requested, list);
  // A failed member does not stop the loop; the rest still load, and the failure shows in the
  // final GetAssetBundle.
  for (std::size_t i = 0; i < list.size(); ++i) {
    AssetBundleLoader* loader = GetOrCreateLoader(list[i]);
    loader->AddParentBundle(requestedPath);
    if (loader->Load()) requested->AddDependentNames(list[i], true);
    // True for the last entry alone, the requested bundle: with three entries, i = 2 gives 3 == 3.
    // Dependencies are loaded but not expanded by this request.
    if (i + 1 == list.size()) loader->Expand();
  }
  return GetAssetBundle(requestedPath);
}

void AssetBundleManager::LoadAsync(std::string_view /*assetName*/, const AssetInfo& info,
                                   AssetBundleLoader::OnLoadFinished loadCallback) {
  const std::string requestedPath = info.AssetBundlePath.value_or("");
  // The callback still runs, with null, so a caller waiting for it is not left hanging.
  if (requestedPath.empty()) {
    if (loadCallback) loadCallback(nullptr);
    return;
  }
  const std::vector<std::string> list = BuildLoadList(info);
  AssetBundleLoader* requested = GetOrCreateLoader(requestedPath);
  MarkGroupMembers(requested, list);

  struct Pending {
    std::size_t completed = 0;
    std::size_t total = 0;
    AssetBundleLoader::OnLoadFinished callback;
  };
  // Shared by the listeners, which can run long after this call has returned.
  auto pending = std::make_shared<Pending>();
  // The total is fixed before any load starts. A loader that has already finished calls back
  // inside the loop, and with a total still being counted the first such call could look like the
  // last. With three members, one already loaded, the count stands at 1 of 3.
  pending->total = list.size();
  pending->callback = std::move(loadCallback);

  for (const std::string& path : list) {
    AssetBundleLoader* loader = GetOrCreateLoader(path);
    // The parent tag goes on before the load, since an immediate callback can reach
    // GetAssetBundle, which finds the group by that tag.
    loader->AddParentBundle(requestedPath);
    loader->LoadAsync(AssetBundleLoader::OnLoadFinished([this, pending, requested, requestedPath,
                                                         path](alder::AssetBundle* bundle) {
      if (bundle) requested->AddDependentNames(path, true);
      // Failed loads are counted as well, so one failure cannot stall the request. The listener
      // that brings the count to the total starts the expansion, whichever member it belongs to.
      if (++pending->completed != pending->total) return;
      requested->ExpandAsync(AssetBundleLoader::OnExpandFinished([this, pending, requestedPath] {
        if (pending->callback) pending->callback(GetAssetBundle(requestedPath));
      }));
    }));
  }
}

// The arguments are taken by value because the routine outlives the call that made it. Unlike
// LoadAsync, which starts the whole group at once, this waits for each member before starting the
// next.
alder::Routine AssetBundleManager::LoadAsyncCoroutine(std::string /*assetName*/, AssetInfo info) {
  const std::string requestedPath = info.AssetBundlePath.value_or("");
  if (requestedPath.empty()) co_return;
  const std::vector<std::string> list = BuildLoadList(info);
  AssetBundleLoader* requested = GetOrCreateLoader(requestedPath);
  MarkGroupMembers(requested, list);
  std::weak_ptr<char> alive = lifeToken;

  for (const std::string& path : list) {
    AssetBundleLoader* loader = GetOrCreateLoader(path);
    loader->AddParentBundle(requestedPath);
    co_yield loader->LoadAsyncCoroutine();
    // Clear destroys the loaders, so after every wait the token is tested before loader or
    // requested is used again.
    if (alive.expired()) co_return;
    // The loader may be working for another request; its routine does not wait for that.
    if (loader->LoadState() == LoaderState::WORKING) {
      // The order of the two tests matters: once the token has expired the loader pointer dangles,
      // and the short circuit keeps it from being read. Expiry also ends the wait, so the routine
      // can leave.
      auto loading = [loader, alive] {
        return !alive.expired() && loader->LoadState() == LoaderState::WORKING;
      };
      alder::WaitWhile wait{
          loading};  // named: g++ 12 frees a temporary WaitWhile in co_yield twice
      co_yield wait;
      if (alive.expired()) co_return;
    }
    // The routine hands back no result, so success is read from the loader's content.
    if (loader->AssetBundleContent()) requested->AddDependentNames(path, true);
  }
  co_yield requested->ExpandAsyncCoroutine();
  if (alive.expired()) co_return;
  // As with loading, the expansion may have been started by another request, so its state is
  // polled until it is no longer WORKING.
  if (requested->ExpandState() == LoaderState::WORKING) {
    auto expanding = [requested, alive] {
      return !alive.expired() && requested->ExpandState() == LoaderState::WORKING;
    };
    alder::WaitWhile wait{expanding};  // named, as above
    co_yield wait;
  }
}

// ---- unloading ----

bool AssetBundleManager::IsUsedByAnotherParent(const AssetBundleLoader* loader,
                                               std::string_view assetBundlePath) const {
  // Parent names can outlast their bundle, because an unload that keeps objects does not remove
  // them. A parent therefore counts when its loader has content or is still loading and about to
  // need this one. If a and b share s, unloading a keeps s while b is loaded; unloading b
  // afterwards releases it.
  for (const std::string& parent : loader->ParentBundleNames()) {
    if (parent == assetBundlePath) continue;
    const AssetBundleLoader* parentLoader = GetAssetBundleLoader(parent);
    if (parentLoader &&
        (parentLoader->AssetBundleContent() || parentLoader->LoadState() == LoaderState::WORKING))
      return true;
  }
  return false;
}

void AssetBundleManager::Unload(std::string_view assetBundlePath, bool unloadAllLoadedObjects) {
  // Copied because the view may point into a stored parent name that the loop below removes.
  const std::string path(assetBundlePath);
  for (AssetBundleLoader* loader : GetRelatedLoaders(path)) {
    // Links are cut just for a full unload. When objects are kept, the members still list the
    // path, so progress and state queries by path go on finding the group.
    if (unloadAllLoadedObjects) {
      loader->RemoveParentBundle(path);
      loader->RemoveDependentNames(path);
    }
    // A dependency that another loaded requested bundle still uses stays.
    if (IsUsedByAnotherParent(loader, path)) continue;
    loader->Unload(unloadAllLoadedObjects);
  }
}

// Goes through the path so that the whole group is unloaded, not this loader alone.
void AssetBundleManager::Unload(AssetBundleLoader* loader, bool unloadAllLoadedObjects) {
  ALDER_ASSERT_MAIN_THREAD();
  if (!loader) return;
  bool held = false;
  for (const std::string& path : PathsOf(loader)) {
    held = true;
    Unload(path, unloadAllLoadedObjects);
  }
  // A loader this manager does not own has no group here and is reset directly.
  if (!held) loader->Clear(unloadAllLoadedObjects);
}

void AssetBundleManager::Unload(alder::AssetBundle* ab, bool unloadAllLoadedObjects) {
  if (!ab) return;
  // Collected before unloading, since a loader can no longer be matched to the bundle once its
  // content is gone.
  const std::vector<std::string> paths = PathsHolding(ab);
  for (const std::string& path : paths) Unload(path, unloadAllLoadedObjects);
  // A bundle no loader holds, for example one opened elsewhere, is unloaded directly.
  if (paths.empty()) ab->Unload(unloadAllLoadedObjects);
}

void AssetBundleManager::UnloadAsync(std::string_view assetBundlePath, bool unloadAllLoadedObjects,
                                     AssetBundleLoader::OnUnloadFinished callback) {
  const std::string path(assetBundlePath);
  const std::vector<AssetBundleLoader*> group = GetRelatedLoaders(path);
  // The members to unload are chosen up front; those another requested bundle still uses are left
  // out of the wait.
  std::vector<AssetBundleLoader*> targets;
  for (AssetBundleLoader* loader : group)
    if (!IsUsedByAnotherParent(loader, path)) targets.push_back(loader);

  struct Pending {
    std::size_t completed = 0;
    std::size_t total = 0;
    std::vector<AssetBundleLoader*> group;
    AssetBundleLoader::OnUnloadFinished callback;
  };
  auto pending = std::make_shared<Pending>();
  pending->total = targets.size();
  // Keeps the full group, not just the targets: members that stay loaded must lose this parent
  // name too.
  pending->group = group;
  pending->callback = std::move(callback);
  // Runs after the last target is done. The blocking Unload cuts the links first, but here they
  // stay until the end, so queries by path can follow the unload while it runs.
  auto finish = [pending, path, unloadAllLoadedObjects] {
    if (unloadAllLoadedObjects) {
      for (AssetBundleLoader* loader : pending->group) {
        loader->RemoveParentBundle(path);
        loader->RemoveDependentNames(path);
      }
    }
    if (pending->callback) pending->callback();
  };
  // Nothing to wait for (no loaders, or every one still in use): done now.
  if (targets.empty()) {
    finish();
    return;
  }
  for (AssetBundleLoader* loader : targets) {
    loader->UnloadAsync(unloadAllLoadedObjects,
                        AssetBundleLoader::OnUnloadFinished([pending, finish] {
                          // The total was set before the loop, so a listener that runs at once
                          // cannot finish the group early.
                          if (++pending->completed == pending->total) finish();
                        }));
  }
}

void AssetBundleManager::UnloadAsync(AssetBundleLoader* loader, bool unloadAllLoadedObjects,
                                     AssetBundleLoader::OnUnloadFinished callback) {
  if (!loader) {
    if (callback) callback();
    return;
  }
  const std::vector<std::string> paths = PathsOf(loader);
  // GetOrCreateLoader keeps one entry per path and loader, so this finds at most one path and the
  // callback is passed on once.
  for (const std::string& path : paths) UnloadAsync(path, unloadAllLoadedObjects, callback);
  if (paths.empty()) loader->UnloadAsync(unloadAllLoadedObjects, std::move(callback));
}

void AssetBundleManager::UnloadAsync(alder::AssetBundle* ab, bool unloadAllLoadedObjects,
                                     AssetBundleLoader::OnUnloadFinished callback) {
  if (!ab) {
    if (callback) callback();
    return;
  }
  const std::vector<std::string> paths = PathsHolding(ab);
  // The callback is handed to the unload of each path found; the direct unload below is for a
  // bundle no loader holds.
  for (const std::string& path : paths) UnloadAsync(path, unloadAllLoadedObjects, callback);
  if (!paths.empty()) return;
  alder::AsyncOperation operation = ab->UnloadAsync(unloadAllLoadedObjects);
  if (callback) operation.OnCompleted([callback] { callback(); });
}

// An empty result means the manager does not own the loader; both callers then act on the loader
// itself.
std::vector<std::string> AssetBundleManager::PathsOf(const AssetBundleLoader* loader) const {
  std::vector<std::string> paths;
  for (const auto& [path, held] : assetBundleLoaders)
    if (held.get() == loader) paths.push_back(path);
  return paths;
}

// ab must not be null: a null would match every loader without content. Both callers return early
// on null.
std::vector<std::string> AssetBundleManager::PathsHolding(const alder::AssetBundle* ab) const {
  std::vector<std::string> paths;
  for (const auto& [path, loader] : assetBundleLoaders)
    if (loader->AssetBundleContent() == ab) paths.push_back(path);
  return paths;
}

// ---- progress ----

namespace {

// Returns -1 when there is nothing to measure, so that an empty group differs from one at 0.
// Loaders at 1.0 and 0.5 give 0.75.
template <class Value>
float MeanOf(const std::vector<AssetBundleLoader*>& loaders, Value value) {
  if (loaders.empty()) return -1.0f;
  float sum = 0.0f;
  for (const AssetBundleLoader* loader : loaders) sum += value(*loader);
  return sum / static_cast<float>(loaders.size());
}

// Loaders with no unload requested add nothing to the sum but still count in the divisor: of four
// loaders, two called and at 1.0 and 0.5, the result is 1.5 / 4 = 0.375. If none was called the
// result is 1, and with no loaders it is -1.
float UnloadProgressOf(const std::vector<AssetBundleLoader*>& loaders) {
  if (loaders.empty()) return -1.0f;
  float sum = 0.0f;
  bool anyCalled = false;
  for (const AssetBundleLoader* loader : loaders) {
    if (!loader->IsUnloadCalled()) continue;
    anyCalled = true;
    sum += loader->UnloadProgress();
  }
  return anyCalled ? sum / static_cast<float>(loaders.size()) : 1.0f;
}

// True for an empty list, as std::all_of is; the callers decide whether that is the right answer.
template <class Test>
bool AllOf(const std::vector<AssetBundleLoader*>& loaders, Test test) {
  return std::all_of(loaders.begin(), loaders.end(),
                     [&](const AssetBundleLoader* l) { return test(*l); });
}

}  // namespace

// Raw pointers in creation order, valid until Clear destroys the loaders.
std::vector<AssetBundleLoader*> AssetBundleManager::AllLoaders() const {
  std::vector<AssetBundleLoader*> loaders;
  loaders.reserve(assetBundleLoaders.size());
  for (const auto& entry : assetBundleLoaders) loaders.push_back(entry.second.get());
  return loaders;
}

float AssetBundleManager::GetLoadProgress() const {
  return MeanOf(AllLoaders(), [](const AssetBundleLoader& l) { return l.LoadProgress(); });
}
float AssetBundleManager::GetExpandProgress() const {
  return MeanOf(AllLoaders(), [](const AssetBundleLoader& l) { return l.ExpandProgress(); });
}
float AssetBundleManager::GetUnloadProgress() const { return UnloadProgressOf(AllLoaders()); }
float AssetBundleManager::GetLoadProgress(std::string_view path) const {
  return MeanOf(GetRelatedLoaders(path),
                [](const AssetBundleLoader& l) { return l.LoadProgress(); });
}
float AssetBundleManager::GetExpandProgress(std::string_view path) const {
  return MeanOf(GetRelatedLoaders(path),
                [](const AssetBundleLoader& l) { return l.ExpandProgress(); });
}
float AssetBundleManager::GetUnloadProgress(std::string_view path) const {
  return UnloadProgressOf(GetRelatedLoaders(path));
}

// With no loaders at all, this and the two whole-manager tests below are true.
bool AssetBundleManager::IsLoadFinished() const {
  return AllOf(AllLoaders(), [](const AssetBundleLoader& l) { return l.IsLoadFinished(); });
}
bool AssetBundleManager::IsExpandFinished() const {
  return AllOf(AllLoaders(), [](const AssetBundleLoader& l) { return l.IsExpandFinished(); });
}
bool AssetBundleManager::IsUnloadFinished() const {
  return AllOf(AllLoaders(), [](const AssetBundleLoader& l) { return l.IsUnloadFinished(); });
}
// The empty test is needed because AllOf accepts an empty group: without it, a path that was never
// requested would count as loaded.
bool AssetBundleManager::IsLoadFinished(std::string_view path) const {
  const auto group = GetRelatedLoaders(path);
  return !group.empty() &&
         AllOf(group, [](const AssetBundleLoader& l) { return l.IsLoadFinished(); });
}
bool AssetBundleManager::IsExpandFinished(std::string_view path) const {
  const auto group = GetRelatedLoaders(path);
  return !group.empty() &&
         AllOf(group, [](const AssetBundleLoader& l) { return l.IsExpandFinished(); });
}
// No empty test here: a path without a group has nothing left to unload and counts as finished.
bool AssetBundleManager::IsUnloadFinished(std::string_view path) const {
  return AllOf(GetRelatedLoaders(path),
               [](const AssetBundleLoader& l) { return l.IsUnloadFinished(); });
}

// ---- lifecycle ----

void AssetBundleManager::OnUpdate() {
  // By index: a listener run by a poll may add loaders.
  for (std::size_t i = 0; i < assetBundleLoaders.size(); ++i)
    assetBundleLoaders[i].second->OnUpdate();
}

// The loop goes by index because a listener run by a reset may add loaders, and those are then
// reset as well. The manifest is not dropped, so later loads still find their dependencies.
void AssetBundleManager::Clear() {
  // Every loader is reset first (running the listeners they still held), then they go.
  for (std::size_t i = 0; i < assetBundleLoaders.size(); ++i)
    assetBundleLoaders[i].second->Clear(true);
  // Both containers are emptied together; an index entry left behind would point to a destroyed
  // loader.
  assetBundleLoaders.clear();
  loaderIndex.clear();
  // Routines still running for the old loaders find their token expired.
  lifeToken = std::make_shared<char>();
}

// Clear comes first because the listeners it runs may still use this manager.
void AssetBundleManager::OnTermination() {
  Clear();
  Destroy();
}

}  // namespace CorvidFramework::Core
