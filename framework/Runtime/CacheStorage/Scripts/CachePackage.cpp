// The request flow of the index: serve, join or send, and handle the answer.
#include "framework/Runtime/CacheStorage/Scripts/CachePackage.hpp"

#include <algorithm>

#include "engine/core/app/application.hpp"
#include "framework/Runtime/CacheStorage/Request/NimbusWebRequest.hpp"
#include "framework/Runtime/CacheStorage/Scripts/HttpElement.hpp"
#include "framework/Runtime/CacheStorage/Scripts/Internal/CacheCallback.hpp"
#include "framework/Runtime/CacheStorage/Scripts/Internal/CacheStorageImplement.hpp"

namespace CorvidFramework::Core {

namespace {

std::string HeaderOf(const NimbusWebRequestResult& result, const char* name) {
  return result.request.GetResponseHeader(name).value_or("");
}

}  // namespace

// The index keeps a URL map beside the list: a scan of 10,000 entries took longer than reading
// the body it found. The list stays the record (its order is the limits' and the file's); the
// map is rebuilt whenever it no longer has the list's size (the list is public to the widgets).
std::shared_ptr<CacheInfo> CachePackage::GetCacheInfo(std::string_view url) const {
  // emplace keeps the first of two entries with the same URL; the map then stays smaller than the
  // list and is rebuilt on each lookup.
  if (_byUrl.size() != cacheStorage.size()) {
    _byUrl.clear();
    for (const auto& info : cacheStorage) _byUrl.emplace(info->url, info);
  }
  const auto found = _byUrl.find(url);
  return found == _byUrl.end() ? nullptr : found->second;
}

std::shared_ptr<CacheInfo> CachePackage::GetRequestCache(std::string_view url) const {
  for (const auto& info : requestCache)
    if (info->url == url) return info;
  return nullptr;
}

bool CachePackage::IsRequest(const CacheInfo* info) const {
  return std::any_of(requestCache.begin(), requestCache.end(),
                     [&](const auto& held) { return held.get() == info; });
}

CacheOperation CachePackage::Request(const std::string& url, CacheRequestType requestType,
                                     double reRequestTime, const CacheResultCallback& onResult) {
  const bool network =
      requestType != CacheRequestType::LOCAL &&
      alder::Application::internetReachability() != alder::NetworkReachability::NotReachable;
  if (network) {
    // Asked before the index, because an entry being revalidated is in both lists; joining here
    // avoids a second GET for the same URL.
    if (const auto inFlight = GetRequestCache(url)) {
      inFlight->AddCallback(onResult);
      return std::make_shared<CacheRequestOperation>(inFlight, true, onResult);
    }
  }
  if (auto info = GetCacheInfo(url)) {
    // For LOCAL, or without a network, freshness is not asked about: a stored body of the recorded
    // length is served, otherwise null.
    if (!network) return info->ReturnResult(ReadValidCacheData(*info), false, onResult);
    if (!info->NeedRequest(requestType, reRequestTime)) {
      if (CacheBytes data = ReadValidCacheData(*info))
        return info->ReturnResult(data, false, onResult);
      // The entry needs no request but its body cannot be read. Validators are left out, since a
      // 304 would confirm a body that is no longer there.
      return Send(info, false, onResult);
    }
    return Send(info, true, onResult);
  }
  auto info = std::make_shared<CacheInfo>(this, url);
  if (!network) return info->ReturnResult(nullptr, false, onResult);
  return Send(info, false, onResult);
}

// `conditional` records whether a validator really went out, which OnNotModified needs;
// withValidators alone does not prove it, as the entry may have none.
CacheOperation CachePackage::Send(const std::shared_ptr<CacheInfo>& info, bool withValidators,
                                  const CacheResultCallback& onResult) {
  NimbusWebRequest web(CacheStorageImplement::Limits().web);
  bool conditional = false;
  if (withValidators) {
    if (HasText(info->eTag)) {
      web.SetRequestHeader("If-None-Match", *info->eTag);
      conditional = true;
    }
    if (info->lastModified && !info->lastModified->GetText().empty()) {
      web.SetRequestHeader("If-Modified-Since", info->lastModified->GetText());
      conditional = true;
    }
  }
  // Callback, state and requestCache are set before Get, so that even an answer arriving during
  // the call would find its listener and its entry.
  info->AddCallback(onResult);
  info->requestInPlay = true;
  info->requestTime = CacheInfo::Now();
  info->state = CacheInfo::State::REQUEST;
  requestCache.push_back(info);
  auto operation = std::make_shared<CacheRequestOperation>(info, true, onResult);
  // The lambda shares ownership of the entry but holds the package by plain pointer, so the
  // package must outlive the request.
  web.Get(info->url, [this, info, conditional](const NimbusWebRequestResult& result) {
    OnAnswer(info, conditional, result);
  });
  return operation;
}

void CachePackage::OnAnswer(const std::shared_ptr<CacheInfo>& info, bool conditional,
                            const NimbusWebRequestResult& result) {
  info->state = CacheInfo::State::NONE;
  // Taken out before any callback runs: one that asks for the same URL again then starts a new
  // request instead of joining the finished one.
  std::erase(requestCache, info);
  if (!result.isSuccess) {
    info->SendResultAll(nullptr, false);
  } else if (result.responseCode == 304) {
    OnNotModified(info, conditional, result);
  } else if (result.responseCode == 200) {
    OnOk(info, result);
  } else {
    info->SendResultAll(nullptr, false);
  }
}

void CachePackage::OnNotModified(const std::shared_ptr<CacheInfo>& info, bool conditional,
                                 const NimbusWebRequestResult& result) {
  // A 304 to a GET that named no validator answers nothing we hold: repeating it would loop.
  if (!conditional) {
    info->SendResultAll(nullptr, false);
    return;
  }
  CacheBytes data = ReadValidCacheData(*info);
  if (!data) {
    // Without validators a repeat under this entry is unconditional, so a second 304 would end at
    // the check above instead of starting another repeat.
    info->eTag = std::make_shared<std::string>();
    info->lastModified.reset();
    // The waiting callbacks go with the repeat, whichever entry it is made under.
    auto waiting = info->TakeCallbacks();
    Request(info->url, CacheRequestType::ALWAYS, 0, nullptr);
    // Nothing is in flight if Request found no network; the callbacks then get a null body at
    // once.
    if (const auto repeat = GetRequestCache(info->url)) {
      for (auto& cb : waiting) repeat->AddCallback(cb);
    } else {
      const CacheResult none{info, nullptr, false};
      for (auto& cb : waiting) CacheCallback::SafeCallback(cb, none);
    }
    return;
  }
  info->state = CacheInfo::State::CACHED;
  const auto elements = CacheControl::GetElements(HeaderOf(result, HttpElement::CACHE_CONTROL));
  // On a 304 a header replaces the kept value only when the answer carries it; OnOk replaces them
  // all.
  if (!elements.empty()) info->cacheControl = std::make_shared<CacheControl>(elements);
  if (auto v = HeaderOf(result, HttpElement::EXPIRES); !v.empty())
    info->expires = StringToValueHttpTime::FromText(v);
  if (auto v = HeaderOf(result, HttpElement::AGE); !v.empty())
    info->age = StringToValueInt::FromText(v);
  if (auto v = HeaderOf(result, HttpElement::DATE); !v.empty())
    info->date = StringToValueHttpTime::FromText(v);
  info->responseTime = CacheInfo::Now();
  info->needCaculateAge = true;
  info->needCaculateLifetime = true;
  info->SendResultAll(data, false);
}

// Chooses NEW, RESTORE or NONE for the stored body, then replaces the headers, then writes what
// the choice asks for. The choice and the removal need the old contentLength, so both come before
// it is overwritten.
void CachePackage::OnOk(const std::shared_ptr<CacheInfo>& info,
                        const NimbusWebRequestResult& result) {
  info->responseTime = CacheInfo::Now();
  const auto elements = CacheControl::GetElements(HeaderOf(result, HttpElement::CACHE_CONTROL));
  std::shared_ptr<CacheControl> control;
  bool noStore = false;
  if (!elements.empty()) {
    control = std::make_shared<CacheControl>(elements);
    noStore = elements.contains(HttpElement::NO_STORE);
  }
  auto body = std::make_shared<const std::vector<std::uint8_t>>(result.request.data());
  // Only an entry of the index holds a body: one that left it has no file of its own any more.
  const bool holdsBody = info->index != 0 && GetCacheInfo(info->url) == info;
  if (noStore) {
    if (holdsBody) RemoveCacheData(info, false);
    info->SendResultAll(body, true);
    return;
  }
  CacheUpdateType update = CacheUpdateType::NEW;
  // The length is compared first because it costs no disk access. With 500 bytes recorded, an
  // answer of 501 stays NEW at once. One of 500 is RESTORE if the file is missing, NONE if the
  // stored bytes are equal, and NEW if they differ or the file has another size.
  if (holdsBody && info->contentLength == static_cast<std::int64_t>(body->size())) {
    switch (CheckValidCacheData(*info)) {
      case CacheValidType::NO_EXIST:
        update = CacheUpdateType::RESTORE;
        break;
      case CacheValidType::VALID: {
        const CacheBytes stored = GetCacheData(*info);
        update = stored && ByteArraysEqual(stored.get(), body.get()) ? CacheUpdateType::NONE
                                                                     : CacheUpdateType::NEW;
        break;
      }
      default:
        break;
    }
  }
  // RemoveCacheData subtracts the old contentLength, so it runs before the new one is set. With
  // cachedSize 1000, an old body of 500 and a new one of 300, the total drops to 500 and
  // AddCacheData brings it to 800.
  if (update == CacheUpdateType::NEW && holdsBody) RemoveCacheData(info, false);
  info->cacheControl = control;
  const std::string eTag = HeaderOf(result, HttpElement::ETAG);
  info->eTag = result.request.GetResponseHeader(HttpElement::ETAG)
                   ? std::make_shared<std::string>(eTag)
                   : nullptr;
  info->lastModified =
      StringToValueHttpTime::FromText(HeaderOf(result, HttpElement::LAST_MODIFIED));
  info->expires = StringToValueHttpTime::FromText(HeaderOf(result, HttpElement::EXPIRES));
  info->age = StringToValueInt::FromText(HeaderOf(result, HttpElement::AGE));
  info->date = StringToValueHttpTime::FromText(HeaderOf(result, HttpElement::DATE));
  info->needCaculateAge = true;
  info->needCaculateLifetime = true;
  // An empty body still reaches the callbacks but is not stored, and the length stays 0.
  info->contentLength = 0;
  if (!body->empty()) {
    info->contentLength = static_cast<std::int64_t>(body->size());
    switch (update) {
      case CacheUpdateType::RESTORE:
        // Same number and same length as before, so neither the list nor cachedSize changes.
        SaveCacheData(*info, *body);
        CacheStorageImplement::SetDirty(true);
        break;
      case CacheUpdateType::NEW:
        AddCacheData(info, *body);
        break;
      case CacheUpdateType::NONE:
        CacheStorageImplement::SetDirty(true);
        break;
    }
  }
  info->SendResultAll(body, update == CacheUpdateType::NEW);
}

// The callback runs before this returns, with a null entry for an unknown URL; the operation is
// therefore given no callback of its own.
CacheOperation CachePackage::RequestLocal(const std::string& url,
                                          const CacheResultCallback& onResult) {
  const auto info = GetCacheInfo(url);
  if (onResult) {
    CacheBytes data = info ? ReadValidCacheData(*info) : nullptr;
    CacheCallback::SafeCallback(onResult, CacheResult{info, data, false});
  }
  return std::make_shared<CacheRequestOperation>(info, false, nullptr);
}

// The caller must have set contentLength, which is added to cachedSize here. Room is made before
// the entry joins the list, so the new entry cannot be chosen for removal.
void CachePackage::AddCacheData(const std::shared_ptr<CacheInfo>& info,
                                const std::vector<std::uint8_t>& data) {
  const auto& config = CacheStorageImplement::Config();
  if (config.maxCount > 0) SecuringStorageCount(1);
  if (config.maxSize > 0) SecuringStorage(config.maxSize, static_cast<std::int64_t>(data.size()));
  // Counting up first makes 1 the lowest number and leaves 0 to mean "no file". A fresh number
  // also keeps the new body apart from an older one still queued for deletion.
  info->index = ++lastIndex;
  cachedSize += info->contentLength;
  info->state = CacheInfo::State::CACHED;
  SaveCacheData(*info, data);
  cacheStorage.push_back(info);
  // The map is extended only if it matched the list before the push (10 and 10, now 10 and 11);
  // otherwise the next lookup rebuilds it.
  if (_byUrl.size() + 1 == cacheStorage.size()) _byUrl.emplace(info->url, info);
  CacheStorageImplement::SetDirty(true);
}

bool CachePackage::RemoveCacheData(const std::shared_ptr<CacheInfo>& info, bool immediately) {
  const auto found = std::find(cacheStorage.begin(), cacheStorage.end(), info);
  if (found == cacheStorage.end()) return false;
  cacheStorage.erase(found);
  if (_byUrl.size() == cacheStorage.size() + 1) _byUrl.erase(info->url);
  if (info->index == 0) return true;
  if (immediately) {
    DeleteCacheData(*info);
  } else {
    // The queue needs its own copy because the live entry may soon take a new body and number. The
    // bytes move from cachedSize to removeCacheSize, so the two together still count what is on
    // disk.
    auto copy = std::make_shared<CacheInfo>(*info);
    copy->state = CacheInfo::State::REMOVE;
    removeCache.push_back(copy);
    removeCacheSize += copy->contentLength;
  }
  cachedSize -= info->contentLength;
  // The file is the queue's now (or gone): the entry names none, so a later answer of the same
  // length cannot write into a file that is about to be deleted or belongs to nobody.
  info->index = 0;
  CacheStorageImplement::SetDirty(true);
  return true;
}

// Deletes the queued file with the highest number. The copy leaves the queue even if the deletion
// fails; such a file then has no name in the index and falls to DeleteUnnamedFiles.
std::shared_ptr<CacheInfo> CachePackage::DeleteRemoveCache() {
  if (removeCache.empty()) return nullptr;
  auto largest = removeCache.begin();
  for (auto it = removeCache.begin(); it != removeCache.end(); ++it)
    if ((*it)->index > (*largest)->index) largest = it;
  auto copy = *largest;
  DeleteCacheData(*copy);
  removeCache.erase(largest);
  removeCacheSize -= copy->contentLength;
  lastRemoveTime = StringToValueHttpTime::FromTicks(CacheInfo::Now());
  CacheStorageImplement::SetDirty(true);
  return copy;
}

bool CachePackage::CanRemove() const {
  if (removeCache.empty()) return false;
  const double cycle = CacheStorageImplement::GetRemoveCycle();
  if (cycle > 0 && lastRemoveTime) {
    // Ticks become seconds: with a cycle of 5, a deletion 30,000,000 ticks ago gives 3.0 and the
    // answer is false. Without a cycle or an earlier deletion, a filled queue may be worked on at
    // once.
    const double past = static_cast<double>(CacheInfo::Now() - lastRemoveTime->Ticks()) /
                        CacheInfo::kTicksPerSecond;
    return past > cycle;
  }
  return true;
}

void CachePackage::UpdateStep() {
  if (CanRemove()) DeleteRemoveCache();
}

void CachePackage::CacheSort() {
  // The limits take entries from the back, so whatever CompareTo orders last goes first.
  std::sort(cacheStorage.begin(), cacheStorage.end(),
            [](const auto& a, const auto& b) { return a->CompareTo(*b) < 0; });
}

void CachePackage::SecuringStorageCount(int addCount) {
  const int maxCount = CacheStorageImplement::GetMaxCount();
  if (maxCount <= 0) return;
  // Checked before sorting, so that an add that fits costs no sort. With a limit of 100, 99
  // entries and one to add fit; 100 do not.
  if (static_cast<std::int64_t>(cacheStorage.size()) + addCount <= maxCount) return;
  CacheSort();
  while (!cacheStorage.empty() &&
         static_cast<std::int64_t>(cacheStorage.size()) + addCount > maxCount) {
    if (!RemoveCacheData(cacheStorage.back(), true)) break;
  }
}

void CachePackage::SecuringStorage(std::int64_t maxSize, std::int64_t addSize) {
  if (maxSize == 0) return;
  if (cachedSize + removeCacheSize + addSize <= maxSize) return;
  // Queued files go before live entries, since nobody can be served from them. With a limit of
  // 1000, 700 cached, 200 queued and 150 to add, the sum is 1050 and the queue is drained first.
  while (!removeCache.empty() && cachedSize + removeCacheSize + addSize > maxSize)
    DeleteRemoveCache();
  if (removeCache.empty()) removeCacheSize = 0;
  if (cacheStorage.empty()) return;
  CacheSort();
  // removeCacheSize can be left out: either the queue is empty, or the loop above stopped because
  // everything fits, and then this condition is false too.
  while (!cacheStorage.empty() && cachedSize + addSize > maxSize) {
    if (!RemoveCacheData(cacheStorage.back(), true)) break;
  }
}

void CachePackage::SecuringStorageLastAccess(double unusedTime) {
  // Collected first, because RemoveCacheData erases from cacheStorage and would invalidate the
  // iteration.
  InfoList unused;
  for (const auto& info : cacheStorage)
    if (info->IsLastAccessPeriod(unusedTime)) unused.push_back(info);
  for (const auto& info : unused)
    if (!RemoveCacheData(info, false)) break;
}

void CachePackage::RemoveAll() {
  for (const auto& info : cacheStorage) {
    DeleteCacheData(*info);
    // A request still in flight may hold this entry; with index 0, OnOk treats its answer as a new
    // body. The deletion queue and lastIndex are left as they are.
    info->index = 0;
  }
  cachedSize = 0;
  cacheStorage.clear();
  _byUrl.clear();
  CacheStorageImplement::SetDirty(true);
}

bool CachePackage::ByteArraysEqual(const std::vector<std::uint8_t>* a,
                                   const std::vector<std::uint8_t>* b) {
  // Two null pointers count as equal; one null against a body does not.
  if (a == b) return true;
  if (!a || !b || a->size() != b->size()) return false;
  return *a == *b;
}

}  // namespace CorvidFramework::Core
