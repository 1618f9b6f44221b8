#include "framework/Runtime/ReferencePool/ReferencePool.hpp"

#include <atomic>
#include <mutex>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/base/format.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"
#include "framework/Runtime/ReferencePool/ReferenceCollection.hpp"

namespace CorvidFramework::Core {

// Collections are shared so that one taken out of the table stays alive while a ClearAll on
// another thread forgets it.
struct ReferencePool::TypeTable {
  std::mutex lock;
  std::unordered_map<std::type_index, std::shared_ptr<ReferencePool::ReferenceCollection>>
      SReferenceCollections;
  // The same collections by the address of a type's type_info: hashing and comparing a
  // type_index goes through the type's mangled name, which was most of a hand-out's cost. A
  // type may have more than one type_info object (one per shared library), so this is only a
  // shortcut in front of the map above.
  std::unordered_map<const std::type_info*, std::shared_ptr<ReferencePool::ReferenceCollection>>
      byTypeInfo;
  // Mirrors the map's size so Count() can be read without the lock.
  std::atomic<int> count{0};
};

ReferencePool::TypeTable& ReferencePool::Table() {
  // Never destroyed: records may be handed back from static destructors.
  static TypeTable* table = new TypeTable();
  return *table;
}

namespace {
std::atomic<bool> _mEnableStrictCheck{false};
}  // namespace

bool ReferencePool::EnableStrictCheck() {
  return _mEnableStrictCheck.load(std::memory_order_relaxed);
}

void ReferencePool::set_EnableStrictCheck(bool value) {
  _mEnableStrictCheck.store(value, std::memory_order_relaxed);
}

int ReferencePool::Count() { return Table().count.load(std::memory_order_relaxed); }

IReference* ReferencePool::Acquire(const ReferenceTypeInfo* referenceType) {
  InternalCheckReferenceType(referenceType);
  return AcquireInternal(referenceType);
}

void ReferencePool::Release(IReference* reference) {
  if (reference == nullptr) {
    LogCorvid::LogError("Reference is invalid.");
    return;
  }
  // The run-time type of a live object is always a poolable class, so the strict check of the
  // managed pool cannot fail here and is left out.
  GetReferenceCollection(typeid(*reference))->Release(reference, EnableStrictCheck());
}

void ReferencePool::Add(const ReferenceTypeInfo* referenceType, int count) {
  InternalCheckReferenceType(referenceType);
  AddInternal(referenceType, count);
}

void ReferencePool::Remove(const ReferenceTypeInfo* referenceType, int count) {
  InternalCheckReferenceType(referenceType);
  RemoveInternal(referenceType, count);
}

void ReferencePool::RemoveAll(const ReferenceTypeInfo* referenceType) {
  InternalCheckReferenceType(referenceType);
  RemoveAllInternal(referenceType);
}

void ReferencePool::ClearAll() {
  decltype(TypeTable::SReferenceCollections) forgotten;
  TypeTable& table = Table();
  {
    std::lock_guard lock(table.lock);
    forgotten.swap(table.SReferenceCollections);
    table.byTypeInfo.clear();
    table.count.store(0, std::memory_order_relaxed);
  }
  // Emptied after the table's lock is left, so a record's destructor may use the pool.
  for (auto& [type, collection] : forgotten) collection->RemoveAll();
}

std::vector<ReferencePoolInfo> ReferencePool::GetAllReferencePoolInfos() {
  std::vector<std::shared_ptr<ReferenceCollection>> collections;
  {
    TypeTable& table = Table();
    std::lock_guard lock(table.lock);
    collections.reserve(table.SReferenceCollections.size());
    for (const auto& [type, collection] : table.SReferenceCollections)
      collections.push_back(collection);
  }
  std::vector<ReferencePoolInfo> infos;
  infos.reserve(collections.size());
  for (const auto& collection : collections) infos.push_back(collection->Info());
  return infos;
}

void ReferencePool::InternalCheckReferenceType(const ReferenceTypeInfo* referenceType) {
  if (!EnableStrictCheck()) return;
  if (referenceType == nullptr) {
    LogCorvid::LogError("Reference type is invalid.");
    return;
  }
  if (!referenceType->IsNonAbstractClass()) {
    LogCorvid::LogError("Reference type is not a non-abstract class type.");
    return;
  }
  if (!referenceType->ImplementsReference()) {
    LogCorvid::LogError(
        alder::Format("Reference type '{0}' is invalid.", referenceType->FullName()));
  }
}

std::shared_ptr<ReferencePool::ReferenceCollection> ReferencePool::GetReferenceCollection(
    const ReferenceTypeInfo* referenceType) {
  if (referenceType == nullptr) {
    LogCorvid::LogError("ReferenceType is invalid.");
    return nullptr;
  }
  return GetReferenceCollection(referenceType->Type());
}

std::shared_ptr<ReferencePool::ReferenceCollection> ReferencePool::GetReferenceCollection(
    const std::type_info& referenceType) {
  TypeTable& table = Table();
  std::lock_guard lock(table.lock);
  auto known = table.byTypeInfo.find(&referenceType);
  if (known != table.byTypeInfo.end()) return known->second;

  const std::type_index id(referenceType);
  auto found = table.SReferenceCollections.find(id);
  if (found == table.SReferenceCollections.end()) {
    found =
        table.SReferenceCollections.emplace(id, std::make_shared<ReferenceCollection>(id)).first;
    table.count.store(static_cast<int>(table.SReferenceCollections.size()),
                      std::memory_order_relaxed);
  }
  table.byTypeInfo.emplace(&referenceType, found->second);
  return found->second;
}

IReference* ReferencePool::AcquireInternal(const ReferenceTypeInfo* referenceType) {
  auto collection = GetReferenceCollection(referenceType);
  return collection ? collection->Acquire(*referenceType) : nullptr;
}

void ReferencePool::AddInternal(const ReferenceTypeInfo* referenceType, int count) {
  if (auto collection = GetReferenceCollection(referenceType))
    collection->Add(*referenceType, count);
}

void ReferencePool::RemoveInternal(const ReferenceTypeInfo* referenceType, int count) {
  if (auto collection = GetReferenceCollection(referenceType)) collection->Remove(count);
}

void ReferencePool::RemoveAllInternal(const ReferenceTypeInfo* referenceType) {
  if (auto collection = GetReferenceCollection(referenceType)) collection->RemoveAll();
}

}  // namespace CorvidFramework::Core
