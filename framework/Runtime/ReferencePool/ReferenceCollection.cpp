#include "framework/Runtime/ReferencePool/ReferenceCollection.hpp"

#include <exception>
#include <utility>
#include <vector>

#include "framework/Runtime/Log/LogCorvid.hpp"

namespace CorvidFramework::Core {

IReference* ReferencePool::ReferenceCollection::Acquire(const ReferenceTypeInfo& referenceType) {
  {
    std::lock_guard lock(_lock);
    Raise(_mUsingReferenceCount, 1);
    Raise(_mAcquireReferenceCount, 1);
    if (!_mReferences.empty()) return _mReferences.pop().release();
    Raise(_mAddReferenceCount, 1);
  }
  // Made outside the lock: a constructor may itself use the pool.
  return referenceType.CreateInstance().release();
}

void ReferencePool::ReferenceCollection::Release(IReference* reference, bool strictCheck) {
  reference->Clear();
  {
    std::lock_guard lock(_lock);
    if (!strictCheck || !_mReferences.contains(reference)) {
      _mReferences.push(std::unique_ptr<IReference>(reference));
      Raise(_mReleaseReferenceCount, 1);
      Raise(_mUsingReferenceCount, -1);
      return;
    }
  }
  // Logged outside the lock: a log handler may use the pool.
  LogCorvid::LogError("The reference has been released.");
}

// Objects are made before the lock is taken (a constructor may use the pool); those made
// before a failing one are still queued and counted, as if made one by one under the lock.
void ReferencePool::ReferenceCollection::Add(const ReferenceTypeInfo& referenceType, int count) {
  std::vector<std::unique_ptr<IReference>> made;
  std::exception_ptr failure;
  try {
    for (int i = 0; i < count; ++i) made.push_back(referenceType.CreateInstance());
  } catch (...) {
    failure = std::current_exception();
  }
  {
    std::lock_guard lock(_lock);
    Raise(_mAddReferenceCount, count);
    for (auto& reference : made) _mReferences.push(std::move(reference));
  }
  if (failure) std::rethrow_exception(failure);
}

// Dropped objects are destroyed after the lock is left, so a destructor may use the pool.
void ReferencePool::ReferenceCollection::Remove(int count) {
  std::vector<std::unique_ptr<IReference>> dropped;
  std::lock_guard lock(_lock);
  const auto queued = static_cast<int>(_mReferences.size());
  if (count > queued) count = queued;
  Raise(_mRemoveReferenceCount, count);
  if (count > 0) dropped.reserve(static_cast<std::size_t>(count));
  while (count-- > 0) dropped.push_back(_mReferences.pop());
}

void ReferencePool::ReferenceCollection::RemoveAll() {
  ReferenceFreeQueue dropped;
  std::lock_guard lock(_lock);
  Raise(_mRemoveReferenceCount, static_cast<std::int32_t>(_mReferences.size()));
  std::swap(dropped, _mReferences);
}

ReferencePoolInfo ReferencePool::ReferenceCollection::Info() const {
  std::lock_guard lock(_lock);
  return ReferencePoolInfo(_mReferenceType, static_cast<std::int32_t>(_mReferences.size()),
                           _mUsingReferenceCount, _mAcquireReferenceCount, _mReleaseReferenceCount,
                           _mAddReferenceCount, _mRemoveReferenceCount);
}

}  // namespace CorvidFramework::Core
