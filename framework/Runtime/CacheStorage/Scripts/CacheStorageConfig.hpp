#pragma once
#include <cstdint>

#include "framework/Runtime/CacheStorage/Request/NimbusWebRequest.hpp"
#include "framework/Runtime/CacheStorage/Scripts/CacheTypes.hpp"

namespace CorvidFramework::Core {

class CacheStorageConfig {
 public:
  CacheStorageConfig() = default;
  CacheStorageConfig(int count, std::int32_t size, double reRequest, double unusedPeriod,
                     double cycle, CacheRequestType requestType)
      : maxCount(count),
        maxSize(size),
        reRequestTime(reRequest),
        unusedPeriodTime(unusedPeriod),
        removeCycle(cycle),
        defaultRequestType(requestType),
        setting(true) {}

  int maxCount = 0;
  std::int64_t maxSize = 0;
  double reRequestTime = 0;
  double unusedPeriodTime = 0;
  double removeCycle = 1;
  CacheRequestType defaultRequestType = CacheRequestType::FIRSTPLAY;
  bool setting = false;
};

// Outside bounds the cache holds every request to, whatever the configuration: time-outs and the
// body cap of its GETs, and the largest image side a texture accepts.
struct CacheStorageLimits {
  WebRequestLimits web;
  int maxImageSide = 8192;
};

}  // namespace CorvidFramework::Core
