/*
 * Ties a request's cache entry to its callback, so that waiting ends by itself once the entry
 * stops requesting, or at once after a cancel.
 */
#include "framework/Runtime/CacheStorage/Scripts/CacheRequestOperation.hpp"

#include "framework/Runtime/CacheStorage/Scripts/CacheInfo.hpp"
#include "framework/Runtime/CacheStorage/Scripts/Internal/CacheStorageImplement.hpp"

namespace CorvidFramework::Core {

CacheRequestOperation::CacheRequestOperation(std::shared_ptr<CacheInfo> info, bool waiting,
                                             CacheResultCallback callback)
    : _info(std::move(info)), _callback(std::move(callback)), _waiting(waiting) {
  if (_info) {
    _info->lastAccess = CacheInfo::Now();
    CacheStorageImplement::SetDirty(true);
  }
}

bool CacheRequestOperation::keepWaiting() const {
  return _info && _waiting && (_info->state == CacheInfo::State::REQUEST || _info->IsRequest());
}

void CacheRequestOperation::Cancel() {
  if (!_info || !_callback) return;
  // The entry has to release the callback while both are still held; clearing them afterwards
  // makes a second Cancel return at the guard.
  _info->ReleaseCallback(_callback);
  _info.reset();
  _callback = nullptr;
  _waiting = false;
}

}  // namespace CorvidFramework::Core
