/*
 * Forwards cache queries and edits to the package held by CacheStorageImplement. Each method first
 * calls Started, which fetches the package and logs an error when there is none. The method then
 * gives a neutral result (null, false, 0 or no action) instead of dereferencing null.
 */
#include "framework/Runtime/CacheStorage/Scripts/Internal/CacheStorageInternal.hpp"

#include "framework/Runtime/Log/LogCorvid.hpp"

namespace CorvidFramework::Core {

CachePackage* CacheStorageInternal::Started() {
  CachePackage* package = CacheStorageImplement::Package();
  if (!package) LogCorvid::LogError(std::string("Not initialized") + NAME + kFullName);
  return package;
}

// Points at the package's own list, not a copy, so changes made through it alter the live cache.
CachePackage::InfoList* CacheStorageInternal::GetCacheList() {
  CachePackage* package = Started();
  return package ? &package->cacheStorage : nullptr;
}

std::shared_ptr<CacheInfo> CacheStorageInternal::GetCacheInfo(const std::string& url) {
  CachePackage* package = Started();
  return package ? package->GetCacheInfo(url) : nullptr;
}

bool CacheStorageInternal::RemoveCacheData(const std::shared_ptr<CacheInfo>& info,
                                           bool immediately) {
  CachePackage* package = Started();
  return package && package->RemoveCacheData(info, immediately);
}

// A result of 0 can also mean that there is no package.
std::uint64_t CacheStorageInternal::GetLastIndex() {
  CachePackage* package = Started();
  return package ? package->GetLastIndex() : 0;
}

bool CacheStorageInternal::IsDirty() {
  CachePackage* package = Started();
  return package && package->IsDirty();
}

void CacheStorageInternal::SetDirty(bool value) {
  if (CachePackage* package = Started()) package->SetDirty(value);
}

}  // namespace CorvidFramework::Core
