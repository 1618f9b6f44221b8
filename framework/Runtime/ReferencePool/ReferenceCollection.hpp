#pragma once
// The pool's per-type collection: the free queue under its own lock, and the statistics.
// Counters are atomic because the hand-out and hand-back paths change some of them outside the
// queue's lock; they are statistics only, so relaxed order is enough. Signed 32-bit counters
// wrap on overflow as the managed ones do (atomic arithmetic on signed integers wraps).
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <typeindex>

#include "framework/Runtime/ReferencePool/ReferenceFreeQueue.hpp"
#include "framework/Runtime/ReferencePool/ReferencePool.hpp"
#include "framework/Runtime/ReferencePool/ReferencePoolInfo.hpp"

namespace CorvidFramework::Core {

class ReferencePool::ReferenceCollection {
 public:
  explicit ReferenceCollection(std::type_index referenceType) : _mReferenceType(referenceType) {}

  std::type_index ReferenceType() const noexcept { return _mReferenceType; }
  std::int32_t UnusedReferenceCount() const;
  std::int32_t UsingReferenceCount() const noexcept { return _mUsingReferenceCount.load(std::memory_order_relaxed); }
  std::int32_t AcquireReferenceCount() const noexcept { return _mAcquireReferenceCount.load(std::memory_order_relaxed); }
  std::int32_t ReleaseReferenceCount() const noexcept { return _mReleaseReferenceCount.load(std::memory_order_relaxed); }
  std::int32_t AddReferenceCount() const noexcept { return _mAddReferenceCount.load(std::memory_order_relaxed); }
  std::int32_t RemoveReferenceCount() const noexcept { return _mRemoveReferenceCount.load(std::memory_order_relaxed); }

  // `referenceType` makes the object when the queue is empty; it names the collection's type.
  IReference* Acquire(const ReferenceTypeInfo& referenceType);
  void Release(IReference* reference, bool strictCheck);
  void Add(const ReferenceTypeInfo& referenceType, int count);
  void Remove(int count);
  void RemoveAll();
  ReferencePoolInfo Info() const;

 private:
  static void Raise(std::atomic<std::int32_t>& counter, std::int32_t by) {
    counter.fetch_add(by, std::memory_order_relaxed);
  }

  mutable std::mutex _lock;
  ReferenceFreeQueue _mReferences;
  std::type_index _mReferenceType;
  std::atomic<std::int32_t> _mUsingReferenceCount{0};
  std::atomic<std::int32_t> _mAcquireReferenceCount{0};
  std::atomic<std::int32_t> _mReleaseReferenceCount{0};
  std::atomic<std::int32_t> _mAddReferenceCount{0};
  std::atomic<std::int32_t> _mRemoveReferenceCount{0};
};

}  // namespace CorvidFramework::Core
