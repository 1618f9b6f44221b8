/*
 * Builds the type names and exceptions of failed casts. A fixed table is asked first, and a type
 * it lacks falls back to the engine's display name, so every type gets some text.
 */
#include "framework/Runtime/Extensions/BaseType/ManagedTypeNames.hpp"

#include <any>
#include <cstdint>
#include <string>

#include "engine/core/base/datetime.hpp"
#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/standard_errors.hpp"
#include "engine/core/reflection/type_name.hpp"
#include "framework/Runtime/Extensions/BaseType/Decimal.hpp"

namespace CorvidFramework::detail {

namespace {

const char* SystemTypeName(std::type_index type) {
  struct Named {
    std::type_index type;
    const char* name;
  };
  // Where std::int64_t is long, long long is a distinct type and needs its own row, and likewise
  // for the unsigned pair. Where they are the same type the second row is a harmless duplicate,
  // because the scan returns the first match.
  static const Named names[] = {
      {typeid(bool), "System.Boolean"},
      {typeid(char32_t), "System.Char"},
      {typeid(std::int8_t), "System.SByte"},
      {typeid(std::uint8_t), "System.Byte"},
      {typeid(std::int16_t), "System.Int16"},
      {typeid(std::uint16_t), "System.UInt16"},
      {typeid(std::int32_t), "System.Int32"},
      {typeid(std::uint32_t), "System.UInt32"},
      {typeid(std::int64_t), "System.Int64"},
      {typeid(long long), "System.Int64"},
      {typeid(std::uint64_t), "System.UInt64"},
      {typeid(unsigned long long), "System.UInt64"},
      {typeid(float), "System.Single"},
      {typeid(double), "System.Double"},
      {typeid(Decimal), "System.Decimal"},
      {typeid(std::string), "System.String"},
      {typeid(alder::DateTime), "System.DateTime"},
      {typeid(alder::TimeSpan), "System.TimeSpan"},
      {typeid(std::any), "System.Object"},
  };
  for (const Named& named : names) {
    if (named.type == type) return named.name;
  }
  // Null sends ManagedFullTypeName on to the display name.
  return nullptr;
}

}  // namespace

std::string ManagedFullTypeName(std::type_index type) {
  if (const char* name = SystemTypeName(type)) return name;
  return alder::TypeDisplayName(type);
}

// The plain-value text carries no type names, so both types go unused in that case.
void ThrowInvalidCast(std::type_index from, std::type_index to, bool toPlainValue) {
  if (toPlainValue) throw alder::InvalidCastException();
  throw alder::UnableToCastError(ManagedFullTypeName(from), ManagedFullTypeName(to));
}

}  // namespace CorvidFramework::detail
