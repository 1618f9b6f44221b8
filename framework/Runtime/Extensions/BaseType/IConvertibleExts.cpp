/*
 * Converts a value to a type known only at run time, trying an enumeration first, then an
 * optional, then the general conversion. The Try form runs the same path and turns every exception
 * into false.
 */
#include "framework/Runtime/Extensions/BaseType/IConvertibleExts.hpp"

#include "framework/Runtime/Extensions/BaseType/ChangeType.hpp"
#include "framework/Runtime/Extensions/BaseType/EnumNames.hpp"

namespace CorvidFramework {

std::any IConvertibleExts::ConvertTo(const std::any& value, std::type_index type) {
  if (!value.has_value()) return {};
  if (const EnumInfo* enumeration = EnumNames::Find(type))
    return enumeration->Parse(detail::InvariantText(value));
  if (const std::optional<std::type_index> underlying = detail::NullableUnderlying(type)) {
    // Starting over with U lets an optional of an enumeration still parse member names.
    return ConvertTo(value, *underlying);
  }
  return detail::ChangeType(value, type);
}

bool IConvertibleExts::TryConvertTo(const std::any& value, std::type_index type, std::any& result) {
  try {
    result = ConvertTo(value, type);
    return true;
  } catch (...) {
    result.reset();
    return false;
  }
}

}  // namespace CorvidFramework
