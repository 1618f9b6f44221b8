#pragma once
// The pool's per-type collection: the free queue and the statistics, all under the
// collection's own lock (the counters could live outside it, but one lock that is taken anyway
// costs less than four atomic updates per hand-out and hand-back). Signed 32-bit counters wrap
// on overflow as the managed ones do.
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

  // `referenceType` makes the object when the queue is empty; it names the collection's type.
  IReference* Acquire(const ReferenceTypeInfo& referenceType);
  void Release(IReference* reference, bool strictCheck);
  void Add(const ReferenceTypeInfo& referenceType, int count);
  void Remove(int count);
  void RemoveAll();
  ReferencePoolInfo Info() const;

 private:
  static void Raise(std::int32_t& counter, std::int32_t by) {
    counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) +
                                        static_cast<std::uint32_t>(by));
  }

  mutable std::mutex _lock;
  ReferenceFreeQueue _mReferences;
  std::type_index _mReferenceType;
  std::int32_t _mUsingReferenceCount = 0;
  std::int32_t _mAcquireReferenceCount = 0;
  std::int32_t _mReleaseReferenceCount = 0;
  std::int32_t _mAddReferenceCount = 0;
  std::int32_t _mRemoveReferenceCount = 0;
};

}  // namespace CorvidFramework::Core
