#pragma once
// Process-wide pool of small reusable records, one free queue per concrete type.
//
// Ownership: the pool owns every object sitting in its queues. Acquire hands out a plain
// pointer that the caller may use until it hands the object back with Release; the caller
// never deletes it. Release takes ownership back, so only heap objects made by the pool (or by
// `new`) may be handed back. An object that is never handed back is never freed; after
// hand-back the caller must not touch it, it may be handed out again at once.
//
// Thread-safe: the type table and every collection have their own locks, never held together;
// a collection's statistics live under its lock. Without strict checking, handing the same
// object back twice queues it twice, which is the caller's error.
#include <concepts>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "framework/Runtime/ReferencePool/IReference.hpp"
#include "framework/Runtime/ReferencePool/ReferencePoolInfo.hpp"
#include "framework/Runtime/ReferencePool/ReferenceTypeInfo.hpp"

namespace CorvidFramework::Core {

template <class T>
concept PoolableReference =
    std::derived_from<T, IReference> && std::default_initializable<T> && !std::is_abstract_v<T>;

class ReferencePool {
 public:
  ReferencePool() = delete;

  static bool EnableStrictCheck();
  static void set_EnableStrictCheck(bool value);
  // Number of types that have a collection.
  static int Count();

  template <PoolableReference T>
  static T* Acquire();
  // Null (after logging) for a null type.
  static IReference* Acquire(const ReferenceTypeInfo* referenceType);
  static void Release(IReference* reference);

  template <PoolableReference T>
  static void Add(int count) {
    AddInternal(ReferenceTypeInfo::Of<T>(), count);
  }
  static void Add(const ReferenceTypeInfo* referenceType, int count);

  template <PoolableReference T>
  static void Remove(int count) {
    RemoveInternal(ReferenceTypeInfo::Of<T>(), count);
  }
  static void Remove(const ReferenceTypeInfo* referenceType, int count);

  template <PoolableReference T>
  static void RemoveAll() {
    RemoveAllInternal(ReferenceTypeInfo::Of<T>());
  }
  static void RemoveAll(const ReferenceTypeInfo* referenceType);

  static void ClearAll();
  static std::vector<ReferencePoolInfo> GetAllReferencePoolInfos();

 private:
  class ReferenceCollection;
  struct TypeTable;
  static TypeTable& Table();

  static void InternalCheckReferenceType(const ReferenceTypeInfo* referenceType);
  // Null (after logging) for a null type.
  static std::shared_ptr<ReferenceCollection> GetReferenceCollection(
      const ReferenceTypeInfo* referenceType);
  static std::shared_ptr<ReferenceCollection> GetReferenceCollection(
      const std::type_info& referenceType);
  // The typed forms skip the strict check.
  static IReference* AcquireInternal(const ReferenceTypeInfo* referenceType);
  static void AddInternal(const ReferenceTypeInfo* referenceType, int count);
  static void RemoveInternal(const ReferenceTypeInfo* referenceType, int count);
  static void RemoveAllInternal(const ReferenceTypeInfo* referenceType);
};

template <PoolableReference T>
T* ReferencePool::Acquire() {
  IReference* reference = AcquireInternal(ReferenceTypeInfo::Of<T>());
  // The queue of T only ever holds objects whose run-time type is exactly T.
  if constexpr (requires(IReference * r) { static_cast<T*>(r); }) {
    return static_cast<T*>(reference);
  } else {
    return dynamic_cast<T*>(reference);
  }
}

}  // namespace CorvidFramework::Core
