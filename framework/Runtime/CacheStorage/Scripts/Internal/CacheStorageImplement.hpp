/*
 * Holds one cache per process in inline static members, so the definitions live in this header and
 * no object is created. Configuration and limits can be read at any time, whereas the package
 * exists only between InitializeCore and ResetForTests. Outside code reaches the package through
 * the request methods or, for direct access, through Package().
 */
#pragma once
// The cache's engine: its static state, start, per-frame maintenance, dirty flag and saving.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/base/delegate.hpp"
#include "engine/core/routine/routine.hpp"
#include "framework/Runtime/CacheStorage/Scripts/CachePackage.hpp"
#include "framework/Runtime/CacheStorage/Scripts/CacheStorageConfig.hpp"
#include "framework/Runtime/CacheStorage/Scripts/CachedTextureManager.hpp"

namespace CorvidFramework::Core {

class CacheStorageImplement {
 public:
  static constexpr const char* NAME = "CacheStorageImplement";
  static constexpr const char* kFullName = "CorvidFramework.Core.CacheStorageImplement";

  static bool Initialized() { return _initialized; }
  static void Initialize(int maxCount, std::int32_t maxSize, double reRequestTime,
                         CacheRequestType defaultRequestType, double unusedPeriodTime,
                         double removeCycle);
  static void InitializeCore();
  // True once Initialize has stored a configuration, which is separate from being started:
  // InitializeCore alone leaves it false.
  static bool IsSetting() { return _config.setting; }
  static const CacheStorageConfig& Config() { return _config; }
  // May be called before or after the start; the image side is read at each decode, so a new value
  // applies from the next image and leaves existing textures alone.
  static void SetLimits(const CacheStorageLimits& limits) { _limits = limits; }
  static const CacheStorageLimits& Limits() { return _limits; }

  static int GetCacheCount();
  static std::int64_t GetCacheSize();
  static std::int64_t GetRemoveCacheSize();
  static int GetMaxCount() { return _config.maxCount; }
  static std::int64_t GetMaxSize() { return _config.maxSize; }
  static double GetReRequestTime() { return _config.reRequestTime; }
  static CacheRequestType GetCacheRequestType() { return _config.defaultRequestType; }
  static double GetUnusedPeriodTime() { return _config.unusedPeriodTime; }
  static double GetRemoveCycle() { return _config.removeCycle; }

  static CacheOperation Request(const std::string& url, CacheRequestType requestType,
                                double reRequestTime, const CacheResultCallback& onResult);
  static CacheOperation RequestLocalCache(const std::string& url,
                                          const CacheResultCallback& onResult);
  static CacheOperation GetCachedTexture(const std::string& url,
                                         const CachedTextureCallback& onResult);
  static CacheOperation RequestTexture(const std::string& url, CacheRequestType requestType,
                                       double reRequestTime, bool preLoad,
                                       const CachedTextureCallback& onResult);
  static void ClearCache();
  static bool RemoveCache(const std::string& url);

  static void AddChangeCacheEvnet(const alder::Delegate<void()>& callback);
  // Takes out one registration per call, the latest equal one.
  static void RemoveChangeCacheEvent(const alder::Delegate<void()>& callback);
  static void ClearChangeCacheEvent();

  static void SetDirty(bool value);
  static bool IsDirty();
  static void SavePackage();
  static void OnFocusChanged(bool focus);
  static void OnQuit();
  static void AutoDeleteUnusedCache();

  // A borrowed pointer, null before the start; do not keep it across ResetForTests, which drops
  // the package.
  static CachePackage* Package() { return _package.get(); }
  // The time of the routine's latest pass, not the current moment; 0 before the start.
  static std::int64_t UpdateTime() { return _updateTime; }
  // Logs "Not initializedCacheStorageImplement" + the full class name when not started.
  static bool CheckStarted();

  static void ResetForTests();

 private:
  static alder::Routine UpdateRoutine();
  static void NotifyChange();

  // Kept in order of registration, which is also the order of the calls.
  static inline std::vector<alder::Delegate<void()>> _onChangeCache;
  static inline CacheStorageConfig _config;
  static inline CacheStorageLimits _limits;
  static inline std::shared_ptr<CachePackage> _package;
  static inline std::int64_t _updateTime = 0;
  static inline bool _initialized = false;
  // Holds -1 while no quit handler is registered; the real token is needed to remove the handler.
  static inline int _quitToken = -1;
};

}  // namespace CorvidFramework::Core
