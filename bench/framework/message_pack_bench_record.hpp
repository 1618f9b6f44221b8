#pragma once
// The record the MessagePack benchmarks serialize, shaped like an HTTP cache entry, packable
// both by the framework (its formatter) and by msgpack-cxx (MSGPACK_DEFINE) for comparison.
#include <cstdint>
#include <string>
#include <vector>

#include <msgpack.hpp>

#include "framework/Runtime/Utility/UtilMessagePack.hpp"

namespace benchpack {

struct CacheEntry {
  std::string Url;
  std::string ETag;
  std::int64_t LastAccess = 0;
  std::int64_t ContentLength = 0;
  std::vector<std::string> CacheControl;
  bool Valid = false;
  MSGPACK_DEFINE(Url, ETag, LastAccess, ContentLength, CacheControl, Valid);
  using MessagePackFormatter = CorvidFramework::Serialization::ArrayRecordFormatter<
      CacheEntry, &CacheEntry::Url, &CacheEntry::ETag, &CacheEntry::LastAccess,
      &CacheEntry::ContentLength, &CacheEntry::CacheControl, &CacheEntry::Valid>;
};

}  // namespace benchpack
