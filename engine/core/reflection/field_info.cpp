/*
 * Implements the parts of FieldInfo that need no knowledge of the value type: ToJson and FromJson
 * locate the field through the virtual Address and hand it to the function pointers in _json.
 */
#include "engine/core/reflection/field_info.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/reflection/reflection_errors.hpp"
#include "engine/core/reflection/type_name.hpp"

namespace alder {

std::string FieldInfo::ValueTypeName() const { return TypeDisplayName(_valueType); }

void FieldInfo::ThrowUnsupported(const char* what) const {
  detail::ThrowNotSupported("Field '" + Name() + "' of type '" + ValueTypeName() + "' cannot be " +
                            what + ".");
}

nlohmann::json FieldInfo::ToJson(const void* instance, const JsonWriteContext& context) const {
  // Checked before the instance, so an unsupported type is reported as such even when `instance`
  // is null.
  if (!_json.write) ThrowUnsupported("written as JSON");
  if (!instance) detail::ThrowTargetRequired("Non-static field requires a target.");
  nlohmann::json json;
  _json.write(Address(instance), json, context);
  return json;
}

void FieldInfo::FromJson(void* instance, const nlohmann::json& json,
                         const JsonReadContext& context) const {
  if (!_json.read) ThrowUnsupported("read from JSON");
  if (!instance) detail::ThrowTargetRequired("Non-static field requires a target.");
  // Reads into the live field: a Vector2 given {"x":1} keeps its old y.
  _json.read(json, Address(instance), context);
}

}  // namespace alder
