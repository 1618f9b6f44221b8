/*
 * Fills a registered record from a JSON object, member by member along the type's plan. ReadMember
 * chooses how each value is converted and calls ReadRecord again for nested records. A mismatch
 * travels up as ValueMismatch until the nearest enclosing record, or the top-level read, turns it
 * into a JsonException.
 */
#include "engine/core/base/format.hpp"
#include "engine/core/reflection/json_context.hpp"
#include "framework/Runtime/Utility/Json/JsonException.hpp"
#include "framework/Runtime/Utility/Json/JsonRecordPlan.hpp"
#include "framework/Runtime/Utility/Json/JsonValueReader.hpp"

namespace CorvidFramework::Json::detail {

namespace {

void ReadMember(const nlohmann::json& json, const MemberPlan& member, void* instance) {
  const alder::FieldInfo& field = *member.field;
  if (const auto importer = ImporterFor(json, field.ValueType())) {
    field.SetValue(instance, (*importer)(json));
  } else if (member.codec != nullptr) {
    // Stands before the null check, so the codec receives JSON null too and has to handle it. The
    // branches after that check never see a null.
    member.codec->read(json, field.Address(instance));
  } else if (json.is_null()) {
    field.SetValue(instance, std::any{});
  } else if (member.record != nullptr) {
    if (!json.is_object()) Mismatch(json);
    // Filled in place, so members the nested object lacks keep their present values.
    ReadRecord(json, *member.record, field.Address(instance));
  } else {
    try {
      field.FromJson(instance, json, alder::JsonReadContext{});
    } catch (const nlohmann::json::type_error&) {
      Mismatch(json);
    }
  }
}

}  // namespace

void ReadRecord(const nlohmann::json& json, const alder::TypeInfo& type, void* self) {
  for (const MemberPlan& member : PlanOf(type).members) {
    const auto found = json.find(member.field->Name());
    if (found == json.end()) continue;
    try {
      ReadMember(*found, member,
                 member.inherited ? type.Upcast(self, member.field->DeclaringType()) : self);
    } catch (const ValueMismatch& mismatch) {
      // The innermost record reports the failure, so a wrong value inside a nested record names
      // that record's member and not the outer one. Members read before it stay assigned.
      throw JsonException(
          alder::Format("Can't assign a JSON {0} to the member '{1}.{2}'.", mismatch.JsonType(),
                        member.field->DeclaringType().FullName(), member.field->Name()));
    }
  }
}

// Reached when no record lay in between: for [1, "x"] read as a list of integers, the message
// pairs the JSON type string with the name of the list type.
void ThrowTopLevelMismatch(const ValueMismatch& mismatch, const std::string& typeName) {
  throw JsonException(alder::Format("Can't assign a JSON {0} to a value of type '{1}'.",
                                    mismatch.JsonType(), typeName));
}

}  // namespace CorvidFramework::Json::detail
