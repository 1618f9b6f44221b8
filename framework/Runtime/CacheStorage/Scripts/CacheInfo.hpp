#pragma once
// One cached URL: the validators and dates of its last answer, its stored body's file number,
// and the freshness rules that decide from the entry alone whether the body may be served.
// All times are UTC ticks (100 ns since 0001-01-01).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/Runtime/CacheStorage/Scripts/CacheControl.hpp"
#include "framework/Runtime/CacheStorage/Scripts/CacheTypes.hpp"
#include "framework/Runtime/CacheStorage/Scripts/StringToValueHttpTime.hpp"

namespace CorvidFramework::Core {

class CacheRequestOperation;

class CacheInfo : public std::enable_shared_from_this<CacheInfo> {
 public:
  static constexpr std::int64_t SECONDS_PER_DAY = 86400;
  static constexpr std::int64_t kTicksPerSecond = 10'000'000;
  enum class State : std::int32_t { NONE = 0, REQUEST = 1, CACHED = 2, EXPIRED = 3, REMOVE = 4 };

  CacheInfo() = default;
  CacheInfo(CachePackage* owner, std::string address) : storage(owner), url(std::move(address)) {}
  // Every field but the callbacks; the header objects are shared.
  CacheInfo(const CacheInfo& other);
  CacheInfo& operator=(const CacheInfo&) = delete;

  void AddCallback(const CacheResultCallback& callback);
  void ReleaseCallback(const CacheResultCallback& callback);
  bool HasCallbacks() const { return !callback.empty(); }

  bool IsRequest() const;
  bool IsCached() const { return index != 0; }
  std::uint64_t GetSpaceID() const { return index; }

  std::int64_t GetCacheStartTicks() const;
  static std::int64_t FromToSeconds(std::int64_t fromTicks, std::int64_t toTicks);
  std::int32_t GetCurrentAge();
  std::int32_t GetFreshnessLifeTime();
  bool IsFresh();
  bool IsAlways();
  bool CheckReRequest(double seconds) const;
  bool IsLastAccessPeriod(double seconds) const;
  void CheckState();
  bool NeedRequest(CacheRequestType requestType, double reRequestTime);
  double GetRemainRequestTime();
  bool IsExpired();
  bool IsLastAccessWeek();
  bool IsLastAccessMonth();
  double GetPastTimeFromLastAccess() const;
  double GetPastTimeFromResponse() const;
  int CompareTo(CacheInfo& other);

  std::shared_ptr<CacheRequestOperation> ReturnResult(CacheBytes data, bool updateData,
                                                      const CacheResultCallback& onResult);
  // Each callback registered now gets one result; callbacks added while they run wait for the
  // next result instead of being dropped.
  void SendResultAll(CacheBytes data, bool updateData);
  // The callbacks, taken off this entry (carried to the entry of a repeat request).
  std::vector<CacheResultCallback> TakeCallbacks();

  static std::int64_t Now();

  CachePackage* storage = nullptr;
  std::string url;
  std::shared_ptr<std::string> eTag;  // null: absent
  std::shared_ptr<StringToValueHttpTime> lastModified;
  std::int64_t lastAccess = 0;
  std::shared_ptr<StringToValueHttpTime> expires;
  std::int64_t requestTime = 0;
  std::int64_t responseTime = 0;
  std::shared_ptr<StringToValueInt> age;
  std::shared_ptr<StringToValueHttpTime> date;
  std::shared_ptr<CacheControl> cacheControl;
  std::int64_t contentLength = 0;
  std::int32_t initialAge = 0;
  bool needCaculateAge = true;
  std::int32_t freshnessLifetime = 0;
  bool needCaculateLifetime = true;
  State state = State::NONE;
  std::uint64_t index = 0;
  bool requestInPlay = false;
  std::int64_t lastCheckTime = 0;
  bool lastCheckAccessWeek = false;
  bool lastCheckAccessMonth = false;
  std::vector<CacheResultCallback> callback;
};

bool HasText(const std::shared_ptr<std::string>& text);

}  // namespace CorvidFramework::Core
