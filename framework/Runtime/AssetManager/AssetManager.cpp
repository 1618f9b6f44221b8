/*
 * Turns asset names into AssetInfo values by looking them up in two static tables, then hands the
 * work to the bundle or the resources module according to the info's type. Lookups, loads and
 * folder loads resolve under an access mode and stop at an info that IsLegal refuses; unloading
 * and per-name progress skip the mode and ask the local bundle, the remote bundle and, except in
 * UnloadAsync, the resource side. OnInit has to run first, because it fills the tables and the two
 * module pointers that the rest dereferences without a check. Blocking, callback and routine loads
 * share TakeBundleAsset for bundles that are already loaded, so an asset at hand is answered
 * without a new request.
 */
#include "framework/Runtime/AssetManager/AssetManager.hpp"

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/base/test_reset.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/reflection/type_info.hpp"
#include "engine/core/threads/main_thread.hpp"
#include "framework/Runtime/AssetManager/AssetBundleManager/AssetBundleLoader.hpp"
#include "framework/Runtime/AssetManager/AssetBundleManager/AssetBundleManager.hpp"
#include "framework/Runtime/AssetManager/AssetMap/AssetBundleMap.hpp"
#include "framework/Runtime/AssetManager/AssetMap/AssetMapFiles.hpp"
#include "framework/Runtime/AssetManager/AssetMap/ResourceMap.hpp"
#include "framework/Runtime/AssetManager/ResourcesManager/ResourcesManager.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"

ALDER_TYPE(CorvidFramework::Core::AssetManager, void, "CorvidFramework.Core.AssetManager");

namespace CorvidFramework::Core {

// ForceRemoteAssetBundle is static, so its value outlives any one module instance; this hook is
// what puts it back to false.
ALDER_REGISTER_RESET(alder::reset_order::kRecords, &AssetManager::ResetForTests);

namespace {

using AccessMode = AssetManager::AssetAccessMode;

bool HasBit(AccessMode mode, AccessMode bit) {
  return (static_cast<std::int32_t>(mode) & static_cast<std::int32_t>(bit)) != 0;
}

// Passes the object through when no type is asked for; otherwise a derived type is accepted and a
// mismatch becomes null.
alder::Object* OfType(alder::Object* obj, const alder::TypeInfo* assetType) {
  if (!obj || !assetType) return obj;
  return assetType->IsAssignableFrom(obj->GetType()) ? obj : nullptr;
}

// Call this only after IsLegal has accepted the info: it dereferences the optional and takes
// front() unchecked. The result refers into the info, so it must not outlive it.
const std::string& FirstAssetPath(const AssetInfo& info) { return info.AssetPath->front(); }

}  // namespace

// ---- start-up ----

void AssetManager::OnInit(const std::any&) {
  _assetBundleManager = ModuleCenter::CreateModule<AssetBundleManager>(0);
  _resourcesManager = ModuleCenter::CreateModule<ResourcesManager>(0);
  ReadAssetMaps();
}

void AssetManager::OnTermination() { Destroy(); }

// Replaces both mapping tables as a whole. Names are looked up in these tables on each call, so a
// later replacement would affect the next lookup but not an AssetInfo that was already built.
void AssetManager::ReadAssetMaps() {
  AssetBundleMap::set_Mappings(AssetMapFiles::ReadAssetBundleMap());
  ResourceMap::set_Mappings(AssetMapFiles::ReadResourceMap());
}

// ---- resolution ----

AssetInfo AssetManager::GetAssetInfo(std::string_view assetName, AssetAccessMode accessMode) {
  ALDER_ASSERT_MAIN_THREAD();
  // This overrides even an explicit RESOURCE request, so it has to come before the first bit test.
  if (ForceRemoteAssetBundle) accessMode = AssetAccessMode::REMOTE_ASSET_BUNDLE;
  // The order of the tests ranks combined flags: RESOURCE | ASSET_BUNDLE is 12, 12 & 4 is not
  // zero, and the bundle branch is not reached. These two single-source branches may return an
  // info that is not legal, so callers still have to check it.
  if (HasBit(accessMode, AssetAccessMode::RESOURCE))
    return GetAssetInfoFromResource(assetName, !_isEditorMode);
  if (HasBit(accessMode, AssetAccessMode::ASSET_BUNDLE)) {
    return GetAssetInfoFromAssetBundle(assetName, false, !_isEditorMode);
  }
  if (HasBit(accessMode, AssetAccessMode::UNKNOWN)) {
    // Both attempts run without their own log line, because a miss in the bundle map is normal
    // here; one error is logged only after both fail. The test is IsLegal and not mere presence in
    // the map, so a bundle entry with an empty asset list also moves on to the resource map.
    AssetInfo info = GetAssetInfoFromAssetBundle(assetName, false, false);
    if (IsLegal(info)) return info;
    info = GetAssetInfoFromResource(assetName, false);
    if (IsLegal(info)) return info;
    LogCorvid::LogError("AssetBundle和Resource都找不到指定资源可用的索引：" +
                        std::string(assetName));
    return AssetInfo();
  }
  if (HasBit(accessMode, AssetAccessMode::REMOTE_ASSET_BUNDLE)) {
    AssetInfo info = GetAssetInfoFromAssetBundle(assetName, true, false);
    if (IsLegal(info)) return info;
    info = GetAssetInfoFromResource(assetName, false);
    if (IsLegal(info)) return info;
    LogCorvid::LogError("AssetBundle找不到指定远程资源可用的索引：" + std::string(assetName));
    return AssetInfo();
  }
  // Reached with NONE alone or with no known bit set. The empty info has type NONE, which IsLegal
  // refuses, so loads and lookups end with null instead of an error.
  return AssetInfo();
}

AssetInfo AssetManager::GetAssetInfoFromResource(std::string_view assetName, bool showTip) {
  const ResourceMap::MappingTable& map = ResourceMap::Mappings();
  const auto found = map.find(std::string(assetName));
  if (found != map.end()) {
    return AssetInfo(AssetTypeEnum::RESOURCE, std::vector<std::string>{found->second}, std::nullopt,
                     std::nullopt);
  }
  if (showTip) LogCorvid::LogError("Resource找不到指定资源可用的索引：" + std::string(assetName));
  // A miss still carries the type RESOURCE but no AssetPath; the absent path is what makes IsLegal
  // refuse it.
  return AssetInfo(AssetTypeEnum::RESOURCE, std::nullopt, std::nullopt, std::nullopt);
}

AssetInfo AssetManager::GetAssetInfoFromAssetBundle(std::string_view assetName, bool remote,
                                                    bool showTip) {
  const AssetBundleMap::MappingTable& map = AssetBundleMap::Mappings();
  const auto found = map.find(std::string(assetName));
  if (found == map.end()) {
    if (showTip)
      LogCorvid::LogError("AssetBundle找不到指定资源可用的索引：" + std::string(assetName));
    return AssetInfo(AssetTypeEnum::ASSET_BUNDLE, std::nullopt, std::nullopt, std::nullopt);
  }
  std::optional<std::string> folder;
  // ForceRemoteAssetBundle is tested here as well because Unload, UnloadAsync and GetLoadProgress
  // call this method directly, without passing through GetAssetInfo. With the flag set, their
  // local and remote lookups give the same path.
  if (remote || ForceRemoteAssetBundle) {
    folder = _assetBundleManager->GetRemoteAssetBundleCompletePath();
  } else {
    folder = _assetBundleManager->GetAssetBundlePathWithoutAb(assetName);
  }
  const AssetBundleMap::AssetMapping& entry = found->second;
  // The constructor joins folder and bundle name without adding a separator, so the folder must
  // bring its own: "data/" and "ui" give "data/ui". The whole AssetPath list is copied, since for
  // a folder entry it holds the member names that LoadDir and its variants walk.
  return AssetInfo(AssetTypeEnum::ASSET_BUNDLE, entry.AssetPath, folder, entry.AbName);
}

bool AssetManager::IsLegal(const AssetInfo& assetInfo) {
  // The presence of the optional is tested before empty(), which would otherwise read an absent
  // value. Callers rely on a true result to dereference AssetPath and, for bundles,
  // AssetBundlePath without further checks.
  switch (assetInfo.AssetType) {
    case AssetTypeEnum::ASSET_BUNDLE:
      // Single-asset operations read the first asset path: an empty list cannot be acted on.
      return assetInfo.AssetPath && !assetInfo.AssetPath->empty() && assetInfo.AssetBundlePath;
    case AssetTypeEnum::RESOURCE:
      return assetInfo.AssetPath && !assetInfo.AssetPath->empty();
    case AssetTypeEnum::NONE:
      break;
  }
  return false;
}

bool AssetManager::IsBundleInfo(const AssetInfo& info) {
  return info.AssetType == AssetTypeEnum::ASSET_BUNDLE && IsLegal(info);
}

// Looks only at the bundle's own loader, not at its dependencies; IsBundleReady is the stricter
// test. The info must be a legal bundle info, because the path is dereferenced unchecked.
bool AssetManager::HasContent(const AssetInfo& info) const {
  const AssetBundleLoader* loader =
      _assetBundleManager->GetAssetBundleLoader(*info.AssetBundlePath);
  return loader && loader->AssetBundleContent();
}

bool AssetManager::IsBundleReady(const AssetInfo& info) const {
  AssetBundleLoader* loader = _assetBundleManager->GetAssetBundleLoader(*info.AssetBundlePath);
  if (!loader || !loader->AssetBundleContent()) return false;
  // Compares the number of finished group members with the size of the group: with 2 of 3 finished
  // the bundle is not ready, although its own content may already be there.
  return loader->GetDependentNamesLoadFinished() >= loader->AddDependentNames();
}

alder::Object* AssetManager::TakeBundleAsset(const AssetInfo& info,
                                             const alder::TypeInfo* assetType) const {
  const std::string& path = *info.AssetBundlePath;
  // The first lookup covers a bundle that is already expanded. A null can also mean that the asset
  // has another type; the loader is then expanded as well, and the second lookup gives null again.
  alder::Object* obj = _assetBundleManager->GetAssetObject(path, FirstAssetPath(info), assetType);
  if (obj) return obj;
  AssetBundleLoader* loader = _assetBundleManager->GetAssetBundleLoader(path);
  if (!loader) return nullptr;
  loader->Expand();
  return _assetBundleManager->GetAssetObject(path, FirstAssetPath(info), assetType);
}

// ---- blocking loads and lookups ----

alder::Object* AssetManager::Load(std::string_view assetName, const alder::TypeInfo* assetType,
                                  AssetAccessMode mode) {
  const AssetInfo info = GetAssetInfo(assetName, mode);
  if (!IsLegal(info)) return nullptr;
  if (info.AssetType == AssetTypeEnum::ASSET_BUNDLE) {
    // The returned bundle is ignored on purpose of the flow below: TakeBundleAsset decides the
    // result, and it gives null when no loader or no matching asset is found.
    if (!HasContent(info)) _assetBundleManager->Load(assetName, info);
    return TakeBundleAsset(info, assetType);
  }
  const std::string& path = FirstAssetPath(info);
  // An object the resources module already holds is returned without a new load. A freshly loaded
  // one goes through OfType, so a caller that named a type does not receive an object of another
  // type.
  if (alder::Object* loaded = _resourcesManager->GetResouceObject(path, assetType)) return loaded;
  return OfType(_resourcesManager->Load(path, assetType), assetType);
}

alder::Object* AssetManager::Load(std::string_view assetName, AssetAccessMode mode) {
  return Load(assetName, nullptr, mode);
}

alder::Object* AssetManager::GetAssetObject(std::string_view assetName,
                                            const alder::TypeInfo* assetType,
                                            AssetAccessMode mode) {
  const AssetInfo info = GetAssetInfo(assetName, mode);
  if (!IsLegal(info)) return nullptr;
  if (info.AssetType == AssetTypeEnum::ASSET_BUNDLE) {
    // No load is started here, but a bundle that is loaded and not yet expanded is expanded
    // synchronously, so the first lookup in such a bundle can take noticeably longer than later
    // ones.
    alder::Object* obj = TakeBundleAsset(info, assetType);
    if (!obj) LogCorvid::LogError("获取不到资产AssetObject");
    return obj;
  }
  return _resourcesManager->GetResouceObject(FirstAssetPath(info), assetType);
}

alder::Object* AssetManager::GetAssetObject(std::string_view assetName, AssetAccessMode mode) {
  return GetAssetObject(assetName, nullptr, mode);
}

// ---- callback and routine loads ----

void AssetManager::LoadAsync(std::string_view assetName, const alder::TypeInfo* assetType,
                             OnAssetObject<alder::Object> callback, AssetAccessMode mode) {
  StartLoadAsync(assetName, assetType, std::move(callback), mode, false);
}

void AssetManager::LoadAsync(std::string_view assetName, OnAssetObject<alder::Object> callback,
                             AssetAccessMode mode) {
  StartLoadAsync(assetName, nullptr, std::move(callback), mode, false);
}

// All callback loads end up here. The untyped overloads pass checkGroup as false and are answered
// as soon as the bundle itself has content; the typed form passes true and goes through the bundle
// module until the whole group has finished.
void AssetManager::StartLoadAsync(std::string_view assetName, const alder::TypeInfo* assetType,
                                  OnAssetObject<alder::Object> callback, AssetAccessMode mode,
                                  bool checkGroup) {
  ALDER_ASSERT_MAIN_THREAD();
  const AssetInfo info = GetAssetInfo(assetName, mode);
  if (!IsLegal(info)) {
    if (callback) callback(nullptr);
    return;
  }
  if (info.AssetType == AssetTypeEnum::ASSET_BUNDLE) {
    const bool ready = checkGroup ? IsBundleReady(info) : HasContent(info);
    if (ready) {
      alder::Object* obj = TakeBundleAsset(info, assetType);
      if (callback) callback(obj);
      return;
    }
    AssetBundleManager* bundles = _assetBundleManager;
    // The completion may run after this call has returned, so the lambda owns copies of the bundle
    // path and the asset path; references into the local info would dangle by then.
    _assetBundleManager->LoadAsync(
        assetName, info,
        AssetBundleLoader::OnLoadFinished([bundles, path = *info.AssetBundlePath,
                                           assetPath = FirstAssetPath(info), assetType,
                                           callback](alder::AssetBundle*) {
          // The bundle argument is not needed: the asset is looked up by path, and a failed load
          // or a type mismatch both reach the callback as null. That keeps the promise of one
          // callback for each request.
          alder::Object* obj = bundles->GetAssetObject(path, assetPath, assetType);
          if (callback) callback(obj);
        }));
    return;
  }
  const std::string& path = FirstAssetPath(info);
  if (alder::Object* loaded = _resourcesManager->GetResouceObject(path, assetType)) {
    if (callback) callback(loaded);
    return;
  }
  _resourcesManager->LoadAsync(path, assetType, std::move(callback));
}

// The name is taken by value because the routine's frame must own it across suspensions; a
// string_view could outlive the caller's text.
alder::Routine AssetManager::LoadAsyncCoroutine(std::string assetName,
                                                const alder::TypeInfo* assetType,
                                                AssetAccessMode mode) {
  const AssetInfo info = GetAssetInfo(assetName, mode);
  if (!IsLegal(info)) co_return;
  if (info.AssetType == AssetTypeEnum::RESOURCE) {
    const std::string path = FirstAssetPath(info);
    if (_resourcesManager->GetResouceObject(path, assetType)) {
      // An asset at hand still yields once before the routine ends, so a waiting caller does not
      // continue within the same step. The bundle branch below does the same.
      co_yield nullptr;
      co_return;
    }
    co_yield _resourcesManager->LoadAsyncCoroutine(path, assetType);
    co_return;
  }
  if (IsBundleReady(info)) {
    // Called for its effect: it expands the bundle if the asset is not available yet, so that
    // GetAssetObject finds it after the routine has ended.
    TakeBundleAsset(info, assetType);
    co_yield nullptr;
    co_return;
  }
  co_yield _assetBundleManager->LoadAsyncCoroutine(assetName, info);
  _assetBundleManager->GetAssetObject(*info.AssetBundlePath, FirstAssetPath(info), assetType);
  co_yield nullptr;
}

// ---- folder loads ----

void AssetManager::LoadDir(std::string_view assetName, AssetAccessMode mode) {
  const AssetInfo info = GetAssetInfo(assetName, mode);
  if (!IsLegal(info)) return;
  if (info.AssetType == AssetTypeEnum::RESOURCE) {
    LogCorvid::LogAsset("Resources不支持加载文件夹功能");
    return;
  }
  for (const std::string& member : *info.AssetPath) {
    if (member.empty()) continue;
    // Members are asset names and not file paths, so each is resolved again under the same mode.
    // Under UNKNOWN a member may turn out to be a resource; IsBundleInfo then skips it.
    const AssetInfo memberInfo = GetAssetInfo(member, mode);
    if (!IsBundleInfo(memberInfo)) continue;
    if (!HasContent(memberInfo)) _assetBundleManager->Load(member, memberInfo);
  }
}

void AssetManager::LoadDirAsync(std::string_view assetName, alder::Action<> callback,
                                AssetAccessMode mode) {
  const AssetInfo info = GetAssetInfo(assetName, mode);
  // There is no return after the log line: a resource info also fails IsBundleInfo below, and that
  // branch runs the callback.
  if (IsLegal(info) && info.AssetType == AssetTypeEnum::RESOURCE) {
    LogCorvid::LogAsset("Resources不支持加载文件夹功能");
  }
  if (!IsBundleInfo(info)) {
    if (callback) callback();
    return;
  }
  // Members count as handled at once or when their load completes; the callback follows the
  // last one, whichever way it came.
  struct Progress {
    std::size_t handled = 0;
    std::size_t total = 0;
    alder::Action<> callback;
    void Count() {
      // The increment comes before the comparison, so the last member triggers the callback,
      // whether it was skipped, ready or loaded.
      if (++handled == total && callback) callback();
    }
  };
  const std::vector<std::string> members = *info.AssetPath;
  if (members.empty()) {
    if (callback) callback();
    return;
  }
  auto progress = std::make_shared<Progress>();
  // The total must be fixed before the loop, because a completion can run inside LoadAsync. With
  // three members, one empty, one ready and one still loading, handled goes to 1 and 2 within this
  // call and reaches 3 when the load completes. The shared pointer keeps the counters alive until
  // then.
  progress->total = members.size();
  progress->callback = std::move(callback);
  for (const std::string& member : members) {
    // An empty member gets the default info, whose type NONE fails IsBundleInfo. It is counted and
    // not just skipped, since otherwise handled would stay below total and the callback would not
    // run.
    const AssetInfo memberInfo = member.empty() ? AssetInfo() : GetAssetInfo(member, mode);
    if (!IsBundleInfo(memberInfo)) {
      progress->Count();
    } else if (IsBundleReady(memberInfo)) {
      TakeBundleAsset(memberInfo, nullptr);
      progress->Count();
    } else {
      _assetBundleManager->LoadAsync(member, memberInfo,
                                     AssetBundleLoader::OnLoadFinished(
                                         [progress](alder::AssetBundle*) { progress->Count(); }));
    }
  }
}

alder::Routine AssetManager::LoadDirAsyncCoroutine(std::string assetName, AssetAccessMode mode) {
  const AssetInfo info = GetAssetInfo(assetName, mode);
  if (IsLegal(info) && info.AssetType == AssetTypeEnum::RESOURCE) {
    LogCorvid::LogAsset("Resources不支持加载文件夹功能");
    co_return;
  }
  if (!IsBundleInfo(info)) co_return;
  const std::vector<std::string> members = *info.AssetPath;
  for (const std::string& member : members) {
    if (member.empty()) continue;
    const AssetInfo memberInfo = GetAssetInfo(member, mode);
    if (!IsBundleInfo(memberInfo)) continue;
    if (IsBundleReady(memberInfo)) {
      TakeBundleAsset(memberInfo, nullptr);
    } else {
      // Waits for this member before the next one is resolved, so members load one after another,
      // unlike in LoadDirAsync, which starts them all. Ready members are expanded without a yield.
      co_yield _assetBundleManager->LoadAsyncCoroutine(member, memberInfo);
    }
  }
}

// ---- unloading and progress ----

void AssetManager::Unload(std::string_view assetName, bool unloadAllLoadedObjects) {
  // The name may have been loaded under different modes, and the module keeps no record of which,
  // so each possible place is resolved and unloaded in turn. The lookups are silent because a miss
  // is expected.
  const AssetInfo local = GetAssetInfoFromAssetBundle(assetName, false, false);
  if (IsLegal(local)) _assetBundleManager->Unload(*local.AssetBundlePath, unloadAllLoadedObjects);
  const AssetInfo remote = GetAssetInfoFromAssetBundle(assetName, true, false);
  if (IsLegal(remote)) _assetBundleManager->Unload(*remote.AssetBundlePath, unloadAllLoadedObjects);
  const AssetInfo resource = GetAssetInfoFromResource(assetName, false);
  if (IsLegal(resource))
    _resourcesManager->Unload(FirstAssetPath(resource), unloadAllLoadedObjects);
}

void AssetManager::UnloadAsync(std::string_view assetName, bool unloadAllLoadedObjects,
                               OnUnloadFinished callback) {
  std::vector<std::string> paths;
  for (const bool remote : {false, true}) {
    const AssetInfo info = GetAssetInfoFromAssetBundle(assetName, remote, false);
    if (IsLegal(info)) paths.push_back(*info.AssetBundlePath);
  }
  if (paths.empty()) {
    if (callback) callback();
    return;
  }
  // One callback for the name, after the last of its bundle unloads has completed.
  struct Countdown {
    std::size_t left = 0;
    OnUnloadFinished callback;
  };
  auto countdown = std::make_shared<Countdown>();
  // Set to the full count before the first unload starts: if it grew inside the loop, an unload
  // that completes at once would bring it to zero early. For a local and a remote path it goes
  // from 2 to 1 to 0, and the callback runs at 0.
  countdown->left = paths.size();
  countdown->callback = std::move(callback);
  for (const std::string& path : paths) {
    _assetBundleManager->UnloadAsync(path, unloadAllLoadedObjects, OnUnloadFinished([countdown] {
                                       if (--countdown->left == 0 && countdown->callback)
                                         countdown->callback();
                                     }));
  }
}

namespace {
// The start value: nothing known to be loading.
constexpr float kNothingLoading = 2.1f;
}  // namespace

// Takes the minimum over the sources that report a value. With 0.7 from the resource, 0.4 from the
// local bundle and -1 from the remote one, progress goes from 2.1 to 0.7 to 0.4, and the -1 is
// dropped by the strict comparison.
float AssetManager::GetLoadProgress(std::string_view assetName) {
  const AssetInfo local = GetAssetInfoFromAssetBundle(assetName, false, false);
  const AssetInfo remote = GetAssetInfoFromAssetBundle(assetName, true, false);
  const AssetInfo resource = GetAssetInfoFromResource(assetName, false);
  float progress = kNothingLoading;
  if (IsLegal(resource)) {
    const float value = _resourcesManager->GetLoadProgress(FirstAssetPath(resource));
    if (value > -1.0f && value <= kNothingLoading) progress = value;
  }
  for (const AssetInfo* info : {&local, &remote}) {
    const std::string path = IsLegal(*info) ? *info->AssetBundlePath : std::string();
    const float value = _assetBundleManager->GetLoadProgress(path);
    if (value > -1.0f && value < progress) progress = value;
  }
  // If no source reported a usable value, progress is still 2.1 and becomes 0. A finished load
  // stays at 1, so callers can tell it from nothing loading.
  return progress >= 2.0f ? 0.0f : progress;
}

float AssetManager::GetLoadProgress() {
  float progress = _assetBundleManager->GetLoadProgress();
  // Resets an unusable bundle value to the start value before the resources module is compared; a
  // -1 kept here would be smaller than any real progress and would win. With -1 from bundles and
  // 0.3 from resources the result is 0.3.
  if (!(progress > -1.0f && progress <= kNothingLoading)) progress = kNothingLoading;
  const float resources = _resourcesManager->GetLoadProgress();
  if (resources > -1.0f && resources < progress) progress = resources;
  return progress >= 2.0f ? 0.0f : progress;
}

}  // namespace CorvidFramework::Core
