/*
 * Runs the cache on one set of static state. Initialize fixes the configuration, then
 * InitializeCore loads the package, hooks focus and quit, and starts the per-frame routine.
 * Requests pass CheckStarted and go to the package; texture requests first look for a live
 * texture, then for a stored body, and turn the package's byte results into shared records.
 * Changes mark the package dirty, and it is written on focus loss, on quit or through SavePackage.
 */
#include "framework/Runtime/CacheStorage/Scripts/Internal/CacheStorageImplement.hpp"

#include "engine/core/base/test_reset.hpp"
#include "engine/core/loop/engine.hpp"
#include "framework/Runtime/CacheStorage/Request/ManagedCoroutine.hpp"
#include "framework/Runtime/CacheStorage/Scripts/CachedTextureManager.hpp"
#include "framework/Runtime/CacheStorage/Scripts/Internal/CacheCallback.hpp"
#include "framework/Runtime/CacheStorage/Scripts/MessagePack/CacheStorageResolver.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"
#include "framework/Runtime/Utility/UtilMessagePack.hpp"

namespace CorvidFramework::Core {

bool CacheStorageImplement::CheckStarted() {
  if (_initialized && _package) return true;
  LogCorvid::LogError(std::string("Not initialized") + NAME + kFullName);
  return false;
}

void CacheStorageImplement::Initialize(int maxCount, std::int32_t maxSize, double reRequestTime,
                                       CacheRequestType defaultRequestType, double unusedPeriodTime,
                                       double removeCycle) {
  // Set before InitializeCore, so the routine started there reads these values. Calling
  // InitializeCore directly leaves the setting flag false, and a later Initialize can still
  // install its configuration.
  if (!_config.setting)
    _config = CacheStorageConfig(maxCount, maxSize, reRequestTime, unusedPeriodTime, removeCycle,
                                 defaultRequestType);
  InitializeCore();
}

void CacheStorageImplement::InitializeCore() {
  if (_initialized) return;
  CacheStorageResolver::Register();
  _package = CachePackage::Load();
  // When loading yields nothing the cache starts empty, so the start does not fail for lack of a
  // saved package.
  if (!_package) _package = std::make_shared<CachePackage>();
  _package->DeleteUnnamedFiles();
  _updateTime = CacheInfo::Now();
  ManagedCoroutineInstance::focusChanged += alder::Delegate<void(bool)>(&OnFocusChanged);
  _quitToken = alder::Engine::Instance().AddQuitHandler([] { OnQuit(); });
  // Set before the routine starts, so that calls from its first step which pass through
  // CheckStarted are accepted.
  _initialized = true;
  ManagedCoroutine::Start(UpdateRoutine());
}

alder::Routine CacheStorageImplement::UpdateRoutine() {
  // The package is tested again after each yield, so dropping it ends the routine.
  while (_package) {
    _updateTime = CacheInfo::Now();
    if (_package->CanRemove()) _package->DeleteRemoveCache();
    AutoDeleteUnusedCache();
    co_yield nullptr;
  }
}

void CacheStorageImplement::AutoDeleteUnusedCache() {
  // Both values must be positive: Initialize(100, 0, 0, CacheRequestType::ONCE, 0, 1) has an
  // unused period of 0, so no entry is dropped for lack of use.
  if (_package && _config.unusedPeriodTime > 0 && _config.removeCycle > 0)
    _package->SecuringStorageLastAccess(_config.unusedPeriodTime);
}

int CacheStorageImplement::GetCacheCount() {
  return CheckStarted() ? static_cast<int>(_package->cacheStorage.size()) : 0;
}

std::int64_t CacheStorageImplement::GetCacheSize() {
  return CheckStarted() ? _package->cachedSize : 0;
}

std::int64_t CacheStorageImplement::GetRemoveCacheSize() {
  return CheckStarted() ? _package->removeCacheSize : 0;
}

CacheOperation CacheStorageImplement::Request(const std::string& url, CacheRequestType requestType,
                                              double reRequestTime,
                                              const CacheResultCallback& onResult) {
  if (!CheckStarted()) return nullptr;
  return _package->Request(url, requestType, reRequestTime, onResult);
}

CacheOperation CacheStorageImplement::RequestLocalCache(const std::string& url,
                                                        const CacheResultCallback& onResult) {
  if (!CheckStarted()) return nullptr;
  return _package->RequestLocal(url, onResult);
}

CacheOperation CacheStorageImplement::GetCachedTexture(const std::string& url,
                                                       const CachedTextureCallback& onResult) {
  if (!CheckStarted()) return nullptr;
  if (const auto info = _package->GetCacheInfo(url)) {
    const auto record = CachedTextureManager::Get(info.get());
    if (record && record->HasLiveTexture()) {
      CacheCallback::SafeCallback(onResult, record);
      // The answer is already delivered, so this operation does not wait and has no callback to
      // cancel; constructing it still records the access.
      return std::make_shared<CacheRequestOperation>(info, false, nullptr);
    }
  }
  return RequestLocalCache(
      url, CacheResultCallback([onResult](const CacheResult& result) {
        if (!onResult) return;
        if (result.Data) {
          CacheCallback::SafeCallback(
              onResult, CachedTextureManager::Cache(result.Info, false, false, result.Data));
        } else {
          CacheCallback::SafeCallback(onResult, std::shared_ptr<CachedTexture>());
        }
      }));
}

// A refresh that is due without preLoad goes straight to the package. Otherwise the live texture
// is tried first, then the stored body. If one was delivered and no refresh is due, the call ends
// there; if a refresh is due, it continues and the callback hears again. Example: need true,
// preLoad true and a live record give one call now and one when the request answers.
CacheOperation CacheStorageImplement::RequestTexture(const std::string& url,
                                                     CacheRequestType requestType,
                                                     double reRequestTime, bool preLoad,
                                                     const CachedTextureCallback& onResult) {
  if (!CheckStarted()) return nullptr;
  CacheRequestType mode = requestType;
  if (const auto info = _package->GetCacheInfo(url)) {
    const bool need = info->NeedRequest(requestType, reRequestTime);
    if (!need || preLoad) {
      bool delivered = false;
      const auto record = CachedTextureManager::Get(info.get());
      if (record && record->HasLiveTexture()) {
        CacheCallback::SafeCallback(onResult, record);
        delivered = true;
      } else if (!_package->IsValidCacheData(*info)) {
        if (requestType == CacheRequestType::LOCAL) {
          // A stored copy only: there is nothing to show, and no reason to forget the
          // validators or to ask the network the caller ruled out.
          CacheCallback::SafeCallback(onResult, std::shared_ptr<CachedTexture>());
          return std::make_shared<CacheRequestOperation>(info, false, nullptr);
        }
        // The stored body is unusable, so both validators are dropped and a request is forced even
        // if none was due. With validators kept, a server could answer 304 Not Modified, which
        // carries no body to show.
        info->eTag = std::make_shared<std::string>();
        info->lastModified.reset();
        mode = CacheRequestType::ALWAYS;
      } else if (CacheBytes body = _package->GetCacheData(*info)) {
        CacheCallback::SafeCallback(onResult,
                                    CachedTextureManager::Cache(info, false, false, body));
        delivered = true;
      }
      if (delivered) {
        info->lastAccess = CacheInfo::Now();
        SetDirty(true);
        if (!need) return std::make_shared<CacheRequestOperation>(info, false, nullptr);
      }
    }
  }
  // Read before Request, which may itself put the url in flight and make the answer true for the
  // first caller too.
  const bool wasInFlight = _package->GetRequestCache(url) != nullptr;
  return _package->Request(
      url, mode, 0, CacheResultCallback([onResult, wasInFlight](const CacheResult& result) {
        if (!onResult) return;
        // After a preload, a failed refresh still reports null, so a caller may receive a texture
        // first and null second.
        if (!result.Data) {
          CacheCallback::SafeCallback(onResult, std::shared_ptr<CachedTexture>());
          return;
        }
        const auto record = CachedTextureManager::Get(result.Info.get());
        // A caller that joined a running request takes the live texture as it is, which avoids
        // decoding the same body once per caller.
        if (wasInFlight && record && record->HasLiveTexture()) {
          CacheCallback::SafeCallback(onResult, record);
          return;
        }
        CacheCallback::SafeCallback(
            onResult,
            CachedTextureManager::Cache(result.Info, true, result.UpdateData, result.Data));
      }));
}

void CacheStorageImplement::ClearCache() {
  if (CheckStarted()) _package->RemoveAll();
}

bool CacheStorageImplement::RemoveCache(const std::string& url) {
  if (!CheckStarted()) return false;
  const auto info = _package->GetCacheInfo(url);
  return info && _package->RemoveCacheData(info, true);
}

void CacheStorageImplement::AddChangeCacheEvnet(const alder::Delegate<void()>& callback) {
  if (callback) _onChangeCache.push_back(callback);
}

void CacheStorageImplement::RemoveChangeCacheEvent(const alder::Delegate<void()>& callback) {
  // Searches from the back and removes one match: removing A from A, B, A leaves A, B. The return
  // matters, since erase invalidates the iterator.
  for (auto it = _onChangeCache.end(); it != _onChangeCache.begin();) {
    --it;
    if (*it == callback) {
      _onChangeCache.erase(it);
      return;
    }
  }
}

void CacheStorageImplement::ClearChangeCacheEvent() { _onChangeCache.clear(); }

// Each listener is guarded on its own: one that throws must not keep the others from hearing
// of the change.
void CacheStorageImplement::NotifyChange() {
  if (_onChangeCache.empty()) return;
  // Iterates over a copy, because a listener may add or remove listeners while it runs. One
  // removed during the round is therefore still called in it.
  const auto listeners = _onChangeCache;
  for (const auto& listener : listeners) {
    if (listener.TargetDestroyed()) continue;
    try {
      listener();
    } catch (const std::exception& e) {
      LogCorvid::LogError(e.what());
    } catch (...) {
      LogCorvid::LogError("Unknown exception");
    }
  }
}

void CacheStorageImplement::SetDirty(bool value) {
  if (!CheckStarted()) return;
  _package->SetDirty(value);
  // Listeners are told on each call, even if the flag did not change. A listener that calls
  // SetDirty, or creates an operation for an entry, comes back here and can recurse without end.
  NotifyChange();
}

bool CacheStorageImplement::IsDirty() { return CheckStarted() && _package->IsDirty(); }

void CacheStorageImplement::SavePackage() {
  if (!CheckStarted()) return;
  // Writes whether or not the package is dirty, unlike the focus and quit handlers.
  _package->Save();
  NotifyChange();
}

void CacheStorageImplement::OnFocusChanged(bool focus) {
  // Tests the package directly instead of through CheckStarted, so losing focus before the start
  // logs no error.
  if (!focus && _package && _package->IsDirty()) _package->Save();
}

void CacheStorageImplement::OnQuit() {
  if (_package && _package->IsDirty()) _package->Save();
}

void CacheStorageImplement::ResetForTests() {
  // The hooks exist only after a start. Removing the focus hook relies on a delegate built from
  // the same function comparing equal to the one added.
  if (_initialized) {
    ManagedCoroutineInstance::focusChanged -= alder::Delegate<void(bool)>(&OnFocusChanged);
    alder::Engine::Instance().RemoveQuitHandler(_quitToken);
  }
  _quitToken = -1;
  _onChangeCache.clear();
  _config = CacheStorageConfig();
  _limits = CacheStorageLimits();
  // Also stops UpdateRoutine, whose loop runs only while a package exists.
  _package.reset();
  _updateTime = 0;
  _initialized = false;
  CachedTextureManager::Clear();
  CachePackage::ResetPathForTests();
}

ALDER_REGISTER_RESET(alder::reset_order::kRecords, &CacheStorageImplement::ResetForTests);

}  // namespace CorvidFramework::Core
