/*
 * Static entry points into the cache, holding no state of their own. The calls defined inline
 * forward straight to CacheStorageImplement or CachePackage and log nothing themselves. Those
 * defined in the source file go through Started, which reports a missing package.
 */
#pragma once
// The cache's back door for framework widgets and tools.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/Runtime/CacheStorage/Scripts/Internal/CacheStorageImplement.hpp"

namespace CorvidFramework::Core {

class CacheStorageInternal {
 public:
  static constexpr const char* NAME = "CacheStorageIntenal";
  static constexpr const char* kFullName = "CorvidFramework.Core.CacheStorageInternal";

  static void Initialize() { CacheStorageImplement::InitializeCore(); }
  static bool IsSetting() { return CacheStorageImplement::IsSetting(); }
  // Can be null, and unlike Started it does not log that, so callers check the result themselves.
  static CachePackage* GetPackage() { return CacheStorageImplement::Package(); }
  static CachePackage::InfoList* GetCacheList();
  static std::shared_ptr<CacheInfo> GetCacheInfo(const std::string& url);
  static bool RemoveCacheData(const std::shared_ptr<CacheInfo>& info, bool immediately);
  static std::uint64_t GetLastIndex();
  static bool IsDirty();
  static void SetDirty(bool value);
  static std::string GetCachePath() { return CachePackage::GetCachePath(); }
  static void SavePackage() { CacheStorageImplement::SavePackage(); }

 private:
  static CachePackage* Started();
};

}  // namespace CorvidFramework::Core
