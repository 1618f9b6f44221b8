#include "framework/Runtime/ReferencePool/ReferenceCollection.hpp"

#include "framework/Runtime/Log/LogCorvid.hpp"

namespace CorvidFramework::Core {

std::int32_t ReferencePool::ReferenceCollection::UnusedReferenceCount() const {
  std::lock_guard lock(_lock);
  return static_cast<std::int32_t>(_mReferences.size());
}

IReference* ReferencePool::ReferenceCollection::Acquire(const ReferenceTypeInfo& referenceType) {
  Raise(_mUsingReferenceCount, 1);
  Raise(_mAcquireReferenceCount, 1);
  {
    std::lock_guard lock(_lock);
    if (!_mReferences.empty()) return _mReferences.pop().release();
  }
  Raise(_mAddReferenceCount, 1);
  return referenceType.CreateInstance().release();
}

void ReferencePool::ReferenceCollection::Release(IReference* reference, bool strictCheck) {
  reference->Clear();
  {
    std::lock_guard lock(_lock);
    if (strictCheck && _mReferences.contains(reference)) {
      LogCorvid::LogError("The reference has been released.");
      return;
    }
    _mReferences.push(std::unique_ptr<IReference>(reference));
  }
  Raise(_mReleaseReferenceCount, 1);
  Raise(_mUsingReferenceCount, -1);
}

void ReferencePool::ReferenceCollection::Add(const ReferenceTypeInfo& referenceType, int count) {
  std::lock_guard lock(_lock);
  Raise(_mAddReferenceCount, count);
  while (count-- > 0) _mReferences.push(referenceType.CreateInstance());
}

void ReferencePool::ReferenceCollection::Remove(int count) {
  std::lock_guard lock(_lock);
  const auto queued = static_cast<int>(_mReferences.size());
  if (count > queued) count = queued;
  Raise(_mRemoveReferenceCount, count);
  while (count-- > 0) _mReferences.pop();
}

void ReferencePool::ReferenceCollection::RemoveAll() {
  std::lock_guard lock(_lock);
  Raise(_mRemoveReferenceCount, static_cast<std::int32_t>(_mReferences.size()));
  _mReferences.clear();
}

ReferencePoolInfo ReferencePool::ReferenceCollection::Info() const {
  return ReferencePoolInfo(_mReferenceType, UnusedReferenceCount(), UsingReferenceCount(), AcquireReferenceCount(),
                           ReleaseReferenceCount(), AddReferenceCount(), RemoveReferenceCount());
}

}  // namespace CorvidFramework::Core
