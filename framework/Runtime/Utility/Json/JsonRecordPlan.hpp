#pragma once
// What the mapper needs to know of a registered record, worked out once per type from the
// reflection registry: its members in writing order and how each member's value is handled.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/reflection/field_info.hpp"
#include "engine/core/reflection/type_info.hpp"
#include "framework/Runtime/Utility/Json/JsonFieldCodecs.hpp"

namespace CorvidFramework::Json::detail {

struct MemberPlan {
  const alder::FieldInfo* field;
  // Declared by a base class: the instance pointer must be moved onto that base.
  bool inherited;
  // One of these three handles the value: a type the mapper knows, a nested record, or (both
  // null) the engine's codec of the field.
  const FieldCodec* codec;
  const alder::TypeInfo* record;
};

struct RecordPlan {
  std::vector<MemberPlan> members;
};

// Base class members first, each class in registration order. Stable for the whole run.
const RecordPlan& PlanOf(const alder::TypeInfo& type);

// For an object the engine's codec wrote (whose members nlohmann keeps sorted by name): the
// member names of the registered record or math type that has exactly those members, in its
// declaration order; nullptr when no type has that set of names.
const std::vector<std::string>* DeclaredOrderOf(const nlohmann::json& object);

}  // namespace CorvidFramework::Json::detail
