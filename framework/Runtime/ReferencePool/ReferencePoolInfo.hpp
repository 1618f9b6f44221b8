/*
 * Carries one collection's counters out by value, so they can be read without its lock and do not
 * follow later pool activity.
 */
#pragma once
#include <cstdint>
#include <typeindex>

namespace CorvidFramework::Core {

// A snapshot of one type's pool statistics.
class ReferencePoolInfo {
 public:
  // The five counts share one type, so swapped arguments still compile; keep this order in step
  // with ReferenceCollection::Info().
  ReferencePoolInfo(std::type_index type, std::int32_t unusedReferenceCount,
                    std::int32_t usingReferenceCount, std::int32_t acquireReferenceCount,
                    std::int32_t releaseReferenceCount, std::int32_t addReferenceCount,
                    std::int32_t removeReferenceCount)
      : _type(type),
        _unusedReferenceCount(unusedReferenceCount),
        _usingReferenceCount(usingReferenceCount),
        _acquireReferenceCount(acquireReferenceCount),
        _releaseReferenceCount(releaseReferenceCount),
        _addReferenceCount(addReferenceCount),
        _removeReferenceCount(removeReferenceCount) {}

  std::type_index Type() const noexcept { return _type; }
  std::int32_t UnusedReferenceCount() const noexcept { return _unusedReferenceCount; }
  std::int32_t UsingReferenceCount() const noexcept { return _usingReferenceCount; }
  std::int32_t AcquireReferenceCount() const noexcept { return _acquireReferenceCount; }
  std::int32_t ReleaseReferenceCount() const noexcept { return _releaseReferenceCount; }
  std::int32_t AddReferenceCount() const noexcept { return _addReferenceCount; }
  std::int32_t RemoveReferenceCount() const noexcept { return _removeReferenceCount; }

 private:
  std::type_index _type;
  std::int32_t _unusedReferenceCount;
  // Acquires minus releases. It can go negative: a record still out during ClearAll is released
  // into a fresh collection, taking 0 to -1.
  std::int32_t _usingReferenceCount;
  std::int32_t _acquireReferenceCount;
  std::int32_t _releaseReferenceCount;
  // Raised by Add and by an Acquire that finds the queue empty: Add(2) and then three Acquires
  // give 3.
  std::int32_t _addReferenceCount;
  std::int32_t _removeReferenceCount;
};

}  // namespace CorvidFramework::Core
