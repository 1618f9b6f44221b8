/*
 * Forwards to the static CacheStorageImplement and keeps no state of its own. Shorter overloads
 * fill in what the caller left out (the configured request type, a re-request time of 0, no
 * preload) and pass through the widest overload, so a change there reaches them all. Until
 * Initialize has run, requests return a null operation and their callback is not called, so check
 * the pointer before yielding or cancelling.
 */
#pragma once
// The HTTP response cache as callers see it. It starts on first Initialize; requests deliver a
// CacheResult to their callback and hand back an awaitable, cancellable operation.
//
//   CacheStorage::Initialize(100, 0, 0, CacheRequestType::ONCE, 0, 1);
//   auto op = CacheStorage::Request(url, CacheResultCallback([](const CacheResult& r) { ... }));
#include <cstdint>
#include <string>

#include "framework/Runtime/CacheStorage/Scripts/Internal/CacheStorageImplement.hpp"

namespace CorvidFramework::Core {

class CacheStorage {
 public:
  CacheStorage() = delete;
  static bool Initialized() { return CacheStorageImplement::Initialized(); }
  // The first call's settings stay: after Initialize(100, ...) a second Initialize(50, ...) still
  // leaves GetMaxCount() at 100. maxSize arrives as 32 bits and is widened when stored, so a limit
  // set here cannot exceed 2147483647.
  static void Initialize(int maxCount, std::int32_t maxSize, double reRequestTime,
                         CacheRequestType defaultRequestType, double unusedPeriodTime,
                         double removeCycle) {
    CacheStorageImplement::Initialize(maxCount, maxSize, reRequestTime, defaultRequestType,
                                      unusedPeriodTime, removeCycle);
  }
  // Before the start this logs an error and returns 0, as do the two size getters below, so test
  // Initialized() first when polling.
  static int GetCacheCount() { return CacheStorageImplement::GetCacheCount(); }
  static std::int64_t GetCacheSize() { return CacheStorageImplement::GetCacheSize(); }
  static std::int64_t GetRemoveCacheSize() { return CacheStorageImplement::GetRemoveCacheSize(); }
  // The configuration getters from here to GetRemoveCycle need no start and log nothing; before
  // Initialize they return the defaults, for example 0 for the count and 1 for the remove cycle.
  static int GetMaxCount() { return CacheStorageImplement::GetMaxCount(); }
  static std::int64_t GetMaxSize() { return CacheStorageImplement::GetMaxSize(); }
  static double GetReRequestTime() { return CacheStorageImplement::GetReRequestTime(); }
  static CacheRequestType GetCacheRequestType() {
    return CacheStorageImplement::GetCacheRequestType();
  }
  static double GetUnusedPeriodTime() { return CacheStorageImplement::GetUnusedPeriodTime(); }
  static double GetRemoveCycle() { return CacheStorageImplement::GetRemoveCycle(); }

  static CacheOperation Request(const std::string& url, const CacheResultCallback& onResult) {
    return Request(url, GetCacheRequestType(), 0, onResult);
  }
  static CacheOperation Request(const std::string& url, CacheRequestType requestType,
                                const CacheResultCallback& onResult) {
    return Request(url, requestType, 0, onResult);
  }
  // An integer time such as 60 selects this overload, because a scoped enum accepts no implicit
  // conversion from int.
  static CacheOperation Request(const std::string& url, double reRequestTime,
                                const CacheResultCallback& onResult) {
    return Request(url, GetCacheRequestType(), reRequestTime, onResult);
  }
  static CacheOperation Request(const std::string& url, CacheRequestType requestType,
                                double reRequestTime, const CacheResultCallback& onResult) {
    return CacheStorageImplement::Request(url, requestType, reRequestTime, onResult);
  }
  static CacheOperation RequestHttpCache(const std::string& url,
                                         const CacheResultCallback& onResult) {
    return Request(url, CacheRequestType::ALWAYS, 0, onResult);
  }
  static CacheOperation RequestLocalCache(const std::string& url,
                                          const CacheResultCallback& onResult) {
    return CacheStorageImplement::RequestLocalCache(url, onResult);
  }
  // If a live texture is already held for the url, the callback runs before this returns;
  // otherwise only the local copy is consulted.
  static CacheOperation GetCachedTexture(const std::string& url,
                                         const CachedTextureCallback& onResult) {
    return CacheStorageImplement::GetCachedTexture(url, onResult);
  }
  static CacheOperation RequestTexture(const std::string& url,
                                       const CachedTextureCallback& onResult) {
    return RequestTexture(url, GetCacheRequestType(), 0, false, onResult);
  }
  static CacheOperation RequestTexture(const std::string& url, bool preLoad,
                                       const CachedTextureCallback& onResult) {
    return RequestTexture(url, GetCacheRequestType(), 0, preLoad, onResult);
  }
  // Pass a real double here: with a plain int, the bool and double overloads convert equally well
  // and the call is ambiguous, so write 60.0 rather than 60.
  static CacheOperation RequestTexture(const std::string& url, double reRequestTime,
                                       const CachedTextureCallback& onResult) {
    return RequestTexture(url, GetCacheRequestType(), reRequestTime, false, onResult);
  }
  static CacheOperation RequestTexture(const std::string& url, double reRequestTime, bool preLoad,
                                       const CachedTextureCallback& onResult) {
    return RequestTexture(url, GetCacheRequestType(), reRequestTime, preLoad, onResult);
  }
  static CacheOperation RequestTexture(const std::string& url, CacheRequestType requestType,
                                       const CachedTextureCallback& onResult) {
    return RequestTexture(url, requestType, 0, false, onResult);
  }
  static CacheOperation RequestTexture(const std::string& url, CacheRequestType requestType,
                                       bool preLoad, const CachedTextureCallback& onResult) {
    return RequestTexture(url, requestType, 0, preLoad, onResult);
  }
  // With preLoad and a refresh due, the callback can run twice, first with the stored picture and
  // then with the request's result, so it must tolerate repeated calls.
  static CacheOperation RequestTexture(const std::string& url, CacheRequestType requestType,
                                       double reRequestTime, bool preLoad,
                                       const CachedTextureCallback& onResult) {
    return CacheStorageImplement::RequestTexture(url, requestType, reRequestTime, preLoad,
                                                 onResult);
  }
  static void ClearCache() { CacheStorageImplement::ClearCache(); }
  // False covers a cache that is not started and an unknown url as well as a removal that did not
  // succeed.
  static bool RemoveCache(const std::string& url) {
    return CacheStorageImplement::RemoveCache(url);
  }
  // An empty callback is ignored; adding the same one twice makes it run twice per change.
  static void AddChangeCacheEvnet(const alder::Delegate<void()>& callback) {
    CacheStorageImplement::AddChangeCacheEvnet(callback);
  }
  static void ClearChangeCacheEvent() { CacheStorageImplement::ClearChangeCacheEvent(); }
};

}  // namespace CorvidFramework::Core
