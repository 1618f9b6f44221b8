/*
 * Decides whether a cached entry can be used as it is or has to be requested again, and delivers
 * results to the callbacks waiting on it. Age and lifetime come from the response's headers and
 * time stamps; their fixed parts are computed once, behind the two needCaculate flags, which must
 * be set again when those inputs change. CheckState turns them into the EXPIRED state, which
 * NeedRequest and CompareTo read. Stamps are in ticks, ages and lifetimes in whole seconds.
 */
#include "framework/Runtime/CacheStorage/Scripts/CacheInfo.hpp"

#include <algorithm>
#include <limits>

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/CacheStorage/Scripts/CachePackage.hpp"
#include "framework/Runtime/CacheStorage/Scripts/CacheRequestOperation.hpp"
#include "framework/Runtime/CacheStorage/Scripts/Internal/CacheCallback.hpp"
#include "framework/Runtime/CacheStorage/Scripts/Internal/CacheStorageImplement.hpp"

namespace CorvidFramework::Core {

namespace {
// Seconds kept in 32 bits saturate rather than wrap: a far-past Expires (tick 0) must give a
// lifetime of 0, not years.
std::int32_t Saturate(std::int64_t seconds) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      seconds, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}
}  // namespace

bool HasText(const std::shared_ptr<std::string>& text) { return text && !text->empty(); }

// Copies the bytes unchanged, zero bytes included and with no decoding. Null data throws, while
// empty data gives an empty string.
std::string CacheResult::GetTextData() const {
  if (!Data) throw alder::ArgumentNullException("bytes");
  return std::string(Data->begin(), Data->end());
}

// The waiting callbacks are not copied: they stay with the original and are not answered twice.
// The copy has no shared owner yet, so shared_from_this fails on it until a shared_ptr holds it.
CacheInfo::CacheInfo(const CacheInfo& o)
    : std::enable_shared_from_this<CacheInfo>(),
      storage(o.storage),
      url(o.url),
      eTag(o.eTag),
      lastModified(o.lastModified),
      lastAccess(o.lastAccess),
      expires(o.expires),
      requestTime(o.requestTime),
      responseTime(o.responseTime),
      age(o.age),
      date(o.date),
      cacheControl(o.cacheControl),
      contentLength(o.contentLength),
      initialAge(o.initialAge),
      needCaculateAge(o.needCaculateAge),
      freshnessLifetime(o.freshnessLifetime),
      needCaculateLifetime(o.needCaculateLifetime),
      state(o.state),
      index(o.index),
      requestInPlay(o.requestInPlay),
      lastCheckTime(o.lastCheckTime),
      lastCheckAccessWeek(o.lastCheckAccessWeek),
      lastCheckAccessMonth(o.lastCheckAccessMonth) {}

std::int64_t CacheInfo::Now() { return alder::DateTime::UtcNow().Ticks(); }

void CacheInfo::AddCallback(const CacheResultCallback& cb) {
  if (cb) callback.push_back(cb);
}

void CacheInfo::ReleaseCallback(const CacheResultCallback& cb) {
  if (!cb) return;
  // Searches from the back and removes one match, so a callback added twice keeps its earlier
  // registration.
  for (auto it = callback.end(); it != callback.begin();) {
    --it;
    if (*it == cb) {
      callback.erase(it);
      return;
    }
  }
}

bool CacheInfo::IsRequest() const { return storage != nullptr && storage->IsRequest(this); }

// Expires is measured from the server's own Date where there is one, so an error in the server's
// clock cancels out; otherwise our answer time stands in.
std::int64_t CacheInfo::GetCacheStartTicks() const { return date ? date->Ticks() : responseTime; }

std::int64_t CacheInfo::FromToSeconds(std::int64_t fromTicks, std::int64_t toTicks) {
  // Whole seconds, cut toward zero: a difference of 1.9 seconds gives 1.
  return (toTicks - fromTicks) / kTicksPerSecond;
}

std::int32_t CacheInfo::GetCurrentAge() {
  if (needCaculateAge) {
    // With Date at 100 s, the request at 103, the answer at 105 and an age value of 20, apparent
    // is 5 and corrected is 20 + 2 = 22, so the initial age is 22. At 115 the current age is 22 +
    // 10 = 32.
    const std::int64_t apparent =
        date ? std::max<std::int64_t>(0, FromToSeconds(date->Ticks(), responseTime)) : 0;
    const std::int64_t corrected = ValueOf(age) + FromToSeconds(requestTime, responseTime);
    initialAge = Saturate(std::max(apparent, corrected));
    needCaculateAge = false;
  }
  // The time in the cache counts from our own clock's answer time: the Date of a server whose
  // clock differs from ours is already in the initial age and must not count twice.
  const std::int64_t resident = std::max<std::int64_t>(0, FromToSeconds(responseTime, Now()));
  return Saturate(static_cast<std::int64_t>(initialAge) + resident);
}

std::int32_t CacheInfo::GetFreshnessLifeTime() {
  if (needCaculateLifetime) {
    std::int64_t lifetime = 0;
    // max-age wins over Expires even when it is 0. Negative lifetimes become 0, and so does an
    // entry with neither header, which is then never fresh.
    if (cacheControl && cacheControl->maxAge) {
      lifetime = std::max<std::int64_t>(0, cacheControl->maxAge->GetValue());
    } else if (expires) {
      lifetime = std::max<std::int64_t>(0, FromToSeconds(GetCacheStartTicks(), expires->Ticks()));
    }
    freshnessLifetime = Saturate(lifetime);
    needCaculateLifetime = false;
  }
  return freshnessLifetime;
}

bool CacheInfo::IsFresh() {
  const std::int32_t lifetime = GetFreshnessLifeTime();
  // The limit itself is stale: with a lifetime of 60, age 59 is fresh and age 60 is not.
  return lifetime > 0 && GetCurrentAge() < lifetime;
}

bool CacheInfo::IsAlways() {
  // An entry with neither an ETag nor a last-modified time gives true even while its max-age is
  // still running.
  if (!HasText(eTag) && !lastModified) return true;
  if (cacheControl &&
      (cacheControl->noCache || (cacheControl->maxAge && cacheControl->maxAge->GetValue() == 0)))
    return true;
  return GetFreshnessLifeTime() == 0;
}

bool CacheInfo::CheckReRequest(double seconds) const {
  // An interval of 0 or less switches this test off, and an entry without an answer time does not
  // pass it.
  return seconds > 0 && responseTime > 0 &&
         seconds * kTicksPerSecond < static_cast<double>(Now() - responseTime);
}

bool CacheInfo::IsLastAccessPeriod(double seconds) const {
  // An entry with no recorded access gives false, so it does not count as long unused.
  return lastAccess > 0 && seconds * kTicksPerSecond < static_cast<double>(Now() - lastAccess);
}

void CacheInfo::CheckState() {
  const std::int64_t updateTime = CacheStorageImplement::UpdateTime();
  // The flags and the state are worked out once per storage update time; calls in between reuse
  // them, even if the entry has changed.
  if (lastCheckTime == updateTime) return;
  lastCheckTime = updateTime;
  lastCheckAccessWeek = IsLastAccessPeriod(7.0 * SECONDS_PER_DAY);
  lastCheckAccessMonth = IsLastAccessPeriod(30.0 * SECONDS_PER_DAY);
  // Expiry is one-way here: no later check makes the entry valid again, so `state` has to be reset
  // elsewhere.
  if (state != State::EXPIRED && !IsFresh()) state = State::EXPIRED;
}

// The order matters: ALWAYS and LOCAL decide before the headers are looked at. FIRSTPLAY forces a
// request until requestInPlay is set and after that follows the common tests.
bool CacheInfo::NeedRequest(CacheRequestType requestType, double reRequestTime) {
  if (requestType == CacheRequestType::ALWAYS) return true;
  if (requestType == CacheRequestType::LOCAL) return false;
  if (requestType == CacheRequestType::FIRSTPLAY && !requestInPlay) return true;
  if (IsAlways()) return true;
  // 0 selects the storage-wide interval; a negative value is passed on and so disables the
  // interval test for this call.
  const double interval =
      reRequestTime == 0 ? CacheStorageImplement::GetReRequestTime() : reRequestTime;
  if (CheckReRequest(interval)) return true;
  CheckState();
  return state == State::EXPIRED;
}

// Seconds until the lifetime or the re-request interval runs out, whichever is first. With
// lifetime 600, age 100, interval 300 and an answer 50 seconds ago, 500 and 250 remain, so the
// result is 250.
double CacheInfo::GetRemainRequestTime() {
  const std::int32_t lifetime = GetFreshnessLifeTime();
  if (lifetime <= 0) return 0;
  const double remain = static_cast<double>(lifetime) - GetCurrentAge();
  if (remain <= 0) return 0;
  const double interval = CacheStorageImplement::GetReRequestTime();
  if (interval <= 0) return remain;
  const double left = interval - GetPastTimeFromResponse();
  if (left <= 0) return 0;
  return std::min(remain, left);
}

bool CacheInfo::IsExpired() {
  CheckState();
  return state == State::EXPIRED;
}

bool CacheInfo::IsLastAccessWeek() {
  CheckState();
  return lastCheckAccessWeek;
}

bool CacheInfo::IsLastAccessMonth() {
  CheckState();
  return lastCheckAccessMonth;
}

double CacheInfo::GetPastTimeFromLastAccess() const {
  // 0 means either no recorded access or one less than a second ago.
  return lastAccess <= 0 ? 0 : static_cast<double>(FromToSeconds(lastAccess, Now()));
}

double CacheInfo::GetPastTimeFromResponse() const {
  return responseTime <= 0 ? 0 : static_cast<double>(FromToSeconds(responseTime, Now()));
}

// The greater entry is the one longer unused, and expiry only breaks a tie: an entry last read 10
// days ago ranks above an expired one read yesterday. Both are checked first so that current flags
// are compared.
int CacheInfo::CompareTo(CacheInfo& other) {
  CheckState();
  other.CheckState();
  if (lastCheckAccessMonth != other.lastCheckAccessMonth) return lastCheckAccessMonth ? 1 : -1;
  if (lastCheckAccessWeek != other.lastCheckAccessWeek) return lastCheckAccessWeek ? 1 : -1;
  const bool mine = state == State::EXPIRED;
  const bool theirs = other.state == State::EXPIRED;
  if (mine != theirs) return mine ? 1 : -1;
  return 0;
}

std::shared_ptr<CacheRequestOperation> CacheInfo::ReturnResult(
    CacheBytes data, bool updateData, const CacheResultCallback& onResult) {
  // The callback runs before the operation is returned, so the caller must not count on having the
  // operation by then.
  if (onResult)
    CacheCallback::SafeCallback(onResult, CacheResult{shared_from_this(), data, updateData});
  return std::make_shared<CacheRequestOperation>(shared_from_this(), false, nullptr);
}

void CacheInfo::SendResultAll(CacheBytes data, bool updateData) {
  if (callback.empty()) return;
  // The list is emptied before the first call, so a callback added during delivery waits for the
  // next result and cannot disturb the loop. The result's shared pointer keeps the entry alive
  // until the last callback has returned.
  const std::vector<CacheResultCallback> taken = TakeCallbacks();
  const CacheResult result{shared_from_this(), std::move(data), updateData};
  for (const auto& cb : taken) CacheCallback::SafeCallback(cb, result);
}

std::vector<CacheResultCallback> CacheInfo::TakeCallbacks() {
  std::vector<CacheResultCallback> taken;
  taken.swap(callback);
  return taken;
}

}  // namespace CorvidFramework::Core
