#pragma once
// The HTTP cache's index: the cached URLs, the requests in flight and the queue of body files
// waiting to be deleted. It decides per request whether a stored body is served, a request in
// flight is joined or a GET (conditional when validators are known) is sent, and keeps the
// stored bodies and the index consistent with the answers.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/Runtime/CacheStorage/Scripts/CacheInfo.hpp"
#include "framework/Runtime/CacheStorage/Scripts/CacheRequestOperation.hpp"
#include "framework/Runtime/CacheStorage/Scripts/CacheTypes.hpp"

namespace CorvidFramework::Core {

class NimbusWebRequestResult;

class CachePackage {
 public:
  static constexpr const char* PACKAGE_NAME = "CacheStoragePackage";
  static constexpr const char* kFolderName = "CacheStorage";
  // About 300,000 entries; a larger index file is refused as damaged.
  static constexpr std::uintmax_t kMaxIndexBytes = 64ull * 1024 * 1024;
  using InfoList = std::vector<std::shared_ptr<CacheInfo>>;

  std::shared_ptr<CacheInfo> GetCacheInfo(std::string_view url) const;
  std::shared_ptr<CacheInfo> GetRequestCache(std::string_view url) const;
  bool IsRequest(const CacheInfo* info) const;
  static bool IsCached(const CacheInfo& info) { return info.index != 0; }

  CacheOperation Request(const std::string& url, CacheRequestType requestType, double reRequestTime,
                         const CacheResultCallback& onResult);
  CacheOperation RequestLocal(const std::string& url, const CacheResultCallback& onResult);

  CacheValidType CheckValidCacheData(const CacheInfo& info) const;
  bool IsValidCacheData(const CacheInfo& info) const {
    return CheckValidCacheData(info) == CacheValidType::VALID;
  }
  CacheBytes GetCacheData(const CacheInfo& info) const;
  // The stored body when it is there with its recorded length (CheckValidCacheData's VALID and
  // GetCacheData in one open); null otherwise.
  CacheBytes ReadValidCacheData(const CacheInfo& info) const;
  void SaveCacheData(const CacheInfo& info, const std::vector<std::uint8_t>& data) const;
  void AddCacheData(const std::shared_ptr<CacheInfo>& info, const std::vector<std::uint8_t>& data);
  bool RemoveCacheData(const std::shared_ptr<CacheInfo>& info, bool immediately);
  bool DeleteCacheData(const CacheInfo& info) const;
  std::shared_ptr<CacheInfo> DeleteRemoveCache();
  bool CanRemove() const;
  void SecuringStorageCount(int addCount);
  void SecuringStorage(std::int64_t maxSize, std::int64_t addSize);
  void SecuringStorageLastAccess(double unusedTime);
  void RemoveAll();
  void CacheSort();
  static bool ByteArraysEqual(const std::vector<std::uint8_t>* a,
                              const std::vector<std::uint8_t>* b);
  void UpdateStep();

  std::uint64_t GetLastIndex() const { return lastIndex; }
  bool IsDirty() const { return dirty; }
  void SetDirty(bool value) { dirty = value; }

  // Files (CachePackageFiles.cpp).
  static std::string GetCachePath();
  std::string GetCacheDataPath(const CacheInfo& info) const;
  static std::string PackagePath();
  // Null for a missing index file (silently) or a damaged one (with the "（Load）" warning).
  static std::shared_ptr<CachePackage> Load();
  // Written to a temporary file, flushed and renamed over the index, so that a cut write
  // leaves the old index in place; on failure a "（Save）" warning and the index stays dirty.
  void Save();
  void OnAfterDeserialize();
  // Body files in the cache folder that no entry or queued copy names (left by a run that
  // ended between writing a body and saving the index): deleted.
  void DeleteUnnamedFiles() const;
  // The path is built once per run; tests that move the persistent folder forget it.
  static void ResetPathForTests();

  InfoList cacheStorage;
  std::uint64_t lastIndex = 0;
  std::int64_t cachedSize = 0;
  std::int64_t removeCacheSize = 0;
  InfoList removeCache;
  InfoList requestCache;
  bool dirty = false;
  std::shared_ptr<StringToValueHttpTime> lastRemoveTime;

 private:
  struct UrlHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view url) const noexcept {
      return std::hash<std::string_view>{}(url);
    }
  };
  mutable std::unordered_map<std::string, std::shared_ptr<CacheInfo>, UrlHash, std::equal_to<>>
      _byUrl;

  CacheOperation Send(const std::shared_ptr<CacheInfo>& info, bool withValidators,
                      const CacheResultCallback& onResult);
  void OnAnswer(const std::shared_ptr<CacheInfo>& info, bool conditional,
                const NimbusWebRequestResult& result);
  void OnNotModified(const std::shared_ptr<CacheInfo>& info, bool conditional,
                     const NimbusWebRequestResult& result);
  void OnOk(const std::shared_ptr<CacheInfo>& info, const NimbusWebRequestResult& result);
};

}  // namespace CorvidFramework::Core
