/*
 * Works out from the reflection registry how records are read and written, and caches the result.
 * PlanOf makes a type's plan on first request and then serves the same one to both directions.
 * DeclaredOrderOf recovers the declaration order of an object whose names nlohmann has sorted,
 * through an index from name sets to ordered name lists. Plans and index are never changed or
 * dropped once stored, so the references and pointers given out stay valid.
 */
#include "framework/Runtime/Utility/Json/JsonRecordPlan.hpp"

#include <algorithm>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/core/reflection/json_codec.hpp"
#include "engine/core/reflection/type_registry.hpp"

namespace CorvidFramework::Json::detail {

namespace {

RecordPlan MakePlan(const alder::TypeInfo& type) {
  RecordPlan plan;
  for (const alder::FieldInfo* field : type.AllFields()) {
    MemberPlan member{field, &field->DeclaringType() != &type, KnownFieldCodec(field->ValueType()),
                      nullptr};
    // A known codec takes precedence over a nested record. Only the nested type is noted here; its
    // own plan is fetched when the member is read or written. A type that is absent or
    // unregistered leaves both pointers null.
    if (member.codec == nullptr) {
      const alder::TypeInfo* valueType = alder::TypeRegistry::FindById(field->ValueType());
      if (valueType != nullptr && valueType->IsRegistered()) member.record = valueType;
    }
    plan.members.push_back(member);
  }
  return plan;
}

// Sorted names joined by NUL: the same key for every order of the same names.
std::string NameSetKey(std::vector<std::string> names) {
  // Sorts the function's own copy, so the caller's list keeps its declaration order and can be
  // stored as the index value.
  std::sort(names.begin(), names.end());
  std::string key;
  for (const std::string& name : names) {
    key += name;
    // Ending each name with NUL keeps different sets apart: {"ab", "c"} and {"a", "bc"} would
    // otherwise both give "abc".
    key.push_back('\0');
  }
  return key;
}

using OrderIndex = std::unordered_map<std::string, std::vector<std::string>>;

template <class T>
void AddMathType(OrderIndex& index) {
  std::vector<std::string> names;
  for (const auto& member : alder::JsonCodec<T>::kMembers) names.emplace_back(member.name);
  index.try_emplace(NameSetKey(names), std::move(names));
}

OrderIndex MakeOrderIndex() {
  OrderIndex index;
  // Registration order: of two records with the same member names the first registered wins.
  for (const alder::TypeInfo* type : alder::TypeRegistry::All()) {
    std::vector<std::string> names;
    for (const alder::FieldInfo* field : type->AllFields()) names.push_back(field->Name());
    // A type without fields would get the empty key and so match every empty object.
    if (names.empty()) continue;
    std::string key = NameSetKey(names);
    index.try_emplace(std::move(key), std::move(names));
  }
  // Added after the records, so a registered record with the same member names as a math type
  // keeps its place.
  AddMathType<alder::Vector2>(index);
  AddMathType<alder::Vector3>(index);
  AddMathType<alder::Vector4>(index);
  AddMathType<alder::Quaternion>(index);
  AddMathType<alder::Color>(index);
  AddMathType<alder::Color32>(index);
  AddMathType<alder::Rect>(index);
  AddMathType<alder::Bounds>(index);
  AddMathType<alder::Keyframe>(index);
  return index;
}

}  // namespace

const RecordPlan& PlanOf(const alder::TypeInfo& type) {
  static std::shared_mutex mutex;
  static std::unordered_map<const alder::TypeInfo*, std::unique_ptr<const RecordPlan>> plans;
  {
    std::shared_lock lock(mutex);
    const auto found = plans.find(&type);
    if (found != plans.end()) return *found->second;
  }
  // Made without holding the lock, so other threads can go on fetching plans while the fields are
  // walked.
  auto plan = std::make_unique<const RecordPlan>(MakePlan(type));
  std::unique_lock lock(mutex);
  // Another thread may have made it meanwhile; either copy serves, the first one stays.
  return *plans.try_emplace(&type, std::move(plan)).first->second;
}

const std::vector<std::string>* DeclaredOrderOf(const nlohmann::json& object) {
  // Types register before main, so the index made on first use is complete.
  static const OrderIndex index = MakeOrderIndex();
  // No sorting is needed: nlohmann::json iterates its names in the same order that NameSetKey
  // sorts them. An object type that keeps insertion order would miss its entry.
  std::string key;
  for (const auto& [name, value] : object.items()) {
    key += name;
    key.push_back('\0');
  }
  const auto found = index.find(key);
  return found == index.end() ? nullptr : &found->second;
}

}  // namespace CorvidFramework::Json::detail
